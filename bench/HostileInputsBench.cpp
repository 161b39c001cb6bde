// What hostile and oversized inputs cost, each in a child process of its own
// (in the tiny run, in this process) through the path a user takes: a
// Process run of the sample data file's definitions with the file as data
// source, or a data file opened.  Each line
// prints the case, the file's size, how it ended, its time, processor time and peak memory.
//   - schedules whose last task has a high ID (blank rows before it), and
//     whose first task repeats an extended attribute or a baseline;
//   - task sheets with one long text cell, a large shared-strings part, many
//     sheet entries naming one sheet, many sheets, many cell formats;
//   - a large data file, data files of many tiny lines, keys or sections (at
//     40 MB and at the limit), and the largest within the limits: blank lines
//     and comments, and the most keys a data file may hold, each long;
//   - the sample task sheet and schedule, as they are and with one value
//     changed: a 31-Dec-9999 date (with 1900-01-00 in the schedule), a cost
//     that is no finite number, a task name of 10 MB;
//   - settings files of many keys and of one large value (a read and a write of a setting).
// It never fails on a figure; a run that cannot start is a broken benchmark.
//
//   HostileInputsBench [full [ID]]  the sizes of the reports (minutes, gigabytes before the
//                                   limits); ID replaces the second schedule's 1,048,562
//   HostileInputsBench ids [ID]     the schedules only, at the sizes of full
//   HostileInputsBench tiny         every case at a small size over the samples' first
//                                   tasks, each in this process (the test suite's run)
#include "bench/BenchSupport.h"
#include "bench/ProcessBenchSetup.h"
#include "base/Errors.h"
#include "base/HeapPages.h"
#include "config/INI_Utils.h"
#include "config/TvoDF.h"
#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"
#include "engine/TvoProcess.h"
#include "platform/registry/Registry.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/ZipPackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// The sample schedule with its last task given another ID.
bool writeScheduleWithLastId(const QString &sample, const QString &path, int id)
{
    QByteArray xml = readFile(sample);
    const qsizetype last = xml.lastIndexOf("<ID>");
    if (last < 0)
        return false;
    const qsizetype end = xml.indexOf("</ID>", last);
    xml.replace(last, end - last, "<ID>" + QByteArray::number(id));
    return writeFile(path, xml);
}

// The sample schedule with its first task given count more of an element
// (an extended attribute or a baseline) of one field or number.
bool writeScheduleWithRepeats(const QString &sample, const QString &path, const QByteArray &element, int count)
{
    QByteArray xml = readFile(sample);
    const qsizetype end = xml.indexOf("</Task>");
    if (end < 0)
        return false;
    QByteArray repeats;
    repeats.reserve(element.size() * count);
    for (int n = 0; n < count; ++n)
        repeats += element;
    xml.insert(end, repeats);
    return writeFile(path, xml);
}

using bench::writeTaskSheet;

const QByteArray kWorksheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const QByteArray kWorksheetRelation = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// A further worksheet "name" of the given XML, with its own part.
void addSheet(ZipPackage &package, const QByteArray &name, int number, const QByteArray &sheetXml)
{
    QByteArray workbook = package.part(QStringLiteral("xl/workbook.xml"));
    QByteArray relationships = package.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    QByteArray types = package.part(QStringLiteral("[Content_Types].xml"));
    const QByteArray id = "rIdH" + QByteArray::number(number);
    const QByteArray part = "worksheets/hostile" + QByteArray::number(number) + ".xml";
    workbook.replace("</sheets>", "<sheet name=\"" + name + "\" sheetId=\"" + QByteArray::number(1000 + number) + "\" r:id=\"" + id
                                      + "\"/></sheets>");
    relationships.replace("</Relationships>", "<Relationship Id=\"" + id + "\" Type=\"" + kWorksheetRelation + "\" Target=\"" + part
                                                  + "\"/></Relationships>");
    types.replace("</Types>", "<Override PartName=\"/xl/" + part + "\" ContentType=\"" + kWorksheetType + "\"/></Types>");
    package.setPart(QStringLiteral("xl/workbook.xml"), workbook);
    package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), relationships);
    package.setPart(QStringLiteral("[Content_Types].xml"), types);
    package.setPart(QStringLiteral("xl/") + QString::fromLatin1(part), sheetXml);
}

// The sample task sheet with cells (name, what follows `<c r="name"`) replaced.
bool writeTaskSheetCells(const QString &sample, const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &cells)
{
    return writeTaskSheet(sample, path, [&](ZipPackage &package) {
        QByteArray sheet = package.part(QStringLiteral("xl/worksheets/sheet1.xml"));
        for (const auto &[name, rest] : cells) {
            const qsizetype at = sheet.indexOf("<c r=\"" + name + "\"");
            if (at >= 0)
                sheet.replace(at, sheet.indexOf("</c>", at) + 4 - at, "<c r=\"" + name + "\"" + rest + "</c>");
        }
        package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    });
}

// The sample schedule with the first of each element after `<ID>id</ID>` given another value.
bool writeScheduleValues(const QString &sample, const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &values)
{
    QByteArray xml = readFile(sample);
    for (const auto &[element, value] : values) {
        const qsizetype blank = element.indexOf(' ');
        const QByteArray id = element.left(blank), name = element.mid(blank + 1);
        const qsizetype at = xml.indexOf("<" + name + ">", xml.indexOf("<ID>" + id + "</ID>"));
        if (at < 0)
            return false;
        const qsizetype from = at + name.size() + 2;
        xml.replace(from, xml.indexOf("</" + name + ">", from) - from, value);
    }
    return writeFile(path, xml);
}

// The tiny run's sources: the sample schedule's and task sheet's first tasks
// (those of IDs up to lastId: a few weeks of work), so that a run costs
// little under the sanitizers; the cases change them as they change the samples.
bool writeFirstTasks(const QString &samples, const QString &folder, int lastId)
{
    QByteArray xml = readFile(samples + QStringLiteral("Sample_Schedule.xml"));
    const qsizetype cut = xml.indexOf("<ID>" + QByteArray::number(lastId + 1) + "</ID>", xml.indexOf("<Tasks>"));
    const qsizetype from = xml.lastIndexOf("<Task>", cut);
    const qsizetype to = xml.indexOf("</Tasks>", cut);
    if (cut < 0 || from < 0 || to < 0)
        return false;
    xml.remove(from, to - from);
    auto book = WorkbookDocument::fromPackage(readFile(samples + QStringLiteral("Sample_Schedule.xlsx")));
    if (!book)
        return false;
    WorkbookDocument &document = **book;
    const int sheet = document.sheetIndexByName(QStringLiteral("Task_Table1"));
    if (sheet < 0)
        return false;
    // Row 1 holds the titles; the rows hold the work tasks from ID 3 on, one each.
    const int lastRow = document.usedRange(sheet).lastRow;
    const int keptRows = 1 + (lastId - 2);
    document.deleteRows(sheet, keptRows + 1, lastRow - keptRows);
    const auto saved = document.save(WorkbookDocument::SaveFormat::Workbook);
    return saved && writeFile(folder + QStringLiteral("/Sample_Schedule.xml"), xml)
           && writeFile(folder + QStringLiteral("/Sample_Schedule.xlsx"), *saved)
           && QFile::copy(samples + QStringLiteral("Sample.zave"), folder + QStringLiteral("/Sample.zave"));
}

QByteArray sheetOf(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + rows + "</sheetData></worksheet>";
}

// A case's run: one Process run of definition 1 (Excel) or 2 (Microsoft Project) over source.
int runProcess(const QString &sources, int index, const QString &source, const QString &output, const QString &registryFolder)
{
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(registryFolder));
    if (!bench::prepareRun(sources))
        return 2;
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    MP->FillTaskFldDataTypes();
    TvoSD &definition = *SDs->getItems(index);
    if (index == 1)
        definition.SCF->setDSF_DrivePathFilenameExtnXL(source);
    else
        definition.SCF->setDSF_DrivePathFilenameExtnMP(source);
    definition.SCF->setTF_DrivePathFilenameExtnXL(sources + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    definition.SCF->setOF_DrivePathFilenameExtnXL(output);
    SDs->setActiveSD(index);
    TvoProcess engine;
    const bool saved = engine.ProcessDefinition(index);
    std::printf("    %s: %d task rows, %d days\n", saved ? "saved" : "refused", engine.TotalTasks, engine.DayCount);
    int shown = 0;
    if (!saved && AD) {
        for (const QString &line : AD->ErrorList) {
            if (!line.trimmed().isEmpty() && ++shown <= 4)
                std::printf("      %s\n", qPrintable(line.left(220)));
        }
    }
    bench::finishRun();
    return 0; // refusing a hostile file is an answer, not a failure
}

// Prints the messages of an open, the first lines of each, and answers them
// as Escape would.
class PrintingHost final : public TvoWindowHost, public UserInterface {
public:
    UserInterface *userInterface() override { return this; }
    void showSystemError(const QString &, const QString &text) override { print(text.split(u'\n')); }
    StdDlgAnswer showStdDlg(const StdDlgMessage &message) override
    {
        print(message.lines);
        return {message.escapeResult(), false};
    }

private:
    static void print(const QStringList &lines)
    {
        const QString text = lines.join(u' ').simplified();
        std::printf("    told: %s\n", qPrintable(text.left(220)));
    }
};

// A case's run: a data file opened as the program opens one.
int openDataFile(const QString &sources, const QString &path)
{
    if (!bench::prepareRun(sources))
        return 2;
    PrintingHost host;
    const WindowHostInstaller installed(host);
    SDs = std::make_unique<TvoSDs>();
    try {
        const bool opened = DF->OpenDataFileCore(path, false);
        std::printf("    %s: %d definitions\n", opened ? "opened" : "not opened", SDs ? SDs->Count() : 0);
    } catch (const TvoError &error) {
        std::printf("    refused: %s\n", qPrintable(error.message().left(220)));
    }
    IniClose(false);
    bench::finishRun();
    return 0;
}

// A case's run: a setting read and written as the program does, on the
// settings file in folder.
int readAndWriteSetting(const QString &folder)
{
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder));
    const QString key = QStringLiteral("Software\\Quillfen\\Telvane ZAV Orvex\\UP");
    const auto read = registry::readValue(registry::Root::CurrentUser, key, QStringLiteral("HintPause"));
    const Status written = registry::writeValue(registry::Root::CurrentUser, key, QStringLiteral("HintPause"), registry::Value::dword(500));
    std::printf("    read %s, write %s\n", read ? "done" : qPrintable(read.error().left(200)),
                written ? "done" : qPrintable(written.error().left(200)));
    return 0;
}

// A settings file of keys keys, each padded to about 187 bytes, and one value of valueBytes.
bool writeSettings(const QString &folder, int keys, qsizetype valueBytes)
{
    QByteArray bytes = R"({"format": "Telvane ZAV Orvex registry", "version": 1, "root": "HKEY_CURRENT_USER", "keys": [)";
    bytes.reserve(qsizetype(keys) * 190 + valueBytes + 200);
    for (int n = 0; n < keys; ++n)
        bytes += R"({"key": "Software\\Bulk\\K)" + QByteArray::number(n) + R"(", "values": [{"name": "Padding", "type": "REG_SZ", "data": ")"
            + QByteArray(110, 'p') + "\"}]},";
    bytes += R"({"key": "Software\\Large", "values": [{"name": "Value", "type": "REG_SZ", "data": ")" + QByteArray(valueBytes, 'v') + "\"}]}]}";
    return QDir().mkpath(folder) && writeFile(folder + QStringLiteral("/HKEY_CURRENT_USER.json"), bytes);
}

// A case run in this process, measured as a child is: the tiny run's way.
// Under the sanitizers a fresh process costs about as much as a case at that
// size, and the suite's run looks at no figure; its peak is the process's.
bench::ChildFigures runHere(const std::function<int()> &run)
{
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto started = std::chrono::steady_clock::now();
    bench::ChildFigures figures;
    figures.exitCode = run();
    figures.ran = true;
    figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    figures.cpuSeconds = seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime);
    figures.peakMegabytes = double(after.ru_maxrss) / 1024.0;
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // The product's run sets up its heap as the program's main does.
    const bool child = argc >= 2 && std::strncmp(argv[1], "--", 2) == 0;
    if (child)
        HeapPages::adviseHeap();
    QCoreApplication app(argc, argv);
    const QString sources = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    if (child && std::strcmp(argv[1], "--process") == 0 && argc == 6)
        return runProcess(sources, std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                          QString::fromLocal8Bit(argv[5]));
    if (child && std::strcmp(argv[1], "--data-file") == 0 && argc == 3)
        return openDataFile(sources, QString::fromLocal8Bit(argv[2]));
    if (child && std::strcmp(argv[1], "--settings") == 0 && argc == 3)
        return readAndWriteSetting(QString::fromLocal8Bit(argv[2]));

    const bool tiny = argc > 1 && std::strcmp(argv[1], "tiny") == 0;
    const bool idsOnly = argc > 1 && std::strcmp(argv[1], "ids") == 0;
    const auto size = [tiny](int full, int small) { return tiny ? small : full; };
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir().mkpath(folder.filePath(QStringLiteral("registry")))
        || !installScheduleServer(folder.filePath(QStringLiteral("registry")))) {
        std::fprintf(stderr, "no working folder\n");
        return 1;
    }
    const QString tinySamples = folder.filePath(QStringLiteral("tiny-samples"));
    if (tiny && !(QDir().mkpath(tinySamples) && writeFirstTasks(sources + QStringLiteral("/Samples/"), tinySamples, 12))) {
        std::fprintf(stderr, "cannot write the tiny run's samples\n");
        return 1;
    }
    const QString samples = tiny ? tinySamples + u'/' : sources + QStringLiteral("/Samples/");
    const QString taskSheet = samples + QStringLiteral("Sample_Schedule.xlsx");

    struct Case {
        QString title;
        QString path;
        int definition; // 1 Excel, 2 Microsoft Project, 0 a data file opened, -1 a settings folder
    };
    std::vector<Case> cases;
    bool written = true;
    // Task IDs.
    const int highId = !tiny && argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 1048575) : 1048562;
    for (int id : {size(100000, 2000), size(highId, 5000), 1048575}) {
        const QString path = folder.filePath(QStringLiteral("id%1.xml").arg(id));
        written = written && writeScheduleWithLastId(samples + QStringLiteral("Sample_Schedule.xml"), path, id);
        cases.push_back({QStringLiteral("schedule, last task ID %1").arg(id), path, 2});
    }
    // One task's repeated extended attributes and baselines.
    const QByteArray attribute = "<ExtendedAttribute><FieldID>188743731</FieldID><Value>x</Value></ExtendedAttribute>";
    const QByteArray baseline = "<Baseline><Number>1</Number><Cost>1</Cost></Baseline>";
    for (const auto &[what, element, count] : {std::tuple{"extended attributes", attribute, size(1000000, 2000)},
                                               std::tuple{"baselines", baseline, size(100000, 2000)}}) {
        const QString path = folder.filePath(QStringLiteral("repeats%1.xml").arg(cases.size()));
        written = written && writeScheduleWithRepeats(samples + QStringLiteral("Sample_Schedule.xml"), path, element, count);
        cases.push_back({QStringLiteral("schedule, one task of %1 %2").arg(count).arg(QLatin1String(what)), path, 2});
    }
    // Task sheets.
    if (!idsOnly) {
        const int textMegabytes = size(250, 1);
        const QString longText = folder.filePath(QStringLiteral("longtext.xlsx"));
        written = written && writeTaskSheet(taskSheet, longText, [&](ZipPackage &package) {
            addSheet(package, "Bulk", 1,
                     sheetOf("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(textMegabytes * 1024 * 1024, 'x')
                             + "</t></is></c></row>"));
        });
        cases.push_back({QStringLiteral("task sheet, one text cell of %1 MB").arg(textMegabytes), longText, 1});

        const int stringsMegabytes = size(200, 1);
        const QString strings = folder.filePath(QStringLiteral("strings.xlsx"));
        written = written && writeTaskSheet(taskSheet, strings, [&](ZipPackage &package) {
            QByteArray part = package.part(QStringLiteral("xl/sharedStrings.xml"));
            const QByteArray item = "<si><t>" + QByteArray(1000, 's') + "</t></si>";
            QByteArray items;
            items.reserve(qsizetype(stringsMegabytes) * 1024 * 1024 + item.size());
            while (items.size() < qsizetype(stringsMegabytes) * 1024 * 1024)
                items += item;
            part.replace("</sst>", items + "</sst>");
            package.setPart(QStringLiteral("xl/sharedStrings.xml"), part);
        });
        cases.push_back({QStringLiteral("task sheet, shared strings of %1 MB").arg(stringsMegabytes), strings, 1});

        const int entries = size(200000, 2000);
        const QString sheetEntries = folder.filePath(QStringLiteral("entries.xlsx"));
        written = written && writeTaskSheet(taskSheet, sheetEntries, [&](ZipPackage &package) {
            addSheet(package, "Bulk", 1, sheetOf("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
            QByteArray workbook = package.part(QStringLiteral("xl/workbook.xml"));
            QByteArray more;
            for (int n = 2; n <= entries; ++n)
                more += "<sheet name=\"E" + QByteArray::number(n) + "\" sheetId=\"" + QByteArray::number(5000 + n) + "\" r:id=\"rIdH1\"/>";
            workbook.replace("</sheets>", more + "</sheets>");
            package.setPart(QStringLiteral("xl/workbook.xml"), workbook);
        });
        cases.push_back({QStringLiteral("task sheet, %1 sheet entries naming one sheet").arg(entries), sheetEntries, 1});

        const int sheets = size(9000, 200);
        const QString manySheets = folder.filePath(QStringLiteral("sheets.xlsx"));
        written = written && writeTaskSheet(taskSheet, manySheets, [&](ZipPackage &package) {
            for (int n = 1; n <= sheets; ++n)
                addSheet(package, "S" + QByteArray::number(n), n, sheetOf("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
        });
        cases.push_back({QStringLiteral("task sheet, %1 further sheets").arg(sheets), manySheets, 1});

        const int formats = size(1000000, 10000);
        const QString cellFormats = folder.filePath(QStringLiteral("formats.xlsx"));
        written = written && writeTaskSheet(taskSheet, cellFormats, [&](ZipPackage &package) {
            QByteArray styles = package.part(QStringLiteral("xl/styles.xml"));
            const qsizetype at = styles.indexOf("</cellXfs>");
            QByteArray more;
            for (int n = 0; n < formats; ++n)
                more += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
            if (at > 0)
                styles.insert(at, more);
            package.setPart(QStringLiteral("xl/styles.xml"), styles);
        });
        cases.push_back({QStringLiteral("task sheet, %1 more cell formats").arg(formats), cellFormats, 1});

        // Data files.
        const int dataMegabytes = size(200, 1);
        const QString dataFile = folder.filePath(QStringLiteral("large.zave"));
        {
            QByteArray bytes = readFile(samples + QStringLiteral("Sample.zave"));
            const QByteArray line = "Padding=" + QByteArray(120, 'p') + "\r\n";
            bytes += "\r\n[Padding]\r\n";
            while (bytes.size() < qsizetype(dataMegabytes) * 1024 * 1024)
                bytes += line;
            written = written && writeFile(dataFile, bytes);
        }
        cases.push_back({QStringLiteral("data file of %1 MB").arg(dataMegabytes), dataFile, 0});

        // Data files of many tiny lines, keys or sections, at 40 MB and at
        // the limit: the lines in the header the open reads first, the
        // sections after the definitions.
        const QByteArray sample = readFile(samples + QStringLiteral("Sample.zave"));
        const QByteArray header = "[Telvane ZAV Orvex]\r\n";
        const qsizetype headerEnd = sample.indexOf(header) + header.size();
        const struct {
            const char *what;
            bool sections;
            std::function<QByteArray(int)> line;
        } tinyShapes[] = {
            {"lines \"=\"", false, [](int) { return QByteArray("=\r\n"); }},
            {"keys", false, [](int n) { return "k" + QByteArray::number(n) + "=\r\n"; }},
            {"unknown sections", true, [](int n) { return "[s" + QByteArray::number(n) + "]\r\n"; }},
        };
        const std::vector<qint64> tinySizes =
            tiny ? std::vector<qint64>{qint64(1) << 20} : std::vector<qint64>{qint64(40) << 20, kMaxDataFileBytes};
        for (const auto &shape : tinyShapes) {
            for (const qint64 bytes : tinySizes) {
                QByteArray tinyLines;
                tinyLines.reserve(bytes);
                for (int n = 0;; ++n) {
                    const QByteArray line = shape.line(n);
                    if (sample.size() + tinyLines.size() + line.size() > bytes)
                        break;
                    tinyLines += line;
                }
                const QByteArray file = shape.sections ? sample + tinyLines : sample.left(headerEnd) + tinyLines + sample.mid(headerEnd);
                const QString path = folder.filePath(QStringLiteral("tiny%1.zave").arg(cases.size()));
                written = written && writeFile(path, file);
                cases.push_back({QStringLiteral("data file of tiny %1, %2 MB").arg(QLatin1String(shape.what)).arg(bytes / (1024 * 1024)), path, 0});
            }
        }
        // What the largest files within the limits cost to open: blank lines
        // and comments, which count for nothing, and the most keys a file may
        // hold, each as long as the size limit allows.
        {
            const qint64 bytes = tinySizes.back();
            const qint64 room = bytes - sample.size();
            QByteArray comments = QByteArray("\r\n; a comment\r\n").repeated(room / 32);
            comments += QByteArray(room - comments.size(), '\n');
            const QString blankPath = folder.filePath(QStringLiteral("blank.zave"));
            written = written && writeFile(blankPath, sample.left(headerEnd) + comments + sample.mid(headerEnd));
            cases.push_back({QStringLiteral("data file of blank lines and comments, %1 MB").arg(bytes >> 20), blankPath, 0});

            const int keys = tiny ? 10000 : int(kMaxDataFileLines) - 500; // the sample's own lines besides
            const qint64 keyLength = room / keys - 3;
            QByteArray longKeys;
            longKeys.reserve(bytes);
            for (int n = 0; n < keys; ++n) {
                const QByteArray key = "k" + QByteArray::number(n);
                longKeys += key + QByteArray(std::max<qint64>(0, keyLength - key.size()), 'x') + "=\r\n";
            }
            const QString keysPath = folder.filePath(QStringLiteral("longkeys.zave"));
            written = written && writeFile(keysPath, sample.left(headerEnd) + longKeys + sample.mid(headerEnd));
            cases.push_back({QStringLiteral("data file of %1 keys of %2 characters").arg(keys).arg(keyLength), keysPath, 0});
        }

        // The samples as they are (what the cases below cost beyond), then one
        // value changed: cells of task ID 3's row, or elements of tasks by ID.
        const QByteArray longName = QByteArray(size(10 * 1024 * 1024, 10 * 1024), 'n');
        const struct {
            const char *title;
            std::vector<std::pair<QByteArray, QByteArray>> changes; // none: the sample
            bool schedule;
        } sampleCases[] = {
            {"task sheet, the sample", {}, false},
            {"task sheet, a finish of 31-Dec-9999", {{"O2", "><v>2958465</v>"}}, false},
            {"task sheet, costs \"NaN\" and 1e400", {{"M2", " t=\"inlineStr\"><is><t>NaN</t></is>"}, {"U2", " t=\"inlineStr\"><is><t>1e400</t></is>"}}, false},
            {"task sheet, a task name of 10 MB", {{"B2", " t=\"inlineStr\"><is><t>" + longName + "</t></is>"}}, false},
            {"schedule, the sample", {}, true},
            {"schedule, dates 1900-01-00 and 9999-12-31", {{"3 Start", "1900-01-00T08:00:00"}, {"4 Finish", "9999-12-31T17:00:00"}}, true},
            {"schedule, costs NaN and 1e308", {{"3 Cost", "NaN"}, {"4 Cost", "1e308"}}, true},
            {"schedule, a task name of 10 MB", {{"3 Name", longName}}, true},
        };
        for (const auto &c : sampleCases) {
            const QString path = folder.filePath(QStringLiteral("sample%1.%2").arg(cases.size()).arg(c.schedule ? "xml" : "xlsx"));
            written = written && (c.schedule ? writeScheduleValues(samples + QStringLiteral("Sample_Schedule.xml"), path, c.changes)
                                             : writeTaskSheetCells(taskSheet, path, c.changes));
            cases.push_back({QString::fromUtf8(c.title), path, c.schedule ? 2 : 1});
        }
        // Settings files.
        const int settingsKeys = size(1000000, 1000);
        const QString manyKeys = folder.filePath(QStringLiteral("settings-keys"));
        written = written && writeSettings(manyKeys, settingsKeys, 0);
        cases.push_back({QStringLiteral("settings file of %1 keys").arg(settingsKeys), manyKeys, -1});
        const int valueMegabytes = size(200, 5);
        const QString largeValue = folder.filePath(QStringLiteral("settings-value"));
        written = written && writeSettings(largeValue, 0, qsizetype(valueMegabytes) * 1024 * 1024);
        cases.push_back({QStringLiteral("settings file of one %1 MB value").arg(valueMegabytes), largeValue, -1});
    }
    if (!written) {
        std::fprintf(stderr, "cannot write the hostile files\n");
        return 1;
    }

    std::printf("Hostile inputs through the program's own paths (each in a child process)\n");
    std::printf("  %-52s %9s %9s %9s %12s\n", "case", "file MB", "seconds", "CPU s", "peak MB");
    const std::string self = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    const std::string registryFolder = QFile::encodeName(folder.filePath(QStringLiteral("registry"))).toStdString();
    bool allRan = true;
    int n = 0;
    for (const Case &each : cases) {
        const std::string path = QFile::encodeName(each.path).toStdString();
        const QString outputPath = folder.filePath(QStringLiteral("out%1.xlsx").arg(++n));
        const std::string output = QFile::encodeName(outputPath).toStdString();
        std::printf("  %s\n", qPrintable(each.title));
        std::fflush(stdout);
        bench::ChildFigures figures;
        if (tiny)
            figures = runHere([&] {
                return each.definition == 0  ? openDataFile(sources, each.path)
                       : each.definition < 0 ? readAndWriteSetting(each.path)
                                             : runProcess(sources, each.definition, each.path, outputPath,
                                                          folder.filePath(QStringLiteral("registry")));
            });
        else
            figures = each.definition == 0  ? bench::runChild({self, "--data-file", path})
                      : each.definition < 0 ? bench::runChild({self, "--settings", path})
                                            : bench::runChild({self, "--process", std::to_string(each.definition), path, output, registryFolder});
        const QString sized = each.definition < 0 ? each.path + QStringLiteral("/HKEY_CURRENT_USER.json") : each.path;
        std::printf("  %-52s %9.1f %9.2f %9.2f %12.1f\n", "", double(QFileInfo(sized).size()) / (1024.0 * 1024.0),
                    figures.wallSeconds, figures.cpuSeconds, figures.peakMegabytes);
        std::fflush(stdout);
        allRan = allRan && figures.ran && figures.exitCode == 0;
    }
    return allRan ? 0 : 1;
}
