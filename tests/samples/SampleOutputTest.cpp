// The output workbooks of the sample data file's two definitions, cell for
// cell: every cell's kind, value, number format and colours, the rows' and
// columns' visibility and sizes, and the bytes of every chart and drawing,
// as digests over blocks of rows compared with the committed digests of a
// known good run (data/SampleOutputDigests.txt).  A change in how the engine
// or the workbook server reads, computes or writes shows here with the sheet
// and the rows it touched.
//
// TVO_WRITE_SAMPLE_OUTPUT_DIGESTS=<file> writes the digests of this build;
// TVO_DUMP_SAMPLE_OUTPUT=<folder> writes the full cell listings beside them
// (Output1.txt, Output2.txt) to compare with those of another build.
#include "config/INI_Utils.h"
#include "config/TvoDF.h"
#include "config/TvoDSF.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/Clock.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/WorkbookServer.h"
#include "platform/workbook/ZipPackage.h"
#include "report_layout/TvoReportLists.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

constexpr int kRowsPerBlock = 100;

QString variantText(const Variant &value)
{
    switch (value.kind()) {
    case Variant::Kind::Empty:
        return QString();
    case Variant::Kind::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Variant::Kind::Error:
        return QStringLiteral("error");
    case Variant::Kind::String:
        return value.toText();
    default:
        return QString::number(value.toDouble(), 'g', 17);
    }
}

QString colourText(const std::optional<quint32> &colour)
{
    return colour ? QString::number(*colour, 16) : QStringLiteral("-");
}

// One listing per sheet block ("<sheet> rows a-b") and one per chart or
// drawing part; the working folder's path in a text reads as <folder>, and
// the samples folder of the checkout as <samples>, so the digests do not
// depend on where the sources lie.
using Listings = std::vector<std::pair<QString, QByteArray>>;

Listings listOutput(const QString &path, const QString &folder)
{
    Listings listings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no output " << path.toStdString();
        return listings;
    }
    const QByteArray bytes = file.readAll();
    auto opened = WorkbookDocument::fromPackage(bytes);
    if (!opened) {
        ADD_FAILURE() << "output does not open";
        return listings;
    }
    const WorkbookDocument &book = **opened;
    for (int sheet : book.worksheetIndexes()) {
        const QString name = book.sheet(sheet).name;
        const auto used = book.usedRange(sheet);
        QByteArray columns;
        for (int c = 1; c <= used.lastColumn; ++c)
            columns += QStringLiteral("column %1 width %2 hidden %3\n")
                           .arg(c)
                           .arg(book.columnWidth(sheet, c), 0, 'g', 10)
                           .arg(book.isColumnHidden(sheet, c))
                           .toUtf8();
        listings.emplace_back(name + QStringLiteral(" columns"), columns);
        // The rows of a height of their own (a heading of two lines, a wrapped text).
        QByteArray heights;
        for (const SheetRow &row : book.sheet(sheet).rows) {
            for (const auto &[attribute, value] : row.attributes) {
                if (attribute == "ht")
                    heights += "row " + QByteArray::number(row.index) + " height " + value + "\n";
            }
        }
        if (!heights.isEmpty())
            listings.emplace_back(name + QStringLiteral(" row heights"), heights);
        for (int first = 1; first <= used.lastRow; first += kRowsPerBlock) {
            const int last = std::min(used.lastRow, first + kRowsPerBlock - 1);
            QByteArray block;
            for (int r = first; r <= last; ++r) {
                if (book.isRowHidden(sheet, r))
                    block += QByteArray("row ") + QByteArray::number(r) + " hidden\n";
                for (int c = used.firstColumn; c <= used.lastColumn; ++c) {
                    const Cell *cell = book.cell(sheet, r, c);
                    if (!cell)
                        continue;
                    QString value = variantText(book.value2(sheet, r, c));
                    value.replace(folder, QStringLiteral("<folder>"));
                    value.replace(sourceDir() + QStringLiteral("/Samples/"), QStringLiteral("<samples>/"));
                    QString formula = cell->hasFormula() ? cell->extra->formula : QString();
                    block += QStringLiteral("R%1C%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                                 .arg(r)
                                 .arg(c)
                                 .arg(int(cell->kind))
                                 .arg(value, book.numberFormatOf(sheet, r, c), colourText(book.fontColour(sheet, r, c)),
                                      colourText(book.fillColour(sheet, r, c)), formula)
                                 .toUtf8();
                }
            }
            listings.emplace_back(QStringLiteral("%1 rows %2-%3").arg(name).arg(first).arg(last), block);
        }
    }
    auto package = ZipPackage::read(bytes);
    if (!package) {
        ADD_FAILURE() << "output package does not read";
        return listings;
    }
    for (const QString &part : package->partNames()) {
        if (part.startsWith(QLatin1String("xl/charts/")) || part.startsWith(QLatin1String("xl/drawings/")))
            listings.emplace_back(part, package->part(part));
    }
    return listings;
}

QString digestLines(int definition, const Listings &listings)
{
    QString lines;
    for (const auto &[what, bytes] : listings)
        lines += QStringLiteral("%1\t%2\t%3\n")
                     .arg(definition)
                     .arg(what, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    return lines;
}

class SampleOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.filePath(QStringLiteral("registry"))));
        QDir().mkpath(folder.filePath(QStringLiteral("registry")));
        ASSERT_TRUE(installScheduleServer());
        QLocale::setDefault(userLocale());
        Clock::setFixedNow(QDateTime(QDate(2026, 2, 27), QTime(12, 0)));
        loadCatalogueForTests();
        UP = std::make_unique<TvoUP>();
        DF = std::make_unique<TvoDF>();
        AD = std::make_unique<TvoAD>();
        makeReportLists();
        WorkbookApplication::registerServer();
        XL = std::make_unique<TvoXL>(9);
        MP = std::make_unique<TvoMP>();
        MP->FillTaskFldIDs();
        MP->FillTaskFldNames();
        MP->FillTaskFldDataTypes();
        ASSERT_TRUE(IniOpenForRead(sourceDir() + QStringLiteral("/Samples/Sample.zave")));
        SDs = std::make_unique<TvoSDs>();
        SDs->LoadDF(2, DataFileEdition::Current);
        IniClose(false);
    }
    void TearDown() override
    {
        XL.reset();
        MP.reset();
        SDs.reset();
        AD.reset();
        qunsetenv("TVO_REGISTRY_DIR");
    }

    virtual QLocale userLocale() const { return QLocale(QLocale::English, QLocale::UnitedKingdom); }
    // Runs both definitions and compares their output with the committed digests.
    void writeBothOutputs();

    QTemporaryDir folder;
    RecordingHost host;
};

TEST_F(SampleOutput, BothDefinitionsWriteTheSameCellsFormatsAndChartsAsBefore)
{
    writeBothOutputs();
}

// What the program stores is the same under every locale: under German
// settings (a decimal comma, a full stop between thousands, other month
// names, and the C library's numbers with a comma too) both definitions
// read their sources and write the cells of the committed digests, which an
// English run wrote.
class SampleOutputInGerman : public SampleOutput {
protected:
    QLocale userLocale() const override { return QLocale(QLocale::German, QLocale::Germany); }
    ThreadNumericLocale m_commaNumbers{kCommaLocale};
};

TEST_F(SampleOutputInGerman, BothDefinitionsWriteTheSameCellsAsInEnglish)
{
    ASSERT_TRUE(m_commaNumbers.isValid()) << missingLocale(kCommaLocale);
    writeBothOutputs();
}

void SampleOutput::writeBothOutputs()
{
    const QString samples = sourceDir() + QStringLiteral("/Samples/");
    const QString templatePath = sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(samples + QStringLiteral("Sample_Schedule.xml"));
    QString digests;
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const QString output = folder.filePath(QStringLiteral("Output%1.xlsx").arg(i));
        SDs->getItems(i)->SCF->setTF_DrivePathFilenameExtnXL(templatePath);
        SDs->getItems(i)->SCF->setOF_DrivePathFilenameExtnXL(output);
        SDs->setActiveSD(i);
        TvoProcess engine;
        ASSERT_TRUE(engine.ProcessDefinition(i)) << (AD->ErrorList.isEmpty() ? std::string() : AD->ErrorList.join(u'\n').toStdString());
        const Listings listings = listOutput(output, folder.path());
        digests += digestLines(i, listings);
        const QByteArray dumpFolder = qgetenv("TVO_DUMP_SAMPLE_OUTPUT");
        if (!dumpFolder.isEmpty()) {
            QFile dump(QDir(QFile::decodeName(dumpFolder)).filePath(QStringLiteral("Output%1.txt").arg(i)));
            ASSERT_TRUE(dump.open(QIODevice::WriteOnly));
            for (const auto &[what, bytes] : listings)
                dump.write("== " + what.toUtf8() + "\n" + bytes + "\n");
        }
    }
    const QByteArray writeTo = qgetenv("TVO_WRITE_SAMPLE_OUTPUT_DIGESTS");
    if (!writeTo.isEmpty()) {
        QFile out(QFile::decodeName(writeTo));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(digests.toUtf8());
    }
    QFile expectedFile(sourceDir() + QStringLiteral("/tests/samples/data/SampleOutputDigests.txt"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList actual = digests.split(u'\n', Qt::SkipEmptyParts);
    // Line by line, so that a difference names its sheet and rows.
    for (qsizetype n = 0; n < std::max(expected.size(), actual.size()); ++n)
        EXPECT_EQ(actual.value(n).toStdString(), expected.value(n).toStdString()) << "listing " << n;
}

// What the program writes as a text stays that text on every machine, where
// the spreadsheet program would read it as a date: with the sample's WBS
// codes ("1.1.1", "3.1.4") as Task IDs, the Task Summary's Task ID cells are
// those texts under German and Hungarian settings as under English ones, and
// so is a Project Number of "9.8.7".
class SampleOutputTexts : public SampleOutput, public ::testing::WithParamInterface<QLocale::Language> {
protected:
    QLocale userLocale() const override
    {
        return GetParam() == QLocale::German ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::Hungarian, QLocale::Hungary);
    }
};

TEST_P(SampleOutputTexts, WritesTheWbsCodesAndTheProjectNumberAsTexts)
{
    const QString samples = sourceDir() + QStringLiteral("/Samples/");
    TvoSD &definition = *SDs->getItems(1);
    definition.SCF->setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
    definition.SCF->setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    const QString output = folder.filePath(QStringLiteral("Output.xlsx"));
    definition.SCF->setOF_DrivePathFilenameExtnXL(output);
    definition.DSM->getItems(1)->setTaskFldXL(QStringLiteral("C")); // the WBS column
    definition.DSM->getItems(1)->setTaskFldDescXL(QStringLiteral("WBS"));
    definition.PD->setProjectNumber(QStringLiteral("9.8.7"));
    SDs->setActiveSD(1);
    TvoProcess engine;
    ASSERT_TRUE(engine.ProcessDefinition(1)) << (AD->ErrorList.isEmpty() ? std::string() : AD->ErrorList.join(u'\n').toStdString());

    QFile sourceFile(samples + QStringLiteral("Sample_Schedule.xlsx"));
    QFile outputFile(output);
    ASSERT_TRUE(sourceFile.open(QIODevice::ReadOnly) && outputFile.open(QIODevice::ReadOnly));
    const auto source = WorkbookDocument::fromPackage(sourceFile.readAll());
    const auto written = WorkbookDocument::fromPackage(outputFile.readAll());
    ASSERT_TRUE(source && written);
    const int tasks = (*source)->sheetIndexByName(definition.SCF->DSF_TaskWS);
    const int summary = (*written)->sheetIndexByName(definition.SCF->TF_TaskSummaryWS);
    ASSERT_GE(tasks, 0);
    ASSERT_GE(summary, 0);
    ASSERT_EQ(engine.TotalTasks, 300);
    int differ = 0;
    for (int task = 1; task <= engine.TotalTasks; ++task) {
        const Variant wbs = (*source)->value2(tasks, task + 1, 3);
        const Variant id = (*written)->value2(summary, 12 + task, 2);
        ASSERT_EQ(wbs.kind(), Variant::Kind::String);
        if (id.kind() != Variant::Kind::String || id.toText() != wbs.toText()) {
            EXPECT_LT(++differ, 3) << "task " << task << ": " << wbs.toText().toStdString() << " became " << id.toText().toStdString();
        }
    }
    EXPECT_EQ(differ, 0);
    bool projectNumber = false;
    for (int sheet : (*written)->worksheetIndexes()) {
        const auto used = (*written)->usedRange(sheet);
        for (int row = 1; row <= std::min(used.lastRow, 12); ++row) {
            for (int column = 1; column <= used.lastColumn; ++column)
                projectNumber = projectNumber || (*written)->value2(sheet, row, column) == Variant(QStringLiteral("9.8.7"));
        }
    }
    EXPECT_TRUE(projectNumber);
}

INSTANTIATE_TEST_SUITE_P(GermanAndHungarian, SampleOutputTexts, ::testing::Values(QLocale::German, QLocale::Hungarian));

// One value at the sheet's last cell made every row a task row: a run took
// over a minute and gigabytes before failing on the output's rows.  It is
// refused when the task sheet is first looked at, with what to do about it.
TEST_F(SampleOutput, ATaskSheetUsedDownToItsLastRowIsRefusedAtOnce)
{
    QFile sample(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    auto book = WorkbookDocument::fromPackage(sample.readAll());
    ASSERT_TRUE(book);
    const int sheet = (*book)->sheetIndexByName(SDs->getItems(1)->SCF->DSF_TaskWS);
    ASSERT_GE(sheet, 0);
    (*book)->setValue(sheet, 1048576, 16384, Variant(1.0), QLocale::c());
    auto saved = (*book)->save(WorkbookDocument::SaveFormat::Workbook);
    ASSERT_TRUE(saved);
    const QString stray = folder.filePath(QStringLiteral("Stray.xlsx"));
    QFile out(stray);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(*saved);
    out.close();

    TvoSD &definition = *SDs->getItems(1);
    definition.SCF->setDSF_DrivePathFilenameExtnXL(stray);
    definition.SCF->setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    definition.SCF->setOF_DrivePathFilenameExtnXL(folder.filePath(QStringLiteral("Output.xlsx")));
    SDs->setActiveSD(1);
    TvoProcess engine;
    EXPECT_FALSE(engine.ProcessDefinition(1));
    EXPECT_EQ(engine.TotalTasks, 0); // no task table was sized
    ASSERT_FALSE(host.messages.empty());
    const QString errors = host.messages.back().lines.join(u'\n');
    EXPECT_TRUE(errors.contains(QStringLiteral("The worksheet Task_Table1 is used down to its last row (1,048,576)"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("Delete the rows below the sheet's own rows"))) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Output.xlsx"))));
}

// A name of this many words, each its own ("Longname0001"), so that a word
// printed can be told from another.
QString longName(const QString &stem, int words, const QString &separator)
{
    QStringList parts;
    for (int n = 1; n <= words; ++n)
        parts << stem + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    return parts.join(separator);
}

// A name of this many Chinese characters.
QString chineseName(int characters)
{
    const QString phrase = QStringLiteral("项目计划任务名称包括设计采购施工调试验收以及相关的文件审批和质量检查工作内容");
    QString name;
    while (name.size() < characters)
        name += phrase;
    return name.left(characters);
}

// A name of words of the sample's kind, characters long.
QString latinName(int characters)
{
    const QStringList words{QStringLiteral("Install"), QStringLiteral("foundation"), QStringLiteral("piping"),
                            QStringLiteral("electrical"), QStringLiteral("commissioning"), QStringLiteral("review"),
                            QStringLiteral("approval"), QStringLiteral("structural"), QStringLiteral("steel"),
                            QStringLiteral("north"), QStringLiteral("wing"), QStringLiteral("level")};
    QString name;
    for (int n = 0; name.size() < characters; ++n)
        name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + words.at(n * 7 % words.size());
    return name.left(characters).trimmed();
}

// The sample's task sheet edited by edit(document, the task sheet's index)
// and saved as fileName in folder: its path, or empty where it could not be.
QString writeEditedSample(const QString &folder, const QString &sheetName, const QString &fileName,
                          const std::function<void(WorkbookDocument &, int)> &edit)
{
    QFile sample(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    auto book = WorkbookDocument::fromPackage(sample.readAll());
    if (!book)
        return {};
    WorkbookDocument &document = **book;
    const int sheet = document.sheetIndexByName(sheetName);
    if (sheet < 0)
        return {};
    edit(document, sheet);
    auto saved = document.save(WorkbookDocument::SaveFormat::Workbook);
    const QString path = folder + QLatin1Char('/') + fileName;
    QFile out(path);
    if (!saved || !out.open(QIODevice::WriteOnly))
        return {};
    out.write(*saved);
    return path;
}

// The sample's task sheet cut to its first 200 tasks, every fifth with its
// dates and quantities unreadable: long lists of invalid fields; tasks with
// long names: one of 2,000 characters and one of 45 lines, both more than a
// row of the greatest height holds, one of 20 lines, which it holds, names of
// 300 and 600 Chinese characters, an Arabic one and one with emoji.
QString writeLongListSchedule(const QString &folder, const QString &sheetName)
{
    return writeEditedSample(folder, sheetName, QStringLiteral("LongListSchedule.xlsx"), [](WorkbookDocument &document, int sheet) {
        document.deleteRows(sheet, 202, 100); // the tasks after the first 200
        for (int row = 2; row <= 201; row += 5) {
            for (int column = 6; column <= 21; ++column)
                document.setValue(sheet, row, column, Variant(QStringLiteral("to be confirmed")), QLocale::c());
        }
        document.setValue(sheet, 3, 2, Variant(longName(QStringLiteral("Longname"), 150, QStringLiteral(" "))), QLocale::c());
        document.setValue(sheet, 4, 2, Variant(longName(QStringLiteral("Line"), 45, QStringLiteral("\n"))), QLocale::c());
        document.setValue(sheet, 5, 2, Variant(longName(QStringLiteral("Fits"), 20, QStringLiteral("\n"))), QLocale::c());
        document.setValue(sheet, 6, 2, Variant(chineseName(300)), QLocale::c());
        document.setValue(sheet, 8, 2, Variant(chineseName(600)), QLocale::c());
        const QString arabic = QStringLiteral("مشروع تركيب الأنابيب في الجناح الشمالي مع مراجعة الموافقات والتصاميم ");
        document.setValue(sheet, 9, 2, Variant(arabic.repeated(4).trimmed()), QLocale::c());
        const QString emoji = QStringLiteral("Launch \U0001F680 party \U0001F389 planning \u2705 review \U0001F4CB done \U0001F44D ");
        document.setValue(sheet, 10, 2, Variant(emoji.repeated(5).trimmed()), QLocale::c());
    });
}

// The sample's first eight tasks, every other with a text a planner writes:
// a name of 300 Chinese characters, one of 1,200 Latin characters, a Task ID
// of 69 characters and a name of 48 that just fills a line of its column;
// each followed by an ordinary task.
QString writeReproductionSchedule(const QString &folder, const QString &sheetName)
{
    return writeEditedSample(folder, sheetName, QStringLiteral("ReproductionSchedule.xlsx"), [](WorkbookDocument &document, int sheet) {
        document.deleteRows(sheet, 10, document.usedRange(sheet).lastRow - 9); // the tasks after the first 8
        document.setValue(sheet, 2, 2, Variant(chineseName(300)), QLocale::c());
        document.setValue(sheet, 4, 2, Variant(latinName(1200)), QLocale::c());
        document.setValue(sheet, 6, 1, Variant(QStringLiteral("PRJ-2031-NORTHWING-MECH-PIPING-INSTALL-LEVEL03-ZONE-B-SEQ-00123-REV-A")), QLocale::c());
        document.setValue(sheet, 8, 2, Variant(QStringLiteral("Commission the chilled water pumps of level four")), QLocale::c());
    });
}

// The sample's task sheet grown to this many tasks: its tasks again and
// again, each copy's IDs its own.
QString writeManyTaskSchedule(const QString &folder, const QString &sheetName, int tasks)
{
    return writeEditedSample(folder, sheetName, QStringLiteral("ManyTaskSchedule.xlsx"), [&](WorkbookDocument &document, int sheet) {
        const CellReference::Area used = document.usedRange(sheet);
        const int sampleTasks = used.lastRow - 1;
        for (int task = sampleTasks + 1; task <= tasks; ++task) {
            const int from = 2 + (task - 1) % sampleTasks;
            for (int column = 1; column <= used.lastColumn; ++column) {
                const Variant value = column == 1 ? Variant(double(100000 + task)) : document.value2(sheet, from, column);
                document.setValue(sheet, task + 1, column, value, QLocale::c());
            }
        }
    });
}

// A page of a PDF that LibreOffice printed, as print_outputs.py reads it:
// the worksheet its footer names and its words as pdftotext reads them; on a
// page whose characters were measured, the words printed where they can be
// read, those lost (drawn outside the cell that clips them, or over another
// word) and the smallest size a character is drawn at (its font's size
// times the print scale), in points.
struct PrintedPage {
    QString sheet;
    QStringList text;
    bool measured = false;
    QStringList words;
    QStringList lost;
    double smallest = 0; // 0: no character measured
    int cut = 0;         // shapes filled past the page's clip: a chart cut at its edge
};

// A row as printed: its height and LibreOffice's optimal height for it, in points.
struct PrintedRow {
    QString sheet;
    int row = 0;
    double height = 0;
    double optimal = 0;
};

struct PrintedOutput {
    std::vector<PrintedPage> pages;
    std::vector<PrintedRow> rows;
};

QStringList stringsOf(const QJsonValue &value)
{
    QStringList strings;
    for (const QJsonValue &item : value.toArray())
        strings << item.toString();
    return strings;
}

PrintedOutput printedOutput(const QJsonObject &report)
{
    PrintedOutput printed;
    for (const QJsonValue &value : report.value(QStringLiteral("pages")).toArray()) {
        const QJsonObject object = value.toObject();
        PrintedPage page;
        page.sheet = object.value(QStringLiteral("sheet")).toString();
        page.text = stringsOf(object.value(QStringLiteral("text")));
        page.measured = object.contains(QStringLiteral("words"));
        page.words = stringsOf(object.value(QStringLiteral("words")));
        page.lost = stringsOf(object.value(QStringLiteral("lost")));
        page.smallest = object.value(QStringLiteral("smallest")).toDouble();
        page.cut = object.value(QStringLiteral("cut")).toInt();
        printed.pages.push_back(std::move(page));
    }
    for (const QJsonValue &value : report.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray row = value.toArray();
        printed.rows.push_back({row.at(0).toString(), row.at(1).toInt(), row.at(2).toDouble(), row.at(3).toDouble()});
    }
    return printed;
}

std::map<QString, std::vector<const PrintedPage *>> pagesBySheet(const std::vector<PrintedPage> &pages)
{
    std::map<QString, std::vector<const PrintedPage *>> bySheet;
    for (const PrintedPage &page : pages)
        bySheet[page.sheet].push_back(&page);
    return bySheet;
}

// The system's Python: the one with LibreOffice's uno module and pdfminer.
QString systemPython()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return python.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : python;
}

// LibreOffice prints the outputs and poppler's pdftotext reads their pages.
bool printToolsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Where the print tests print: the folder TVO_KEEP_PRINTED_OUTPUT names, else
// the test's own.
QString printFolder(const QTemporaryDir &folder)
{
    const QString keep = qEnvironmentVariable("TVO_KEEP_PRINTED_OUTPUT");
    return keep.isEmpty() ? folder.path() : keep;
}

// What print_outputs.py made of the outputs it printed into out: its report
// (printed.json) and its log; skipped where LibreOffice did not start or
// finish in time (its exit 77), and otherwise the failure, if any, in words.
// onlySheet prints that sheet of each output only; officeLocale, where
// given, is the locale LibreOffice runs in.
struct PrintRun {
    QJsonObject report;
    QString log;
    bool skipped = false;
    QString failure;
};

PrintRun printOutputs(const QString &python, const QString &out, const QStringList &outputs,
                      const QString &onlySheet = {}, int waitMs = 1800000, const QString &officeLocale = {})
{
    PrintRun run;
    QProcess printing;
    printing.setProcessChannelMode(QProcess::MergedChannels);
    if (!onlySheet.isEmpty() || !officeLocale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!onlySheet.isEmpty())
            environment.insert(QStringLiteral("TVO_PRINT_SHEET"), onlySheet);
        if (!officeLocale.isEmpty()) {
            // LibreOffice in the user's locale: its language's faces.
            environment.insert(QStringLiteral("LC_ALL"), officeLocale);
            environment.insert(QStringLiteral("LANG"), officeLocale);
        }
        printing.setProcessEnvironment(environment);
    }
    printing.start(python, QStringList{sourceDir() + QStringLiteral("/tests/samples/print_outputs.py"), out} + outputs);
    if (!printing.waitForStarted(10000)) {
        run.failure = QStringLiteral("print_outputs.py did not start: ") + printing.errorString();
        return run;
    }
    const bool finished = printing.waitForFinished(waitMs);
    if (!finished) {
        printing.terminate();
        printing.waitForFinished(30000);
    }
    run.log = QString::fromUtf8(printing.readAll());
    const int exitCode = printing.exitStatus() == QProcess::NormalExit ? printing.exitCode() : -1;
    if (!finished) {
        run.failure = QStringLiteral("print_outputs.py did not finish in time: ") + run.log;
    } else if (exitCode == 77) {
        run.skipped = true;
    } else if (exitCode != 0) {
        run.failure = QStringLiteral("print_outputs.py exited with %1: ").arg(exitCode) + run.log;
    } else {
        QFile reportFile(out + QStringLiteral("/printed.json"));
        if (reportFile.open(QIODevice::ReadOnly))
            run.report = QJsonDocument::fromJson(reportFile.readAll()).object();
        else
            run.failure = QStringLiteral("print_outputs.py wrote no printed.json: ") + run.log;
    }
    return run;
}

// How often each word (texts split at blanks and line breaks) occurs.
using WordCounts = std::map<QString, int>;

// A word is cut after its hyphens and solidi too, where a line may end.
void countWords(WordCounts &counts, const QString &text, int times = 1)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression breaks(QStringLiteral("(?<=[-/])(?=\\p{L})"));
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts)) {
        for (const QString &part : word.split(breaks, Qt::SkipEmptyParts))
            counts[part] += times;
    }
}

// Whether a text is read back by its characters rather than its words: one
// of a script written without blanks between words, or with a word longer
// than a line, which a line may end inside.
bool writtenWithoutBlanks(const QString &text)
{
    static const QRegularExpression longWord(QStringLiteral("\\S{26,}"));
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2E80 && c.unicode() <= 0x9FFF; })
        || longWord.match(text).hasMatch();
}

// Whether a text is written right to left: the PDF holds its joined forms in
// the order drawn, which do not read back as the words written (its row's
// height is held against LibreOffice's as any other's).
bool writtenRightToLeft(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic || c.script() == QChar::Script_Hebrew; });
}

// Whether a text is of a script the font sets have no face for (Thai): it
// prints as boxes, which do not read back as its characters; or of a script
// whose marks are drawn before the letters they follow (Javanese), which do
// not read back in the order written.
bool printedAsBoxes(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x0E00 && c.unicode() <= 0x0E7F) || (c.unicode() >= 0xA980 && c.unicode() <= 0xA9DF);
    });
}

// Every word of the Task Summary's free texts is printed whole and where it
// can be read (a row too low for its wrapped text shows only the lines it
// holds; the others are clipped or drawn over a neighbour): the task IDs and
// names on each of the pages a band of rows is printed across (those of the
// first band all show the run's details, "Project Title"), the lists once.
// A text of a script without blanks is printed whole when its characters are,
// line after line.  A text longer than a row of the greatest height holds is
// noted in the row's Task Warnings ("Task Name too long to print whole"):
// of it, its first word is printed.  A row carries the note exactly when
// LibreOffice needs more than the greatest height for its texts.  Such a row
// shows no line past its edge: a line drawn past it (one that starts inside
// it) would print over the first line of the next row, from the same point,
// whose first word would be lost; overDrawn counts such words.  Returns the
// number of notes.
int expectTaskTextsPrinted(const QString &output, const std::vector<const PrintedPage *> &pages,
                           const std::vector<PrintedRow> &rows, int &overDrawn)
{
    overDrawn = 0;
    QFile file(output);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    auto book = WorkbookDocument::fromPackage(file.readAll());
    EXPECT_TRUE(book);
    if (!book)
        return 0;
    const int sheet = (*book)->sheetIndexByName(QStringLiteral("Task Summary"));
    EXPECT_GE(sheet, 0);
    std::map<int, double> optimal;
    for (const PrintedRow &row : rows) {
        if (row.sheet == u"Task Summary")
            optimal[row.row] = row.optimal;
    }
    WordCounts printed;
    QString printedCharacters;
    int pagesAcross = 0;
    for (const PrintedPage *page : pages) {
        EXPECT_TRUE(page->measured);
        for (const QString &word : page->words) {
            countWords(printed, word);
            printedCharacters += word;
        }
        pagesAcross += page->words.join(u' ').contains(QStringLiteral("Project Title"));
    }
    EXPECT_GT(pagesAcross, 0);
    WordCounts written;
    WordCounts firstWords; // of the rows after a cut one
    int notes = 0;
    int cut = 0;
    for (int row = 13; row <= (*book)->usedRange(sheet).lastRow; ++row) {
        const QString warnings = (*book)->displayedText(sheet, row, 12);
        const bool afterCut = optimal.count(row - 1) && optimal[row - 1] > 409.5;
        bool noted = false;
        for (int column : {2, 3, 11, 12}) {
            const int times = column <= 3 ? pagesAcross : 1;
            const QString heading = (*book)->displayedText(sheet, 12, column).replace(u'\n', u' ');
            QString text = (*book)->displayedText(sheet, row, column);
            // (A text written right to left does not read back as its words.)
            if (afterCut && !text.isEmpty() && !writtenWithoutBlanks(text) && !writtenRightToLeft(text) && !printedAsBoxes(text)) {
                const QString first = text.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
                countWords(firstWords, first, times);
                text = text.mid(first.size());
            }
            if (warnings.startsWith(heading + QStringLiteral(" too long to print whole"))) {
                noted = true;
                text = text.section(u' ', 0, 0).section(u'\n', 0, 0);
                if (writtenWithoutBlanks(text))
                    text = text.left(10);
            }
            if (writtenRightToLeft(text) || printedAsBoxes(text))
                continue;
            if (writtenWithoutBlanks(text)) {
                const QString characters = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
                if (printedCharacters.count(characters) < times && ++cut <= 5)
                    ADD_FAILURE() << "the text of row " << row << " (" << characters.left(20).toStdString() << "...) is not printed whole";
                continue;
            }
            countWords(written, text, times);
        }
        notes += noted;
        // The note where LibreOffice needs more than a row's greatest height, and only there.
        if (optimal.count(row)) {
            EXPECT_EQ(noted, optimal[row] > 409.5) << "row " << row << " needs " << optimal[row] << " pt: " << warnings.left(60).toStdString();
        }
    }
    // A first word printed fewer times than the texts hold it (a word drawn
    // over is not printed where it can be read).
    for (const auto &[word, times] : firstWords) {
        if (printed[word] < written[word] + times)
            ++overDrawn;
    }
    for (const auto &[word, times] : written) {
        // A symbol no installed face has (an emoji) prints as an empty box.
        if (std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        if (printed[word] < times && ++cut <= 5)
            ADD_FAILURE() << "\"" << word.toStdString() << "\" printed " << printed[word] << " times of " << times;
    }
    EXPECT_EQ(cut, 0) << "words of the task texts not printed";
    return notes;
}

// The task rows are as high as LibreOffice needs for their texts (with the
// faces the machine prints the template's fonts with), never lower, unless
// they need more than the greatest height a row may have, and a row made
// higher than the sheet's standard at most 1.5 times as high, or a line
// higher: the estimate errs high by design where it cannot know a face or
// a line's end (too high is cosmetic; too low prints over the next task).
// A line more is up to lineMorePoints higher (14.5: a line of 11-point
// Arial with Japanese and the cell's margins).  Returns the lowest and the
// highest ratio of such a row's height to LibreOffice's.
std::pair<double, double> expectRowsFitTheirTexts(const std::vector<PrintedRow> &rows, double lineMorePoints = 14.5)
{
    double lowest = std::numeric_limits<double>::max();
    double highest = 0;
    for (const PrintedRow &row : rows) {
        if (row.sheet != u"Task Summary" || row.row < 13 || row.optimal <= 0)
            continue;
        const double ratio = row.height / row.optimal;
        // A row whose texts need more than the greatest height a row may have
        // holds the whole lines of them it can.
        const bool cut = row.optimal > 409.5;
        if (row.height > 15.1 && !cut) {
            highest = std::max(highest, ratio);
            lowest = std::min(lowest, ratio);
        }
        if (!cut) {
            EXPECT_GE(row.height, row.optimal - 0.2) << "row " << row.row << " is lower than its text";
        }
        if (row.height > 15.1 && row.height - row.optimal > lineMorePoints) {
            EXPECT_LE(ratio, 1.5) << "row " << row.row << " is " << row.height << " pt high, its text needs " << row.optimal;
        }
    }
    return {lowest == std::numeric_limits<double>::max() ? 0 : lowest, highest};
}

// Writes a copy of the template as a planner changes it (vary_template.py).
QString variedTemplate(const QString &python, const QString &folder, const QString &name, const QStringList &change)
{
    const QString path = folder + u'/' + name;
    QProcess vary;
    vary.setProcessChannelMode(QProcess::MergedChannels);
    vary.start(python, QStringList{sourceDir() + QStringLiteral("/tests/samples/vary_template.py"),
                                   sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"), path}
                           + change);
    if (!vary.waitForFinished(60000) || vary.exitStatus() != QProcess::NormalExit || vary.exitCode() != 0) {
        ADD_FAILURE() << "vary_template.py " << change.join(u' ').toStdString() << ": " << vary.readAll().toStdString();
        return {};
    }
    return path;
}

// Every date of the printed report sheets prints as the program shows it,
// whatever the language LibreOffice runs in: the template's date formats fix
// their language ("[$-409]dd-mmm-yyyy"), so that no viewer prints another
// month's name (under fa_IR a solar month's, "15-مهر-2042", on the Gregorian
// day and year; under ja_JP "15-7月-2042"; under ar_EG and ur_PK their own
// names).  Each date cell's text as the program's own formatting shows it is
// among the words printed on its sheet's pages.
void expectDatesPrintedAsShown(const QString &output, const std::map<QString, std::vector<const PrintedPage *>> &pages,
                               const QStringList &sheetNames)
{
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto book = WorkbookDocument::fromPackage(file.readAll());
    ASSERT_TRUE(book);
    for (const QString &sheetName : sheetNames) {
        const int sheet = (*book)->sheetIndexByName(sheetName);
        ASSERT_GE(sheet, 0);
        ASSERT_TRUE(pages.count(sheetName)) << sheetName.toStdString() << " printed no page";
        QStringList printed;
        for (const PrintedPage *page : pages.at(sheetName))
            printed += page->text;
        const auto used = (*book)->usedRange(sheet);
        int dates = 0;
        for (int row = 1; row <= used.lastRow; ++row) {
            for (int column = used.firstColumn; column <= used.lastColumn; ++column) {
                const Cell *cell = (*book)->cell(sheet, row, column);
                if (!cell || cell->kind != CellKind::Number)
                    continue;
                const QString code = (*book)->numberFormatOf(sheet, row, column);
                if (!NumberFormat::isDateFormat(code))
                    continue;
                const QString shown = NumberFormat::formatNumber((*book)->value2(sheet, row, column).toDouble(), code);
                EXPECT_TRUE(printed.contains(shown))
                    << sheetName.toStdString() << " prints its date " << shown.toStdString() << " (" << code.toStdString()
                    << ") otherwise: " << printed.join(u' ').left(600).toStdString();
                ++dates;
            }
        }
        EXPECT_GT(dates, 0) << sheetName.toStdString() << " holds no date";
    }
}

// The outputs print as a report a person reads: LibreOffice prints the
// sample's output (its Microsoft Project XML twin is laid out alike), one
// of 200 tasks with long lists of invalid fields and long names in Latin,
// Chinese and Arabic letters and emoji, and eight tasks of a planner's long
// texts, each followed by an ordinary one; the long-list and eight-task
// outputs with the default template, with one whose task rows are in
// 11-point Arial, and with one naming a font the machine lacks ("Segoe UI").
// Every character of every sheet is drawn at least 6.5 points high (a
// 10-point font at 65%).  The Task Summary prints across as many pages as its
// columns need, every page with the row, task ID and name columns and the
// column headings, its long texts wrapped whole in rows as high as they
// need; Chart Data over several pages each with its dates; each summary's
// report on a page and its charts one to a page after it, one page wide.
// TVO_KEEP_PRINTED_OUTPUT=<folder> keeps the workbooks, the PDFs and what
// print_outputs.py read from them (printed.json); TVO_PRINT_TASK_COUNT=<n>
// prints an output of n tasks too (on request: 10,000 take minutes).
TEST_F(SampleOutput, OutputsPrintOnReadablePages)
{
    if (!printToolsInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) or poppler-utils (pdftotext) is absent: nothing prints the outputs";
    const QString python = systemPython();
    ASSERT_FALSE(python.isEmpty());
    const QString out = printFolder(folder);
    const QString samples = sourceDir() + QStringLiteral("/Samples/");
    const QString defaultTemplate = sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
    const QString arial11 = variedTemplate(python, folder.path(), QStringLiteral("Arial11.xlsx"),
                                           {QStringLiteral("task-font"), QStringLiteral("Arial"), QStringLiteral("11")});
    const QString missingFont = variedTemplate(python, folder.path(), QStringLiteral("SegoeUI.xlsx"),
                                               {QStringLiteral("task-font"), QStringLiteral("Segoe UI"), QStringLiteral("9")});
    ASSERT_FALSE(arial11.isEmpty() || missingFont.isEmpty());
    const QString taskSheet = SDs->getItems(1)->SCF->DSF_TaskWS;
    const QString longLists = writeLongListSchedule(folder.path(), taskSheet);
    const QString reproduction = writeReproductionSchedule(folder.path(), taskSheet);
    ASSERT_FALSE(longLists.isEmpty() || reproduction.isEmpty());
    struct Run {
        QString schedule;
        QString templatePath;
        QString output;
    };
    std::vector<Run> runs{
        {samples + QStringLiteral("Sample_Schedule.xlsx"), defaultTemplate, out + QStringLiteral("/Sample.xlsx")},
        {longLists, defaultTemplate, out + QStringLiteral("/LongLists.xlsx")},
        {reproduction, defaultTemplate, out + QStringLiteral("/LongTexts.xlsx")},
        {longLists, arial11, out + QStringLiteral("/LongLists-Arial11.xlsx")},
        {reproduction, arial11, out + QStringLiteral("/LongTexts-Arial11.xlsx")},
        {longLists, missingFont, out + QStringLiteral("/LongLists-SegoeUI.xlsx")},
        {reproduction, missingFont, out + QStringLiteral("/LongTexts-SegoeUI.xlsx")},
    };
    // On request, an output of this many tasks (10,000 take LibreOffice some minutes).
    const int manyTasks = qEnvironmentVariableIntValue("TVO_PRINT_TASK_COUNT");
    if (manyTasks > 0) {
        const QString many = writeManyTaskSchedule(folder.path(), taskSheet, manyTasks);
        ASSERT_FALSE(many.isEmpty());
        runs.push_back({many, defaultTemplate, out + QStringLiteral("/ManyTasks.xlsx")});
    }
    QStringList outputs;
    for (const Run &run : runs) {
        SCOPED_TRACE(run.output.toStdString());
        TvoSCF &files = *SDs->getItems(1)->SCF;
        files.setDSF_DrivePathFilenameExtnXL(run.schedule);
        files.setTF_DrivePathFilenameExtnXL(run.templatePath);
        files.setOF_DrivePathFilenameExtnXL(run.output);
        SDs->setActiveSD(1);
        QFile::remove(run.output);
        TvoProcess engine;
        ASSERT_TRUE(engine.ProcessDefinition(1))
            << (host.messages.empty() ? std::string() : host.messages.back().lines.join(u'\n').toStdString());
        outputs << run.output;
    }
    // LibreOffice prints the outputs in a few minutes; 10,000 tasks take many.
    const PrintRun printRun = printOutputs(python, out, outputs, {}, manyTasks > 0 ? 3600000 : 1800000);
    if (printRun.skipped)
        GTEST_SKIP() << printRun.log.toStdString();
    ASSERT_TRUE(printRun.failure.isEmpty()) << printRun.failure.toStdString();
    const QString &log = printRun.log;
    const QJsonObject &report = printRun.report;
    const QStringList summaries{QStringLiteral("Project Summary"), QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary")};
    for (const QString &output : outputs) {
        SCOPED_TRACE(output.toStdString());
        ASSERT_TRUE(report.contains(output)) << log.toStdString();
        const PrintedOutput printed = printedOutput(report.value(output).toObject());
        const auto pages = pagesBySheet(printed.pages);
        QStringList counts;
        for (const auto &[sheet, sheetPages] : pages) {
            double smallest = std::numeric_limits<double>::max();
            for (const PrintedPage *page : sheetPages) {
                if (page->smallest > 0)
                    smallest = std::min(smallest, page->smallest);
            }
            counts << QStringLiteral("%1 %2 pages (%3 pt)").arg(sheet).arg(sheetPages.size()).arg(smallest, 0, 'f', 2);
            EXPECT_GE(smallest, 6.5) << sheet.toStdString() << " prints text too small to read";
        }
        const auto [lowest, highest] = expectRowsFitTheirTexts(printed.rows);
        for (const QString &sheet : summaries + QStringList{QStringLiteral("Task Summary"), QStringLiteral("Chart Data")})
            ASSERT_TRUE(pages.count(sheet)) << sheet.toStdString() << " printed no page: " << counts.join(u',').toStdString();
        const std::vector<const PrintedPage *> &taskPages = pages.at(QStringLiteral("Task Summary"));
        QString allTaskPages;
        for (const PrintedPage *page : taskPages) {
            const QString text = page->words.join(u' ');
            EXPECT_TRUE(text.contains(QStringLiteral("Task ID")) && text.contains(QStringLiteral("Task Name")))
                << "a Task Summary page that does not say which task a line belongs to";
            allTaskPages += text + u' ';
        }
        for (const char *heading : {"Baseline", "Actual", "Target", "Invalid Task Details", "Task Warnings", "Growth", "Slippage"})
            EXPECT_TRUE(allTaskPages.contains(QLatin1String(heading))) << "the Task Summary prints no column " << heading;
        int overDrawn = 0;
        const int notes = expectTaskTextsPrinted(output, taskPages, printed.rows, overDrawn);
        EXPECT_EQ(overDrawn, 0) << "rows cut at the greatest height print a line over the next task";
        std::printf("%s: %s; fitted rows to LibreOffice's height: %.2f to %.2f; %d texts noted too long, "
                    "%d first lines after them drawn over\n",
                    qPrintable(QFileInfo(output).fileName()), qPrintable(counts.join(QStringLiteral(", "))), lowest, highest,
                    notes, overDrawn);
        const std::vector<const PrintedPage *> &chartData = pages.at(QStringLiteral("Chart Data"));
        EXPECT_GT(chartData.size(), 4u);
        for (const PrintedPage *page : chartData)
            EXPECT_TRUE(page->text.contains(QStringLiteral("Date"))) << "a Chart Data page without its dates";
        // No group heading of Chart Data is cut at a page's edge.
        for (const PrintedPage *page : chartData) {
            for (const QString &word : page->text)
                EXPECT_NE(word, QStringLiteral("inishing")) << "a group heading cut at a page's edge";
        }
        // The report on a page, then thirteen pages of one chart each.
        for (const QString &sheet : summaries)
            EXPECT_EQ(pages.at(sheet).size(), 14u) << sheet.toStdString();
        expectDatesPrintedAsShown(output, pages, summaries + QStringList{QStringLiteral("Task Summary")});
    }
}

// A planner prints the summaries on the paper at hand: on A4, Legal and A5
// set upright, and on Letter upright fitted two pages wide (which cut every
// chart in two), each summary's report and charts are drawn at 6 points or
// more and each chart is whole on a page (no shape of the first two pages'
// and the last page's runs past the page's cells; the charts are alike).  Where a page holds a summary one page wide, its report is on one
// page and each chart on one of its own: fourteen pages; A5 holds it
// readable only over pages across, its charts made smaller to fit the first.
// Each output prints its Target Summary otherwise: on B5 ISO upright, a
// paper the run once did not know (its text printed at 3.9 points), on A6
// upright (code 70, beyond the format's list: taken for A4 or Letter, its
// text printed at 3.1 points), on the DL envelope upright and on the
// template's A4 across within margins of 3 cm; all too narrow for it one
// page wide.  Over pages across, the report's last column (G, with the
// task counts' "Value") prints on a page with the one before it (F, "Task
// Counts"), never alone on a page of its own (once a fifteenth page), and
// the labels (A, "Task Details", "Project Details") on a page with their
// first figures (B, its start date), never alone (on the DL envelope their
// figures printed without them on the next pages).
TEST_F(SampleOutput, SummariesPrintReadableOnEveryPaper)
{
    if (!printToolsInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) or poppler-utils (pdftotext) is absent: nothing prints the outputs";
    const QString python = systemPython();
    ASSERT_FALSE(python.isEmpty());
    const QString out = printFolder(folder);
    const QStringList summaries{QStringLiteral("Project Summary"), QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary")};
    struct Paper {
        const char *name;
        const char *size; // the workbook's paper number
        const char *orientation;
        const char *pagesWide; // the template's fit
        unsigned pages;        // of each summary; 0: pages across, not counted
        // The Target Summary's own paper where it has one (SIZE ORIENTATION
        // WIDE MARGINS, in vary_template.py's terms): over pages across.
        QStringList targetPaper;
    };
    const Paper papers[] = {
        {"A4", "9", "portrait", "1", 14, {QStringLiteral("9"), QStringLiteral("landscape"), QStringLiteral("1"), QStringLiteral("3")}},
        {"Letter", "1", "portrait", "2", 14, {QStringLiteral("70"), QStringLiteral("portrait"), QStringLiteral("1"), QStringLiteral("-")}},
        {"Legal", "5", "portrait", "1", 14, {QStringLiteral("27"), QStringLiteral("portrait"), QStringLiteral("1"), QStringLiteral("-")}},
        {"A5", "11", "portrait", "1", 0, {QStringLiteral("34"), QStringLiteral("portrait"), QStringLiteral("1"), QStringLiteral("-")}},
    };
    const QString targetSummary = QStringLiteral("Target Summary");
    // The sample's first two tasks, of five weeks: the summaries are whole,
    // the day table a few pages.
    const QString schedule = writeEditedSample(folder.path(), SDs->getItems(1)->SCF->DSF_TaskWS, QStringLiteral("TwoTaskSchedule.xlsx"),
                                               [](WorkbookDocument &document, int sheet) {
                                                   document.deleteRows(sheet, 4, document.usedRange(sheet).lastRow - 3);
                                               });
    ASSERT_FALSE(schedule.isEmpty());
    QStringList outputs;
    for (const Paper &paper : papers) {
        const QString name = QStringLiteral("Paper-%1-%2-%3wide").arg(QLatin1String(paper.name), QLatin1String(paper.orientation),
                                                                      QLatin1String(paper.pagesWide));
        SCOPED_TRACE(name.toStdString());
        QStringList change{QStringLiteral("paper"), QLatin1String(paper.size), QLatin1String(paper.orientation),
                           QLatin1String(paper.pagesWide)};
        if (!paper.targetPaper.isEmpty())
            change << QStringLiteral("+") << QStringLiteral("paper") << paper.targetPaper << targetSummary;
        const QString templatePath = variedTemplate(python, folder.path(), name + QStringLiteral("-Template.xlsx"), change);
        ASSERT_FALSE(templatePath.isEmpty());
        TvoSCF &files = *SDs->getItems(1)->SCF;
        files.setDSF_DrivePathFilenameExtnXL(schedule);
        files.setTF_DrivePathFilenameExtnXL(templatePath);
        const QString output = out + u'/' + name + QStringLiteral(".xlsx");
        files.setOF_DrivePathFilenameExtnXL(output);
        SDs->setActiveSD(1);
        QFile::remove(output);
        TvoProcess engine;
        ASSERT_TRUE(engine.ProcessDefinition(1))
            << (host.messages.empty() ? std::string() : host.messages.back().lines.join(u'\n').toStdString());
        outputs << output;
    }
    const PrintRun printRun = printOutputs(python, out, outputs);
    if (printRun.skipped)
        GTEST_SKIP() << printRun.log.toStdString();
    ASSERT_TRUE(printRun.failure.isEmpty()) << printRun.failure.toStdString();
    const QString &log = printRun.log;
    const QJsonObject &report = printRun.report;
    for (std::size_t n = 0; n < std::size(papers); ++n) {
        const QString &output = outputs.at(static_cast<qsizetype>(n));
        SCOPED_TRACE(output.toStdString());
        ASSERT_TRUE(report.contains(output)) << log.toStdString();
        // The pages by sheet point into the printed output: it is kept.
        const PrintedOutput printed = printedOutput(report.value(output).toObject());
        const auto pages = pagesBySheet(printed.pages);
        QStringList counts;
        for (const QString &sheet : summaries) {
            ASSERT_TRUE(pages.count(sheet)) << sheet.toStdString();
            const std::vector<const PrintedPage *> &sheetPages = pages.at(sheet);
            double smallest = std::numeric_limits<double>::max();
            int cut = 0;
            for (const PrintedPage *page : sheetPages) {
                if (page->smallest > 0)
                    smallest = std::min(smallest, page->smallest);
                cut += page->cut;
                // G's "Value" with F's "Task Counts" (the Project Summary's
                // column B says "Value" too, beside A's "Details").
                if (page->text.contains(QStringLiteral("Value"))) {
                    EXPECT_TRUE(page->text.contains(QStringLiteral("Counts")) || page->text.contains(QStringLiteral("Details")))
                        << sheet.toStdString() << " prints its last column alone on a page: " << page->text.join(u' ').toStdString();
                }
            }
            counts << QStringLiteral("%1 %2 pages (%3 pt)").arg(sheet).arg(sheetPages.size()).arg(smallest, 0, 'f', 2);
            EXPECT_GE(smallest, 6.0) << sheet.toStdString() << " prints text too small to read";
            // The labels' page holds their first figures: column B's start date.
            static const QRegularExpression date(QStringLiteral("^\\d{2}-\\S+-\\d{4}$"));
            for (const PrintedPage *page : sheetPages) {
                if (page->text.contains(QStringLiteral("Details"))) {
                    EXPECT_TRUE(page->text.indexOf(date) >= 0)
                        << sheet.toStdString() << " prints its labels without figures: " << page->text.join(u' ').toStdString();
                }
            }
            EXPECT_EQ(cut, 0) << sheet.toStdString() << " cuts its charts at the pages' edges";
            if (papers[n].pages > 0 && !(sheet == targetSummary && !papers[n].targetPaper.isEmpty()))
                EXPECT_EQ(sheetPages.size(), papers[n].pages) << sheet.toStdString();
            else
                EXPECT_GE(sheetPages.size(), 14u) << sheet.toStdString();
        }
        std::printf("%s: %s\n", qPrintable(QFileInfo(output).fileName()), qPrintable(counts.join(QStringLiteral(", "))));
    }
}

// The fonts a machine prints with, chosen for the process by a fontconfig
// configuration (FONTCONFIG_FILE, read when the process first measures a
// face, and by the LibreOffice it starts): the fonts of a machine without
// Debian's Noto faces (fonts-without-noto.conf: DejaVu, Liberation, Carlito,
// WenQuanYi), or a desktop's, with every face installed (fonts-noto-core,
// fonts-noto-color-emoji and Noto CJK, which setup installs).  ctest runs
// each suite in a process of its own; a process that ran the other set
// first fails rather than measure with it.
// TVO_DESKTOP_FONT_DIR=<folder> adds a folder of fonts to the desktop's set
// (Noto faces unpacked from their packages where they are not installed).
class PrintedWithFontSet : public SampleOutput {
protected:
    enum class FontSet { Setup, Desktop, DesktopPreferringNotoArabic };
    static void useFontSet(FontSet set)
    {
        static int chosen = -1;
        ASSERT_TRUE(chosen == -1 || chosen == int(set)) << "another font set was used in this process: run each suite alone";
        chosen = int(set);
        if (set == FontSet::Setup) {
            qputenv("FONTCONFIG_FILE", QFile::encodeName(sourceDir() + QStringLiteral("/tests/samples/fonts-without-noto.conf")));
            return;
        }
        const QString base = set == FontSet::Desktop ? QStringLiteral("/etc/fonts/fonts.conf")
                                                     : sourceDir() + QStringLiteral("/tests/samples/fonts-preferring-noto-arabic.conf");
        static QTemporaryDir configFolder;
        QString config = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                        "<fontconfig>\n  <include ignore_missing=\"no\">%1</include>\n").arg(base.toHtmlEscaped());
        const QString extra = qEnvironmentVariable("TVO_DESKTOP_FONT_DIR");
        if (!extra.isEmpty())
            config += QStringLiteral("  <dir>%1</dir>\n").arg(extra.toHtmlEscaped());
        config += QStringLiteral("</fontconfig>\n");
        const QString path = configFolder.filePath(QStringLiteral("desktop.conf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(config.toUtf8());
        file.close();
        qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
    }

    // Whether the font set has a face of this family.
    static bool hasFamily(const QString &family)
    {
        QProcess list;
        list.start(QStringLiteral("fc-list"), {family});
        return list.waitForFinished(60000) && !list.readAllStandardOutput().trimmed().isEmpty();
    }

    // The schedule (made by writeSchedule in the test's folder) printed
    // with each template: the template itself where a change is "default",
    // else a copy whose task rows are in the change's font ("Calibri 11");
    // the sample's own schedule is printed too with each of
    // sampleTemplateChanges; LibreOffice runs in officeLocale where given.
    // A row may be a line higher than LibreOffice's by lineMorePoints
    // (expectRowsFitTheirTexts).
    void printTaskRows(const std::function<QString(const QString &folder, const QString &sheetName)> &writeSchedule,
                       const QStringList &templateChanges, const QStringList &sampleTemplateChanges = {},
                       const QString &officeLocale = {}, double lineMorePoints = 14.5);
};

// A name of this many Japanese characters.
QString japaneseName(int characters)
{
    return QStringLiteral("東京都北区の新しい建物における配管工事の設計と承認およびレビュー作業").repeated(20).left(characters);
}

// A name of this many characters of Latin words, with after the nth word
// the Japanese word japaneseAfter gives from a Japanese text (none where
// it gives an empty one).
QString latinWithJapaneseWords(int characters, const std::function<QString(int n, const QString &japanese)> &japaneseAfter)
{
    const QString japanese = japaneseName(60);
    QString name;
    for (int n = 0; name.size() < characters; ++n) {
        name += latinName(200).section(u' ', n % 12, n % 12) + u' ';
        const QString word = japaneseAfter(n, japanese);
        if (!word.isEmpty())
            name += word + u' ';
    }
    return name.left(characters).trimmed();
}

// A name of this many characters of Latin words with a Japanese word after
// every other (every line holds both).
QString latinWithJapaneseName(int characters)
{
    return latinWithJapaneseWords(characters, [](int n, const QString &japanese) {
        return n % 2 == 1 ? japanese.mid(n * 5 % 50, 4) : QString();
    });
}

// A name of this many characters of Latin words with a Japanese word after
// every fifteenth (some lines hold one, most do not).
QString latinWithSomeJapaneseName(int characters)
{
    return latinWithJapaneseWords(characters, [](int n, const QString &japanese) {
        return n % 15 == 7 ? japanese.mid(n % 50, 3) : QString();
    });
}

// Names in the scripts the row estimate has no list entry for, each set in
// a face of its own (fonts-noto-core): 300 characters of Amharic (Ethiopic),
// Tifinagh, Javanese and Ol Chiki.
QStringList unlistedScriptNames()
{
    return {
        QStringLiteral("የሰሜን ክንፍ የቧንቧ መስመር ተከላ ፕሮጀክት ከማጽደቂያዎች እና ዲዛይኖች ግምገማ ጋር ").repeated(8).left(300).trimmed(),
        QStringLiteral("ⴰⵙⵏⴼⴰⵔ ⵏ ⵓⵙⴱⴷⴷ ⵏ ⵉⵊⵓⵏⴰⵏ ⴳ ⵓⴼⵔⴷ ⵏ ⵜⴰⴳⵓⵎⴰⵎⵜ ⴷ ⵓⵙⴼⵙⵔ ⵏ ⵉⵙⵉⵔⴰⴳ ").repeated(8).left(300).trimmed(),
        QStringLiteral("ꦥꦿꦺꦴꦗꦺꦏ꧀ ꦥꦩꦱꦁꦔꦤ꧀ ꦥꦶꦥ ꦲꦶꦁ ꦱꦪꦥ꧀ ꦭꦺꦴꦂ ꦏꦤ꧀ꦛꦶ ꦥꦿꦶꦏ꧀ꦱ ꦱꦂꦠ ꦫꦚ꧀ꦕꦔꦤ꧀ ").repeated(8).left(300).trimmed(),
        QStringLiteral("ᱯᱨᱚᱡᱮᱠᱴ ᱯᱟᱭᱤᱯ ᱵᱮᱨᱮᱫ ᱩᱛᱟᱨ ᱯᱟᱦᱴᱟ ᱨᱮ ᱥᱟᱹᱠᱷᱭᱟᱹᱛ ᱟᱨ ᱰᱤᱡᱟᱭᱤᱱ ᱧᱮᱞ ").repeated(8).left(300).trimmed(),
    };
}

const QString kHebrewName = QStringLiteral("פרויקט התקנת צנרת באגף הצפוני עם בדיקת אישורים ותכנון ");
const QString kArabicName = QStringLiteral("مشروع تركيب الأنابيب في الجناح الشمالي مع مراجعة الموافقات والتصاميم ");
// Thirty flags: a name of no script, which LibreOffice sets in the script
// of the system's language.
const QString kFlagsName = QStringLiteral("\U0001F1EB\U0001F1F7 \U0001F1E9\U0001F1EA \U0001F1EF\U0001F1F5 \U0001F1FA\U0001F1F8 \U0001F1EC\U0001F1E7 ")
                               .repeated(6)
                               .trimmed();

// The complex-locale suites' names: Hebrew of 100 and 330 characters,
// Arabic of 50 and 400.
QStringList complexNames()
{
    return {kHebrewName.repeated(2).left(100).trimmed(), kHebrewName.repeated(6).trimmed(), kArabicName.left(50).trimmed(),
            kArabicName.repeated(6).left(400).trimmed()};
}

// The sample's first tasks, every other with one of the names (the
// sample's own where a name is empty), each followed by an ordinary task.
QString writeNamesSchedule(const QString &folder, const QString &sheetName, const QString &fileName, const QStringList &names)
{
    return writeEditedSample(folder, sheetName, fileName, [&names](WorkbookDocument &document, int sheet) {
        const int lastKept = 1 + 2 * int(names.size()); // the heading, then a name and an ordinary task each
        document.deleteRows(sheet, lastKept + 1, document.usedRange(sheet).lastRow - lastKept);
        int row = 2;
        for (const QString &name : names) {
            if (!name.isEmpty()) // an empty one keeps the sample's
                document.setValue(sheet, row, 2, Variant(name), QLocale::c());
            row += 2;
        }
    });
}

// The sample's first 28 tasks (more where extraNames are given), every
// other with a name a planner writes in another script or of words joined
// by solidi, each followed by an ordinary task: 400 Japanese and 300 Chinese
// characters, Hebrew of 100 and 330 characters, Arabic of 50 and 400, 300
// Thai characters (no face of the fonts without Noto has Thai: LibreOffice
// prints boxes), drawing numbers and disciplines joined by solidi, flags
// (colour emoji: LibreOffice prints nothing for them), and three of 2,000
// characters, more than a row of the greatest height holds in most fonts:
// of words, of Arabic, and of Latin with Arabic; then extraNames.
QString writeScriptNamesSchedule(const QString &folder, const QString &sheetName, const QStringList &extraNames = {})
{
    const QString hebrew = kHebrewName;
    const QString arabic = kArabicName;
    QString latinWithArabic;
    for (int n = 0; latinWithArabic.size() < 2000; ++n)
        latinWithArabic += latinName(200).section(u' ', n % 12, n % 12) + u' ' + arabic.section(u' ', n % 10, n % 10) + u' ';
    QStringList names{
        japaneseName(400),
        chineseName(300),
        hebrew.repeated(6).trimmed(),
        QStringLiteral("โครงการติดตั้งระบบท่อน้ำเย็นอาคารทิศเหนือ").repeated(8).left(300),
        QStringLiteral("1823/466/1765/140 1989/588/246/1660/501 1214/1115/268 1876/1237/971/1282 135/1241/27/1862/1716 "
                       "532/1129/480/393 964/1108/1714"),
        QStringLiteral("HVAC/Civil/Structural/Plumbing Electrical/Fire/Telecom Mechanical/Landscape/Architectural ").repeated(4).left(300).trimmed(),
        latinName(2000),
        hebrew.repeated(2).left(100).trimmed(),
        arabic.left(50).trimmed(),
        arabic.repeated(6).left(400).trimmed(),
        kFlagsName,
        arabic.repeated(30).left(2000).trimmed(),
        latinWithArabic.left(2000).trimmed(),
    };
    names << QString(); // rows 28 and 29: the sample's own tasks

    names << extraNames;
    return writeNamesSchedule(folder, sheetName, QStringLiteral("ScriptNamesSchedule.xlsx"), names);
}

// The task rows of names in other scripts and of words joined by solidi,
// with each template (the default or a font of its task rows), printed by LibreOffice with the process's font set: each row
// as high as LibreOffice needs, or cut at the greatest height with its
// note, and every word of the task texts printed where it can be read.
void PrintedWithFontSet::printTaskRows(const std::function<QString(const QString &folder, const QString &sheetName)> &writeSchedule,
                                       const QStringList &templateChanges, const QStringList &sampleTemplateChanges,
                                       const QString &officeLocale, double lineMorePoints)
{
    ASSERT_TRUE(printToolsInstalled()) << "LibreOffice (soffice) or poppler-utils (pdftotext) is absent: scripts/setup.sh installs them";
    const QString python = systemPython();
    ASSERT_FALSE(python.isEmpty());
    const QString out = printFolder(folder);
    const QString schedule = writeSchedule(folder.path(), SDs->getItems(1)->SCF->DSF_TaskWS);
    ASSERT_FALSE(schedule.isEmpty());
    const auto templateFor = [&](const QString &change) {
        if (change == u"default")
            return sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
        const QString family = change.section(u' ', 0, -2);
        const QString points = change.section(u' ', -1);
        return variedTemplate(python, folder.path(), QString(change).remove(u' ') + QStringLiteral(".xlsx"),
                              {QStringLiteral("task-font"), family, points});
    };
    struct Run {
        QString schedule;
        QString templatePath;
        QString output;
    };
    std::vector<Run> runs;
    for (const QString &change : templateChanges) {
        const QString templatePath = templateFor(change);
        ASSERT_FALSE(templatePath.isEmpty());
        runs.push_back({schedule, templatePath, out + QStringLiteral("/ScriptNames-") + QFileInfo(templatePath).fileName()});
    }
    for (const QString &change : sampleTemplateChanges) {
        const QString templatePath = templateFor(change);
        ASSERT_FALSE(templatePath.isEmpty());
        runs.push_back({sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"), templatePath,
                        out + QStringLiteral("/Sample-") + QFileInfo(templatePath).fileName()});
    }
    QStringList outputs;
    for (const Run &run : runs) {
        SCOPED_TRACE(run.output.toStdString());
        TvoSCF &files = *SDs->getItems(1)->SCF;
        files.setDSF_DrivePathFilenameExtnXL(run.schedule);
        files.setTF_DrivePathFilenameExtnXL(run.templatePath);
        files.setOF_DrivePathFilenameExtnXL(run.output);
        SDs->setActiveSD(1);
        QFile::remove(run.output);
        TvoProcess engine;
        ASSERT_TRUE(engine.ProcessDefinition(1))
            << (host.messages.empty() ? std::string() : host.messages.back().lines.join(u'\n').toStdString());
        outputs << run.output;
    }
    const PrintRun printRun = printOutputs(python, out, outputs, QStringLiteral("Task Summary"), 1800000, officeLocale);
    if (printRun.skipped)
        GTEST_SKIP() << printRun.log.toStdString();
    ASSERT_TRUE(printRun.failure.isEmpty()) << printRun.failure.toStdString();
    const QString &log = printRun.log;
    const QJsonObject &report = printRun.report;
    for (const QString &output : outputs) {
        SCOPED_TRACE(output.toStdString());
        ASSERT_TRUE(report.contains(output)) << log.toStdString();
        const PrintedOutput printed = printedOutput(report.value(output).toObject());
        const auto pages = pagesBySheet(printed.pages);
        ASSERT_TRUE(pages.count(QStringLiteral("Task Summary")));
        const auto [lowest, highest] = expectRowsFitTheirTexts(printed.rows, lineMorePoints);
        expectDatesPrintedAsShown(output, pages, {QStringLiteral("Task Summary")});
        int overDrawn = 0;
        const int notes = expectTaskTextsPrinted(output, pages.at(QStringLiteral("Task Summary")), printed.rows, overDrawn);
        EXPECT_EQ(overDrawn, 0) << "rows cut at the greatest height print a line over the next task";
        std::printf("%s: fitted rows to LibreOffice's height: %.2f to %.2f; %d texts noted too long\n",
                    qPrintable(QFileInfo(output).fileName()), lowest, highest, notes);
    }
}

class PrintedWithSetupFonts : public PrintedWithFontSet {
protected:
    static void SetUpTestSuite() { useFontSet(FontSet::Setup); }
};

class PrintedWithDesktopFonts : public PrintedWithFontSet {
protected:
    static void SetUpTestSuite() { useFontSet(FontSet::Desktop); }
};

class PrintedUnderArabicLocale : public PrintedWithFontSet {
protected:
    static void SetUpTestSuite() { useFontSet(FontSet::DesktopPreferringNotoArabic); }
};

// The outputs written and printed under ur_PK, as a planner's session sets
// it, with a desktop's fonts.
class PrintedUnderUrduLocale : public PrintedWithFontSet {
protected:
    static constexpr const char *kLocale = "ur_PK.UTF-8";
    static void SetUpTestSuite()
    {
        useFontSet(FontSet::Desktop);
        qputenv("LC_ALL", kLocale);
        qputenv("LANG", kLocale);
    }
};

// The fonts of a machine without the Noto faces: CJK in WenQuanYi Zen Hei,
// Hebrew and Arabic in DejaVu Sans, no face for Thai, flags as boxes; the
// task rows in the template's 9-point Arial, in 11-point Calibri (Carlito),
// whose long name is cut at the greatest height, in 8-point DejaVu Serif and
// in 14-point Arial.  The flags, a name of no script, print as boxes in one
// line or two; under a locale of a complex script LibreOffice would set
// them in DejaVu Sans, with its wider blanks, and their row is given a line
// more: up to a line of 14-point DejaVu Sans and the cell's margins (18.6
// points).
TEST_F(PrintedWithSetupFonts, TaskRowsHoldTheirTextsInEveryScript)
{
    ASSERT_FALSE(hasFamily(QStringLiteral("Noto Sans CJK JP")));
    ASSERT_FALSE(hasFamily(QStringLiteral("Noto Sans")));
    printTaskRows([](const QString &folder, const QString &sheetName) { return writeScriptNamesSchedule(folder, sheetName); },
                  {QStringLiteral("default"), QStringLiteral("Calibri 11"), QStringLiteral("DejaVu Serif 8"), QStringLiteral("Arial 14")},
                  {}, {}, 18.6);
}

// A desktop's fonts, every face installed (fonts-noto-core,
// fonts-noto-color-emoji, fonts-noto-cjk): LibreOffice prints Chinese and
// Japanese with Noto CJK, in lines a tenth taller than WenQuanYi's (at 11
// points 21 pixels a line against 18); Hebrew and Arabic in its complex-text
// default face, Noto Sans Devanagari, whose lines are a tenth taller than
// DejaVu Sans's; flags in colour, which it lays out and prints nothing for;
// "Segoe UI" as Noto Sans.  Names in scripts of faces of their own
// (Amharic, Tifinagh, Javanese, Ol Chiki), which LibreOffice may lay out in
// its complex-text face, and one of 2,000 characters of Latin words with
// Japanese ones, cut at the greatest height, whose lines are of two pitches
// (Noto CJK's and Arial's), and one of a few Japanese words among Latin
// ones, whose cut line's pitch cannot be known.  The task rows in 11-point
// Arial, and the sample's 300 tasks in "Segoe UI" 10, whose names the
// screen's 13 pixels hold on fewer lines than the printed 13.33.
TEST_F(PrintedWithDesktopFonts, TaskRowsHoldTheirTextsInEveryScript)
{
    for (const char *family : {"Noto Sans CJK JP", "Noto Sans Devanagari", "Noto Color Emoji", "Noto Sans Ethiopic", "Noto Sans Tifinagh",
                               "Noto Sans Javanese", "Noto Sans Ol Chiki"}) {
        ASSERT_TRUE(hasFamily(QString::fromLatin1(family)))
            << family << " (fonts-noto-cjk, fonts-noto-core, fonts-noto-color-emoji, which scripts/setup.sh installs) is absent: "
                         "set TVO_DESKTOP_FONT_DIR to a folder of their faces";
    }
    printTaskRows(
        [](const QString &folder, const QString &sheetName) {
            return writeScriptNamesSchedule(folder, sheetName, unlistedScriptNames() << latinWithJapaneseName(2000)
                                                                                << latinWithSomeJapaneseName(2000));
        },
        {QStringLiteral("Arial 11")}, {QStringLiteral("Segoe UI 10")});
}

// Under a system locale of a complex script LibreOffice sets all complex
// text in the face of the locale's language: under ar_EG, where the
// desktop's fontconfig prefers Noto Sans Arabic for Arabic (a rule many
// desktops carry), Hebrew too, in lines a third taller than those of its
// default face: a line of 9-point Noto Sans Arabic is 19 points (a line
// more is up to 20.5 higher, with the cell's margins).  Names of Hebrew (100
// and 330 characters) and Arabic (50 and 400) in the template's 9-point
// Arial, and the tasks after them, whose figures print with the Arabic
// decimal separator (٫), set in the same face.
TEST_F(PrintedUnderArabicLocale, TaskRowsHoldTheirComplexTexts)
{
    ASSERT_TRUE(hasFamily(QStringLiteral("Noto Sans Arabic"))) << "Noto Sans Arabic (fonts-noto-core, which scripts/setup.sh installs) is absent";
    printTaskRows(
        [](const QString &folder, const QString &sheetName) {
            return writeNamesSchedule(folder, sheetName, QStringLiteral("ComplexNamesSchedule.xlsx"), complexNames());
        },
        {QStringLiteral("default")}, {}, QStringLiteral("ar_EG.UTF-8"), 20.5);
}

// Under a system locale of another complex script's language LibreOffice
// sets all complex text in that language's face: under ur_PK Hebrew and
// Arabic in Noto Kufi Arabic, whose lines are twice as tall as Arial's (a
// line of 9-point Noto Kufi Arabic and the cell's margins are up to 31.5
// points), and a name of no script (flags) too.  A workbook written under
// the same locale gives its rows that face's lines.
TEST_F(PrintedUnderUrduLocale, TaskRowsHoldTheirComplexTexts)
{
    ASSERT_TRUE(hasFamily(QStringLiteral("Noto Kufi Arabic"))) << "Noto Kufi Arabic (fonts-noto-core, which scripts/setup.sh installs) is absent";
    printTaskRows(
        [](const QString &folder, const QString &sheetName) {
            return writeNamesSchedule(folder, sheetName, QStringLiteral("ComplexNamesSchedule.xlsx"), complexNames() << kFlagsName);
        },
        {QStringLiteral("default")}, {}, QString::fromLatin1(kLocale), 31.5);
}

} // namespace
