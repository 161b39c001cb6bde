/*
 * Drives the schedule server by automation for one installed version: it starts the server, opens
 * a schedule, browses its tables and fields, reads field values of the tasks and closes everything
 * again. Application comes from OpenMP, Project and Tasks from OpenProject, and the reading
 * methods need them in that order. The work of opening, reading and closing a schedule runs inside
 * runFrame, which turns a failure into the facade's ErrorList and passes the exception on; CloseMP
 * has its own loop, since it can ask for a retry. Results go to the facade's store, to the browse
 * caches or, in ExtractTaskFlds, straight to the caller's function.
 */
#include "msproject/versions/TvoMP_Adapter.h"

#include "core/StdDlg.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "config/TvoSDs.h"
#include "core/CoreTexts.h"
#include "core/ProgressWindow.h"
#include "msproject/MpNames.h"
#include "msproject/MpTaskFieldData.h"
#include "msproject/MsProjectTexts.h"
#include "msproject/TvoMP.h"
#include "msproject/VariantText.h"
#include "msproject/versions/MpReadGroup.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"
#include "platform/automation/FixedTextsScope.h"
#include "platform/automation/RunningObjectTable.h"
#include "platform/automation/ServerRegistry.h"
#include "platform/schedule/ScheduleApplication.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// CloseMP compares this with a message passed through mpUpperCase, so a letter in lower case here
// would keep the comparison from matching.
const QString busyMessage = QStringLiteral("OLE ERROR 800AC472");

// Dispatch ids of the members that opening and closing call.
namespace Dispid {
constexpr int visible = 5006;
constexpr int displayAlerts = 5157;
constexpr int activeProject = 5002;
constexpr int projectTasks = 1;
constexpr int viewApply = 302;
constexpr int tableApply = 402;
constexpr int afterTableApply = 2022;
constexpr int filterApply = 502;
constexpr int fileClose = 103;
constexpr int quit = 5008;
} // namespace Dispid

// The display texts the program compares (a filter's, and the values Browse
// Value offers for one) are read in the one fixed form the schedule server
// gives on request, the same on every machine, so that a filter picked on
// one selects the same tasks on every other.
using FixedDisplayTexts = FixedTextsScope<ScheduleApplication>;

// The program's own two error types carry their message as a QString; for another exception what()
// is read as UTF-8. CloseMP relies on this text to tell a busy server from other failures.
QString failureMessage(const std::exception &failure)
{
    if (const auto *automation = dynamic_cast<const AutomationError *>(&failure))
        return automation->message();
    if (const auto *error = dynamic_cast<const TvoError *>(&failure))
        return error->message();
    return QString::fromUtf8(failure.what());
}

// The object a call gave; a failure when there is none.
std::shared_ptr<AutomationObject> objectOf(const Variant &value, const char *what)
{
    // An empty variant is sorted out before toObject is called, so that an empty value and a null
    // object end in the same error, which names what was asked for.
    std::shared_ptr<AutomationObject> object = value.isEmpty() ? nullptr : value.toObject();
    if (!object)
        throw AutomationError(AutomationCode::Fail, QStringLiteral("%1 is not available").arg(QString::fromLatin1(what)));
    return object;
}

// The methods call this before they use a reference, so that a call made out of order, such as a
// read before OpenProject, ends as an AutomationError with a message and not in a null pointer.
// Within runFrame that error also fills ErrorList.
AutomationObject &held(const std::shared_ptr<AutomationObject> &reference, const char *what)
{
    if (!reference)
        throw AutomationError(AutomationCode::Fail, QStringLiteral("%1 is not open").arg(QString::fromLatin1(what)));
    return *reference;
}

// The number the general number text of a value stands for: the value
// rounded to 15 significant digits.  A value that is not finite is itself.
// The run takes this number, never the text read again.
std::optional<double> generalNumberValue(double value)
{
    // Zero needs no rounding, and a value that is not finite has no digits to round, so both go
    // back as they came.
    if (value == 0.0 || !std::isfinite(value))
        return value;
    const double magnitude = std::fabs(value);
    // A short cut for the common case, which spares writing the text and reading it back. In this
    // range to_chars gives the shortest digits that still identify the value, and if there are no
    // more than 15 of them, rounding to 15 changes nothing. 0.1 + 0.2 is written
    // 0.30000000000000004, which has 17 digits, so it takes the long way below and becomes 0.3.
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        char digits[40];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        if (written.ec == std::errc()) {
            int significant = 0;
            bool leading = true;
            // Counts significant digits only: the sign, the point and leading zeros are passed
            // over, and the count ends at the exponent. 0.00125 has three, and 100000, which may
            // be written 1e+05, has one. Counting the exponent's digits would send short numbers
            // the long way.
            for (const char *c = digits; c != written.ptr && *c != 'e'; ++c) {
                if (*c < '0' || *c > '9' || (leading && *c == '0'))
                    continue;
                leading = false;
                ++significant;
            }
            if (significant <= 15)
                return value; // its shortest digits are its 15-digit rounding
        }
    }
    // The general text is written in the C form, with a full stop.
    bool ok = false;
    const double rounded = QLocale::c().toDouble(generalNumberText(value), &ok);
    return ok ? rounded : value;
}

// A number field's value that is no finite number: the schedule's text was
// none ("n/a", "Infinity"), or beyond a double.
bool holdsNoFiniteNumber(const Variant &value)
{
    // Only a Double can hold infinity or "not a number" here, so other kinds answer false without
    // being converted.
    return value.kind() == Variant::Kind::Double && !std::isfinite(value.toDouble());
}

// The field's text as the schedule shows it; for a number field that holds
// no number, the text the schedule holds, which a warning and a filter name.
QString fieldText(AutomationObject &task, int fieldId)
{
    return task.call(QStringLiteral("GetField"), {Variant(fieldId)}).toText();
}

} // namespace

TvoMP_Adapter::TvoMP_Adapter(TvoMP &facade, const MpVersionTraits &traits, QString versionName)
    : m_facade(facade), m_traits(traits), m_versionName(std::move(versionName))
{
}

// Releases Tasks, Project and Application, in that order; does not quit.
TvoMP_Adapter::~TvoMP_Adapter()
{
    Tasks.reset();
    Project.reset();
    Application.reset();
}

// Turns the facade's Version into the adapter class for it. 0, which stands for no installation,
// and other numbers outside 1 to 9 give nullptr, so the caller has to test the result before using
// it.
std::unique_ptr<TvoMP_Adapter> TvoMP_Adapter::create(TvoMP &facade, int version, const QString &versionName)
{
    switch (version) {
    case 1: return std::make_unique<TvoMP_2000>(facade, versionName);
    case 2: return std::make_unique<TvoMP_2002>(facade, versionName);
    case 3: return std::make_unique<TvoMP_2003>(facade, versionName);
    case 4: return std::make_unique<TvoMP_2007>(facade, versionName);
    case 5: return std::make_unique<TvoMP_2010>(facade, versionName);
    case 6: return std::make_unique<TvoMP_2013>(facade, versionName);
    case 7: return std::make_unique<TvoMP_2016>(facade, versionName);
    case 8: return std::make_unique<TvoMP_2019>(facade, versionName);
    case 9: return std::make_unique<TvoMP_2021>(facade, versionName);
    default: return nullptr;
    }
}

int TvoMP_Adapter::fieldCount() const
{
    return MpTaskFieldData::instance().versionFields(m_traits.version).fieldCount;
}

// ---- the task-field table ---------------------------------------------------

void TvoMP_Adapter::FillTaskFldIDs()
{
    // Of the three fills this is the one that sets the row count, so it has to run before
    // FillTaskFldNames and FillTaskFldDataTypes, which write into rows that must exist by then.
    // The data's table counts from 0 and the facade's rows from 1, hence the added one.
    const auto &table = MpTaskFieldData::instance().tableOf(m_traits.version);
    m_facade.setMP_TaskFldCount(static_cast<int>(table.size()));
    for (size_t i = 0; i < table.size(); ++i)
        m_facade.setMP_TaskFldID(static_cast<int>(i) + 1, table[i]->id);
}

void TvoMP_Adapter::FillTaskFldNames()
{
    // The data holds only a number for each name; the name itself is looked up in the vocabulary.
    // extractTables and extractDescriptions later take the names from these rows.
    const auto &table = MpTaskFieldData::instance().tableOf(m_traits.version);
    for (size_t i = 0; i < table.size(); ++i)
        m_facade.setMP_TaskFld(static_cast<int>(i) + 1, mpText(table[i]->vocabularyNumber));
}

void TvoMP_Adapter::FillTaskFldDataTypes()
{
    const auto &table = MpTaskFieldData::instance().tableOf(m_traits.version);
    for (size_t i = 0; i < table.size(); ++i)
        m_facade.setMP_TaskFldDataType(static_cast<int>(i) + 1, table[i]->type);
}

// ---- the frame --------------------------------------------------------------

void TvoMP_Adapter::cancelPoint() { pollProgress(); }

// errorLines is a function and not a finished list because it is called only after a failure, when
// the variables it refers to show how far the steps had come; ExtractTaskFlds names the failing
// field that way. The exception is always thrown on, so a caller learns of the failure from it and
// finds the wording in ErrorList.
void TvoMP_Adapter::runFrame(const std::function<void()> &steps, const std::function<QStringList()> &errorLines)
{
    // This first poll stands outside the try block: what it throws goes to the caller with
    // ErrorList and the cancel flag left as they are.
    cancelPoint();
    try {
        steps();
    } catch (const TvoAbort &) {
        // A cancel is no failure, so it leaves ErrorList empty. This handler has to stand before
        // the general one, which would otherwise write error lines for it.
        UF_Progress().setCancelled(false);
        m_facade.ErrorList.clear();
        throw;
    } catch (...) {
        // The flag is cleared here too, so that a cancel asked for while the steps were failing
        // does not carry over into the work that follows.
        UF_Progress().setCancelled(false);
        m_facade.ErrorList = errorLines();
        throw;
    }
    userInterface().processEvents();
}

// "<label>" line, empty, "<label>: <path>", empty: the lines of a failure
// on the schedule file.  They name the file, never its password.
QStringList TvoMP_Adapter::fileLines(int textId) const
{
    return {formatText(uiText(textId), m_facade.FileLabel), QString(),
            formatText(QStringLiteral("%s: %s"), m_facade.FileLabel, m_facade.FilePath), QString()};
}

// ---- starting and opening ---------------------------------------------------

// Asks the user to close a Microsoft Project that runs already; false when
// the user cancels.
bool TvoMP_Adapter::waitForRunningInstance()
{
    // The test is repeated after each answer: choosing to continue while the program is still
    // running brings the same question again, and only a closed program or a cancel ends the loop.
    while (RunningObjectTable::isRunning(QString::fromLatin1(ScheduleApplication::ProgId))) {
        StdDlg &dialog = UF_StdDlg();
        dialog.MessageLines.clear();
        dialog.MessageLines << formatText(uiText(MsProjectText::ProjectOpenText), m_versionName) << QString()
                            << formatText(uiText(MsProjectText::CloseProjectFirstText), m_versionName);
        dialog.SetupStdDlg_MR(sdkQuestion, QStringLiteral("MP001"), uiText(MsProjectText::ContinueHintText),
                              uiText(CoreText::ContinueButtonText), ModalResult::Yes, 13,
                              uiText(MsProjectText::CancelProcessHintText), uiText(CoreText::CancelButtonText),
                              ModalResult::Cancel, 10);
        if (dialog.ShowModal() == ModalResult::Cancel)
            return false;
    }
    return true;
}

void TvoMP_Adapter::OpenMP(bool visible)
{
    cancelPoint();
    // The wait is not part of runFrame, so its error lines are set here. The exception carries no
    // text of its own; the message for the user is the one in ErrorList.
    if (!waitForRunningInstance()) {
        UF_Progress().setCancelled(false);
        m_facade.ErrorList = {formatText(uiText(MsProjectText::ProjectOpenErrorText), m_versionName), QString()};
        throw TvoError(QString());
    }
    // References from an earlier start are dropped before a new server is made, the dependent
    // objects before the application they belong to.
    Tasks.reset();
    Project.reset();
    Application.reset();
    runFrame(
        [&] {
            ScheduleApplication::registerServer();
            // Application is assigned before the two properties are set. If one of them fails, the
            // started server is still held, and CloseMP can quit it.
            Application = ServerRegistry::create(QString::fromLatin1(ScheduleApplication::ClassId));
            Application->putById(Dispid::visible, {}, Variant(visible));
            // Alerts are turned off before a schedule is opened, so that a message box of the
            // server does not hold up a later call.
            Application->putById(Dispid::displayAlerts, {}, Variant(false));
        },
        [&] {
            return QStringList{formatText(uiText(MsProjectText::CannotOpenProjectText), m_versionName), QString()};
        });
}

// The file-open call of this version, argument by argument.  The password
// goes only into this call, whose journal and errors never show it.
QList<Variant> TvoMP_Adapter::fileOpenArguments(const QString &path, const QString &password) const
{
    VariantList arguments;
    // The arguments go by position, so one that is left out is still sent as a marker and keeps
    // its place. The lists have 15 entries for 2000, 16 for 2002 and 2003 and 17 from 2007 on, and
    // the password is the thirteenth in each of them.
    for (const MpFileOpenArgument argument : m_traits.fileOpenArguments) {
        switch (argument) {
        case MpFileOpenArgument::Path: arguments.append(Variant(path)); break;
        case MpFileOpenArgument::Yes: arguments.append(Variant(true)); break;
        case MpFileOpenArgument::No: arguments.append(Variant(false)); break;
        case MpFileOpenArgument::Zero: arguments.append(Variant(0)); break;
        case MpFileOpenArgument::PlainZero: arguments.append(Variant::plainInteger(0)); break;
        case MpFileOpenArgument::Missing: arguments.append(Variant::missing()); break;
        case MpFileOpenArgument::EmptyText: arguments.append(Variant(QString())); break;
        case MpFileOpenArgument::Format: arguments.append(Variant(QStringLiteral("MSProject.mpp"))); break;
        case MpFileOpenArgument::Password: arguments.append(Variant(password)); break;
        case MpFileOpenArgument::Null: arguments.append(Variant::null()); break;
        }
    }
    return arguments;
}

// Opens the file, takes hold of its project and tasks, and then sets view, table and filter by the
// names the vocabulary gives, so that the later selections start from a known state. The cancel
// points lie between the calls, as a call under way cannot be interrupted from here.
void TvoMP_Adapter::OpenProject(const QString &path, const QString &password, bool)
{
    runFrame(
        [&] {
            AutomationObject &application = held(Application, "Microsoft Project");
            application.callById(m_traits.fileOpenDispatchId, fileOpenArguments(path, password));
            // What the open call returns is not used. The active project is fetched instead, and
            // objectOf fails if there is none. The former references are dropped only once the
            // open call has succeeded.
            Project.reset();
            Project = objectOf(application.getById(Dispid::activeProject), "The project");
            Tasks.reset();
            Tasks = objectOf(Project->getById(Dispid::projectTasks), "The task collection");
            cancelPoint();
            application.callById(Dispid::viewApply,
                                 {Variant(mpText(MsProjectText::GanttChartViewName)), Variant(true), Variant(false)});
            cancelPoint();
            application.callById(Dispid::tableApply, {Variant(mpText(MsProjectText::EntryTableName))});
            cancelPoint();
            application.callById(Dispid::afterTableApply);
            cancelPoint();
            application.callById(Dispid::filterApply,
                                 {Variant(mpText(MsProjectText::AllTasksFilterName)), Variant(false),
                                  Variant(QString()), Variant(QString())});
            // Set as the last step, so that a failed opening leaves the former count. The count
            // takes in blank rows, so it is the highest task position and not the number of tasks.
            m_facade.setTaskCount(Tasks->get(QStringLiteral("Count")).toInt());
        },
        [&] { return fileLines(MsProjectText::CannotOpenFileText); });
}

// ---- the task-field list ----------------------------------------------------

void TvoMP_Adapter::ExtractTaskFldList()
{
    // The order matters: extractDescriptions sets the number of fields in the browse cache, and
    // extractSamples writes values for those fields. The constants and names of the task-field
    // table must be filled beforehand, since all three steps look fields up in it.
    runFrame(
        [&] {
            extractTables();
            extractDescriptions();
            extractSamples();
        },
        [&] { return fileLines(MsProjectText::CannotExtractFieldsText); });
}

// Finds out the columns of each task table by applying the table in the server and walking the
// active cell across it, reading the field under the cell at each stop. The columns go to the
// facade by name and by row in the task-field table.
void TvoMP_Adapter::extractTables()
{
    AutomationObject &application = held(Application, "Microsoft Project");
    AutomationObject &project = held(Project, "The project");
    const int tableCount = objectOf(project.get(QStringLiteral("TaskTableList")), "The table list")->get(QStringLiteral("Count")).toInt();
    m_facade.setMP_TableCount(tableCount);
    UF_Progress().StartStepBar(tableCount);
    // Decides the name on the first progress line. With two or more tables it is the first table's
    // name. With exactly one, it is shown at once only where the traits say so (2010 and 2019);
    // elsewhere the line starts with an empty name. With none there is no name to fetch.
    const int namedFrom = m_traits.namesSingleTableAtOnce ? 1 : 2;
    QString name = tableCount >= namedFrom
                       ? objectOf(project.get(QStringLiteral("TaskTableList")), "The table list")->get(QStringLiteral("Item"), {Variant(1)}).toText()
                       : QString();
    UF_Progress().AddProgressStep(formatText(uiText(MsProjectText::ExtractingTableFieldsText), name, 0, tableCount));

    const int idRow = MpTaskFieldData::instance().versionFields(m_traits.version).idFieldRow;
    for (int t = 1; t <= tableCount; ++t) {
        cancelPoint();
        name = objectOf(project.get(QStringLiteral("TaskTableList")), "The table list")->get(QStringLiteral("Item"), {Variant(t)}).toText();
        m_facade.setMP_Table(t, name);
        cancelPoint();
        // The table has to be applied before the selection is made, because the selection's field
        // list describes the table then on show. The filter for all tasks is set again for each
        // table.
        application.call(QStringLiteral("TableApply"), {Variant(name)});
        cancelPoint();
        application.call(QStringLiteral("SelectBeginning"));
        cancelPoint();
        application.call(QStringLiteral("FilterApply"),
                         {Variant(mpText(MsProjectText::AllTasksFilterName)), Variant(false), Variant(QString()),
                          Variant(QString())});
        cancelPoint();
        application.call(QStringLiteral("SelectAll"));
        const auto selection = objectOf(application.get(QStringLiteral("ActiveSelection")), "The selection");
        // The ID column is counted separately: a field list of 5 gives 6 columns, of which column
        // 1 is filled in below and columns 2 to 6 are read from the active cell.
        const int columns = objectOf(selection->get(QStringLiteral("FieldIDList")), "The field list")->get(QStringLiteral("Count")).toInt() + 1;
        m_facade.setMP_Table_TaskFldCount(t, columns);
        cancelPoint();
        // The first column is always the ID field, whatever the table shows there.
        m_facade.setMP_Table_TaskFldName(t, 1, m_facade.getMP_TaskFld(idRow));
        m_facade.setMP_Table_LookUp(t, 1, m_facade.IndexOfTaskFldID(m_facade.getMP_TaskFldID(idRow)));
        // Puts the active cell where the loop expects it, on the field that is stored as column 2.
        application.call(QStringLiteral("SelectTaskField"),
                         {Variant(1), Variant(2), Variant(false), Variant(0), Variant(0), Variant(false), Variant(false)});
        for (int column = 2; column <= columns; ++column) {
            cancelPoint();
            m_facade.setMP_Table_TaskFldName(
                t, column, objectOf(application.get(QStringLiteral("ActiveCell")), "The active cell")->get(QStringLiteral("FieldName")).toText());
            // A field that the version's table does not have is stored with row 0, while its name
            // is kept as the server gave it.
            const int fieldId = objectOf(application.get(QStringLiteral("ActiveCell")), "The active cell")->get(QStringLiteral("FieldID")).toInt();
            m_facade.setMP_Table_LookUp(t, column, m_facade.IndexOfTaskFldID(fieldId));
            // No step follows the last column, so the cell does not leave the table. With 6
            // columns there are 4 steps to the right for 5 cells read.
            if (column < columns)
                application.call(QStringLiteral("SelectCellRight"), {Variant(1), Variant(false)});
        }
        UF_Progress().UpdateLastStep(formatText(uiText(MsProjectText::ExtractingTableFieldsText), name, t, tableCount));
    }
    UF_Progress().AppendLastStep(uiText(MsProjectText::CompleteText));
    cancelPoint();
}

// Stores for each field the name the server itself gives its constant, beside the name from the
// task-field table. Both are copied to the browse cache, whose field count is set first so that
// the rows are there to be written.
void TvoMP_Adapter::extractDescriptions()
{
    AutomationObject &application = held(Application, "Microsoft Project");
    const int fields = m_facade.MP_TaskFldCount;
    browseCaches().setFL_Count(fields);
    for (int k = 1; k <= fields; ++k) {
        browseCaches().setFL_TaskFld(k, m_facade.getMP_TaskFld(k));
        m_facade.setMP_TaskFldDesc(
            k, application.call(QStringLiteral("FieldConstantToFieldName"), {Variant(m_facade.getMP_TaskFldID(k))}).toText());
        browseCaches().setFL_TaskFldDesc(k, m_facade.getMP_TaskFldDesc(k));
    }
}

// Sample j is the task at position j.  Every sample position is emptied
// first, so that a blank row, or a position beyond the last task, never
// shows a value of an earlier schedule.
void TvoMP_Adapter::extractSamples()
{
    AutomationObject &tasks = held(Tasks, "The task collection");
    const int wanted = importTaskFldValueCount();
    // The number of positions to read is the smaller of the two: with 2 rows in the schedule and 3
    // samples wanted, positions 1 and 2 are read and position 3 keeps the empty text set below.
    const int samples = std::min(tasks.get(QStringLiteral("Count")).toInt(), wanted);
    const int fields = m_facade.MP_TaskFldCount;
    for (int k = 1; k <= fields; ++k)
        for (int j = 1; j <= wanted; ++j)
            m_facade.setMP_TaskFldValue(k, j, QString());
    // With no samples wanted there is no line for them, and the method ends here. Only the 2003
    // adapter then writes its completion text to the table line again.
    if (wanted == 0) {
        if (m_traits.completeTwiceWithoutSamples)
            UF_Progress().AppendLastStep(uiText(MsProjectText::CompleteText));
        return;
    }
    // Ten steps for each sample: one when its task is begun and one at each of the nine progress
    // fields. Three samples make a bar of 30.
    UF_Progress().StartStepBar(samples * 10);
    UF_Progress().AddProgressStep(formatText(uiText(MsProjectText::ExtractingSampleValuesText), 0, samples, 0));

    const auto &progressFields = m_traits.sampleProgressFields;
    for (int j = 1; j <= samples; ++j) {
        // The empty texts set above already stand for this row, so it can be passed over.
        if (tasks.get(QStringLiteral("Item"), {Variant(j)}).isEmpty())
            continue; // a blank row
        cancelPoint();
        UF_Progress().UpdateLastStep(formatText(uiText(MsProjectText::ExtractingSampleValuesText), j, samples, 0));
        size_t point = 0;
        for (int k = 1; k <= fields; ++k) {
            // The progress fields rise, so one index that moves forward is enough. In the table of
            // 868 fields the first point is row 88: before that row is read, the index goes from 0
            // to 1 and the line shows 10 per cent.
            if (point < progressFields.size() && k == progressFields[point]) {
                ++point;
                cancelPoint();
                UF_Progress().UpdateLastStep(formatText(uiText(MsProjectText::ExtractingSampleValuesText), j, samples,
                                                        static_cast<int>(10 * point)));
            }
            const auto task = objectOf(tasks.get(QStringLiteral("Item"), {Variant(j)}), "The task");
            m_facade.setMP_TaskFldValue(k, j, task->call(QStringLiteral("GetField"), {Variant(m_facade.getMP_TaskFldID(k))}).toText());
        }
    }
    // Written after the loop, so that the line ends at the full count and 100 per cent even when
    // the last positions were blank rows.
    UF_Progress().UpdateLastStep(formatText(uiText(MsProjectText::ExtractingSampleValuesText), samples, samples, 100));
    cancelPoint();
    // Every wanted position goes to the definition, the empty ones too, so
    // that its list keeps nothing of an earlier schedule either.
    for (int k = 1; k <= fields; ++k)
        for (int j = 1; j <= wanted; ++j)
            browseCaches().setFL_TaskFldValue(k, j, m_facade.getMP_TaskFldValue(k, j));
    UF_Progress().AppendLastStep(uiText(MsProjectText::CompleteText));
}

// ---- one field of every task ------------------------------------------------

// The positions that hold a task, in order: the server lists them in one
// call; a server without that list is asked position by position.
std::vector<int> TvoMP_Adapter::taskPositions(AutomationObject &tasks, int count)
{
    std::vector<int> positions;
    // Only an AutomationError leads to the slower way below; other exceptions go through to the
    // caller.
    try {
        const Variant listed = tasks.get(QStringLiteral("TaskPositions"));
        if (listed.isArray()) {
            const VariantArray &row = listed.array();
            positions.reserve(static_cast<std::size_t>(row.columnCount()));
            // The list is expected as one row with columns counted from 1. The row count is tested
            // first, so an array of another shape is not read at all and goes on to the slower
            // way.
            for (int column = 1; row.rowCount() == 1 && column <= row.columnCount(); ++column) {
                // With a count of 5, the list 1, 3, 4 means that rows 2 and 5 are blank. The list
                // 1, 3, 3 is dropped as a whole, since a repeated position would have a task read
                // twice.
                const int position = row.at(1, column).toInt();
                // Only rising positions within the count: anything else is not a list to trust.
                if (position < 1 || position > count || (!positions.empty() && position <= positions.back())) {
                    positions.clear();
                    break;
                }
                positions.push_back(position);
            }
            // An empty array is a valid answer and means that there are no tasks. A list that was
            // dropped above also leaves no positions, but its array has columns, so it falls
            // through to the loop below.
            if (!positions.empty() || row.columnCount() == 0 || row.rowCount() == 0)
                return positions;
        }
    } catch (const AutomationError &) {
        // not listed by this server: asked one by one below
    }
    // An entry that cannot be converted ends the reading part way, and the positions already taken
    // must go, or the loop below would add them a second time.
    positions.clear();
    for (int i = 1; i <= count; ++i) {
        // This way costs one call for each position, which can take long, so a cancel is looked
        // for before each of them.
        cancelPoint();
        if (!tasks.get(QStringLiteral("Item"), {Variant(i)}).isEmpty())
            positions.push_back(i);
    }
    return positions;
}

std::vector<int> TvoMP_Adapter::TaskPositions()
{
    // Declared outside the frame because the steps return nothing; it is handed back only when
    // they ran to the end without an exception.
    std::vector<int> positions;
    runFrame(
        [&] {
            AutomationObject &tasks = held(Tasks, "The task collection");
            positions = taskPositions(tasks, tasks.get(QStringLiteral("Count")).toInt());
        },
        [&] { return fileLines(MsProjectText::CannotExtractFieldValuesText); });
    return positions;
}

// The common loop of ExtractTaskFldText and ExtractTaskFldValues, which differ only in the read
// function they pass. The texts go to the value list in the given slot, each at its task's
// position, so the list has as many entries as the schedule has rows, blank ones included.
void TvoMP_Adapter::readEveryTask(const QString &fieldName, int valueListSlot, bool showProgress,
                                  const std::function<QString(AutomationObject &task)> &read)
{
    runFrame(
        [&] {
            AutomationObject &tasks = held(Tasks, "The task collection");
            const int count = tasks.get(QStringLiteral("Count")).toInt();
            browseCaches().setVL_TaskFldValCount(valueListSlot, count);
            // A blank row reads as the empty text, never as what the list held
            // before; it costs the server no call.
            int blankFrom = 1;
            // Empties the entries from blankFrom up to the one before the given position. With
            // tasks at 1 and 4 of 5 rows, reaching 4 empties 2 and 3, and the call after the loop
            // empties 5.
            const auto clearBlankRows = [&](int before) {
                for (; blankFrom < before; ++blankFrom)
                    browseCaches().setVL_TaskFldValue(valueListSlot, blankFrom, QString());
            };
            // The line says the position read; the bar moves over the blank rows passed.
            int shown = 0;
            // Going from position 1 to position 4 moves the bar by 2 for the blank rows between;
            // updating the line accounts for position 4 itself.
            const auto showAt = [&](int position) {
                if (position - shown > 1)
                    UF_Progress().StepStepBar(position - shown - 1);
                UF_Progress().UpdateLastStep(formatText(uiText(MsProjectText::ExtractingFieldValuesText), position, count));
                shown = position;
            };
            for (const int i : taskPositions(tasks, count)) {
                cancelPoint();
                clearBlankRows(i);
                blankFrom = i + 1;
                if (showProgress)
                    showAt(i);
                browseCaches().setVL_TaskFldValue(valueListSlot, i,
                                        read(*objectOf(tasks.get(QStringLiteral("Item"), {Variant(i)}), "The task")));
            }
            // One past the last row, because the function stops before the position it is given.
            clearBlankRows(count + 1);
            // Brings the line to the full count when the schedule ends in blank rows. A schedule
            // without rows has nothing to show, and the test is then false.
            if (showProgress && shown < count)
                showAt(count);
            if (showProgress)
                UF_Progress().AppendLastStep(uiText(MsProjectText::CompleteText));
        },
        [&] {
            return QStringList{formatText(uiText(MsProjectText::CannotExtractFieldValuesText), m_facade.FileLabel),
                               QString(),
                               formatText(uiText(MsProjectText::TaskFieldText), fieldName),
                               QString(),
                               formatText(QStringLiteral("%s: %s"), m_facade.FileLabel, m_facade.FilePath),
                               QString()};
        });
}

void TvoMP_Adapter::ExtractTaskFldText(const QString &fieldName, int valueListSlot, int fieldId, bool showProgress)
{
    // The scope object has a name so that it lasts until the method returns and covers each
    // GetField call of the pass; as an unnamed temporary it would end with its own statement.
    const FixedDisplayTexts fixedTexts(Application);
    readEveryTask(fieldName, valueListSlot, showProgress, [fieldId](AutomationObject &task) {
        return task.call(QStringLiteral("GetField"), {Variant(fieldId)}).toText();
    });
}

// The group by which this version reads a field's typed value.
int TvoMP_Adapter::typedGroupOf(int fieldId) const
{
    // The group travels as an int from here and is cast back in typedRead and typedValue, so the
    // two casts have to stay in step.
    return static_cast<int>(typedReadGroup(m_traits.version, fieldId));
}

namespace {

// The group a value is read by: an integer field whose value is no whole
// number of 32 bits (the schedule's text held none, or a fraction) is read
// as a number, as a Float field is, never cut to an integer.
MpReadGroup readGroupOfValue(MpReadGroup group, const Variant &property)
{
    // Only the two integer groups can lose something by the conversion to an integer; the others
    // keep their group whatever the value is.
    if (group != MpReadGroup::Int32 && group != MpReadGroup::Int16)
        return group;
    if (property.kind() == Variant::Kind::Integer)
        return group;
    // 12.5 and 3000000000 become Float and so keep their full text, while a Double of 7 stays in
    // its group and gives "7". The lowest 32-bit number also fails the strict comparison, but its
    // digits come out the same by way of Float.
    const double value = property.toDouble();
    const bool whole = std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 2147483648.0;
    return whole ? group : MpReadGroup::Float;
}

} // namespace

// Reads one field of one task as text for ExtractTaskFldValues. A field of group None costs no
// call and gives the empty text; display text comes from GetField, and the other groups fetch the
// property and write it according to their group. typedValue writes its texts by the same rules,
// so a change to one of them belongs in the other as well.
QString TvoMP_Adapter::typedRead(AutomationObject &task, int fieldId, int group)
{
    if (static_cast<MpReadGroup>(group) == MpReadGroup::None)
        return QString();
    if (static_cast<MpReadGroup>(group) == MpReadGroup::DisplayText)
        return fieldText(task, fieldId);
    const Variant value = task.get(QStringLiteral("FieldValue"), {Variant(fieldId)});
    // Tested before the switch, so that the number groups do not write infinity or "not a number"
    // as text; the schedule's own wording is given in its place.
    if (holdsNoFiniteNumber(value))
        return fieldText(task, fieldId);
    switch (static_cast<MpReadGroup>(group)) {
    case MpReadGroup::Variant:
        return variantToText(value);
    case MpReadGroup::WorkHours:
        // 480 minutes give "8", and 50 minutes give "0.833333333333333", cut to 15 significant
        // digits.
        return generalNumberText(value.toDouble() / 60.0); // minutes to hours
    case MpReadGroup::String:
        return value.toText();
    case MpReadGroup::Float:
        return generalNumberText(value.toDouble());
    case MpReadGroup::Int32:
    case MpReadGroup::Int16: {
        if (readGroupOfValue(static_cast<MpReadGroup>(group), value) == MpReadGroup::Float)
            return generalNumberText(value.toDouble());
        if (static_cast<MpReadGroup>(group) == MpReadGroup::Int16)
            return QString::number(static_cast<qint16>(value.toInt()));
        return QString::number(value.toInt());
    }
    // Both groups have returned above; they are named so that the switch lists each group.
    case MpReadGroup::None:
    case MpReadGroup::DisplayText:
        break;
    }
    return QString();
}

// typedRead's text of a property, with the number it stands for where the
// property is a number.
MpFieldValue TvoMP_Adapter::typedValue(const Variant &property, int group, QHash<double, QString> &dateTexts)
{
    // The number is filled in only where the property is a number that a double holds well enough.
    // Dates, Booleans and strings leave here with their text alone, so a reader must test for the
    // number before using it.
    MpFieldValue value;
    switch (readGroupOfValue(static_cast<MpReadGroup>(group), property)) {
    case MpReadGroup::Variant:
        // A schedule repeats its dates: each is written once in a pass.
        if (property.kind() == Variant::Kind::Date) {
            // The key is the whole serial, time included, so two times on the same day are two
            // entries. The table belongs to the caller and lasts for one pass over the tasks.
            auto known = dateTexts.constFind(property.toDouble());
            if (known == dateTexts.constEnd())
                known = dateTexts.insert(property.toDouble(), variantToText(property));
            value.text = *known;
            break;
        }
        value.text = variantToText(property);
        switch (property.kind()) {
        case Variant::Kind::Integer:
        case Variant::Kind::Integer64:
            // Between these bounds a double holds each whole number exactly. From 2 to the power
            // of 53 on it no longer does, so such a value is given as text only.
            if (const qint64 whole = property.toInt64(); whole > -(qint64(1) << 53) && whole < (qint64(1) << 53))
                value.number = static_cast<double>(whole);
            break;
        case Variant::Kind::Double:
            value.number = generalNumberValue(property.toDouble());
            break;
        // The amount is counted in ten-thousandths: 125000 gives 12.5. Below the bound it has at
        // most 15 digits, which a double keeps; a larger amount is given as text only.
        case Variant::Kind::Currency:
            // Four decimals at most: the text is the amount itself.
            if (const qint64 amount = property.currencyTenThousandths(); amount > -qint64(1000000000000000) && amount < qint64(1000000000000000))
                value.number = static_cast<double>(amount) / 10000.0;
            break;
        default:
            break;
        }
        break;
    case MpReadGroup::WorkHours: {
        const double hours = property.toDouble() / 60.0; // minutes to hours
        value.text = generalNumberText(hours);
        // Text and number come from the same rounding and therefore agree: for 50 minutes the
        // number is the one that "0.833333333333333" stands for, not the slightly different
        // quotient.
        value.number = generalNumberValue(hours);
        break;
    }
    case MpReadGroup::String:
        value.text = property.toText();
        break;
    case MpReadGroup::Float:
        value.text = generalNumberText(property.toDouble());
        value.number = generalNumberValue(property.toDouble());
        break;
    case MpReadGroup::Int32: {
        const int number = property.toInt();
        value.text = QString::number(number);
        value.number = number;
        break;
    }
    case MpReadGroup::Int16: {
        const qint16 number = static_cast<qint16>(property.toInt());
        value.text = QString::number(number);
        value.number = number;
        break;
    }
    // Nothing is done for these two: ExtractTaskFlds fetches display texts itself, and a field of
    // group None keeps an empty value.
    case MpReadGroup::DisplayText:
    case MpReadGroup::None:
        break;
    }
    return value;
}

// Reads several fields in one pass and fetches all typed properties of a task in a single call,
// where reading field by field would need one call each. For each task the function take is called
// once per read, in the order of reads, also with an empty value where there is nothing to read.
// Values are handed on while the pass runs, so after a failure or a cancel the caller already has
// those of the earlier tasks.
void TvoMP_Adapter::ExtractTaskFlds(const std::vector<MpFieldRead> &reads, const FieldValueSink &take)
{
    // The typed reads made in the task's one call, and how each turns into text.
    std::vector<int> groups(reads.size(), static_cast<int>(MpReadGroup::None));
    std::vector<std::size_t> inCall;
    for (std::size_t r = 0; r < reads.size(); ++r) {
        // A display-text read keeps the group None it was given above. The loop over the tasks
        // must therefore test the flag before the group, or it would take the read for an unknown
        // field.
        if (reads[r].displayText)
            continue;
        groups[r] = typedGroupOf(reads[r].fieldId);
        const auto group = static_cast<MpReadGroup>(groups[r]);
        if (group != MpReadGroup::None && group != MpReadGroup::DisplayText)
            inCall.push_back(r);
    }
    // The array has at least one column even when no read belongs in the call; it is not sent in
    // that case.
    VariantArray ids(1, static_cast<int>(std::max<std::size_t>(inCall.size(), 1)));
    for (std::size_t k = 0; k < inCall.size(); ++k)
        ids.set(1, static_cast<int>(k) + 1, Variant(reads[inCall[k]].fieldId));
    // The constants are the same for each task, so the argument is made once, before the pass.
    const Variant idRow(ids);
    std::size_t current = 0; // the read under way, for the error lines
    QHash<double, QString> dateTexts;
    runFrame(
        [&] {
            AutomationObject &tasks = held(Tasks, "The task collection");
            const int count = tasks.get(QStringLiteral("Count")).toInt();
            // A blank row is no task: nothing is read or handed on for it.
            for (const int i : taskPositions(tasks, count)) {
                cancelPoint();
                // The variant is kept in a variable of its own while the task is read: the pointer
                // that objectOf returns ends with its statement, and task is only a reference.
                const Variant item = tasks.get(QStringLiteral("Item"), {Variant(i)});
                AutomationObject &task = *objectOf(item, "The task");
                Variant row;
                if (!inCall.empty()) {
                    current = inCall.front();
                    try {
                        row = task.call(QStringLiteral("FieldValues"), {idRow});
                    } catch (const AutomationError &) {
                        // Field by field, so that the error names the field that fails.
                        for (std::size_t r : inCall) {
                            current = r;
                            // The value is not wanted, only the failure: if this field is the
                            // cause, the exception leaves from here with current pointing at it,
                            // and the error lines name it.
                            task.get(QStringLiteral("FieldValue"), {Variant(reads[r].fieldId)});
                        }
                        // Reached when each field could be read singly. The error of the common
                        // call is then passed on.
                        throw;
                    }
                }
                // Counts the columns of the row, which holds only the reads that went into the
                // call. If the first and third of four reads are display texts, the second takes
                // column 1 and the fourth column 2. The conditions in the loop must sort the reads
                // exactly as the ones that built inCall, or values would land on the wrong fields.
                std::size_t k = 0;
                for (std::size_t r = 0; r < reads.size(); ++r) {
                    current = r;
                    const auto group = static_cast<MpReadGroup>(groups[r]);
                    MpFieldValue value;
                    if (reads[r].displayText) {
                        // Task ID and Task Name, whatever field holds them,
                        // in the one fixed form (a number on Number1 is
                        // "1,234,567" on every machine, not "12,34,567").
                        const FixedDisplayTexts fixedTexts(Application);
                        value.text = task.call(QStringLiteral("GetField"), {Variant(reads[r].fieldId)}).toText();
                    } else if (group == MpReadGroup::DisplayText) {
                        value.text = task.call(QStringLiteral("GetField"), {Variant(reads[r].fieldId)}).toText();
                    } else if (group != MpReadGroup::None) {
                        const Variant &property = row.array().at(1, static_cast<int>(++k));
                        value = typedValue(property, groups[r], dateTexts);
                        // The text made from such a value is replaced by the schedule's own
                        // wording. The number is set to the value as it is, so that the receiver
                        // can tell this case from a field that has no number.
                        if (holdsNoFiniteNumber(property)) {
                            value.text = fieldText(task, reads[r].fieldId);
                            value.number = property.toDouble();
                        }
                    }
                    take(i, static_cast<int>(r), std::move(value));
                }
            }
        },
        [&] {
            // Without reads the index 0 would already be out of range, so the line then has an
            // empty field name.
            const QString fieldName = current < reads.size() ? reads[current].fieldName : QString();
            return QStringList{formatText(uiText(MsProjectText::CannotExtractFieldValuesText), m_facade.FileLabel),
                               QString(),
                               formatText(uiText(MsProjectText::TaskFieldText), fieldName),
                               QString(),
                               formatText(QStringLiteral("%s: %s"), m_facade.FileLabel, m_facade.FilePath),
                               QString()};
        });
}

void TvoMP_Adapter::ExtractTaskFldValues(const QString &fieldName, int valueListSlot, int fieldId)
{
    // The group depends on the version and the field, not on the task, so it is worked out once
    // for the whole pass. The pass shows no progress line.
    const int group = typedGroupOf(fieldId);
    readEveryTask(fieldName, valueListSlot, false,
                  [this, fieldId, group](AutomationObject &task) { return typedRead(task, fieldId, group); });
}

// ---- closing ----------------------------------------------------------------

void TvoMP_Adapter::CloseProject()
{
    runFrame(
        [&] {
            // The references are dropped only after the call has succeeded, so a failed close
            // leaves them in place. Application stays, and another schedule can be opened with it.
            held(Application, "Microsoft Project").callById(Dispid::fileClose, {Variant::plainInteger(0), Variant(true)});
            Tasks.reset();
            Project.reset();
        },
        [&] { return fileLines(MsProjectText::CannotCloseFileText); });
}

// Tells CloseMP whether to try again: each answer but Cancel counts as a retry.
bool TvoMP_Adapter::showBusyDialog()
{
    const QString version = m_versionName;
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines.clear();
    dialog.MessageLines << formatText(uiText(MsProjectText::BusyText), version, productName()) << QString()
                        << formatText(uiText(MsProjectText::BusyCannotCloseText), version) << QString()
                        << formatText(uiText(MsProjectText::MayNotBeActivatedText), version) << QString()
                        << uiText(MsProjectText::CloseActivationDialogueText) << QString()
                        << uiText(MsProjectText::CloseAllInstancesText) << QString()
                        << formatText(uiText(MsProjectText::ClickRetryText), version);
    dialog.SetupStdDlg_MR(sdkQuestion, QStringLiteral("MP002"), uiText(MsProjectText::RetryCloseHintText),
                          uiText(CoreText::RetryButtonText), ModalResult::Retry, 44,
                          uiText(MsProjectText::CancelCloseHintText) + QLatin1Char('\n')
                              + uiText(MsProjectText::UseTaskManagerHintText),
                          uiText(CoreText::CancelButtonText), ModalResult::Cancel, 10);
    return dialog.ShowModal() != ModalResult::Cancel;
}

// Tells the user how to close the program by hand. There is only one button, so the answer is not
// looked at, and CloseMP reports the failure afterwards.
void TvoMP_Adapter::showGiveUpDialog()
{
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines.clear();
    dialog.MessageLines << formatText(uiText(MsProjectText::ManualCloseCannotCloseText), m_versionName) << QString()
                        << uiText(MsProjectText::ManualCloseAllInstancesText) << QString()
                        << uiText(MsProjectText::ManualCloseTaskManagerText) << QString()
                        << uiText(MsProjectText::ManualCloseEndProcessesText);
    dialog.SetupStdDlg_R(sdkWarning, QStringLiteral("MP003"), uiText(MsProjectText::CannotCloseCloseHintText),
                         uiText(CoreText::CloseButtonText), ModalResult::Close, 12);
    dialog.ShowModal();
}

// Works also when nothing, or only part, is open; no Cancel test, since it
// runs after a Cancel too.
void TvoMP_Adapter::CloseMP()
{
    userInterface().processEvents();
    // Each round is one attempt to quit. It ends by the break after success or by an exception;
    // only a busy server together with the user's wish to retry leads to another round.
    for (;;) {
        try {
            // If this call fails, none of the three references has been dropped yet, so the next
            // round can call the same application again.
            if (Application)
                Application->callById(Dispid::quit, {Variant::plainInteger(0)});
            Tasks.reset();
            Project.reset();
            Application.reset();
            break;
        } catch (const std::exception &failure) {
            UF_Progress().setCancelled(false);
            // Only the busy error is worth a retry. Another failure gets its error lines and is
            // passed on without a question to the user.
            if (mpUpperCase(failureMessage(failure)) != busyMessage) {
                m_facade.ErrorList = {formatText(uiText(MsProjectText::CannotCloseProjectText), m_versionName),
                                      QString()};
                throw;
            }
            if (showBusyDialog())
                continue;
            showGiveUpDialog();
            const QString version = m_versionName;
            m_facade.ErrorList = {formatText(uiText(MsProjectText::BusyErrorText), version, productName()), QString(),
                                  formatText(uiText(MsProjectText::BusyCannotCloseErrorText), version),     QString(),
                                  formatText(uiText(MsProjectText::ActivateProjectErrorText), version),     QString()};
            // Still inside the handler, so this passes on the server's original error. The
            // references are kept and go when the adapter is destroyed or OpenMP starts anew.
            throw;
        }
    }
    userInterface().processEvents();
}
