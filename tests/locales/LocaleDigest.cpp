// Runs the engine headless, under the locale the environment names (LANG,
// LC_ALL: the program's default locale is the system's, as a user's is),
// over a data file of five definitions: the sample data file's two (the
// sample Excel task sheet and the sample Microsoft Project schedule), a
// schedule of March 2031 with a Cut Off Date of 10-Mar-2031, the same
// schedule with a task that finishes on 31 December 9999, and an Excel task
// sheet whose dates and numbers are texts, and two filtered definitions: a
// task sheet of formatted numbers and dates (through a template whose fonts
// are 9.5 points) and the March 2031 schedule, their filters' values as a
// data file from another machine holds them and as Browse Value offers
// them.  Processes each definition, saves
// the data file, and writes a digest of what the runs made: every cell of
// every output workbook (numbers with all their digits), the messages the
// runs showed, each task's validity and warnings as the Task Summary records
// them, the saved definitions, and the checks of what every locale must give
// (the Cut Off Date kept, the far span stopped, the texts read as the
// numbers they are and the texts that are no number refused, the filters'
// tasks, a negative Task ID written as a number, and so a schedule's Task
// ID of 1,234,567 on Number1).
//
// The digests of two locales must be the same line for line:
// compare_locales.sh runs this program under each locale and compares.
//
//   locale-digest DIGEST_FILE
//
// Exit code: 0 when every check held, 1 when one failed (the digest is
// written all the same), 2 when the locale the environment names is not
// generated on this machine or the run could not be set up.
#include "config/DataFileWriter.h"
#include "config/INI_Utils.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "platform/workbook/CellReference.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/WorkbookServer.h"
#include "report_layout/TvoReportLists.h"
#include "tests/locales/LocaleFixtures.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include <locale.h>

namespace {

const QString kVersion = QStringLiteral("8.0.0.0");
const QString kLegalYears = QStringLiteral("2024-2026");

// A number with every digit it holds, the same text under every locale.
QString exactNumber(double value)
{
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
    return QString::fromLatin1(digits, static_cast<qsizetype>(written.ptr - digits));
}

const char *kindName(Variant::Kind kind)
{
    switch (kind) {
    case Variant::Kind::Empty: return "empty";
    case Variant::Kind::Null: return "null";
    case Variant::Kind::Error: return "error";
    case Variant::Kind::Boolean: return "boolean";
    case Variant::Kind::Integer:
    case Variant::Kind::Integer64:
    case Variant::Kind::Double:
    case Variant::Kind::Currency: return "number";
    case Variant::Kind::Date: return "date";
    case Variant::Kind::String: return "text";
    default: return "other";
    }
}

// Where the files lie reads the same in every run.
class PathNames {
public:
    PathNames(const QString &folder) : m_folder(folder) {}
    QString operator()(QString text) const
    {
        text.replace(m_folder, QStringLiteral("<folder>"));
        text.replace(sourceDir(), QStringLiteral("<source>"));
        text.replace(u'\r', QStringLiteral("\\r"));
        text.replace(u'\n', QStringLiteral("\\n"));
        text.replace(u'\t', QStringLiteral("\\t"));
        return text;
    }

private:
    QString m_folder;
};

QString valueText(const Variant &value, const PathNames &names)
{
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return QString();
    case Variant::Kind::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Variant::Kind::Error:
        return value.describe();
    case Variant::Kind::String:
        return names(value.toText());
    default:
        return exactNumber(value.toDouble());
    }
}

struct Digest {
    QByteArray text;
    int lines = 0;
    int failedChecks = 0;

    void add(const QString &line)
    {
        text += line.toUtf8();
        text += '\n';
        ++lines;
    }
    void check(const QString &what, bool held, const QString &found = QString())
    {
        add(QStringLiteral("check\t%1\t%2").arg(what, held ? QStringLiteral("held") : QStringLiteral("FAILED: ") + found));
        if (!held)
            ++failedChecks;
    }
};

// The Task Summary's task rows as the run recorded them: task ID, the
// status of each kind (Baseline Early .. Target Late), the invalid fields,
// the warnings and the growth of man hours and cost.
struct TaskRecord {
    QString statuses, invalidFields, warnings;
    Variant growthManHours, growthCost;
    Variant id, name;
};
constexpr int kFirstTaskSummaryRow = 13;

// The records in the Task Summary's order, by task ID.
struct TaskRecords {
    std::vector<std::pair<QString, TaskRecord>> rows;
    const TaskRecord *find(const QString &id) const
    {
        for (const auto &[rowId, record] : rows) {
            if (rowId == id)
                return &record;
        }
        return nullptr;
    }
};

TaskRecords taskRecords(const WorkbookDocument &book, int sheet)
{
    TaskRecords records;
    const auto used = book.usedRange(sheet);
    for (int r = kFirstTaskSummaryRow; r <= used.lastRow; ++r) {
        const QString id = book.value2(sheet, r, 2).toText();
        if (id.isEmpty())
            continue;
        TaskRecord record;
        QStringList statuses;
        for (int c = 4; c <= 10; ++c)
            statuses << book.value2(sheet, r, c).toText();
        record.statuses = statuses.join(u'|');
        record.invalidFields = book.value2(sheet, r, 11).toText();
        record.warnings = book.value2(sheet, r, 12).toText();
        record.growthManHours = book.value2(sheet, r, 14);
        record.growthCost = book.value2(sheet, r, 15);
        record.id = book.value2(sheet, r, 2);
        record.name = book.value2(sheet, r, 3);
        records.rows.emplace_back(id, record);
    }
    return records;
}

// Every cell of the output workbook, then the Task Summary's task rows.
TaskRecords digestOutput(Digest &digest, int definition, const QString &path, const PathNames &names, bool rowHeights = false)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        digest.add(QStringLiteral("%1\toutput\tnone").arg(definition));
        return {};
    }
    auto opened = WorkbookDocument::fromPackage(file.readAll());
    if (!opened) {
        digest.add(QStringLiteral("%1\toutput\tunreadable").arg(definition));
        return {};
    }
    const WorkbookDocument &book = **opened;
    TaskRecords records;
    // A line a cell, made as cheaply as may be: the sample outputs hold some
    // two hundred thousand cells, which every locale lists.
    const QByteArray prefix = QByteArray::number(definition) + "\tcell\t";
    for (int sheet : book.worksheetIndexes()) {
        const QByteArray name = book.sheet(sheet).name.toUtf8() + '!';
        std::map<int, QByteArray> formats; // by style
        for (const SheetRow &row : book.sheet(sheet).rows) {
            for (const Cell &cell : row.cells) {
                const Variant value = book.value2Of(cell);
                auto format = formats.find(cell.style);
                if (format == formats.end())
                    format = formats.emplace(cell.style, book.numberFormatOf(sheet, row.index, cell.column).toUtf8()).first;
                QByteArray &text = digest.text;
                text += prefix;
                text += name;
                text += CellReference::cellName(row.index, cell.column).toLatin1();
                text += '\t';
                text += kindName(value.kind());
                text += '\t';
                if (value.isNumeric()) {
                    char digits[64];
                    const auto written = std::to_chars(digits, digits + sizeof digits, value.toDouble(), std::chars_format::general, 17);
                    text.append(digits, static_cast<qsizetype>(written.ptr - digits));
                } else {
                    text += valueText(value, names).toUtf8();
                }
                text += '\t';
                text += format->second;
                text += '\n';
                ++digest.lines;
            }
        }
        const QString sheetName = book.sheet(sheet).name;
        if (rowHeights) {
            const auto used = book.usedRange(sheet);
            for (int r = 1; r <= used.lastRow; ++r)
                digest.add(QStringLiteral("%1\theight\t%2!%3\t%4").arg(definition).arg(sheetName).arg(r).arg(exactNumber(book.rowHeight(sheet, r))));
        }
        if (sheetName == QLatin1String("Task Summary")) {
            records = taskRecords(book, sheet);
            for (const auto &[id, record] : records.rows)
                digest.add(QStringLiteral("%1\ttask\t%2\t%3\tinvalid: %4\twarnings: %5\tgrowth: %6 %7")
                               .arg(definition)
                               .arg(names(id), record.statuses, names(record.invalidFields), names(record.warnings),
                                    valueText(record.growthManHours, names), valueText(record.growthCost, names)));
        }
    }
    return records;
}

bool isNumber(const Variant &value, double expected)
{
    return value.isNumeric() && std::fabs(value.toDouble() - expected) < 1e-9;
}

// Fails where the environment names a locale this machine does not have: the
// program would then run under "C" and prove nothing.
bool localeIsGenerated(QString &name)
{
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"}) {
        const char *value = std::getenv(variable);
        if (!value || !*value)
            continue;
        name = QString::fromLocal8Bit(value);
        locale_t probe = ::newlocale(LC_ALL_MASK, value, static_cast<locale_t>(nullptr));
        if (!probe)
            return false;
        ::freelocale(probe);
        if (qstrcmp(variable, "LC_ALL") == 0)
            return true;
    }
    return true;
}

// A filter row as a data file made on another machine holds it: the value
// in the fixed form the filter compares ("1,234.50", "3/5/2031").
struct FilterRow {
    bool andFlag;
    const char *field; // column letters, or a schedule's field name
    int filterOperator;
    const char *value;
};
constexpr int kEquals = 0, kDoesNotEqual = 1, kIsGreaterThan = 4;

// The formatted sheet's filter: Baseline Man Hours above "1,000" (as texts:
// "800" and "40" are above it), Man Hours not "1.50", % Complete not "100%";
// or a Start of "3/5/2031" with a Baseline Cost of "1,234.50".
const FilterRow kSheetFilter[] = {
    {true, "L", kIsGreaterThan, "1,000"}, {true, "T", kDoesNotEqual, "1.50"}, {true, "V", kDoesNotEqual, "100%"},
    {false, "N", kEquals, "3/5/2031"},    {true, "M", kEquals, "1,234.50"},
};
const char *const kSheetFilterTasks = "2 3 -4 6";
// The schedule's: a Cost of "$6400.00", or a % Complete of "0%" starting on "Wed 3/12/2031".
const FilterRow kScheduleFilter[] = {
    {true, "Cost", kEquals, "$6400.00"}, {false, "% Complete", kEquals, "0%"}, {true, "Start", kEquals, "Wed 3/12/2031"}};
const char *const kScheduleFilterTasks = "2 3";

template <std::size_t N>
void setFilter(TvoSD &sd, const FilterRow (&rows)[N], bool excel)
{
    TvoDSF &filter = *sd.DSF;
    filter.Clear();
    for (const FilterRow &row : rows) {
        TvoDSFx &added = *filter.getItems(filter.Add());
        added.setAndFlag(row.andFlag);
        added.setFilterOperator(row.filterOperator);
        if (excel) {
            added.setTaskFldXL(QString::fromLatin1(row.field));
            added.setTaskFldValueXL(QString::fromUtf8(row.value));
        } else {
            added.setTaskFldMP(QString::fromLatin1(row.field));
            added.setTaskFldValueMP(QString::fromUtf8(row.value));
        }
    }
    filter.setEnabled(true);
}

// The values Browse Value offers for each filter field of the active
// definition, in its order: the digest lists them, and each filter value
// must be among its field's.
template <std::size_t N>
void digestBrowseValues(Digest &digest, int definition, const FilterRow (&rows)[N], const QString &source, bool excel)
{
    TvoSD &sd = *SDs->getItems(definition);
    SDs->setActiveSD(definition);
    TvoProcess engine;
    int list = 0;
    for (const FilterRow &row : rows) {
        const QString field = QString::fromLatin1(row.field);
        sd.setVL_Count(++list);
        sd.setVL_TaskFld(list, field);
        const bool read = excel ? engine.ExtractTaskFieldValuesXL(QStringLiteral("Data Source File"), source, QString(),
                                                                  QStringLiteral("Task Worksheet"), QStringLiteral("Task_Table1"),
                                                                  field, list, 1)
                                : engine.ExtractTaskFieldValuesMP(QStringLiteral("Data Source File"), source, QString(), field, list);
        QStringList offered;
        for (int k = 1; read && k <= sd.getVL_TaskFldValCount(list); ++k)
            offered << sd.getVL_TaskFldValue(list, k);
        digest.add(QStringLiteral("%1\tbrowse value\t%2\t%3").arg(definition).arg(field, offered.join(QStringLiteral(" | "))));
        digest.check(QStringLiteral("Browse Value offers \"%1\" for %2").arg(QString::fromUtf8(row.value), field),
                     offered.contains(QString::fromUtf8(row.value)), offered.join(QStringLiteral(" | ")));
    }
    sd.ResetVL();
}

// The IDs of the tasks a filter let through, in the Task Summary's order.
QString filteredTasks(const TaskRecords &records, const PathNames &names)
{
    QStringList ids;
    for (const auto &[id, record] : records.rows) {
        if (!record.statuses.contains(QStringLiteral("<> Filter")))
            ids << names(id);
    }
    return ids.join(u' ');
}

} // namespace

int main(int argc, char **argv)
{
    // The program's locale is the system's, as the environment names it: no
    // locale is set here.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: locale-digest DIGEST_FILE\n");
        return 2;
    }
    QString localeName;
    if (!localeIsGenerated(localeName)) {
        std::fprintf(stderr, "%s\n", missingLocale(localeName.toLocal8Bit().constData()).c_str());
        return 2;
    }
    const QString digestPath = QFile::decodeName(argv[1]);

    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    const PathNames names(folder.path());
    const QString registryFolder = folder.filePath(QStringLiteral("registry"));
    QDir().mkpath(registryFolder);
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(registryFolder));
    if (!installScheduleServer()) {
        std::fprintf(stderr, "the registry cannot be written in %s\n", qPrintable(registryFolder));
        return 2;
    }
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
    RecordingHost host;

    // The files, made afresh under this locale.
    const QString march2031 = folder.filePath(QStringLiteral("March 2031.xml"));
    const QString farSpan = folder.filePath(QStringLiteral("Far Span.xml"));
    const QString textSheet = folder.filePath(QStringLiteral("Text Numbers.xlsx"));
    const QString formattedSheet = folder.filePath(QStringLiteral("Formatted Numbers.xlsx"));
    const QString ownFormsSheet = folder.filePath(QStringLiteral("Own Number Forms.xlsx"));
    // The far span's other tasks lie in December 1999, where a date read
    // back with a two-digit year stays: 31-Dec-9999 read so is 31-Dec-1999,
    // and the run that does not stop then stays short.
    if (!writeSchedule(march2031, QDate(kCutOffYear, kCutOffMonth, kCutOffDay), false)
        || !writeSchedule(farSpan, QDate(1999, 12, 1), true) || !writeTextSheet(textSheet) || !writeFormattedSheet(formattedSheet)
        || !writeTextSheet(ownFormsSheet, ownFormsTasks())) {
        std::fprintf(stderr, "the schedules cannot be written in %s\n", qPrintable(folder.path()));
        return 2;
    }

    // The data file: the sample's two definitions on the sources' samples,
    // then one definition for each file (copies of the sample's of its kind).
    const QString samples = sourceDir() + QStringLiteral("/Samples/");
    const QString templatePath = sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
    const QString fractionalTemplate = folder.filePath(QStringLiteral("Template 9.5 pt.xlsx"));
    if (!writeFractionalFontTemplate(templatePath, fractionalTemplate)) {
        std::fprintf(stderr, "the 9.5-point template cannot be written\n");
        return 2;
    }
    if (!IniOpenForRead(samples + QStringLiteral("Sample.zave"))) {
        std::fprintf(stderr, "the sample data file does not open\n");
        return 2;
    }
    SDs = std::make_unique<TvoSDs>();
    SDs->LoadDF(2, DataFileEdition::Current);
    IniClose(false);
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(samples + QStringLiteral("Sample_Schedule.xml"));
    const double cutOff = DaySerial::fromDate(QDate(kCutOffYear, kCutOffMonth, kCutOffDay));
    const struct {
        int copyOf;
        const char *description;
        QString source;
    } added[] = {
        {2, "March 2031 (MS Project XML)", march2031},
        {2, "Far span (MS Project XML)", farSpan},
        {1, "Dates and numbers as text (Excel)", textSheet},
        {1, "Filtered formatted numbers (Excel)", formattedSheet},
        {2, "Filtered March 2031 (MS Project XML)", march2031},
        {1, "Numbers in the locale's own forms (Excel)", ownFormsSheet},
    };
    for (const auto &definition : added) {
        const int index = SDs->AddDefinition();
        SDs->CopyDefinition(definition.copyOf, index);
        TvoSD &sd = *SDs->getItems(index);
        sd.setDescription(QString::fromUtf8(definition.description));
        if (definition.copyOf == 1)
            sd.SCF->setDSF_DrivePathFilenameExtnXL(definition.source);
        else
            sd.SCF->setDSF_DrivePathFilenameExtnMP(definition.source);
        sd.SCO->setCutOffDate(cutOff);
    }
    const int definitions = SDs->Count();
    constexpr int march2031Run = 3, filteredSheet = 6, filteredSchedule = 7, ownForms = 8;
    SDs->getItems(march2031Run)->DSM->getItems(MapRow::TaskID)->setTaskFldMP(QStringLiteral("Number1"));
    setFilter(*SDs->getItems(filteredSheet), kSheetFilter, true);
    setFilter(*SDs->getItems(filteredSchedule), kScheduleFilter, false);
    for (int i = 1; i <= definitions; ++i) {
        SDs->getItems(i)->SCF->setTF_DrivePathFilenameExtnXL(i == filteredSheet ? fractionalTemplate : templatePath);
        SDs->getItems(i)->SCF->setOF_DrivePathFilenameExtnXL(folder.filePath(QStringLiteral("Output%1.xlsx").arg(i)));
    }
    const QString dataFile = folder.filePath(QStringLiteral("Locales.zave"));
    if (!writeDataFileBytes(dataFile, TvoDF::dataFileBytes(*SDs, kVersion, kLegalYears))) {
        std::fprintf(stderr, "the data file cannot be written\n");
        return 2;
    }
    // Read again, as the program opens a data file.
    if (!IniOpenForRead(dataFile))
        return 2;
    SDs = std::make_unique<TvoSDs>();
    SDs->LoadDF(definitions, DataFileEdition::Current);
    IniClose(false);

    Digest digest;
    digestBrowseValues(digest, filteredSheet, kSheetFilter, formattedSheet, true);
    digestBrowseValues(digest, filteredSchedule, kScheduleFilter, march2031, false);
    std::map<int, TaskRecords> records;
    std::map<int, bool> succeeded;
    std::map<int, QStringList> messages;
    for (int i = 1; i <= definitions; ++i) {
        const std::size_t shown = host.messages.size();
        SDs->setActiveSD(i);
        {
            TvoProcess engine;
            succeeded[i] = engine.ProcessDefinition(i);
        }
        digest.add(QStringLiteral("%1\tdefinition\t%2").arg(i).arg(SDs->getItems(i)->getDescription()));
        digest.add(QStringLiteral("%1\tprocess\t%2").arg(i).arg(succeeded[i] ? QStringLiteral("succeeded") : QStringLiteral("failed")));
        for (std::size_t m = shown; m < host.messages.size(); ++m) {
            const StdDlgMessage &message = host.messages[m];
            const QString text = names(message.lines.join(QStringLiteral(" / ")));
            messages[i] << text;
            digest.add(QStringLiteral("%1\tmessage\t%2\t%3").arg(i).arg(message.messageId, text));
        }
        records[i] = digestOutput(digest, i, folder.filePath(QStringLiteral("Output%1.xlsx").arg(i)), names, i == filteredSheet);
    }

    // The data file as a save after the runs writes it.
    const QByteArray saved = TvoDF::dataFileBytes(*SDs, kVersion, kLegalYears);
    if (!writeDataFileBytes(dataFile, saved)) {
        std::fprintf(stderr, "the data file cannot be saved\n");
        return 2;
    }
    QFile savedFile(dataFile);
    if (!savedFile.open(QIODevice::ReadOnly))
        return 2;
    for (const QByteArray &line : savedFile.readAll().split('\n'))
        digest.add(QStringLiteral("data file\t") + names(QString::fromUtf8(line).trimmed()));

    // What every locale must give.
    for (int i : {1, 2, 3})
        digest.check(QStringLiteral("definition %1 processes").arg(i), succeeded[i], QStringLiteral("the run failed"));
    const double keptCutOff = SDs->getItems(3)->SCO->CutOffDate;
    digest.check(QStringLiteral("the March 2031 schedule keeps its Cut Off Date of 10-Mar-2031"), keptCutOff == cutOff,
                 QStringLiteral("stored as %1 (%2)").arg(exactNumber(keptCutOff), DaySerial::fixedDateText(DaySerial::toDate(static_cast<long long>(keptCutOff)))));
    digest.check(QStringLiteral("the March 2031 schedule moves no Cut Off Date"),
                 messages[3].filter(QStringLiteral("Cut Off Date has been changed")).isEmpty(), messages[3].join(QStringLiteral(" // ")));
    digest.check(QStringLiteral("the March 2031 schedule reads its three tasks"), records[3].rows.size() == 3,
                 QStringLiteral("%1 task rows").arg(records[3].rows.size()));
    digest.check(QStringLiteral("a task finishing on 31-Dec-9999 stops the run"), !succeeded[4], QStringLiteral("the run succeeded"));
    digest.check(QStringLiteral("the far span's stop writes no output"), !QFileInfo::exists(folder.filePath(QStringLiteral("Output4.xlsx"))),
                 QStringLiteral("an output was written"));
    digest.check(QStringLiteral("the text sheet processes"), succeeded[5], QStringLiteral("the run failed"));
    digest.check(QStringLiteral("the sheet of the locale's own number forms processes"), succeeded[ownForms], QStringLiteral("the run failed"));
    const struct {
        int definition;
        const std::vector<TextSheetTask> &tasks;
        const char *sheet;
    } textSheets[] = {{5, textSheetTasks(), "text sheet"}, {ownForms, ownFormsTasks(), "own forms sheet"}};
    for (const auto &sheet : textSheets) {
        for (const TextSheetTask &task : sheet.tasks) {
            const QString id = QString::fromLatin1(task.id);
            const TaskRecord *found = records[sheet.definition].find(id);
            if (!found) {
                digest.check(QStringLiteral("%1 task %2 is in the Task Summary").arg(QLatin1String(sheet.sheet), id), false, QStringLiteral("no row"));
                continue;
            }
            const TaskRecord &record = *found;
            const QString what = QStringLiteral("%1 task %2 (%3)").arg(QLatin1String(sheet.sheet), id, QString::fromUtf8(task.name));
            const auto isText = [](const Variant &cell, const char *text) {
                return cell.kind() == Variant::Kind::String && cell.toText() == QString::fromUtf8(text);
            };
            digest.check(what + QStringLiteral(" keeps its Task ID and Task Name as texts"),
                         isText(record.id, task.id) && isText(record.name, task.name),
                         QStringLiteral("%1, %2").arg(valueText(record.id, names), valueText(record.name, names)));
            if (task.valid) {
                digest.check(what + QStringLiteral(" has no invalid field"), record.invalidFields.isEmpty(), record.invalidFields);
                digest.check(what + QStringLiteral(" grows its man hours by ") + exactNumber(task.growthManHours),
                             isNumber(record.growthManHours, task.growthManHours), valueText(record.growthManHours, names));
                digest.check(what + QStringLiteral(" grows its cost by ") + exactNumber(task.growthCost),
                             isNumber(record.growthCost, task.growthCost), valueText(record.growthCost, names));
            } else {
                digest.check(what + QStringLiteral(" is invalid with its reason"), !record.invalidFields.isEmpty(),
                             QStringLiteral("statuses %1, no invalid field").arg(record.statuses));
            }
        }
    }

    digest.check(QStringLiteral("the formatted sheet's filter keeps tasks %1").arg(QLatin1String(kSheetFilterTasks)),
                 succeeded[filteredSheet] && filteredTasks(records[filteredSheet], names) == QLatin1String(kSheetFilterTasks),
                 filteredTasks(records[filteredSheet], names));
    digest.check(QStringLiteral("the schedule's filter keeps tasks %1").arg(QLatin1String(kScheduleFilterTasks)),
                 succeeded[filteredSchedule] && filteredTasks(records[filteredSchedule], names) == QLatin1String(kScheduleFilterTasks),
                 filteredTasks(records[filteredSchedule], names));
    const TaskRecord *negative = records[filteredSheet].find(QStringLiteral("-4"));
    bool negativeIsNumber = false;
    for (const auto &[id, record] : records[filteredSheet].rows)
        negativeIsNumber = negativeIsNumber || isNumber(record.id, kNegativeTaskId);
    digest.check(QStringLiteral("the negative Task ID is written as a number"), negativeIsNumber,
                 negative ? QStringLiteral("a text") : QStringLiteral("no such task"));
    bool number1IsNumber = false;
    QStringList number1Ids;
    for (const auto &[id, record] : records[march2031Run].rows) {
        number1IsNumber = number1IsNumber || isNumber(record.id, 1234567);
        number1Ids << QStringLiteral("%1 (%2)").arg(id, QLatin1String(kindName(record.id.kind())));
    }
    digest.check(QStringLiteral("the schedule's Task ID of 1,234,567 on Number1 is written as the number"), number1IsNumber,
                 number1Ids.join(QStringLiteral(", ")));

    QFile out(digestPath);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(digestPath));
        return 2;
    }
    out.write(digest.text);
    out.close();
    std::printf("%s: %lld lines, %d of the checks failed (locale %s, %s)\n", qPrintable(digestPath),
                static_cast<long long>(digest.lines), digest.failedChecks, qPrintable(localeName),
                qPrintable(QLocale().name()));
    XL.reset();
    MP.reset();
    return digest.failedChecks == 0 ? 0 : 1;
}
