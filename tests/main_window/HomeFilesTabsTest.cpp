/*
 * Exercises the main window's first two pages, Home at index 0 and S Curve Files at index 1, by
 * sending keys, clicks, drops and signals to their widgets. A typical test writes paths or options
 * into the active definition, has reload carry them into the boxes and judge them, acts as a user
 * would, then compares box text, status images, stored values and DF's modified flag. Globals such
 * as SDs, DF, XL and OCP are shared with the window, while host records messages, shell opens and
 * dialog requests and hands out prepared answers. The window has to be made before widgets are
 * looked up, and tests that depend on focus need it active as well.
 */
#include "tests/main_window/MainWindowTestSupport.h"

#include "base/DaySerial.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/QtFileDialogs.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoStatusImage.h"
#include "dialogs/DialogsMainWindow.h"
#include "engine/TvoProcess.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "main_window/MainTab.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// Right-click on the box, then the menu's Paste chosen by its letter (the
// menu closes, then acts): answers whether the menu offered it.
bool pasteFromContextMenu(QLineEdit *box, const QString &text)
{
    // The clipboard is filled before the menu is built, because a line edit enables Paste only
    // when there is something to paste.
    QGuiApplication::clipboard()->setText(text);
    bool offered = false;
    // Queued before the right-click, since the menu takes over the event loop while the click is
    // handled. The lambda writes to a local by reference, so it has to run before sendEvent
    // returns; the answer is read directly afterwards.
    QTimer::singleShot(0, box, [&offered] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // The label is compared by its start because Qt may append the shortcut to it, and through
        // QLineEdit's own translation so that the match holds in another language. A disabled
        // Paste counts as not offered.
        for (QAction *action : menu->actions())
            offered = offered || (action->text().startsWith(QLineEdit::tr("&Paste")) && action->isEnabled());
        // Both branches end the menu. One left open would keep its event loop running and the
        // right-click would not return.
        if (offered)
            QTest::keyClick(menu, Qt::Key_P);
        else
            menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(box, &click);
    return offered;
}

// The answer is a constant: a key press has no offer to report, but the table of paste routes
// calls its functions through one signature and expects true from each.
bool pasteWithKeys(QLineEdit *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    return true;
}

bool pasteFromEditMenu(QLineEdit *box, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    // The command acts on the focused box of the active window.
    QApplication::setActiveWindow(box->window());
    box->setFocus();
    // The action is found by its object name and triggered directly, so no popup opens and the
    // main window stays active, unlike in the context menu route.
    box->window()->findChild<QAction *>(QStringLiteral("MI_Edit_Paste"))->trigger();
    return true;
}

// Text dragged from elsewhere and dropped onto the box.
bool dropOnto(QLineEdit *box, const QString &text)
{
    // Both events hold a pointer to this object, so it has to outlive the two sendEvent calls.
    QMimeData data;
    data.setText(text);
    // A drop reaches the box that took the drag when it entered.
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drop);
    // A drop event starts out ignored, so true means that the box took the drop. It does not mean
    // that the text was kept: a worksheet name with brackets is accepted as a drop and still
    // leaves the box empty.
    return drop.isAccepted();
}

// Fixture for both pages. Its accessors look up the widget or definition at each call instead of
// keeping pointers, so they stay right when a test changes the active definition or makes a second
// window, as the locale test does.
class HomeFilesTabs : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The worksheet test installs a routine that captures its own locals by reference. It has
        // to be removed before those dangling references could be used by a later test.
        setBrowseWorksheetRoutine({});
        // These three are globals that individual tests fill. Left in place, they would give the
        // next test an Excel or a process object that it did not ask for.
        Process.reset();
        OCP.reset();
        XL.reset();
        MainWindowTest::TearDown();
    }

    // Needs an active definition, because the pointer is dereferenced at once; after File Close
    // has brought the count to 0 neither this nor files() may be called. Definitions are numbered
    // from 1 to Count.
    TvoSD &definition() const { return *SDs->getItems(SDs->ActiveSD()); }
    TvoSCF &files() const { return *definition().SCF; }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    QTabWidget *pages() const { return child<QTabWidget>("PC_Main"); }
    // Index 0 of this box is the Excel source and index 1 the Microsoft Project source. The
    // overload below that takes a name and a text is unrelated: it types into a line edit.
    QComboBox *type() const { return child<QComboBox>("DDL_SCF_DSF_Type"); }
    bool inError(const char *image) const { return child<TvoStatusImage>(image)->Tag() == TvoStatusImage::TagError; }
    // The extension comes with its dot, so an expected path is built by appending it to a path
    // without one, as in "/data/Tasks" plus this.
    QString excelExtension() const { return UP->getXLFileExtn(); }

    // The window shown and active, so that the focus moves as for a user.
    void makeActiveWindow()
    {
        makeWindow();
        QApplication::setActiveWindow(window.get());
    }
    void showFilesTab()
    {
        pages()->setCurrentIndex(1);
        // Checks that the window's own idea of the active tab followed the page change. A failed
        // ASSERT returns from this helper alone; the test that called it goes on.
        ASSERT_EQ(window->activeTab(), 1);
    }
    void type(const char *name, const QString &text)
    {
        QLineEdit *box = edit(name);
        box->setFocus();
        // Moves the cursor to the end without selecting, so the keys add to what the box already
        // holds: "stored" followed by "-typed" becomes "stored-typed".
        box->end(false);
        QTest::keyClicks(box, text);
    }
    // Replaces a box's text by typing, then leaves the box.
    void typeAndLeave(const char *name, const QString &text)
    {
        QLineEdit *box = edit(name);
        box->setFocus();
        box->selectAll();
        // Typing an empty string would send no key and leave the selected text standing, so
        // clearing a box needs a real Delete.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
        leave(box);
    }
    void leave(QLineEdit *box)
    {
        // Without the focus there would be nothing to lose, the handling on leaving would not run,
        // and the checks that follow would say nothing.
        ASSERT_TRUE(box->hasFocus());
        pages()->setFocus();
        ASSERT_FALSE(box->hasFocus());
    }
    void reload(int tab)
    {
        // Carries values written straight into the definition to the widgets and then validates
        // them. Changing pages instead would first store the boxes of the tab being left, which
        // could overwrite what the test has just set.
        window->LoadTab(tab);
        window->ValidateTab(tab);
    }
    // The message ids shown since the last call.
    QStringList takeMessageIds()
    {
        QStringList ids;
        for (const StdDlgMessage &message : host.messages)
            ids << message.messageId;
        host.messages.clear();
        return ids;
    }
    // Excel 2002 without the Office Compatibility Pack: opening an ".xlsx"
    // file asks first.
    void installOldExcelWithoutPack(OfficeRegistry &office)
    {
        // The registry entries are complete before TvoXL and TvoOCP are created, so neither can
        // look them up too early. An empty packName stands for a pack that is not installed.
        OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(2);
        excel.packName = std::nullopt;
        office.install(excel);
        XL = std::make_unique<TvoXL>();
        OCP = std::make_unique<TvoOCP>();
    }

};

// ---------------------------------------------------------------- Home

TEST_F(HomeFilesTabs, HomeWithoutADefinitionIsEmptyAndDisabled)
{
    makeWindow();
    // From here on there is no definition, so the test reads widgets by name and stays away from
    // definition() and files().
    child<QAction>("MI_File_Close")->trigger();
    ASSERT_EQ(SDs->Count(), 0);
    for (const char *name : {"TB_PD_ProjectTitle", "TB_PD_DSF_DrivePathFileNameExtn", "TB_PD_FilterDetails"}) {
        EXPECT_TRUE(edit(name)->text().isEmpty()) << name;
        EXPECT_FALSE(edit(name)->isEnabled()) << name;
    }
    // With no definition to supply a date the picker shows today. The comparison with a constant
    // holds because the tests run with a fixed current day.
    EXPECT_EQ(child<QDateEdit>("DTP_PD_CutOffDate")->date(), QDate(2024, 5, 17)) << "today";
    for (const char *name : {"DTP_PD_CutOffDate", "BBtn_PD_PreviewCOD", "BBtn_PD_OF_DrivePathFileNameExtn_Open"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    // Empty boxes could be taken for missing input. This goes through the status images of the
    // whole Home page, so that a field with nothing to check is not marked as wrong.
    for (TvoStatusImage *image : child<QWidget>("TS_PD")->findChildren<TvoStatusImage *>())
        EXPECT_NE(image->Tag(), TvoStatusImage::TagError) << image->objectName().toStdString();
}

TEST_F(HomeFilesTabs, CutOffGroupIsOffWithoutBaselineActualAndTarget)
{
    makeWindow();
    TvoSCO &options = *definition().SCO;
    // Seen enabled first, the picker proves below that it was switched off, and not merely off
    // from the start.
    options.setGenerateBL(true);
    reload(0);
    EXPECT_TRUE(child<QDateEdit>("DTP_PD_CutOffDate")->isEnabled());
    options.setGenerateBL(false);
    options.setGenerateACT(false);
    options.setGenerateTGT(false);
    reload(0);
    for (const char *name : {"Lbl_PD_CutOffDate", "DTP_PD_CutOffDate", "BBtn_PD_PreviewCOD", "Lbl_PD_Note"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    // The rest of Home stays usable. Having none of the three curves chosen is itself an error,
    // shown at the data options and not at the date.
    EXPECT_TRUE(edit("TB_PD_ProjectTitle")->isEnabled());
    EXPECT_TRUE(inError("Img_PD_DataOptions"));
}

// The stored paths are repaired the first time either tab shows them.
TEST_F(HomeFilesTabs, LoadingRepairsStoredExtensionsAndMarksTheFileModified)
{
    makeWindow();
    const QString xl = excelExtension();
    // Each row gives the three stored paths and what they must become. An output takes the
    // extension of a valid template, letter case included: "/o/Out" beside "/t/R.XLS" becomes
    // "/o/Out.XLS". If the template itself had to be repaired, as "/t/R.doc" is, the output is
    // checked on its own, so "/o/Out.xls" stays. A name with nothing before the dot, such as
    // "/d/.txt", is left as it is and does not count as a change.
    struct Case {
        const char *name;
        bool excel;
        QString source, templ, output;
        QString wantSource, wantTemplate, wantOutput;
        bool modified;
    } cases[] = {
        {"Excel source .txt", true, S("/data/Tasks.txt"), S("/t/R.xlsx"), S("/o/Out.xlsx"), S("/data/Tasks") + xl,
         S("/t/R.xlsx"), S("/o/Out.xlsx"), true},
        {"project source without extension", false, S("/data/Plan"), S("/t/R.xlsx"), S("/o/Out.xlsx"),
         S("/data/Plan.xml"), S("/t/R.xlsx"), S("/o/Out.xlsx"), true},
        {"a stored .mpp is kept", false, S("/data/Plan.mpp"), S("/t/R.xlsx"), S("/o/Out.xlsx"), S("/data/Plan.mpp"),
         S("/t/R.xlsx"), S("/o/Out.xlsx"), false},
        {"output follows the template", true, S("/d/T.xlsx"), S("/t/R.xlsx"), S("/o/Out.xls"), S("/d/T.xlsx"),
         S("/t/R.xlsx"), S("/o/Out.xlsx"), true},
        {"output takes the template's", true, S("/d/T.xlsx"), S("/t/R.XLS"), S("/o/Out"), S("/d/T.xlsx"),
         S("/t/R.XLS"), S("/o/Out.XLS"), true},
        {"template repaired, output only checked", true, S("/d/T.xlsx"), S("/t/R.doc"), S("/o/Out.xls"),
         S("/d/T.xlsx"), S("/t/R") + xl, S("/o/Out.xls"), true},
        {"nothing before the dot", true, S("/d/.txt"), S("/t/R.xlsx"), S("/o/Out.xlsx"), S("/d/.txt"),
         S("/t/R.xlsx"), S("/o/Out.xlsx"), false},
    };
    for (int tab : {0, 1})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tab ? " (S Curve Files)" : " (Home)"));
            // The definition is filled anew for each case and tab, because the repair writes into
            // it and the second tab would otherwise find paths that are already correct.
            files().setDataSourceType(c.excel ? TvoSCF::DataSourceXL : TvoSCF::DataSourceMP);
            // The path of the source type not in use is emptied, so no value from an earlier row
            // can take part.
            files().setDSF_DrivePathFilenameExtnXL(c.excel ? c.source : QString());
            files().setDSF_DrivePathFilenameExtnMP(c.excel ? QString() : c.source);
            files().setTF_DrivePathFilenameExtnXL(c.templ);
            files().setOF_DrivePathFilenameExtnXL(c.output);
            // Cleared after the setters and before the load, so that a modified flag found later
            // can only come from the repair.
            DF->setModified(false);
            reload(tab);
            EXPECT_EQ(c.excel ? files().getDSF_DrivePathFilenameExtnXL() : files().getDSF_DrivePathFilenameExtnMP(),
                      c.wantSource);
            EXPECT_EQ(files().getTF_DrivePathFilenameExtnXL(), c.wantTemplate);
            EXPECT_EQ(files().getOF_DrivePathFilenameExtnXL(), c.wantOutput);
            EXPECT_EQ(DF->Modified, c.modified);
            const char *shown = tab ? "TB_SCF_OF_DrivePathFileNameExtn" : "TB_PD_OF_DrivePathFileNameExtn";
            // The box on Home may show a shortened path and keeps the full one in its hint; the
            // box on S Curve Files holds the path itself.
            EXPECT_EQ(tab ? edit(shown)->text() : hintText(edit(shown)), c.wantOutput);
        }
}

TEST_F(HomeFilesTabs, AnOutputNamingTheTemplateFileIsAnError)
{
    makeWindow();
    // The comparison is by file and not by text: "/t/./Report.xlsx" names the same file as
    // "/t/Report.xlsx", while an equal file name in another folder is no clash.
    struct Case {
        const char *name;
        QString templ, output;
        bool error;
    } cases[] = {
        // Windows paths compare as Windows compares them.
        {"a Windows path in another case", S("C:\\T\\Report.xlsx"), S("c:\\t\\REPORT.xlsx"), true},
        {"another spelling of one Linux path", S("/t/Report.xlsx"), S("/t/./Report.xlsx"), true},
        {"another Linux file", S("/t/Report.xlsx"), S("/o/Report.xlsx"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        files().setTF_DrivePathFilenameExtnXL(c.templ);
        files().setOF_DrivePathFilenameExtnXL(c.output);
        reload(0);
        EXPECT_EQ(inError("Img_PD_OF_DrivePathFileNameExtn"), c.error);
        // Two fields take part in the clash but one is marked. The output is the file that would
        // be written, so the error belongs there.
        EXPECT_FALSE(inError("Img_PD_TF_DrivePathFileNameExtn"));
    }
}

TEST_F(HomeFilesTabs, LongPathsAndDescriptionsAreShortenedWithTheirFullTextInTheHint)
{
    makeWindow();
    // The path has 155 characters: 14 for the folder, 120 letters and 21 for the file name with
    // its slash. That is long enough to be cut at the window's normal width.
    const QString longPath = S("/home/planner/") + QString(120, u'f') + S("/Output Workbook.xlsx");
    files().setTF_DrivePathFilenameExtnXL(S("/t/Report.xlsx"));
    files().setOF_DrivePathFilenameExtnXL(longPath);
    // Everything is switched on to make the description of the options longer than its box; the
    // shortening checked below would not happen otherwise.
    definition().SCO->setGenerateBL(true);
    definition().SCO->setGenerateACT(true);
    definition().SCO->setGenerateTGT(true);
    definition().SCO->setGeneratePSC(true);
    definition().SCO->setGeneratePHG(true);
    definition().SCO->setGenerateTPD(true);
    // The four setters share one signature, so the loop goes over pointers to members and calls
    // each on the same options object.
    for (auto set : {&TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL, &TvoSCO::setGenerateEarlyTGT,
                     &TvoSCO::setGenerateLateTGT})
        (definition().SCO.get()->*set)(true);
    reload(0);
    QLineEdit *output = edit("TB_PD_OF_DrivePathFileNameExtn");
    EXPECT_TRUE(output->text().contains(S("...")));
    EXPECT_TRUE(output->text().endsWith(S("/Output Workbook.xlsx"))) << "the file name stays";
    EXPECT_EQ(hintText(output), longPath);
    QLineEdit *options = edit("TB_PD_DataOptions");
    // The expected text comes from the definition itself, so a change in the wording of the
    // description does not break this test.
    const QString described = definition().SCO->DescribeDataOptions();
    EXPECT_EQ(hintText(options), described);
    EXPECT_TRUE(options->text().endsWith(S("..."))) << options->text().toStdString();
    // Paths lose their middle, descriptions their end. Without the three closing dots the shown
    // text must therefore be an exact start of the full description.
    EXPECT_TRUE(described.startsWith(options->text().chopped(3)));
    // A wider window shows more.
    const int before = static_cast<int>(output->text().size());
    window->resize(window->width() + 300, window->height());
    // The resize has to reach the boxes and be laid out before the text is measured again.
    QApplication::processEvents();
    EXPECT_GT(output->text().size(), before);
}

TEST_F(HomeFilesTabs, ALongTitleAndClientAreShownFromTheirStart)
{
    makeWindow();
    definition().PD->setProjectTitle(S("Refurbishment of the north wing ") + QString(200, u'x'));
    definition().PD->setProjectClient(S("Client ") + QString(200, u'y'));
    reload(0);
    for (const char *name : {"TB_PD_ProjectTitle", "TB_PD_ProjectClient"}) {
        SCOPED_TRACE(name);
        QLineEdit *box = edit(name);
        // Guards the next check: a text that fits its box would be visible from its start wherever
        // the cursor stood.
        ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width());
        // A line edit scrolls to keep its cursor in view, and setting a text leaves the cursor at
        // the end. Position 0 is what brings the beginning of a long title into sight.
        EXPECT_EQ(box->cursorPosition(), 0);
    }
}

TEST_F(HomeFilesTabs, LeavingAProjectBoxTrimsItAndMarksTheFileModified)
{
    makeActiveWindow();
    DF->setModified(false);
    type("TB_PD_ProjectNumber", S("  NB-2047  "));
    // Moving the focus to another box is what starts the trimming; the typed blanks stay until
    // then.
    edit("TB_PD_ProjectTitle")->setFocus();
    EXPECT_EQ(edit("TB_PD_ProjectNumber")->text(), S("NB-2047"));
    // The trimmed text leaves no undo step, so Ctrl+Z cannot bring the blanks back after the box
    // was left.
    EXPECT_FALSE(edit("TB_PD_ProjectNumber")->isUndoAvailable());
    EXPECT_TRUE(DF->Modified);
    // The definition is read after SaveTab, the step that carries the boxes into it.
    window->SaveTab(0);
    EXPECT_EQ(definition().PD->getProjectNumber(), S("NB-2047"));
}

TEST_F(HomeFilesTabs, OpenOnAMissingFileShowsItsMessageAndOpensNothing)
{
    makeWindow();
    // Names a file in the test's own folder that is not created, so the path is well formed and
    // the file is absent.
    files().setOF_DrivePathFilenameExtnXL(path(S("Missing.xlsx")));
    reload(0);
    // A path to a missing file does not disable the button. The absence is reported on the click,
    // and a disabled button would swallow that click and its message.
    ASSERT_TRUE(child<QPushButton>("BBtn_PD_OF_DrivePathFileNameExtn_Open")->isEnabled());
    QTest::mouseClick(child<QPushButton>("BBtn_PD_OF_DrivePathFileNameExtn_Open"), Qt::LeftButton);
    EXPECT_EQ(takeMessageIds(), QStringList{S("UDV004")});
    showFilesTab();
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_OF_DrivePathFileNameExtn_Open"), Qt::LeftButton);
    EXPECT_EQ(takeMessageIds(), QStringList{S("UDV004")});
    // Covers both clicks: neither the Home button nor the one on S Curve Files may reach the shell
    // after its message.
    EXPECT_TRUE(host.shellOpens.empty());
}

TEST_F(HomeFilesTabs, OpenHandsAnExistingFileToTheShell)
{
    makeWindow();
    const QString schedule = sourceDir() + S("/Samples/Sample_Schedule.xml");
    files().setDataSourceType(TvoSCF::DataSourceMP);
    files().setDSF_DrivePathFilenameExtnMP(schedule);
    files().setTF_DrivePathFilenameExtnXL(sourceDir() + S("/Samples/Sample_Schedule.xlsx"));
    // Slot 2 holds the template's worksheets. It and FL_Loaded are marked as loaded by hand, so
    // that the test can see which of them an open resets.
    definition().setWSL_Loaded(2, true);
    definition().FL_Loaded = true;
    OfficeRegistry office;
    installOldExcelWithoutPack(office);
    reload(0);
    // A schedule is no workbook: no Compatibility Pack question.
    QTest::mouseClick(child<QPushButton>("BBtn_PD_DSF_DrivePathFileNameExtn_Open"), Qt::LeftButton);
    EXPECT_TRUE(takeMessageIds().isEmpty());
    ASSERT_EQ(host.shellOpens.size(), 1u);
    // The shell gets a URL, so the path is compared after conversion back to a local file name.
    EXPECT_EQ(host.shellOpens[0].toLocalFile(), schedule);
    // A source that was really opened loses its loaded state. The cancelled template below keeps
    // its own, which shows that the reset belongs to a successful open and not to the click.
    EXPECT_FALSE(definition().FL_Loaded);
    // The template is: Cancel opens nothing and keeps its worksheets.
    host.queueAnswer(ModalResult::Cancel);
    QTest::mouseClick(child<QPushButton>("BBtn_PD_TF_DrivePathFileNameExtn_Open"), Qt::LeftButton);
    EXPECT_EQ(takeMessageIds(), QStringList{S("UOCP002")});
    // The count is still the one from the schedule: Cancel stopped the template before the shell
    // was asked.
    EXPECT_EQ(host.shellOpens.size(), 1u);
    EXPECT_TRUE(definition().getWSL_Loaded(2));
    // The same on the S Curve Files tab.
    showFilesTab();
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_DSF_DrivePathFileNameExtn_Open"), Qt::LeftButton);
    EXPECT_TRUE(takeMessageIds().isEmpty());
    EXPECT_EQ(host.shellOpens.size(), 2u);
}

// A desktop with no program for workbooks opens nothing: the user is told
// which file, why, and the way out, as Help's documents do.
TEST_F(HomeFilesTabs, OpenThatNothingOpensSaysSo)
{
    makeWindow();
    const QString workbook = sourceDir() + S("/Samples/Sample_Schedule.xlsx");
    files().setDataSourceType(TvoSCF::DataSourceXL);
    files().setDSF_DrivePathFilenameExtnXL(workbook);
    reload(0);
    // The host still records the request but reports failure, which is why both attempts are
    // counted at the end of the test.
    host.shellOpenFails = true;
    const char *buttons[] = {"BBtn_PD_DSF_DrivePathFileNameExtn_Open", "BBtn_SCF_DSF_DrivePathFileNameExtn_Open"};
    for (const char *name : buttons) {
        SCOPED_TRACE(name);
        // The second button sits on the other page, which has to be shown before the button can be
        // clicked.
        if (QLatin1String(name).startsWith(QLatin1String("BBtn_SCF")))
            showFilesTab();
        host.messages.clear();
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
        ASSERT_EQ(host.messages.size(), 1u);
        const StdDlgMessage &message = host.messages[0];
        EXPECT_EQ(message.kind, sdkWarning);
        EXPECT_EQ(message.lines.value(0), S("Unable to open the Data Source File.")) << message.lines.join(u'|').toStdString();
        EXPECT_EQ(message.lines.value(2), workbook);
        EXPECT_FALSE(message.lines.value(4).isEmpty()) << "the reason";
        EXPECT_TRUE(message.lines.value(6).startsWith(S("Install a program"))) << message.lines.value(6).toStdString();
    }
    EXPECT_EQ(host.shellOpens.size(), 2);
}

TEST_F(HomeFilesTabs, EnterAndShiftEnterWalkTheHomeBoxesAndStopAtTheEnds)
{
    makeActiveWindow();
    QLineEdit *title = edit("TB_PD_ProjectTitle"), *details = edit("TB_PD_FilterDetails");
    title->setFocus();
    // The title is the first stop and the filter details the last. A step beyond either end keeps
    // the focus where it is and does not wrap round.
    QTest::keyClick(title, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(title->hasFocus());
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_TRUE(edit("TB_PD_ProjectNumber")->hasFocus());
    details->setFocus();
    QTest::keyClick(details, Qt::Key_Return);
    EXPECT_TRUE(details->hasFocus());
    QTest::keyClick(details, Qt::Key_Return, Qt::ShiftModifier);
    // The box before the last is one of the read-only ones, so these belong to the walk as well.
    EXPECT_TRUE(edit("TB_PD_QtyOptions")->hasFocus());
}

// The engine and the date preview write a date they have already stored;
// the pickers tell of every change, also of these.
TEST_F(HomeFilesTabs, DateWrittenByTheEngineMarksNothingButTheUsersDateDoes)
{
    makeActiveWindow();
    // The date picker is enabled only while a curve that uses the date is chosen, and a disabled
    // picker would take neither focus nor keys.
    definition().SCO->setGenerateACT(true);
    reload(0);
    DF->setModified(false);
    const QDate written(2025, 3, 31);
    // One call must set the pickers on both pages. Their change signals fire here too, so the
    // window has to tell its own writing from the user's.
    window->setCutOffDatePickers(DaySerial::fromDate(written));
    EXPECT_EQ(child<QDateEdit>("DTP_PD_CutOffDate")->date(), written);
    EXPECT_EQ(child<QDateEdit>("DTP_SCO_CutOffDate")->date(), written);
    EXPECT_FALSE(DF->Modified);

    QDateEdit *picker = child<QDateEdit>("DTP_PD_CutOffDate");
    ASSERT_TRUE(picker->isEnabled());
    picker->setFocus();
    // Arrow keys act on the current section. With the day chosen, Down goes from the 31st to the
    // 30th; in another section it would change the month or the year.
    picker->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(picker->date(), QDate(2025, 3, 30));
    EXPECT_TRUE(DF->Modified);
    // Leaving Home stores its boxes, so the definition can be checked without calling SaveTab.
    pages()->setCurrentIndex(2);
    EXPECT_EQ(DaySerial::toDate(static_cast<long long>(definition().SCO->CutOffDate)), QDate(2025, 3, 30));
}

// The pickers show a date in the program's own form, as the Preview Date
// window, the Summary and the messages do, whatever the month names of the
// user's regional settings ("31-Mar-2025", never "31-März-2025").
TEST_F(HomeFilesTabs, CutOffPickersShowTheProgramsOwnDateForm)
{
    // Set before the window is made, because a widget takes over the default locale when it is
    // created.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    makeActiveWindow();
    definition().SCO->setGenerateACT(true);
    reload(0);
    const QDate written(2025, 3, 31);
    window->setCutOffDatePickers(DaySerial::fromDate(written));
    // Compares the text and not the date: the date would be equal even with a German month name.
    for (const char *name : {"DTP_PD_CutOffDate", "DTP_SCO_CutOffDate"})
        EXPECT_EQ(child<QDateEdit>(name)->text(), DaySerial::fixedDateText(written)) << name;
}

// The Cut Off Date from the keyboard, as a user types it under each locale:
// a whole date over the whole text, two digits into the day after a click
// there, and what makes no date refused with the balloon, the date kept.
TEST_F(HomeFilesTabs, CutOffDateTakesTheDateTypedAndSaysWhenItIsNone)
{
    // "15-Jan-2041" replaces the whole text, "15" replaces the day alone and keeps October 2040,
    // and "3x" forms no day, so the stored date must come back. The expected date also tells the
    // kinds apart: one equal to the stored date means that the input is refused.
    struct Case {
        const char *keys;
        bool wholeText; // selected with Ctrl+A first; else a click into the day
        QDate expected;
    };
    const QDate stored(2040, 10, 31);
    const Case cases[] = {{"15-Jan-2041", true, QDate(2041, 1, 15)}, {"15", false, QDate(2040, 10, 15)},
                          {"3x", false, stored}};
    for (const char *localeName : {"en_US", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
        // A new window for each locale, made after the default has changed, so that its pickers
        // are built under that locale.
        makeActiveWindow();
        definition().SCO->setGenerateACT(true);
        auto *picker = child<QDateEdit>("DTP_PD_CutOffDate");
        // The line edit inside the picker is needed to translate between pixels and cursor
        // positions.
        QLineEdit *box = picker->findChild<QLineEdit *>();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(localeName) + ": " + c.keys);
            // The previous case ended on page 2. Going back comes before the date is reset, so
            // that a store made by the page change cannot undo the reset.
            pages()->setCurrentIndex(0);
            definition().SCO->setCutOffDate(DaySerial::fromDate(stored));
            reload(0);
            DF->setModified(false);
            window->balloonHint()->hideHint();
            // A click on the day's first digit.
            int x = 0;
            // Moves right pixel by pixel until the nearest cursor position is no longer 0. That is
            // the right half of the first digit, so the click lands inside the day whatever the
            // font or margin. The width bounds the loop.
            while (x < box->width() && box->cursorPositionAt(QPoint(x, box->height() / 2)) == 0)
                ++x;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
            ASSERT_TRUE(picker->hasFocus());
            if (c.wholeText)
                QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(picker, QString::fromLatin1(c.keys));
            pages()->setFocus(Qt::TabFocusReason); // the user leaves the box
            EXPECT_EQ(picker->text(), DaySerial::fixedDateText(c.expected));
            // Holds because both accepted cases expect a date different from the stored one. A new
            // case that types the stored date itself would be taken for a refusal here.
            const bool refused = c.expected == stored;
            EXPECT_EQ(DF->Modified, !refused);
            EXPECT_EQ(window->balloonHint()->isShown(), refused);
            if (refused) {
                EXPECT_TRUE(window->balloonHint()->lastText().startsWith(QStringLiteral("Please enter a valid Cut Off Date.")))
                    << window->balloonHint()->lastText().toStdString();
            }
            // The change of page stores Home, so the last two checks cover the definition and the
            // picker on the other page. A refused entry must leave both at the old date.
            pages()->setCurrentIndex(2);
            EXPECT_EQ(DaySerial::toDate(static_cast<long long>(definition().SCO->CutOffDate)), c.expected);
            EXPECT_EQ(child<QDateEdit>("DTP_SCO_CutOffDate")->date(), c.expected);
        }
    }
}

// The six read-only boxes of the Home tab show what the definition holds:
// no key, menu item or tool button pastes into them, cuts from them or
// takes a change back in them, and nothing counts as a change.
TEST_F(HomeFilesTabs, ReadOnlyBoxesTakeNoPasteCutOrUndoByAnyRoute)
{
    makeActiveWindow();
    const QString source = path(S("source.xlsx"));
    files().setDSF_DrivePathFilenameExtnXL(source);
    files().setTF_DrivePathFilenameExtnXL(path(S("template.xlsx")));
    files().setOF_DrivePathFilenameExtnXL(path(S("output.xlsx")));
    // These settings give the options and filter boxes something to show. An empty box would pass
    // the loop below without proving anything, and the ASSERT there stops such a run.
    definition().SCO->setGenerateBL(true);
    definition().SCO->setGraphMH(true);
    definition().DSF->setEnabled(true);
    reload(0);
    DF->setModified(false);
    const char *const boxes[] = {"TB_PD_DSF_DrivePathFileNameExtn", "TB_PD_TF_DrivePathFileNameExtn",
                                 "TB_PD_OF_DrivePathFileNameExtn",  "TB_PD_DataOptions",
                                 "TB_PD_QtyOptions",                "TB_PD_FilterDetails"};
    using Route = std::function<void(QLineEdit *)>;
    // The three helpers turn keys, menu items and tool buttons into one callable type. They
    // capture names and keys by value, because the routes run long after the helper has returned.
    auto keys = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return Route([key, modifiers](QLineEdit *box) { QTest::keyClick(box, key, modifiers); });
    };
    // The box passed in is ignored: the command finds its target through the focus, which the loop
    // sets just before.
    auto item = [this](const char *name) { return Route([this, name](QLineEdit *) { child<QAction>(name)->trigger(); }); };
    auto tool = [this](const char *name) {
        return Route([this, name](QLineEdit *) { child<QToolButton>(name)->click(); });
    };
    const std::pair<const char *, Route> routes[] = {
        {"Ctrl+V", keys(Qt::Key_V, Qt::ControlModifier)},      {"Shift+Insert", keys(Qt::Key_Insert, Qt::ShiftModifier)},
        {"Ctrl+X", keys(Qt::Key_X, Qt::ControlModifier)},      {"Shift+Delete", keys(Qt::Key_Delete, Qt::ShiftModifier)},
        {"Ctrl+Z", keys(Qt::Key_Z, Qt::ControlModifier)},      {"Edit > Paste", item("MI_Edit_Paste")},
        {"Edit > Cut", item("MI_Edit_Cut")},                   {"Edit > Undo", item("MI_Edit_Undo")},
        {"tool bar Paste", tool("TBtn_Edit_Paste")},           {"tool bar Cut", tool("TBtn_Edit_Cut")},
        {"tool bar Undo", tool("TBtn_Edit_Undo")}};
    for (const char *name : boxes) {
        QLineEdit *box = edit(name);
        const QString shown = box->text();
        ASSERT_FALSE(shown.isEmpty()) << name;
        for (const auto &[routeName, route] : routes) {
            SCOPED_TRACE(std::string(name) + " by " + routeName);
            // Filled again for each of the 66 rounds, six boxes by eleven routes, since a cut that
            // got through would have replaced the text to be pasted.
            QApplication::clipboard()->setText(path(S("pasted.xlsx")));
            box->setFocus();
            // Gives a cut something to take and a paste something to replace, so that a route that
            // works shows in the text.
            box->selectAll();
            route(box);
            EXPECT_EQ(box->text(), shown);
        }
    }
    EXPECT_FALSE(DF->Modified);
    // An unchanged box is not enough. Storing the tab and coming back to it shows that the
    // definition was not given a shortened path in place of the full one.
    window->SaveTab(0);
    pages()->setCurrentIndex(1);
    pages()->setCurrentIndex(0);
    EXPECT_EQ(files().getDSF_DrivePathFilenameExtnXL(), source);
    EXPECT_EQ(edit("TB_PD_DSF_DrivePathFileNameExtn")->toolTip(), source);
    // Copy still takes the text out.
    edit("TB_PD_DataOptions")->setFocus();
    edit("TB_PD_DataOptions")->selectAll();
    child<QAction>("MI_Edit_Copy")->trigger();
    // Copy takes the text as shown, so the clipboard is compared with the box and not with the
    // full description.
    EXPECT_EQ(QApplication::clipboard()->text(), edit("TB_PD_DataOptions")->text());
}

TEST_F(HomeFilesTabs, DoubleClickOnAStatusImageShowsTheFieldsTab)
{
    makeActiveWindow();
    QTest::mouseDClick(child<QLabel>("Img_PD_TF_DrivePathFileNameExtn"), Qt::LeftButton);
    EXPECT_EQ(window->activeTab(), 1);
    EXPECT_EQ(pages()->currentIndex(), 1);
    // The double click leads to the matching field and not just to its page, so the user can type
    // at once.
    EXPECT_TRUE(edit("TB_SCF_TF_DrivePathFileNameExtn")->hasFocus());
    pages()->setCurrentIndex(0);
    QTest::mouseDClick(child<QLabel>("Img_PD_FilterDetails"), Qt::LeftButton);
    // The filter is edited on the page at index 4, so the target depends on the image and is not
    // fixed to S Curve Files.
    EXPECT_EQ(window->activeTab(), 4);
}

// ---------------------------------------------------------------- S Curve Files

TEST_F(HomeFilesTabs, ExtensionRulesWhenAPathBoxIsLeft)
{
    makeActiveWindow();
    showFilesTab();
    const QString xl = excelExtension();
    // A source or template without a usable extension takes the preferred one. A valid new
    // template hands its extension to the output: "/t/Report.xls" turns "/o/Out.xlsx" into
    // "/o/Out.xls". A template that needed the default does not, so "/o/Out.xls" stays beside
    // "/t/Report". An output follows a valid template but falls back on the preferred extension
    // beside "/t/Report.doc". Text that is already valid still counts as a change when it was
    // typed over another path.
    struct Case {
        const char *name;
        const char *box;
        QString typed;
        const char *otherBox; // a box that may follow, or nullptr
        QString otherBefore, otherAfter;
        QString result;
        bool modified;
    } cases[] = {
        {"source without extension", "TB_SCF_DSF_DrivePathFileNameExtn", S("/data/Tasks"), nullptr, {}, {},
         S("/data/Tasks") + xl, true},
        {"source .txt", "TB_SCF_DSF_DrivePathFileNameExtn", S("/data/Tasks.txt"), nullptr, {}, {}, S("/data/Tasks") + xl,
         true},
        {"source valid", "TB_SCF_DSF_DrivePathFileNameExtn", S("/data/Tasks.XLS"), nullptr, {}, {},
         S("/data/Tasks.XLS"), true},
        {"empty path", "TB_SCF_DSF_DrivePathFileNameExtn", QString(), nullptr, {}, {}, QString(), false},
        {"nothing before the dot", "TB_SCF_DSF_DrivePathFileNameExtn", S("/data/.txt"), nullptr, {}, {},
         S("/data/.txt"), true},
        {"template takes the default, the output only checked", "TB_SCF_TF_DrivePathFileNameExtn", S("/t/Report"),
         "TB_SCF_OF_DrivePathFileNameExtn", S("/o/Out.xls"), S("/o/Out.xls"), S("/t/Report") + xl, true},
        {"a .xls template brings the output along", "TB_SCF_TF_DrivePathFileNameExtn", S("/t/Report.xls"),
         "TB_SCF_OF_DrivePathFileNameExtn", S("/o/Out.xlsx"), S("/o/Out.xls"), S("/t/Report.xls"), true},
        {"output follows the template", "TB_SCF_OF_DrivePathFileNameExtn", S("/o/Out.xls"),
         "TB_SCF_TF_DrivePathFileNameExtn", S("/t/Report.xlsx"), S("/t/Report.xlsx"), S("/o/Out.xlsx"), true},
        {"output .txt beside a template that is no workbook", "TB_SCF_OF_DrivePathFileNameExtn", S("/o/Out.txt"),
         "TB_SCF_TF_DrivePathFileNameExtn", S("/t/Report.doc"), S("/t/Report.doc"), S("/o/Out") + xl, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The other box is set first, because leaving the tested box compares the two at that
        // moment.
        if (c.otherBox)
            edit(c.otherBox)->setText(c.otherBefore);
        // Gives the box a content to replace, so that even the empty case is a real deletion.
        edit(c.box)->setText(S("placeholder.xlsx"));
        DF->setModified(false);
        typeAndLeave(c.box, c.typed);
        EXPECT_EQ(edit(c.box)->text(), c.result);
        EXPECT_FALSE(edit(c.box)->isUndoAvailable()) << "leaving a box ends its undo steps";
        if (c.otherBox) {
            EXPECT_EQ(edit(c.otherBox)->text(), c.otherAfter);
        }
        if (c.typed.isEmpty()) {
            // Leaving an empty box again changes nothing.
            DF->setModified(false);
            // The first leaving cleared the placeholder and was a change. The flag is reset and
            // the box left a second time, so the expected false belongs to this second visit.
            edit(c.box)->setFocus();
            leave(edit(c.box));
        }
        EXPECT_EQ(DF->Modified, c.modified);
    }
}

TEST_F(HomeFilesTabs, TypeSwitchKeepsWhatBelongsToEachType)
{
    makeActiveWindow();
    // The two types keep their passwords apart: "stored" belongs to Excel and "plan secret" to
    // Project. Each must come back with its own type.
    files().setDataSourceType(TvoSCF::DataSourceXL);
    files().setDSF_DrivePathFilenameExtnXL(S("/data/Tasks.xlsx"));
    files().setDSF_OpenPasswordXL(S("stored"));
    files().setDSF_OpenPasswordMP(S("plan secret"));
    showFilesTab();
    type("TB_SCF_DSF_OpenPassword", S("-typed"));
    edit("TB_SCF_DSF_TaskWS")->setText(S("Tasks 2"));
    edit("TB_SCF_DSF_THR")->setText(S("3"));
    DF->setModified(false);

    type()->setFocus();
    // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the test
    // emits it by hand. Here the signal comes before the index, further down after it, and both
    // orders have to work.
    emit type()->activated(1); // the user picks Microsoft Project
    type()->setCurrentIndex(1);
    // The path is one text for both types: the name stays and the extension changes from .xlsx to
    // .xml.
    EXPECT_EQ(edit("TB_SCF_DSF_DrivePathFileNameExtn")->text(), S("/data/Tasks.xml"));
    EXPECT_EQ(edit("TB_SCF_DSF_OpenPassword")->text(), S("plan secret"));
    EXPECT_TRUE(edit("TB_SCF_DSF_TaskWS")->text().isEmpty());
    EXPECT_TRUE(edit("TB_SCF_DSF_THR")->text().isEmpty());
    EXPECT_FALSE(edit("TB_SCF_DSF_TaskWS")->isVisible());
    EXPECT_TRUE(DF->Modified);
    EXPECT_EQ(files().DataSourceType, TvoSCF::DataSourceXL) << "the type is stored with the tab";

    type()->setCurrentIndex(0);
    emit type()->activated(0);
    EXPECT_EQ(edit("TB_SCF_DSF_DrivePathFileNameExtn")->text(), S("/data/Tasks") + excelExtension());
    // What returns is the text as last typed and not the stored password, so the switch remembers
    // input that was not saved yet.
    EXPECT_EQ(edit("TB_SCF_DSF_OpenPassword")->text(), S("stored-typed"));
    EXPECT_EQ(edit("TB_SCF_DSF_TaskWS")->text(), S("Tasks 2"));
    EXPECT_EQ(edit("TB_SCF_DSF_THR")->text(), S("3"));
    EXPECT_TRUE(edit("TB_SCF_DSF_TaskWS")->isVisible());

    // A switch without the focus (the mouse wheel) keeps the values too.
    pages()->setFocus();
    edit("TB_SCF_DSF_TaskWS")->setText(S("Tasks 3"));
    type()->setCurrentIndex(1);
    emit type()->activated(1);
    type()->setCurrentIndex(0);
    emit type()->activated(0);
    EXPECT_EQ(edit("TB_SCF_DSF_TaskWS")->text(), S("Tasks 3"));

    // Choosing the type shown changes nothing.
    DF->setModified(false);
    const QString before = edit("TB_SCF_DSF_DrivePathFileNameExtn")->text();
    // The same index again must not run the switch, which would rewrite the extension and mark the
    // file as modified.
    emit type()->activated(0);
    EXPECT_EQ(edit("TB_SCF_DSF_DrivePathFileNameExtn")->text(), before);
    EXPECT_FALSE(DF->Modified);
}

TEST_F(HomeFilesTabs, SavingAProjectSourceStoresTheExcelDefaults)
{
    makeActiveWindow();
    files().setDSF_DrivePathFilenameExtnXL(S("/data/Tasks.xlsx"));
    // Values that differ from the defaults, so that their replacement on saving can be seen.
    files().setDSF_TaskWS(S("Other"));
    files().setDSF_THR(12);
    showFilesTab();
    type()->setFocus();
    type()->setCurrentIndex(1);
    emit type()->activated(1);
    pages()->setCurrentIndex(0); // the tab is stored
    EXPECT_EQ(files().DataSourceType, TvoSCF::DataSourceMP);
    EXPECT_EQ(files().getDSF_DrivePathFilenameExtnMP(), S("/data/Tasks.xml"));
    // The path moves to the Project field and the Excel one is emptied. The worksheet and row go
    // back to their defaults, so "Other" and 12 do not come back if the type is changed later.
    EXPECT_TRUE(files().getDSF_DrivePathFilenameExtnXL().isEmpty());
    EXPECT_EQ(files().DSF_TaskWS, S("Task_Table1"));
    EXPECT_EQ(files().DSF_THR, 1);
}

TEST_F(HomeFilesTabs, TaskHeaderRowRangeFollowsTheWorkbookKind)
{
    makeWindow();
    // With no Excel installed, the extension of the typed path is what remains to tell the row
    // limit from.
    ASSERT_TRUE(XL == nullptr || XL->CheckInstalled() == false);
    showFilesTab();
    // An .xls sheet ends at row 65536, so a header there would have no task row beneath it: 65535
    // is the highest accepted. An .xlsx sheet is longer and takes 65536. Zero, letters and an
    // empty box are errors for either kind.
    struct Case {
        QString source, row;
        bool error;
    } cases[] = {
        {S("/d/T.xlsx"), S("0"), true},   {S("/d/T.xlsx"), S("abc"), true},   {S("/d/T.xlsx"), QString(), true},
        {S("/d/T.xls"), S("65535"), false}, {S("/d/T.xls"), S("65536"), true}, {S("/d/T.xlsx"), S("65536"), false},
        {S("/d/T.xlsx"), S("1"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.source + u' ' + c.row).toStdString());
        edit("TB_SCF_DSF_DrivePathFileNameExtn")->setText(c.source);
        // Setting the text is enough to have it judged; the box is not left and the tab not
        // reloaded.
        edit("TB_SCF_DSF_THR")->setText(c.row);
        EXPECT_EQ(inError("Img_SCF_DSF_THR"), c.error);
    }
}

// Text that arrives whole (Ctrl+V, the context menu's Paste, a drop) passes
// the checks typing passes: worksheet names refuse their characters, a long
// title is cut at its limit with the balloon, and the number boxes (the task
// header row also has a length filter) refuse what typing could not give.
TEST_F(HomeFilesTabs, PastedAndDroppedTextPassesTheChecksTypingPasses)
{
    // The sample supplies the definition that the boxes need. The ASSERT stops the test if it is
    // not loaded after FormActivate.
    makeWindow({sampleDataFile()});
    window->FormActivate();
    ASSERT_GT(SDs->Count(), 0);
    const QString longTitle(300, u'T');
    // The third field is what stays in the box. A text with refused characters is dropped whole,
    // so "Tasks[1]" leaves nothing, while control characters are taken out silently. "2e1" reads
    // as the number 20 but is refused, since an e cannot be typed there. The 300 letters of the
    // title stop at 255. The literal after "\x01" is split because D and a would otherwise be read
    // as further hex digits.
    struct Case {
        const char *box;
        QString text;
        QString kept;
        bool balloon;
    } cases[] = {
        {"TB_SCF_DSF_TaskWS", S("Tasks[1]"), QString(), true},
        {"TB_SCF_TF_ChartDataWS", S("a/b*?"), QString(), true},
        {"TB_SCF_TF_ChartDataWS", S("Chart\x01" "Data\n"), S("ChartData"), false},
        {"TB_PD_ProjectTitle", longTitle, longTitle.left(255), true},
        {"TB_SCF_DSF_THR", S("2e1"), QString(), true},
        {"TB_SCF_DSF_THR", S("12"), S("12"), false},
        {"TB_SCO_MHPPPD", S("1e308"), QString(), true},
        {"TB_SCO_MHPPPD", S("7.5"), S("7.5"), false},
    };
    // The offscreen platform activates the first popup menu, which
    // deactivates the main window once (and so hides its balloon): one menu
    // opened and closed first keeps that out of the cases.
    QGuiApplication::clipboard()->clear();
    pasteFromContextMenu(edit("TB_PD_ProjectTitle"), QString());
    // Lets the activation changes caused by that first menu be handled before the first case looks
    // at the balloon.
    QTest::qWait(20);
    using Route = bool (*)(QLineEdit *, const QString &);
    for (const auto &[route, routeName] : {std::pair<Route, const char *>{pasteWithKeys, "keys"},
                                           std::pair<Route, const char *>{pasteFromContextMenu, "menu"},
                                           std::pair<Route, const char *>{pasteFromEditMenu, "Edit menu"},
                                           std::pair<Route, const char *>{dropOnto, "drop"}}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(routeName), QLatin1String(c.box), c.text.left(20)).toStdString());
            QLineEdit *box = edit(c.box);
            // Finds the page that contains the box, so the table needs no page numbers. The page
            // is changed only if another one is showing.
            for (int page = 0; page < pages()->count(); ++page)
                if (pages()->widget(page)->isAncestorOf(box) && pages()->currentIndex() != page) {
                    pages()->setCurrentIndex(page);
                    QTest::qWait(20); // the tab's own queued work, done before the user acts
                }
            ASSERT_TRUE(box->isVisible());
            box->setFocus();
            // Starts from an empty box, so the text found afterwards came by the route under test
            // alone.
            box->clear();
            // Hidden after focusing and clearing, which may have raised a balloon of their own;
            // one shown later belongs to the pasted text.
            window->balloonHint()->hideHint();
            // True is expected for refused texts as well. The route has to be open, and the
            // refusal shows in the text and the balloon.
            EXPECT_TRUE(route(box, c.text));
            EXPECT_EQ(box->text(), c.kept);
            EXPECT_EQ(window->balloonHint()->isShown(), c.balloon);
        }
    }
}

TEST_F(HomeFilesTabs, DuplicateWorksheetNamesInAnyCaseFlagTheLaterOne)
{
    makeWindow();
    showFilesTab();
    edit("TB_SCF_TF_TaskSummaryWS")->setText(S("Data"));
    edit("TB_SCF_TF_ChartDataWS")->setText(S("DATA"));
    // The names are equal apart from case, which Excel treats as the same sheet. The first one
    // stays unmarked, so the user sees one error and knows which name to change.
    EXPECT_FALSE(inError("Img_SCF_TF_TaskSummaryWS"));
    EXPECT_TRUE(inError("Img_SCF_TF_ChartDataWS"));
}

TEST_F(HomeFilesTabs, EnterOrderSkipsTheExcelFieldsForAProjectSource)
{
    makeActiveWindow();
    showFilesTab();
    QLineEdit *password = edit("TB_SCF_DSF_OpenPassword"), *output = edit("TB_SCF_OF_DrivePathFileNameExtn");
    password->setFocus();
    // With an Excel source the password is followed by the worksheet name. This is the stop that
    // drops out after the type changes below.
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(edit("TB_SCF_DSF_TaskWS")->hasFocus());
    output->setFocus();
    QTest::keyClick(output, Qt::Key_Return);
    EXPECT_TRUE(output->hasFocus());
    type()->setFocus();
    QTest::keyClick(type(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(type()->hasFocus());
    // The worksheet and header row boxes are hidden for a Project source, so Enter goes from the
    // password straight to the template path, and Shift+Enter takes the same way back.
    type()->setCurrentIndex(1);
    emit type()->activated(1);
    password->setFocus();
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(edit("TB_SCF_TF_DrivePathFileNameExtn")->hasFocus());
    QTest::keyClick(edit("TB_SCF_TF_DrivePathFileNameExtn"), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(password->hasFocus());
}

// An open password shows only as the masks of its own box: it cannot be
// copied out and no hint carries it.
TEST_F(HomeFilesTabs, PasswordsAreMaskedAndInNoHint)
{
    makeActiveWindow();
    showFilesTab();
    const QString secret = S("s3cret-Pw");
    for (const char *name : {"TB_SCF_DSF_OpenPassword", "TB_SCF_TF_OpenPassword"}) {
        SCOPED_TRACE(name);
        QLineEdit *box = edit(name);
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        type(name, secret);
        QApplication::clipboard()->setText(S("before"));
        box->selectAll();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), S("before"));
        // A cut from a masked box deletes the selection without filling the clipboard. That is why
        // the password has to be typed a second time.
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), S("before"));
        type(name, secret); // the cut took the text away
        // Stores and shows the tab again with the password in it, so that hints written while
        // loading or validating are covered by the search below.
        window->SaveTab(1);
        window->LoadTab(1);
        window->ValidateTab(1);
    }
    // Searches the whole window and not just this page, since Home repeats paths and options of
    // other tabs in its hints.
    for (QWidget *widget : window->findChildren<QWidget *>())
        EXPECT_FALSE(widget->toolTip().contains(secret)) << widget->objectName().toStdString();
}

// ---------------------------------------------------------------- commands

TEST_F(HomeFilesTabs, BrowseFromAnEmptyPathInTheProgramFolderStartsInTheSamples)
{
    const QString programFolder = path(S("program"));
    ASSERT_TRUE(QDir().mkpath(programFolder + S("/Samples")));
    // The override has to be in place before TvoAD is created anew, so that the new object works
    // from the test's folder.
    TvoAD::setAppFolderForTests(programFolder);
    AD = std::make_unique<TvoAD>();
    const QString startFolder = QDir::currentPath();
    // An empty path gives the browse no folder of its own, so the current one counts. Being the
    // program folder, it leads to Samples.
    QDir::setCurrent(programFolder);
    makeWindow();
    showFilesTab();
    edit("TB_SCF_DSF_DrivePathFileNameExtn")->setText(QString());
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_DSF_DrivePathFileNameExtn_Browse"), Qt::LeftButton);
    // Both process-wide settings are put back before the first ASSERT on the result. A failure
    // there leaves the test at once and would otherwise carry the changed folder into the next
    // one.
    QDir::setCurrent(startFolder);
    TvoAD::setAppFolderForTests(QString());
    ASSERT_EQ(host.dialogs.requests.size(), 1u);
    const FileDialogRequest &request = host.dialogs.requests[0];
    EXPECT_EQ(request.startFolder, programFolder + S("/Samples"));
    EXPECT_EQ(request.title, S(" Select MS Excel Data Source File... "));
    EXPECT_EQ(request.filters, QStringList{S("MS Excel Files (*.xls; *.xlsx)")});
    EXPECT_EQ(request.okCaption, S("&Select"));
    EXPECT_TRUE(request.fileName.isEmpty());
    // The filter as written for Windows still shows both kinds in the dialog.
    const QStringList shown = toolkitNameFilters(request.filters, nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith(S("(*.xls *.xlsx)"))) << shown[0].toStdString();

    // A folder that is gone: the browse starts in the current folder.
    edit("TB_SCF_DSF_DrivePathFileNameExtn")->setText(path(S("gone/away/Tasks.xlsx")));
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_DSF_DrivePathFileNameExtn_Browse"), Qt::LeftButton);
    ASSERT_EQ(host.dialogs.requests.size(), 2u);
    // The current folder was restored above, so this start is a different one from the Samples
    // folder of the first request. The file name is dropped together with its missing folder.
    EXPECT_EQ(host.dialogs.requests[1].startFolder, QDir::currentPath());
    EXPECT_TRUE(host.dialogs.requests[1].fileName.isEmpty());
}

TEST_F(HomeFilesTabs, BrowsedFilesTakeTheFieldsExtensionAndChangeOnlyWhenAnotherFile)
{
    makeActiveWindow();
    showFilesTab();
    const QString xl = excelExtension();
    // The same file in another spelling changes nothing and marks nothing.
    edit("TB_SCF_DSF_DrivePathFileNameExtn")->setText(S("C:\\Data\\Tasks.xlsx"));
    DF->setModified(false);
    // Prepared before the click: the dialog does not open, and the host answers the request with
    // the next entry of this list.
    host.dialogs.openAnswers.push_back(S("c:\\data\\TASKS.XLSX"));
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_DSF_DrivePathFileNameExtn_Browse"), Qt::LeftButton);
    EXPECT_EQ(edit("TB_SCF_DSF_DrivePathFileNameExtn")->text(), S("C:\\Data\\Tasks.xlsx"));
    EXPECT_FALSE(DF->Modified);
    // A name without an extension gets the field's.
    host.dialogs.openAnswers.push_back(S("/data/NewTasks"));
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_DSF_DrivePathFileNameExtn_Browse"), Qt::LeftButton);
    EXPECT_EQ(edit("TB_SCF_DSF_DrivePathFileNameExtn")->text(), S("/data/NewTasks") + xl);
    EXPECT_TRUE(DF->Modified);
    // A file of another kind is refused with UDV016.
    takeMessageIds();
    host.dialogs.openAnswers.push_back(S("/data/Notes.txt"));
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_DSF_DrivePathFileNameExtn_Browse"), Qt::LeftButton);
    EXPECT_EQ(takeMessageIds(), QStringList{S("UDV016")});
    EXPECT_EQ(edit("TB_SCF_DSF_DrivePathFileNameExtn")->text(), S("/data/NewTasks") + xl);
    // A template brings the output's extension along and forgets its worksheets.
    edit("TB_SCF_OF_DrivePathFileNameExtn")->setText(S("/o/Out.xlsx"));
    // Marked as loaded so that the reset is visible: a newly chosen template makes the old list of
    // worksheets in slot 2 invalid.
    definition().setWSL_Loaded(2, true);
    host.dialogs.openAnswers.push_back(S("/t/Report.xls"));
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_TF_DrivePathFileNameExtn_Browse"), Qt::LeftButton);
    EXPECT_EQ(edit("TB_SCF_TF_DrivePathFileNameExtn")->text(), S("/t/Report.xls"));
    EXPECT_EQ(edit("TB_SCF_OF_DrivePathFileNameExtn")->text(), S("/o/Out.xls"));
    EXPECT_FALSE(definition().getWSL_Loaded(2));
    // An output named without an extension takes the template's.
    host.dialogs.saveAnswers.push_back(S("/o/Report2"));
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_OF_DrivePathFileNameExtn_Browse"), Qt::LeftButton);
    // The template is an .xls by now, so the new output gets .xls. The preferred extension would
    // apply only without a valid template.
    EXPECT_EQ(edit("TB_SCF_OF_DrivePathFileNameExtn")->text(), S("/o/Report2.xls"));
    // A schedule: the Microsoft Project XML filter and extension.
    type()->setFocus();
    type()->setCurrentIndex(1);
    emit type()->activated(1);
    host.dialogs.openAnswers.push_back(S("/data/Plan"));
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_DSF_DrivePathFileNameExtn_Browse"), Qt::LeftButton);
    EXPECT_EQ(host.dialogs.requests.back().filters, QStringList{S("MS Project Files (*.xml)")});
    EXPECT_EQ(edit("TB_SCF_DSF_DrivePathFileNameExtn")->text(), S("/data/Plan.xml"));
}

TEST_F(HomeFilesTabs, DefaultButtonsPutThePreferencesIn)
{
    makeWindow();
    showFilesTab();
    edit("TB_SCF_OF_DrivePathFileNameExtn")->setText(S("/somewhere/Out.xlsx"));
    DF->setModified(false);
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_OF_DrivePathFileNameExtn_Default"), Qt::LeftButton);
    // Only the folder is replaced: "/somewhere/Out.xlsx" keeps the name Out.xlsx. The preference
    // ends in a separator, as the two parts are joined directly.
    EXPECT_EQ(edit("TB_SCF_OF_DrivePathFileNameExtn")->text(), UP->getDefaultOFFolder() + S("Out.xlsx"));
    EXPECT_TRUE(DF->Modified);
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_TF_DrivePathFileNameExtn_Default"), Qt::LeftButton);
    // For the template the preference is a complete path, so the file name in the box is replaced
    // too.
    EXPECT_EQ(edit("TB_SCF_TF_DrivePathFileNameExtn")->text(), UP->getDefaultTF());
}

TEST_F(HomeFilesTabs, WorksheetBrowseReadsTheTemplateAndTakesTheChoice)
{
    makeActiveWindow();
    showFilesTab();
    edit("TB_SCF_TF_DrivePathFileNameExtn")->setText(sourceDir() + S("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    if (!QFile::exists(edit("TB_SCF_TF_DrivePathFileNameExtn")->text()))
        GTEST_SKIP() << "no template in the source tree";
    // The workbook server is registered before TvoXL is created, so that there is something for it
    // to work with when the template is read.
    WorkbookApplication::registerServer();
    XL = std::make_unique<TvoXL>(9);
    Process = std::make_unique<TvoProcess>();
    int shown = 0;
    BrowseWorksheetRequest seen;
    // Stands in for the worksheet dialog. The first call answers Retry, which must bring the
    // request a second time; the second takes the first worksheet, numbered 1, from slot 2. It
    // captures locals by reference, and TearDown removes it.
    setBrowseWorksheetRoutine([&](const BrowseWorksheetRequest &request, QString &chosen) {
        seen = request;
        if (++shown == 1)
            return ModalResult::Retry;
        chosen = definition().getWSL_WS(2, 1);
        return ModalResult::Ok;
    });
    DF->setModified(false);
    QTest::mouseClick(child<QPushButton>("BBtn_SCF_TF_ChartDataWS_Browse"), Qt::LeftButton);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(seen.slot, 2);
    EXPECT_EQ(seen.anchor, 6);
    // Checked before the names are compared: with an empty list the box and the expected name
    // could both be empty and still agree.
    ASSERT_GT(definition().getWSL_Count(2), 0);
    EXPECT_EQ(edit("TB_SCF_TF_ChartDataWS")->text(), definition().getWSL_WS(2, 1));
    EXPECT_TRUE(DF->Modified);
    // Reading the workbook disables the window for a while. Both checks make sure that it is
    // usable again even though the dialog was asked for twice.
    EXPECT_TRUE(window->isEnabled()) << "the busy bracket closed";
    EXPECT_FALSE(window->isBusy());
}

// ---------------------------------------------------------------- the sample

TEST_F(HomeFilesTabs, TheSampleLoadsCleanAndATitleTypedOnHomeIsSaved)
{
    const QString file = sampleDataFile();
    makeActiveWindow();
    // The answer for the Open dialog that the next line brings up.
    host.dialogs.openAnswers.push_back(file);
    child<QAction>("MI_File_Open")->trigger();
    ASSERT_EQ(DF->getDPFE(), file);
    ASSERT_GE(SDs->Count(), 2);
    // The sample's files are installed elsewhere: only their texts count here.
    for (int i = 1; i <= SDs->Count(); ++i) {
        // Each definition has its own paths and options, so both tabs are loaded and judged for
        // each one. The trace names the definition and tab of a failure.
        SDs->setActiveSD(i);
        for (int tab : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("definition %1, tab %2").arg(i).arg(tab).toStdString());
            reload(tab);
            for (TvoStatusImage *image : window->tab(tab)->findChildren<TvoStatusImage *>())
                EXPECT_NE(image->Tag(), TvoStatusImage::TagError)
                    << image->objectName().toStdString() << ": " << image->toolTip().toStdString();
        }
    }
    SDs->setActiveSD(1);
    // Leaving and coming back stores and loads both tabs. If a box did not give back exactly what
    // it was given, a file just opened would count as modified.
    pages()->setCurrentIndex(1);
    pages()->setCurrentIndex(0);
    EXPECT_FALSE(DF->Modified);
    QLineEdit *title = edit("TB_PD_ProjectTitle");
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, S("Southbank Outfall"));
    // Saved with the cursor still in the title: the box was not left, so the command itself has to
    // take over the pending text.
    child<QAction>("MI_File_Save")->trigger();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Reads the file from disk and not the definition, which proves that the title got through the
    // whole way.
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(S("ProjectTitle=Southbank Outfall")));
}

} // namespace
