#include "platform/schedule/ScheduleApplication.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/ServerRegistry.h"
#include "platform/schedule/MspdiReader.h"
#include "platform/schedule/ScheduleFieldCatalogue.h"
#include "platform/schedule/ScheduleTables.h"
#include "platform/schedule/ScheduleTask.h"

#include <QFileInfo>

namespace {

[[noreturn]] void fail(const QString &description)
{
    throw AutomationError(AutomationCode::Exception, description);
}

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
    Variant invoke(CallKind, const QString &member, const VariantList &arguments, const Variant *) override
    {
        if (member == QLatin1String("count"))
            return Variant(static_cast<int>(m_items.size()));
        if (member == QLatin1String("item")) {
            const int index = indexArgument(arguments);
            if (index < 1 || index > m_items.size())
                throw AutomationError(AutomationCode::BadIndex);
            return Variant(m_items[index - 1]);
        }
        memberNotFound(member);
    }

private:
    QStringList m_items;
};

class ScheduleTaskObject : public AutomationObject {
public:
    ScheduleTaskObject(std::shared_ptr<const ScheduleDocument> document, int position)
        : AutomationObject(QStringLiteral("Task")), m_document(std::move(document)), m_task(*m_document, position)
    {
    }

protected:
    Variant invoke(CallKind, const QString &member, const VariantList &arguments, const Variant *) override
    {
        if (member == QLatin1String("getfield"))
            return Variant(m_task.GetField(indexArgument(arguments)));
        if (member == QLatin1String("fieldvalue"))
            return m_task.property(indexArgument(arguments));
        memberNotFound(member);
    }

private:
    std::shared_ptr<const ScheduleDocument> m_document;
    ScheduleTask m_task;
};

class ScheduleTasks : public AutomationObject {
public:
    explicit ScheduleTasks(std::shared_ptr<const ScheduleDocument> document)
        : AutomationObject(QStringLiteral("Tasks")), m_document(std::move(document))
    {
    }

protected:
    Variant invoke(CallKind, const QString &member, const VariantList &arguments, const Variant *) override
    {
        const int count = m_document->taskCount;
        if (member == QLatin1String("count"))
            return Variant(count);
        if (member == QLatin1String("item")) {
            const int position = indexArgument(arguments);
            if (position < 1 || position > count)
                throw AutomationError(AutomationCode::BadIndex);
            if (m_document->task(position).isBlank)
                return Variant(std::shared_ptr<AutomationObject>());
            return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleTaskObject>(m_document, position)));
        }
        memberNotFound(member);
    }

private:
    std::shared_ptr<const ScheduleDocument> m_document;
};

class ScheduleProject : public AutomationObject {
public:
    explicit ScheduleProject(std::shared_ptr<const ScheduleDocument> document)
        : AutomationObject(QStringLiteral("Project")), m_document(std::move(document))
    {
    }

protected:
    Variant invoke(CallKind, const QString &member, const VariantList &, const Variant *) override
    {
        if (member == QLatin1String("name"))
            return Variant(QFileInfo(m_document->filePath).fileName());
        if (member == QLatin1String("tasktablelist")) {
            QStringList names;
            for (const auto &table : ScheduleTables::defaultTaskTables())
                names.append(table.name);
            return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleList>(names)));
        }
        if (member == QLatin1String("tasks"))
            return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleTasks>(m_document)));
        memberNotFound(member);
    }

private:
    std::shared_ptr<const ScheduleDocument> m_document;
};

class ScheduleSelection : public AutomationObject {
public:
    explicit ScheduleSelection(int fieldCount) : AutomationObject(QStringLiteral("Selection")), m_fieldCount(fieldCount) {}

protected:
    Variant invoke(CallKind, const QString &member, const VariantList &, const Variant *) override
    {
        if (member == QLatin1String("fieldidlist"))
            return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleList>(QStringList(m_fieldCount, QString()))));
        memberNotFound(member);
    }

private:
    int m_fieldCount;
};

class ScheduleCell : public AutomationObject {
public:
    explicit ScheduleCell(QString fieldName) : AutomationObject(QStringLiteral("Cell")), m_fieldName(std::move(fieldName)) {}

protected:
    Variant invoke(CallKind, const QString &member, const VariantList &, const Variant *) override
    {
        if (member == QLatin1String("fieldname"))
            return Variant(m_fieldName);
        if (member == QLatin1String("fieldid")) {
            // A column whose field is no task field (none of the defaults) has no constant.
            const auto *field = ScheduleFieldCatalogue::instance().byName(m_fieldName);
            return Variant(field ? field->id : 0);
        }
        memberNotFound(member);
    }

private:
    QString m_fieldName;
};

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
    if (ServerRegistry::isRegistered(QString::fromLatin1(ProgId)))
        return;
    ServerRegistry::registerClass(QString::fromLatin1(ProgId), QString::fromLatin1(ClassId), [] {
        auto application = std::make_shared<ScheduleApplication>();
        // An instance started through automation stays hidden until told otherwise.
        application->m_visible = false;
        return std::shared_ptr<AutomationObject>(application);
    });
}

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
    // not needed, and the file opens as it is.  Messages never name it.
    Result<ScheduleDocument> document = MspdiReader::read(path);
    if (!document.ok())
        fail(document.error());
    m_document = std::make_shared<const ScheduleDocument>(std::move(document).value());
    m_view = QStringLiteral("Gantt Chart");
    m_table = QStringLiteral("Entry");
    m_filter = QStringLiteral("All Tasks");
    m_activeColumn = 1;
    m_allSelected = false;
}

int ScheduleApplication::tableColumnCount() const
{
    const auto *table = ScheduleTables::findTaskTable(m_table);
    return table ? static_cast<int>(table->columns.size()) : 0;
}

QString ScheduleApplication::activeCellField() const
{
    const auto *table = ScheduleTables::findTaskTable(m_table);
    if (!table || m_activeColumn < 1 || m_activeColumn > table->columns.size())
        fail(QStringLiteral("There is no active cell"));
    return table->columns[m_activeColumn - 1];
}

Variant ScheduleApplication::invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value)
{
    if (member == QLatin1String("visible")) {
        if (kind == CallKind::PropertyPut)
            m_visible = value->toBool();
        return Variant(m_visible);
    }
    if (member == QLatin1String("displayalerts")) {
        if (kind == CallKind::PropertyPut)
            m_displayAlerts = value->toBool();
        return Variant(m_displayAlerts);
    }
    // FileOpen, of the older versions, takes the same leading arguments.
    if (member == QLatin1String("fileopenex") || member == QLatin1String("fileopen")) {
        openFile(arguments);
        return Variant(true);
    }
    if (member == QLatin1String("activeproject")) {
        requireProject();
        return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleProject>(m_document)));
    }
    if (member == QLatin1String("fileclose")) {
        requireProject();
        m_document.reset();
        return Variant(true);
    }
    if (member == QLatin1String("quit")) {
        m_document.reset();
        m_quit = true;
        return Variant();
    }
    if (member == QLatin1String("viewapply")) {
        requireProject();
        const QString name = stringArgument(arguments, 0);
        if (!ScheduleTables::isView(name))
            fail(QStringLiteral("There is no view named \"%1\"").arg(name));
        m_view = name;
        return Variant(true);
    }
    if (member == QLatin1String("tableapply")) {
        requireProject();
        const auto *table = ScheduleTables::findTaskTable(stringArgument(arguments, 0));
        if (!table)
            fail(QStringLiteral("There is no table named \"%1\"").arg(stringArgument(arguments, 0)));
        m_table = table->name;
        m_activeColumn = 1;
        m_allSelected = false;
        return Variant(true);
    }
    if (member == QLatin1String("filterapply")) {
        requireProject();
        const QString name = stringArgument(arguments, 0);
        if (!ScheduleTables::isFilter(name))
            fail(QStringLiteral("There is no filter named \"%1\"").arg(name));
        m_filter = name;
        return Variant(true);
    }
    if (member == QLatin1String("selectbeginning")) {
        requireProject();
        m_activeColumn = 1;
        m_allSelected = false;
        return Variant(true);
    }
    if (member == QLatin1String("selectall")) {
        requireProject();
        m_allSelected = true;
        return Variant(true);
    }
    if (member == QLatin1String("activeselection")) {
        requireProject();
        const int fields = m_allSelected ? std::max(0, tableColumnCount() - 1) : 0;
        return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleSelection>(fields)));
    }
    if (member == QLatin1String("selecttaskfield")) {
        requireProject();
        const int row = argument(arguments, 0).toInt();
        const int column = argument(arguments, 1).toInt();
        if (row < 1 || column < 1)
            fail(QStringLiteral("The cell cannot be selected"));
        // A table of one column keeps the cell in that column.
        m_activeColumn = std::min(column, tableColumnCount());
        m_allSelected = false;
        return Variant(true);
    }
    if (member == QLatin1String("selectcellright")) {
        requireProject();
        const int count = isGiven(arguments, 0) ? argument(arguments, 0).toInt() : 1;
        if (m_activeColumn + count > tableColumnCount())
            fail(QStringLiteral("The active cell cannot move right"));
        m_activeColumn += count;
        return Variant(true);
    }
    if (member == QLatin1String("activecell")) {
        requireProject();
        return Variant(std::shared_ptr<AutomationObject>(std::make_shared<ScheduleCell>(activeCellField())));
    }
    if (member == QLatin1String("fieldconstanttofieldname")) {
        requireRunning();
        const int fieldId = indexArgument(arguments);
        const auto *field = ScheduleFieldCatalogue::instance().byId(fieldId);
        if (!field)
            throw AutomationError(AutomationCode::InvalidArgument, QStringLiteral("The argument value is not valid"));
        return Variant(field->name);
    }
    memberNotFound(member);
}
