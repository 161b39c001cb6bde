/*
 * Drives the dialog that turns an output workbook into a template workbook, from the prefill and
 * the field checks through the Browse buttons to the created file. The fixture builds the
 * program's globals with one active definition, works on real files in a temporary folder, and
 * lets the host record messages and supply queued answers. Field errors appear in two ways:
 * UpdateControls marks the status images, and a click on Create brings a message before any
 * question is asked. The last test processes the sample data first and feeds that output to the
 * dialog.
 */
#include "config/TvoSDs.h"
#include "config/TvoSCF.h"
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoStatusImage.h"
#include "dialogs/TUF_BrowseWS.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TUF_CreateTF.h"
#include "engine/TvoProcess.h"
#include "excel/ExcelVersionTraits.h"
#include "excel/TvoXL.h"
#include "platform/workbook/WorkbookServer.h"
#include "report_layout/TvoReportLists.h"
#include "report_layout/TvoRFs.h"
#include "tests/dialogs/FixedDialogsHost.h"
#include "tests/support/TestEnvironment.h"

#include "base/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Field = TUF_CreateTF::Field;

// In the order of the worksheet fields, since fill places them by their offset from
// Field::ProjectSummary.
const QStringList sheetNames{QStringLiteral("Project Summary"), QStringLiteral("Task Summary"),
                             QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary"),
                             QStringLiteral("Chart Data")};

class CreateTF : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        setWorkAreaForTests(QRect(0, 0, 1600, 1000));
        // A fatal failure here ends SetUp, and Google Test then skips the test body but still runs
        // TearDown. The resets there cope with that, as resetting an empty unique_ptr does
        // nothing.
        ASSERT_TRUE(folder.isValid());
        AD = std::make_unique<TvoAD>();
        XL = std::make_unique<TvoXL>(ExcelVersions::Excel2016, true);
        UP = std::make_unique<TvoUP>();
        SDs = std::make_unique<TvoSDs>();
        // The new definition is made active because the tests reach their stored settings through
        // activeItem.
        SDs->setActiveSD(SDs->AddDefinition());
        Process = std::make_unique<TvoProcess>();
        makeReportLists();
        dialog = std::make_unique<TUF_CreateTF>();
    }
    void TearDown() override
    {
        // A routine set by a test refers to that test's local variables, so it must not stay in
        // place for the next one.
        setBrowseWorksheetRoutine(nullptr);
        // The dialog goes first and the rest follows in the reverse order of SetUp, with
        // freeReportLists as the counterpart of makeReportLists.
        dialog.reset();
        Process.reset();
        freeReportLists();
        SDs.reset();
        UP.reset();
        XL.reset();
        AD.reset();
        setWorkAreaForTests(QRect());
    }
    // An output workbook with the five report worksheets: the shipped
    // template serves, as an output workbook carries its sheets.
    QString outputWorkbook(const QString &name = QStringLiteral("Output.xlsx"))
    {
        const QString path = folder.filePath(name);
        // QFile::copy does not replace an existing file, so a second call with the same name keeps
        // the workbook already there.
        QFile::copy(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"), path);
        return path;
    }
    // Setting text from code does not make QLineEdit emit editingFinished, so filling the boxes
    // does not stand for leaving them; a test that wants that emits the signal itself.
    void fill(const QString &output, const QStringList &sheets, const QString &templatePath)
    {
        dialog->fields[Field::OutputFile]->setText(output);
        // QStringList::value answers an empty string past the end, so a short list leaves the
        // remaining worksheet boxes empty.
        for (int i = 0; i < 5; ++i)
            dialog->fields[Field::ProjectSummary + i]->setText(sheets.value(i));
        dialog->fields[Field::TemplateFile]->setText(templatePath);
    }
    int show(std::function<void(TUF_CreateTF &)> action)
    {
        host.queueDialog(dialog->objectName(), [action](TvoDialog &d) {
            action(static_cast<TUF_CreateTF &>(d));
            // The answer for a dialog the action did not close itself.
            return ModalResult::Cancel;
        });
        ModalWatchdog watchdog(*dialog);
        const int result = dialog->ShowModal();
        EXPECT_FALSE(watchdog.fired);
        return result;
    }
    // The ids in the order shown, so one comparison checks which messages came and that no others
    // did.
    QStringList messageIds() const
    {
        QStringList ids;
        for (const StdDlgMessage &message : host.messages)
            ids << message.messageId;
        return ids;
    }

    FixedDialogsHost host;
    QTemporaryDir folder;
    std::unique_ptr<TUF_CreateTF> dialog;
};

TEST_F(CreateTF, OnANarrowWorkAreaNoFieldRunsUnderItsButtons)
{
    setWorkAreaForTests(QRect(0, 0, 640, 500));
    // Built again because the fixture's dialog was made for the 1600 by 1000 area.
    dialog = std::make_unique<TUF_CreateTF>();
    show([](TUF_CreateTF &d) {
        auto *box = d.findChild<QLineEdit *>(QStringLiteral("TB_OF_ProjectSummaryWS"));
        auto *browse = d.findChild<QPushButton *>(QStringLiteral("BBtn_OF_ProjectSummaryWS_Browse"));
        // Leaves the lambda before a null pointer is used, should either object name not be found.
        ASSERT_TRUE(box && browse);
        EXPECT_LE(box->geometry().right(), browse->geometry().left()) << "the box runs under its Browse button";
        EXPECT_LE(d.width(), 640);
    });
}

TEST_F(CreateTF, ThePrefillTakesTheTabWhenItIsShownElseTheStoredDefinition)
{
    TvoSCF &scf = *SDs->activeItem()->SCF;
    // These paths need not exist: the prefill is expected to carry the texts over as they are.
    scf.setOF_DrivePathFilenameExtnXL(QStringLiteral("/data/Stored.xlsx"));
    scf.setTF_DrivePathFilenameExtnXL(QStringLiteral("/data/StoredTemplate.xlsx"));
    scf.setTF_ChartDataWS(QStringLiteral("Stored Chart"));
    dialog->LoadCreateTFFromMain();
    EXPECT_EQ(dialog->fields[Field::OutputFile]->text(), QStringLiteral("/data/Stored.xlsx"));
    EXPECT_EQ(dialog->fields[Field::ChartData]->text(), QStringLiteral("Stored Chart"));
    EXPECT_EQ(dialog->fields[Field::TemplateFile]->text(), QStringLiteral("/data/StoredTemplate.xlsx"));

    // From here on the tab's fields take precedence, although the definition still holds the
    // stored values set above.
    host.scfTabShown = true;
    // One text for each field in index order, the output file first and the template file last, as
    // the loop below compares them by index.
    host.scfFields = {QStringLiteral("/edit/Out.xlsx"), QStringLiteral("P"), QStringLiteral("T"), QStringLiteral("B"),
                      QStringLiteral("G"), QStringLiteral("C"), QStringLiteral("/edit/Tpl.xlsx")};
    dialog->LoadCreateTFFromMain();
    for (int field = 0; field < TUF_CreateTF::FieldCount; ++field)
        EXPECT_EQ(dialog->fields[field]->text(), host.scfFields[field]);
}

TEST_F(CreateTF, ValidateFieldsMarksTheFieldThatFails)
{
    const QString output = outputWorkbook();
    struct Case {
        const char *name;
        QString output;
        QStringList sheets;
        QString templatePath;
        // One field at most fails in a row. No field has index -1, so with that value every image
        // must show the Ok tag.
        int failing; // -1: every field valid
        QString hint;
    };
    const QString templatePath = folder.filePath(QStringLiteral("New.xlsx"));
    const QString pipe = folder.filePath(QStringLiteral("Pipe.xlsx"));
    // Opening a pipe for reading normally blocks until something opens its other end, so the check
    // has to go by the kind of file and not try to read it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString plans = folder.filePath(QStringLiteral("Plans"));
    // Opening for writing is enough to create an empty file, which then stands where the
    // template's folder would be.
    ASSERT_TRUE(QFile(plans).open(QIODevice::WriteOnly));
    // The rows after the first each upset one thing in the valid set. Two of them differ as text
    // but not in meaning: "PROJECT summary" is the same worksheet as "Project Summary", and
    // "/./Output.xlsx" leads to the same file as "/Output.xlsx", so a plain comparison of strings
    // would pass them.
    const Case cases[] = {
        {"all valid", output, sheetNames, templatePath, -1, {}},
        {"template is a named pipe", output, sheetNames, pipe, Field::TemplateFile,
         QStringLiteral("The Template File is a named pipe, not a file.")},
        {"template folder is a file", output, sheetNames, plans + QStringLiteral("/New.xlsx"), Field::TemplateFile,
         QStringLiteral("The Template File Folder is a file, not a folder.")},
        {"output is a named pipe", pipe, sheetNames, templatePath, Field::OutputFile,
         QStringLiteral("The Output File is a named pipe, not a file.")},
        {"output does not exist", folder.filePath(QStringLiteral("Missing.xlsx")), sheetNames, templatePath,
         Field::OutputFile, QStringLiteral("The Output File cannot be found.")},
        {"names differing in case", output,
         {QStringLiteral("Project Summary"), QStringLiteral("PROJECT summary"), QStringLiteral("B"), QStringLiteral("T"), QStringLiteral("C")},
         templatePath, Field::TaskSummary,
         QStringLiteral("The Task Summary Worksheet is the same as the Project Summary Worksheet.")},
        {"template is the output", output, sheetNames, output, Field::TemplateFile,
         QStringLiteral("The Template File is the same as the Output File.")},
        {"template is the output spelt otherwise", output, sheetNames, folder.path() + QStringLiteral("/./Output.xlsx"),
         Field::TemplateFile, QStringLiteral("The Template File is the same as the Output File.")},
        {"extensions differ", output, sheetNames, folder.filePath(QStringLiteral("New.xls")), Field::TemplateFile,
         QStringLiteral("The Template File Extension does not match the Output File Extension.")},
        {"worksheet name refused", output,
         {QStringLiteral("Project Summary"), QStringLiteral("Task Summary"), QString(), QStringLiteral("T"), QStringLiteral("C")},
         templatePath, Field::BaselineSummary, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.output, c.sheets, c.templatePath);
        // Called once all seven boxes are filled, so the images judge the finished set and not a
        // mixture with the previous row.
        dialog->UpdateControls();
        for (int field = 0; field < TUF_CreateTF::FieldCount; ++field) {
            SCOPED_TRACE(field);
            EXPECT_EQ(dialog->images[field]->Tag(), field == c.failing ? TvoStatusImage::TagError : TvoStatusImage::TagOk);
        }
        // An empty hint means the wording is not checked. It also keeps the "all valid" row, whose
        // failing is -1, from indexing images with a negative number.
        if (!c.hint.isEmpty()) {
            EXPECT_EQ(hintText(dialog->images[c.failing]), c.hint);
        }
    }
}

TEST_F(CreateTF, LeavingAPathFieldRepairsTheExtensions)
{
    const QString out = folder.filePath(QStringLiteral("Out"));
    fill(out + QStringLiteral(".xls"), sheetNames, folder.filePath(QStringLiteral("T.xlsx")));
    // Emitted by hand, as the dialog is not shown and no box can lose the focus. The template
    // follows the output: with Out.xls, T.xlsx becomes T.xls.
    emit dialog->fields[Field::OutputFile]->editingFinished();
    EXPECT_EQ(dialog->fields[Field::TemplateFile]->text(), folder.filePath(QStringLiteral("T.xls")));

    // No extension: the preferred Excel extension, which the template follows.
    fill(out, sheetNames, folder.filePath(QStringLiteral("T.xls")));
    emit dialog->fields[Field::OutputFile]->editingFinished();
    // The expected extension is asked from UP, so the test holds whichever extension is preferred.
    EXPECT_EQ(dialog->fields[Field::OutputFile]->text(), out + UP->getXLFileExtn());
    EXPECT_EQ(dialog->fields[Field::TemplateFile]->text(), folder.filePath(QStringLiteral("T")) + UP->getXLFileExtn());
}

TEST_F(CreateTF, TheWorksheetBrowseReadsTheNamesAgainOnRetry)
{
    fill(outputWorkbook(), sheetNames, folder.filePath(QStringLiteral("New.xlsx")));
    QList<int> counts;
    QList<BrowseWorksheetRequest> requests;
    // Stands in for the dialog: the first call drops the cached names and answers Retry, the
    // second picks a name and answers Ok. The count is taken on entry, which shows that the names
    // were read before the routine was called.
    setBrowseWorksheetRoutine([&](const BrowseWorksheetRequest &request, QString &chosen) {
        requests << request;
        counts << SDs->activeItem()->getWSL_Count(TUF_CreateTF::OutputSlot);
        if (requests.size() == 1) {
            SDs->activeItem()->ResetWSL(TUF_CreateTF::OutputSlot); // Refresh
            return int(ModalResult::Retry);
        }
        chosen = SDs->activeItem()->getWSL_WS(TUF_CreateTF::OutputSlot, 1);
        return int(ModalResult::Ok);
    });
    // Emptied first, so that any text found in the box at the end must have come from the choice.
    dialog->fields[Field::TaskSummary]->clear();
    show([](TUF_CreateTF &d) { QTest::mouseClick(d.browseButtons[Field::TaskSummary], Qt::LeftButton); });
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].fieldLabel, QStringLiteral("Task Summary Worksheet"));
    EXPECT_EQ(requests[0].anchor, 8);
    // The workbook is a copy of the shipped template, which carries at least the five report
    // worksheets.
    EXPECT_GE(counts[0], 5);
    EXPECT_EQ(counts[1], counts[0]); // read again after the Refresh
    EXPECT_FALSE(dialog->fields[Field::TaskSummary]->text().isEmpty());
    EXPECT_TRUE(host.messages.empty());
}

// Without a routine of the test's own, the browse shows the program's Browse
// Worksheet dialog with the output workbook's worksheets, hung under the
// field, and its Refresh reads the names again.
TEST_F(CreateTF, TheWorksheetBrowseShowsTheBrowseWorksheetDialogUnderTheField)
{
    // Serves here for its object name, under which both answers are queued; the actions work on
    // the dialog handed to them.
    TUF_BrowseWS browse;
    fill(outputWorkbook(), sheetNames, folder.filePath(QStringLiteral("New.xlsx")));
    // Starts with a different worksheet, so that "Baseline Summary" at the end proves the
    // selection reached the field.
    dialog->fields[Field::BaselineSummary]->setText(QStringLiteral("Target Summary"));
    QStringList shownRows;
    QPoint browseTopRight;
    int fieldBottom = 0;
    int buttonRight = 0;
    // Answers the first showing. Refresh closes it and brings up a second one, for which the next
    // queued action is meant; the two must be queued in this order.
    host.queueDialog(browse.objectName(), [](TvoDialog &d) {
        QTest::mouseClick(static_cast<TUF_BrowseWS &>(d).refreshButton(), Qt::LeftButton);
        return -1;
    });
    host.queueDialog(browse.objectName(), [&](TvoDialog &d) {
        auto &w = static_cast<TUF_BrowseWS &>(d);
        for (int row = 0; row < w.list()->rowCount(); ++row)
            shownRows << w.list()->rowTexts(row).value(0);
        browseTopRight = w.outerGeometry().topRight();
        QLineEdit *field = dialog->fields[Field::BaselineSummary];
        QPushButton *button = dialog->browseButtons[Field::BaselineSummary];
        // The height is one past the field's last pixel row, so this is the first row below the
        // field, where the window's top is expected.
        fieldBottom = field->mapToGlobal(QPoint(0, field->height())).y();
        buttonRight = button->mapToGlobal(QPoint(button->width(), 0)).x();
        // The texts were collected row by row from 0, so a position in shownRows is also the row
        // in the list.
        w.list()->selectRow(int(shownRows.indexOf(QStringLiteral("Baseline Summary"))));
        QTest::mouseClick(w.selectButton(), Qt::LeftButton);
        return -1;
    });
    // The browse dialogs run modally inside this click, so both queued actions are done when it
    // returns.
    show([](TUF_CreateTF &d) { QTest::mouseClick(d.browseButtons[Field::BaselineSummary], Qt::LeftButton); });
    EXPECT_EQ(host.shownDialogs.count(browse.objectName()), 2); // Refresh, then the choice
    for (const QString &name : sheetNames)
        EXPECT_TRUE(shownRows.contains(name)) << qPrintable(name);
    EXPECT_EQ(dialog->fields[Field::BaselineSummary]->text(), QStringLiteral("Baseline Summary"));
    // Auto Align: the window's top on the field's bottom, its right edge on
    // the browse button's (outer measures, as the work area allows).
    EXPECT_EQ(browseTopRight.y(), fieldBottom);
    // QRect::topRight lies on the last pixel column, left + width - 1, whereas buttonRight is one
    // past the button's last column; the 1 brings both to the same measure.
    EXPECT_EQ(browseTopRight.x() + 1, buttonRight);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(CreateTF, NoAtTheQuestionStopsAndSuccessReportsWithTheFieldsKept)
{
    const QString output = outputWorkbook();
    // The folder "Made" does not exist yet, which is why the second run needs an answer to a
    // further question.
    const QString templatePath = folder.filePath(QStringLiteral("Made/New.xlsx"));
    fill(output, sheetNames, templatePath);
    // A No has to end the run at once: the message list below holds the question alone, and no
    // template is written.
    host.queueAnswer(ModalResult::No); // CTFF001
    show([](TUF_CreateTF &d) { QTest::mouseClick(d.BBtn_Create, Qt::LeftButton); });
    EXPECT_EQ(messageIds(), QStringList({QStringLiteral("CTFF001")}));
    EXPECT_FALSE(QFile::exists(templatePath));
    EXPECT_EQ(host.messages[0].lines.value(2), QStringLiteral("Template File: ") + templatePath);

    // Cleared so that front and back below belong to the second run.
    host.messages.clear();
    host.queueAnswer(ModalResult::Yes); // CTFF001
    host.queueAnswer(ModalResult::Yes); // create the template's folder
    bool stayed = false;
    show([&](TUF_CreateTF &d) {
        QTest::mouseClick(d.BBtn_Create, Qt::LeftButton);
        // Noted while the dialog is still running: success must leave it open, with its fields
        // unchanged.
        stayed = d.isVisible();
    });
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.front().messageId, QStringLiteral("CTFF001"));
    EXPECT_EQ(host.messages.back().messageId, QStringLiteral("CTFF002"));
    EXPECT_EQ(dialog->fields[Field::TemplateFile]->text(), templatePath);
    EXPECT_EQ(dialog->fields[Field::OutputFile]->text(), output);
    ASSERT_TRUE(QFile::exists(templatePath));

    // The template opens in a reader of its own, with its five worksheets.
    auto reader = WorkbookApplication::create();
    // The arguments of Excel's Workbooks.Open after the path are UpdateLinks and ReadOnly, so
    // links are left alone and the template is opened without write access.
    reader->object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), {templatePath, false, true});
    for (const QString &sheet : sheetNames) {
        auto worksheet = reader->object(QStringLiteral("ActiveWorkbook"))->object(QStringLiteral("Worksheets"), {sheet});
        EXPECT_EQ(worksheet->get(QStringLiteral("Name")).toText(), sheet);
    }
    // False is SaveChanges: the workbook is closed without saving.
    reader->object(QStringLiteral("ActiveWorkbook"))->call(QStringLiteral("Close"), {false});
}

TEST_F(CreateTF, ATemplateNamedAsTheOutputIsRefusedBeforeTheQuestion)
{
    const QString output = outputWorkbook();
    // The output's bytes before Create is pressed. Comparing them at the end shows that a refused
    // run has left the output as it was.
    const QByteArray before = [&] {
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The second path leaves the folder and comes back: for a folder /tmp/x it is
    // /tmp/x/../x/Output.xlsx. It differs from the first as text but reaches the same file.
    for (const QString &templatePath : {output, folder.path() + QStringLiteral("/../") + QDir(folder.path()).dirName()
                                                    + QStringLiteral("/Output.xlsx")}) {
        SCOPED_TRACE(templatePath.toStdString());
        host.messages.clear();
        fill(output, sheetNames, templatePath);
        host.queueAnswer(ModalResult::Yes); // would confirm, were it asked
        show([](TUF_CreateTF &d) { QTest::mouseClick(d.BBtn_Create, Qt::LeftButton); });
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].messageId, QStringLiteral("CTFF001"));
        EXPECT_TRUE(host.messages[0].lines.join(u'\n').contains(QStringLiteral("The Template File is the same as the Output File.")));
    }
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// A template path Create could not write is refused before the question,
// as what it is: a named pipe stays a pipe, and no folder is offered where
// a file stands.
TEST_F(CreateTF, ATemplateThatIsNoFileIsRefusedBeforeTheQuestion)
{
    const QString output = outputWorkbook();
    const QString pipe = folder.filePath(QStringLiteral("Pipe.xlsx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString plans = folder.filePath(QStringLiteral("Plans"));
    ASSERT_TRUE(QFile(plans).open(QIODevice::WriteOnly));
    const struct {
        QString templatePath;
        QString said;
    } cases[] = {
        {pipe, QStringLiteral("The following Template File is a named pipe, not a file.")},
        {plans + QStringLiteral("/New.xlsx"), QStringLiteral("The following Template File Folder is a file, not a folder.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.templatePath.toStdString());
        host.messages.clear();
        fill(output, sheetNames, c.templatePath);
        host.queueAnswer(ModalResult::Yes); // would confirm, were it asked
        show([](TUF_CreateTF &d) { QTest::mouseClick(d.BBtn_Create, Qt::LeftButton); });
        // The whole list is compared, so this also shows that the question did not follow the
        // refusal.
        ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UDV042")});
        EXPECT_TRUE(host.messages[0].lines.join(u'\n').contains(c.said)) << host.messages[0].lines.join(u'\n').toStdString();
    }
    // Checked after both attempts: the pipe has not been replaced by a regular file, and the file
    // in the folder's place is still empty.
    EXPECT_EQ(nonRegularFileKind(pipe), QStringLiteral("a named pipe"));
    EXPECT_EQ(QFileInfo(plans).size(), 0);
}

TEST_F(CreateTF, TheBrowseDialogsOfferExcelFilesAsTheCatalogueWordsThem)
{
    fill(outputWorkbook(), sheetNames, QString());
    // An empty optional stands for a file dialog that was cancelled. One is queued for saving and
    // one for opening, as the test looks at the requests and not at a chosen path.
    host.dialogs.saveAnswers.push_back(std::nullopt);
    host.dialogs.openAnswers.push_back(std::nullopt);
    show([](TUF_CreateTF &d) {
        QTest::mouseClick(d.browseButtons[Field::OutputFile], Qt::LeftButton);
        QTest::mouseClick(d.browseButtons[Field::TemplateFile], Qt::LeftButton);
    });
    ASSERT_EQ(host.dialogs.requests.size(), 2u);
    for (const FileDialogRequest &request : host.dialogs.requests) {
        EXPECT_EQ(request.filters, QStringList({QStringLiteral("MS Excel Files (*.xls; *.xlsx)")}));
        EXPECT_EQ(request.okCaption, QStringLiteral("&Select"));
    }
    // The Output File button was clicked first, so its request is the first one.
    EXPECT_EQ(host.dialogs.requests[0].title, QStringLiteral(" Select MS Excel Output File... "));
}

} // namespace

#include "config/INI_Utils.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The whole way: the sample data file's Excel definition processed into an
// output workbook, and that workbook turned into a template through the
// dialog; the template opens in a reader of its own, and in openpyxl where
// it is installed.
TEST_F(CreateTF, ATemplateFromAnOutputOfTheSampleDataFileOpensElsewhere)
{
    ASSERT_TRUE(IniOpenForRead(sourceDir() + QStringLiteral("/Samples/Sample.zave")));
    // Replaces the fixture's definitions, so that definition 1 is the one loaded from the sample.
    // The data file has to stay open until LoadDF has read it.
    SDs = std::make_unique<TvoSDs>();
    SDs->LoadDF(2, DataFileEdition::Current);
    IniClose(false);
    SDs->setActiveSD(1);
    // A reference into the active definition; it holds as long as SDs is not replaced again.
    TvoSCF &scf = *SDs->activeItem()->SCF;
    const QString output = folder.filePath(QStringLiteral("Sample Output.xlsx"));
    scf.setDSF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
    // At this point the template is an input, the workbook the output is built from. The same
    // setting is pointed at a new path further down, where it names the template to be created.
    scf.setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    scf.setOF_DrivePathFilenameExtnXL(output);
    // The text of the last message is added only on failure, and the list is tested first because
    // back() on an empty one is undefined.
    ASSERT_TRUE(Process->ProcessDefinition(1)) << (host.messages.empty() ? std::string()
                                                                          : host.messages.back().lines.join(u'\n').toStdString());
    ASSERT_TRUE(QFile::exists(output));
    // Drops what processing reported, so that the last message checked below comes from Create.
    host.messages.clear();

    const QString templatePath = folder.filePath(QStringLiteral("Sample Template.xlsx"));
    scf.setTF_DrivePathFilenameExtnXL(templatePath);
    // Carries the definition's paths into the boxes, so this run tests the prefill together with
    // the creation.
    dialog->LoadCreateTFFromMain();
    EXPECT_EQ(dialog->fields[Field::OutputFile]->text(), output);
    host.queueAnswer(ModalResult::Yes); // CTFF001
    show([](TUF_CreateTF &d) { QTest::mouseClick(d.BBtn_Create, Qt::LeftButton); });
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().messageId, QStringLiteral("CTFF002"));
    ASSERT_TRUE(QFile::exists(templatePath));

    auto reader = WorkbookApplication::create();
    reader->object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), {templatePath, false, true});
    // The name is taken from the loaded definition, the same source the dialog was filled from.
    auto chartData = reader->object(QStringLiteral("ActiveWorkbook"))->object(QStringLiteral("Worksheets"), {scf.TF_ChartDataWS});
    // An empty A10 shows that the chart data written by processing was not carried into the
    // template.
    EXPECT_TRUE(chartData->object(QStringLiteral("Range"), {QStringLiteral("A10"), QStringLiteral("A10")})
                    ->get(QStringLiteral("Value2")).toText().isEmpty());
    reader->object(QStringLiteral("ActiveWorkbook"))->call(QStringLiteral("Close"), {false});

    QString probe;
    // A missing interpreter or module skips the rest; the checks above have run by then.
    if (runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, &probe) != 0)
        GTEST_SKIP() << "python3 with openpyxl is absent";
    QString sheets;
    // With -c, sys.argv[0] is "-c" and the path is sys.argv[1]. Handed over as an argument of its
    // own, the path needs no quoting although its name contains a space.
    ASSERT_EQ(runProgram(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys, openpyxl; print(','.join(openpyxl.load_workbook(sys.argv[1]).sheetnames))"),
                          templatePath},
                         &sheets),
              0);
    // The names arrive as one comma-separated line, so each is looked for as a part of it, and
    // further worksheets do no harm.
    for (const QString &sheet : sheetNames)
        EXPECT_TRUE(sheets.contains(sheet)) << sheets.toStdString();
}

} // namespace
