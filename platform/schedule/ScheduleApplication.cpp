/*
 * Answers the automation calls a client makes to Microsoft Project, over a schedule that
 * MspdiReader has read from XML. A call enters ScheduleApplication::invoke, which records it while
 * the journal is on and finds the handler in a static member table. A file must be open before the
 * project, view, table, filter and selection members work, and opening one resets that state.
 * Project, Tasks and Task objects share the parsed document as const, so they outlive a close. The
 * journal and the installed year are shared by all application objects.
 */
#include "platform/schedule/ScheduleApplication.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/MemberTable.h"
#include "platform/automation/RunningObjectTable.h"
#include "platform/automation/ServerRegistry.h"
#include "platform/schedule/MspdiReader.h"
#include "platform/schedule/ScheduleFieldCatalogue.h"
#include "platform/schedule/ScheduleTables.h"
#include "platform/schedule/ScheduleTask.h"

#include <QFileInfo>

#include <vector>

namespace {

// Pairs an id with a member name. The table below is searched both ways: by id in
// memberOfDispatchId and by name in applicationMember.
struct DispatchMember {
    int dispatchId;
    const char *name;
};

// The dispatch ids of the application's members in the type library.
const DispatchMember applicationMembers[] = {
    {5006, "Visible"},        {5157, "DisplayAlerts"},    {2273, "FileOpenEx"},     {102, "FileOpen"},
    {5002, "ActiveProject"},  {302, "ViewApply"},         {402, "TableApply"},      {2022, "SelectBeginning"},
    {502, "FilterApply"},     {216, "SelectAll"},         {5032, "ActiveSelection"}, {2062, "SelectTaskField"},
    {2048, "SelectCellRight"}, {5033, "ActiveCell"},      {5039, "FieldConstantToFieldName"},
    {103, "FileClose"},       {5008, "Quit"},
};

// Compares without regard to case, so "fileopen" finds "FileOpen". The result points into the
// static table and stays valid; an unknown name gives nullptr, which the caller must check.
const DispatchMember *applicationMember(const QString &name)
{
    for (const DispatchMember &member : applicationMembers)
        if (name.compare(QLatin1String(member.name), Qt::CaseInsensitive) == 0)
            return &member;
    return nullptr;
}

// The kind of each argument of a version's file-open call.
enum class ArgumentKind { Text, Boolean, Integer, PlainInteger, Missing, Null };

// The position in kinds is the position of the argument, and the size of kinds is the exact number
// of arguments the call must have.
struct FileOpenShape {
    int dispatchId;
    const char *member;
    std::vector<ArgumentKind> kinds;
};

// Returns a reference to a function static, so it stays valid for the caller. The 2000 shape is
// copied from fileOpen without its last entry, so it must be defined after fileOpen, and a change
// to the first fifteen kinds there changes both.
const FileOpenShape &fileOpenShape(int year)
{
    using K = ArgumentKind;
    // FileOpenEx: Name, ReadOnly, Merge, TaskInformation, Table, Sheet, NoAuto,
    // UserID, DatabasePassWord, FormatID, Map, openPool, Password,
    // WriteResPassword, IgnoreReadOnlyRecommended, XMLName, DoNotLoadFromEnterprise.
    static const FileOpenShape fileOpenEx = {
        2273, "FileOpenEx",
        {K::Text, K::Boolean, K::Integer, K::Missing, K::Missing, K::Missing, K::Boolean, K::Missing, K::Missing,
         K::Text, K::Missing, K::PlainInteger, K::Text, K::Missing, K::Boolean, K::Null, K::Missing}};
    // FileOpen of 2002 and 2003: the first sixteen, every one given.
    static const FileOpenShape fileOpen = {
        102, "FileOpen",
        {K::Text, K::Boolean, K::Integer, K::Boolean, K::Text, K::Text, K::Boolean, K::Text, K::Text, K::Text,
         K::Text, K::PlainInteger, K::Text, K::Text, K::Boolean, K::Null}};
    // FileOpen of 2000 has no XMLName.
    static const FileOpenShape fileOpen2000 = {
        102, "FileOpen", std::vector<ArgumentKind>(fileOpen.kinds.begin(), fileOpen.kinds.end() - 1)};
    // For example, 2021 gives FileOpenEx with 17 arguments, 2003 gives FileOpen with 16, and 2000
    // gives FileOpen with 15.
    if (year >= 2007)
        return fileOpenEx;
    return year >= 2002 ? fileOpen : fileOpen2000;
}

// Tests the kind as it stands and converts nothing: a text "1" does not pass for an Integer, and
// an empty text does not pass for a Missing argument.
bool hasKind(const Variant &value, ArgumentKind kind)
{
    switch (kind) {
    case ArgumentKind::Text:
        return value.kind() == Variant::Kind::String;
    case ArgumentKind::Boolean:
        return value.kind() == Variant::Kind::Boolean;
    case ArgumentKind::Integer:
        // Integers come in two sorts, told apart by isPlain. A plain one is refused where Integer
        // is expected, and the other sort is refused where PlainInteger is expected.
        return value.kind() == Variant::Kind::Integer && !value.isPlain();
    case ArgumentKind::PlainInteger:
        return value.kind() == Variant::Kind::Integer && value.isPlain();
    case ArgumentKind::Missing:
        return value.isMissing();
    case ArgumentKind::Null:
        return value.isNull();
    }
    // The cases above cover the whole enumeration; this return is for a value outside it.
    return false;
}

// An argument for the journal: its kind and value, a secret one without its value.
QString journalArgument(const Variant &value, bool isSecret)
{
    switch (value.kind()) {
    case Variant::Kind::Error:
        // A missing argument is held as an Error value. Other errors leave the switch and are
        // described by the last return.
        if (value.isMissing())
            return QStringLiteral("missing");
        break;
    case Variant::Kind::Empty:
        return QStringLiteral("Empty");
    case Variant::Kind::Null:
        return QStringLiteral("Null");
    case Variant::Kind::Boolean:
        return isSecret ? QStringLiteral("Boolean ***") : QStringLiteral("Boolean ") + value.toText();
    case Variant::Kind::Integer:
        return (value.isPlain() ? QStringLiteral("plain Integer ") : QStringLiteral("Integer "))
               + (isSecret ? QStringLiteral("***") : value.toText());
    case Variant::Kind::String:
        // Whether a password was empty says nothing of it.
        return isSecret && !value.toText().isEmpty() ? QStringLiteral("String ***") : QStringLiteral("String ") + value.describe();
    // Kinds without a case of their own, arrays for instance, also go on to the last return, where
    // a secret value is masked whole.
    default:
        break;
    }
    return isSecret ? QStringLiteral("***") : value.describe();
}

// The flag and the list are independent: stopping the recording keeps the calls gathered so far.
struct Journal {
    bool recording = false;
    QList<ScheduleCall> calls;
};

// Built on first use and shared by all application objects, so calls to several instances end up
// in one list, in the order they were made.
Journal &journalState()
{
    static Journal journal;
    return journal;
}

// Returns a reference so that setInstalledVersion can assign through it. The year is 2021 until
// that is called.
int &installedYear()
{
    static int year = 2021;
    return year;
}

// Because it is marked noreturn, callers can test a pointer, call this and then use the pointer
// without an else branch, as activeCellField and tableApply do.
[[noreturn]] void fail(const QString &description)
{
    throw AutomationError(AutomationCode::Exception, description);
}

// For members that cannot work without their first argument: an absent one and one passed as
// missing are both refused with ParamNotFound. The range is not checked here; that is left to the
// caller.
int indexArgument(const VariantList &arguments)
{
    if (arguments.isEmpty() || arguments[0].isMissing())
        throw AutomationError(AutomationCode::ParamNotFound);
    return arguments[0].toInt();
}

// A read-only list: the task-table list or the fields of a selection.
class ScheduleList : public AutomationObject {
public:
    explicit ScheduleList(QStringList items) : AutomationObject(QStringLiteral("List")), m_items(std::move(items)) {}

protected:
    // The member table is static, so it is built once for the class, and the object is passed in
    // with the call. Item and _default share one handler. The other objects below follow the same
    // pattern.
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<ScheduleList> members{
            {"Count", &ScheduleList::count},
            {"Item", &ScheduleList::item},
            {"_default", &ScheduleList::item},
        };
        return members.invoke(*this, kind, member, arguments, value);
    }

    QString memberOfDispatchId(int dispatchId) const override
    {
        // An id without a name here gives an empty string.
        return dispatchId == 65525 ? QStringLiteral("Count") : QString();
    }

private:
    Variant count(const MemberCall &) { return Variant(static_cast<int>(m_items.size())); }

    Variant item(const MemberCall &call)
    {
        const int index = indexArgument(call.arguments);
        // Indexes count from 1. In a list of three, 1 to 3 are valid and 3 reads m_items[2]; 0 and
        // 4 are refused, and an empty list refuses every index.
        if (index < 1 || index > m_items.size())
            throw AutomationError(AutomationCode::BadIndex);
        return Variant(m_items[index - 1]);
    }

    QStringList m_items;
};

// One task that is not blank; ScheduleTasks::item creates it after checking the position and the
// blank flag.
class ScheduleTaskObject : public AutomationObject {
public:
    // By the time m_task is built the parameter has been moved from, so the document is reached
    // through m_document. Members are initialised in the order of their declaration, so m_document
    // must stay declared before m_task.
    ScheduleTaskObject(std::shared_ptr<const ScheduleDocument> document, int position, std::shared_ptr<const bool> fixedTexts)
        : AutomationObject(QStringLiteral("Task")), m_document(std::move(document)), m_task(*m_document, position),
          m_fixedTexts(std::move(fixedTexts))
    {
    }

protected:
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<ScheduleTaskObject> members{
            {"GetField", &ScheduleTaskObject::getField},
            {"FieldValue", &ScheduleTaskObject::fieldValue},
            {"FieldValues", &ScheduleTaskObject::fieldValues},
        };
        return members.invoke(*this, kind, member, arguments, value);
    }

private:
    Variant getField(const MemberCall &call)
    {
        const int fieldId = indexArgument(call.arguments);
        // The flag is read at each call, not when the object is made, so a change in the
        // application also reaches tasks that a client already holds.
        return Variant(*m_fixedTexts ? m_task.GetField(fieldId, ScheduleTask::fixedTextLocale()) : m_task.GetField(fieldId));
    }
    // Goes through property, as FieldValues does, not through the text that GetField gives.
    Variant fieldValue(const MemberCall &call) { return m_task.property(indexArgument(call.arguments)); }
    // Several fields in one call: a row of field constants in, the row of their values out.
    Variant fieldValues(const MemberCall &call)
    {
        if (call.arguments.isEmpty() || call.arguments[0].isMissing())
            throw AutomationError(AutomationCode::ParamNotFound);
        const Variant &ids = call.arguments[0];
        // The array must be one row of ids: 1 by 3 is accepted, 3 by 1 is a type mismatch.
        if (!ids.isArray() || ids.array().rowCount() != 1)
            throw AutomationError(AutomationCode::TypeMismatch, QStringLiteral("FieldValues takes one row of field constants"));
        const VariantArray &row = ids.array();
        VariantArray values(1, row.columnCount());
        // Array columns count from 1. The value for the id in column n goes to column n, so the
        // caller can match the two rows by position; an id given twice is looked up twice.
        for (int column = 1; column <= row.columnCount(); ++column)
            values.set(1, column, m_task.property(row.at(1, column).toInt()));
        return Variant(std::move(values));
    }

    // Shared ownership: a task held by a client keeps its document in memory after the application
    // has closed it or opened another.
    std::shared_ptr<const ScheduleDocument> m_document;
    ScheduleTask m_task;
    std::shared_ptr<const bool> m_fixedTexts; // the application's, as it is at each call
};

// The tasks by position, from 1 to taskCount, blank rows included.
class ScheduleTasks : public AutomationObject {
public:
    ScheduleTasks(std::shared_ptr<const ScheduleDocument> document, std::shared_ptr<const bool> fixedTexts)
        : AutomationObject(QStringLiteral("Tasks")), m_document(std::move(document)), m_fixedTexts(std::move(fixedTexts))
    {
    }

protected:
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<ScheduleTasks> members{
            {"Count", &ScheduleTasks::count},
            {"Item", &ScheduleTasks::item},
            {"TaskPositions", &ScheduleTasks::taskPositions},
        };
        return members.invoke(*this, kind, member, arguments, value);
    }

private:
    // Counts blank rows too, so it matches the range that Item accepts and not the number of
    // tasks. TaskPositions gives the positions that hold one.
    Variant count(const MemberCall &) { return Variant(m_document->taskCount); }

    // A blank row of the schedule is a task position with no task object.
    Variant item(const MemberCall &call)
    {
        const int position = indexArgument(call.arguments);
        if (position < 1 || position > m_document->taskCount)
            throw AutomationError(AutomationCode::BadIndex);
        // A blank row is a valid position, so it gives an empty object pointer and not BadIndex. A
        // loop from 1 to Count can run through, but must test each result.
        if (m_document->task(position).isBlank)
            return Variant(std::shared_ptr<AutomationObject>());
        // A new object is made at each call, so asking twice for one position gives two objects
        // over the same document.
        return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleTaskObject>(m_document, position, m_fixedTexts)));
    }

    // The positions that hold a task, in order, as one row: a reader walks
    // the tasks without a call for each blank row (a high last ID makes
    // hundreds of thousands of them).
    Variant taskPositions(const MemberCall &)
    {
        // The size of the array is fixed when it is made, so the tasks are counted in a first pass
        // and filled in during a second. Both passes must use the same test, or columns would be
        // left over or run out.
        int count = 0;
        for (const ScheduleTaskRecord &record : m_document->records)
            count += record.isBlank ? 0 : 1;
        VariantArray positions(1, std::max(count, 1));
        int column = 0;
        for (const ScheduleTaskRecord &record : m_document->records) {
            // The column moves on only for a task. With records at positions 1 to 4 of which 1 and
            // 3 are blank, the row is 2, 4.
            if (!record.isBlank)
                positions.set(1, ++column, Variant(record.position));
        }
        // Without any task the one-column array made above is dropped and a 0 by 0 array is
        // returned, so the caller sees no position at all.
        if (count == 0)
            return Variant(VariantArray(0, 0));
        return Variant(std::move(positions));
    }

    std::shared_ptr<const ScheduleDocument> m_document;
    std::shared_ptr<const bool> m_fixedTexts;
};

// Bound to the document that was open when ActiveProject was called; a file opened later does not
// change it.
class ScheduleProject : public AutomationObject {
public:
    ScheduleProject(std::shared_ptr<const ScheduleDocument> document, std::shared_ptr<const bool> fixedTexts)
        : AutomationObject(QStringLiteral("Project")), m_document(std::move(document)), m_fixedTexts(std::move(fixedTexts))
    {
    }

protected:
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<ScheduleProject> members{
            {"Name", &ScheduleProject::name},
            {"TaskTableList", &ScheduleProject::taskTableList},
            {"Tasks", &ScheduleProject::tasks},
        };
        return members.invoke(*this, kind, member, arguments, value);
    }

    QString memberOfDispatchId(int dispatchId) const override
    {
        if (dispatchId == 1)
            return QStringLiteral("Tasks");
        return dispatchId == 35 ? QStringLiteral("TaskTableList") : QString();
    }

private:
    // The file name with its extension, without the folder.
    Variant name(const MemberCall &) { return Variant(QFileInfo(m_document->filePath).fileName()); }

    Variant taskTableList(const MemberCall &)
    {
        QStringList names;
        for (const auto &table : ScheduleTables::taskTables())
            names.append(table.name);
        return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleList>(names)));
    }

    Variant tasks(const MemberCall &)
    {
        return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleTasks>(m_document, m_fixedTexts)));
    }

    std::shared_ptr<const ScheduleDocument> m_document;
    std::shared_ptr<const bool> m_fixedTexts;
};

// Holds a number of fields taken when ActiveSelection was called, so later selections do not
// change it.
class ScheduleSelection : public AutomationObject {
public:
    explicit ScheduleSelection(int fieldCount) : AutomationObject(QStringLiteral("Selection")), m_fieldCount(fieldCount) {}

protected:
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<ScheduleSelection> members{{"FieldIDList", &ScheduleSelection::fieldIdList}};
        return members.invoke(*this, kind, member, arguments, value);
    }

private:
    Variant fieldIdList(const MemberCall &)
    {
        // The list carries its length alone: with a field count of 5, Count is 5 and each item is
        // an empty text. The count must not be negative; activeSelection sees to that.
        return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleList>(QStringList(m_fieldCount, QString()))));
    }

    int m_fieldCount;
};

// Keeps the field name of the cell as it was when ActiveCell was called; moving the cell
// afterwards does not affect it.
class ScheduleCell : public AutomationObject {
public:
    explicit ScheduleCell(QString fieldName) : AutomationObject(QStringLiteral("Cell")), m_fieldName(std::move(fieldName)) {}

protected:
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<ScheduleCell> members{
            {"FieldName", &ScheduleCell::fieldName},
            {"FieldID", &ScheduleCell::fieldId},
        };
        return members.invoke(*this, kind, member, arguments, value);
    }

private:
    Variant fieldName(const MemberCall &) { return Variant(m_fieldName); }

    // A column whose field is no task field (none of the defaults) has no constant.
    Variant fieldId(const MemberCall &)
    {
        const auto *field = ScheduleFieldCatalogue::instance().byName(m_fieldName);
        // A name that the catalogue does not know gives 0, not an error.
        return Variant(field ? field->id : 0);
    }

    QString m_fieldName;
};

// For optional texts: an absent, missing or Null argument gives an empty string, where
// indexArgument would throw. The size is tested first, since the later tests index the list.
QString stringArgument(const VariantList &arguments, int index)
{
    return index < arguments.size() && !arguments[index].isMissing() && !arguments[index].isNull()
               ? arguments[index].toText()
               : QString();
}

} // namespace

ScheduleApplication::ScheduleApplication() : AutomationObject(QStringLiteral("Application")) {}

void ScheduleApplication::registerServer()
{
    // Makes a repeated call harmless: the class is registered once.
    if (ServerRegistry::isRegistered(QString::fromLatin1(ProgId)))
        return;
    ServerRegistry::registerClass(QString::fromLatin1(ProgId), QString::fromLatin1(ClassId), [] {
        auto application = std::make_shared<ScheduleApplication>();
        // An instance started through automation stays hidden until told otherwise.
        application->m_visible = false;
        // The year is read when an instance is created, not when the class is registered, so a
        // version set after registerServer still counts for later instances.
        application->m_version = installedYear();
        return std::shared_ptr<AutomationObject>(application);
    });
}

// Applies to instances created from now on. An existing one keeps the year that was copied into
// its m_version.
void ScheduleApplication::setInstalledVersion(int year)
{
    installedYear() = year;
}

int ScheduleApplication::installedVersion()
{
    return installedYear();
}

// Adds to the calls already recorded; for an empty journal, call clearJournal as well.
void ScheduleApplication::startJournal()
{
    journalState().recording = true;
}

void ScheduleApplication::stopJournal()
{
    journalState().recording = false;
}

// Returns the list by value, so calls recorded later do not appear in a result already taken.
QList<ScheduleCall> ScheduleApplication::journal()
{
    return journalState().calls;
}

void ScheduleApplication::clearJournal()
{
    journalState().calls.clear();
}

// Registers the new instance as a running object under the same ProgId. Unlike the factory in
// registerServer, it leaves m_visible as the constructor set it.
std::shared_ptr<ScheduleApplication> ScheduleApplication::startOtherInstance()
{
    auto other = std::make_shared<ScheduleApplication>();
    other->m_version = installedYear();
    RunningObjectTable::registerObject(QString::fromLatin1(ProgId), other);
    return other;
}

QString ScheduleApplication::memberOfDispatchId(int dispatchId) const
{
    for (const DispatchMember &member : applicationMembers)
        if (member.dispatchId == dispatchId)
            return QString::fromLatin1(member.name);
    return QString();
}

// Called by invoke before the member runs, so a call that then fails is in the journal too.
void ScheduleApplication::record(const QString &member, const VariantList &arguments, const Variant *value) const
{
    if (!journalState().recording)
        return;
    ScheduleCall call;
    call.dispatchId = callingDispatchId();
    const DispatchMember *known = applicationMember(member);
    // A known member is written with the spelling of the table, whatever case the caller used; an
    // unknown one is written as it came.
    call.member = known ? QString::fromLatin1(known->name) : member;
    const QList<int> secret = secretArguments(member);
    for (int i = 0; i < arguments.size(); ++i)
        call.arguments.append(journalArgument(arguments[i], secret.contains(i)));
    // The value of a property put is added after the arguments, so setting Visible appears as a
    // call with one argument.
    if (value)
        call.arguments.append(journalArgument(*value, false));
    journalState().calls.append(call);
}

// Each version opens files with its own call: the member, the number of
// arguments and the kind of each are those of its type library.  Another
// shape is refused as that version would refuse it; the error names no
// argument's value.
void ScheduleApplication::checkFileOpenShape(const QString &member, const VariantList &arguments) const
{
    const FileOpenShape &shape = fileOpenShape(m_version);
    if (member.compare(QLatin1String(shape.member), Qt::CaseInsensitive) != 0)
        throw AutomationError(AutomationCode::MemberNotFound,
                              QStringLiteral("Microsoft Project %1 opens files with %2").arg(m_version).arg(QLatin1String(shape.member)));
    const auto expected = static_cast<qsizetype>(shape.kinds.size());
    // The count must be settled before the loop below, which indexes the arguments up to the
    // expected number.
    if (arguments.size() != expected)
        throw AutomationError(AutomationCode::BadParamCount,
                              QStringLiteral("%1 of Microsoft Project %2 takes %3 arguments")
                                  .arg(QLatin1String(shape.member)).arg(m_version).arg(expected));
    // Stops at the first argument of the wrong kind. The message counts from 1, so index 0 is
    // reported as argument 1.
    for (qsizetype i = 0; i < expected; ++i)
        if (!hasKind(arguments[i], shape.kinds[static_cast<size_t>(i)]))
            throw AutomationError(AutomationCode::TypeMismatch,
                                  QStringLiteral("Argument %1 of %2 has the wrong type").arg(i + 1).arg(QLatin1String(shape.member)));
}

// m_busyQuits is the number of attempts still to be refused. With 2, the first two calls throw
// SheetBusy and change nothing else, and the third one quits. A further quit after that raises no
// error.
void ScheduleApplication::quit()
{
    if (m_busyQuits > 0) {
        --m_busyQuits;
        // Busy: the code alone, as Microsoft Project gives it.
        throw AutomationError(AutomationCode::SheetBusy);
    }
    m_document.reset();
    m_quit = true;
}

// Positions count from 0 in the order listed in fileOpenShape, so 8, 12 and 13 are the ninth,
// thirteenth and fourteenth arguments.
QList<int> ScheduleApplication::secretArguments(const QString &member) const
{
    // FileOpenEx: DatabasePassWord, Password, WriteResPassword.
    if (member == QLatin1String("fileopenex") || member == QLatin1String("fileopen"))
        return {8, 12, 13};
    return {};
}

void ScheduleApplication::requireRunning() const
{
    if (m_quit)
        fail(QStringLiteral("The schedule server has been quit"));
}

// Tests for a quit server first. Quitting also drops the document, so the other order would report
// a missing schedule instead.
void ScheduleApplication::requireProject() const
{
    requireRunning();
    if (!m_document)
        fail(QStringLiteral("No schedule is open"));
}

void ScheduleApplication::openFile(const VariantList &arguments)
{
    requireRunning();
    const QString path = stringArgument(arguments, 0);
    // Microsoft Project XML has no open password: a password given with it is
    // not needed, and the file opens as it is.  The error says what is wrong
    // with the file without repeating the path: the caller names the file.
    Result<ScheduleDocument> document = MspdiReader::read(path, MspdiReader::MessageNaming::WithoutName);
    // Fails before any member is changed, so after a file that cannot be read the earlier schedule
    // stays open with its view, table and selection.
    if (!document.ok())
        fail(document.error());
    // Replaces the pointer and leaves the old document untouched; objects given out earlier go on
    // reading the old one.
    m_document = std::make_shared<const ScheduleDocument>(std::move(document).value());
    m_view = QStringLiteral("Gantt Chart");
    m_table = QStringLiteral("Entry");
    m_filter = QStringLiteral("All Tasks");
    m_activeColumn = 1;
    m_allSelected = false;
}

// Gives 0 when the table is not found, so callers need no test of their own.
int ScheduleApplication::tableColumnCount() const
{
    const auto *table = ScheduleTables::findTaskTable(m_table);
    return table ? static_cast<int>(table->columns.size()) : 0;
}

QString ScheduleApplication::activeCellField() const
{
    const auto *table = ScheduleTables::findTaskTable(m_table);
    // Guards the index below: column 1 reads columns[0], and a column of 0 or one past the end
    // fails here.
    if (!table || m_activeColumn < 1 || m_activeColumn > table->columns.size())
        fail(QStringLiteral("There is no active cell"));
    return table->columns[m_activeColumn - 1];
}

// One table serves all instances. A member added here also needs an entry in applicationMembers if
// it is to be found by its dispatch id.
const MemberTable<ScheduleApplication> &ScheduleApplication::members()
{
    static const MemberTable<ScheduleApplication> table{
        {"Visible", &ScheduleApplication::visible},
        {"DisplayAlerts", &ScheduleApplication::displayAlerts},
        {"FileOpenEx", &ScheduleApplication::fileOpen},
        {"FileOpen", &ScheduleApplication::fileOpen},
        {"ActiveProject", &ScheduleApplication::activeProject},
        {"FileClose", &ScheduleApplication::fileClose},
        {"Quit", &ScheduleApplication::quitMember},
        {"ViewApply", &ScheduleApplication::viewApply},
        {"TableApply", &ScheduleApplication::tableApply},
        {"FilterApply", &ScheduleApplication::filterApply},
        {"SelectBeginning", &ScheduleApplication::selectBeginning},
        {"SelectAll", &ScheduleApplication::selectAll},
        {"ActiveSelection", &ScheduleApplication::activeSelection},
        {"SelectTaskField", &ScheduleApplication::selectTaskField},
        {"SelectCellRight", &ScheduleApplication::selectCellRight},
        {"ActiveCell", &ScheduleApplication::activeCell},
        {"FieldConstantToFieldName", &ScheduleApplication::fieldConstantToFieldName},
    };
    return table;
}

Variant ScheduleApplication::invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value)
{
    // Every call is journalled, an unknown member too.
    record(member, arguments, value);
    return members().invoke(*this, kind, member, arguments, value);
}

// Serves both reading and setting; call.value is used for a put alone. There is no running check,
// so it also answers after a quit.
Variant ScheduleApplication::visible(const MemberCall &call)
{
    if (call.isPut())
        m_visible = call.value->toBool();
    return Variant(m_visible);
}

Variant ScheduleApplication::displayAlerts(const MemberCall &call)
{
    if (call.isPut())
        m_displayAlerts = call.value->toBool();
    return Variant(m_displayAlerts);
}

// FileOpenEx and FileOpen: the version in play accepts only its own (checkFileOpenShape).
Variant ScheduleApplication::fileOpen(const MemberCall &call)
{
    // Comes before the shape check, so a server that has quit says so whatever the arguments are.
    requireRunning();
    checkFileOpenShape(call.member, call.arguments);
    openFile(call.arguments);
    return Variant(true);
}

Variant ScheduleApplication::activeProject(const MemberCall &)
{
    requireProject();
    // A new object for each call, over the document that is open now. The fixed-text flag is
    // shared by pointer, not copied, and goes on to the tasks.
    return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleProject>(m_document, m_fixedTexts)));
}

// Needs an open schedule, so closing twice fails the second time. View, table, filter and column
// are left as they are; the next open resets them.
Variant ScheduleApplication::fileClose(const MemberCall &)
{
    requireProject();
    m_document.reset();
    return Variant(true);
}

Variant ScheduleApplication::quitMember(const MemberCall &)
{
    quit();
    return Variant();
}

Variant ScheduleApplication::viewApply(const MemberCall &call)
{
    requireProject();
    const QString name = stringArgument(call.arguments, 0);
    // Tested before m_view is assigned, so a refused name leaves the current view in place.
    if (!ScheduleTables::isView(name))
        fail(QStringLiteral("There is no view of that name"));
    m_view = name;
    return Variant(true);
}

Variant ScheduleApplication::tableApply(const MemberCall &call)
{
    requireProject();
    const auto *table = ScheduleTables::findTaskTable(stringArgument(call.arguments, 0));
    if (!table)
        fail(QStringLiteral("There is no table of that name"));
    // Stores the name from the found table, not the caller's text, because tableColumnCount and
    // activeCellField look the table up again by m_table.
    m_table = table->name;
    // The old column may not exist in the new table, so the active cell goes back to the first
    // one.
    m_activeColumn = 1;
    m_allSelected = false;
    return Variant(true);
}

// Checks and remembers the name. Tasks is built from the whole document, so its count and items do
// not change with the filter.
Variant ScheduleApplication::filterApply(const MemberCall &call)
{
    requireProject();
    const QString name = stringArgument(call.arguments, 0);
    if (!ScheduleTables::isFilter(name))
        fail(QStringLiteral("There is no filter of that name"));
    m_filter = name;
    return Variant(true);
}

Variant ScheduleApplication::selectBeginning(const MemberCall &)
{
    requireProject();
    m_activeColumn = 1;
    m_allSelected = false;
    return Variant(true);
}

Variant ScheduleApplication::selectAll(const MemberCall &)
{
    requireProject();
    m_allSelected = true;
    return Variant(true);
}

Variant ScheduleApplication::activeSelection(const MemberCall &)
{
    requireProject();
    // With everything selected, the number is one less than the columns of the table: six columns
    // give 5. The lower limit of 0 covers a column count of 0, which would give -1. Without
    // SelectAll the number is 0.
    const int fields = m_allSelected ? std::max(0, tableColumnCount() - 1) : 0;
    return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleSelection>(fields)));
}

// The row must be at least 1 but is not kept, since the active cell is tracked by its column
// alone. In a table of six columns, column 9 selects column 6.
Variant ScheduleApplication::selectTaskField(const MemberCall &call)
{
    requireProject();
    const int row = argument(call.arguments, 0).toInt();
    const int column = argument(call.arguments, 1).toInt();
    if (row < 1 || column < 1)
        fail(QStringLiteral("The cell cannot be selected"));
    // A table of one column keeps the cell in that column.
    m_activeColumn = std::min(column, tableColumnCount());
    m_allSelected = false;
    return Variant(true);
}

Variant ScheduleApplication::selectCellRight(const MemberCall &call)
{
    requireProject();
    const int count = isGiven(call.arguments, 0) ? argument(call.arguments, 0).toInt() : 1;
    // Refused before the column changes. With six columns and the cell in column 5, a count of 1
    // moves it to 6, while a count of 2 fails and leaves it in 5.
    if (m_activeColumn + count > tableColumnCount())
        fail(QStringLiteral("The active cell cannot move right"));
    m_activeColumn += count;
    return Variant(true);
}

Variant ScheduleApplication::activeCell(const MemberCall &)
{
    requireProject();
    return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleCell>(activeCellField())));
}

// Works without an open schedule, since the names come from the field catalogue. An unknown id is
// an InvalidArgument error, not the general Exception that fail raises.
Variant ScheduleApplication::fieldConstantToFieldName(const MemberCall &call)
{
    requireRunning();
    const int fieldId = indexArgument(call.arguments);
    const auto *field = ScheduleFieldCatalogue::instance().byId(fieldId);
    if (!field)
        throw AutomationError(AutomationCode::InvalidArgument, QStringLiteral("The argument value is not valid"));
    return Variant(field->name);
}
