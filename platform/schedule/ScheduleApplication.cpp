#include "platform/schedule/ScheduleApplication.h"

#include "platform/schedule/MspdiReader.h"
#include "platform/schedule/ScheduleError.h"
#include "platform/schedule/ScheduleFieldCatalogue.h"
#include "platform/schedule/ScheduleTables.h"

#include <QFileInfo>

namespace {
QString activeTableName(const QString &table)
{
    return table.isEmpty() ? QStringLiteral("Entry") : table;
}
} // namespace

ScheduleProject::ScheduleProject(std::shared_ptr<const ScheduleDocument> document) : m_document(std::move(document)) {}

QString ScheduleProject::Name() const
{
    return QFileInfo(m_document->filePath).fileName();
}

QStringList ScheduleProject::TaskTableList() const
{
    QStringList names;
    for (const auto &table : ScheduleTables::defaultTaskTables())
        names.append(table.name);
    return names;
}

std::shared_ptr<ScheduleTasks> ScheduleProject::Tasks() const
{
    return std::make_shared<ScheduleTasks>(m_document);
}

int ScheduleTasks::Count() const
{
    return static_cast<int>(m_document->tasks.size());
}

std::optional<ScheduleTask> ScheduleTasks::Item(int position) const
{
    if (position < 1 || position > Count())
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("The task index %1 is out of range.").arg(position));
    const ScheduleFaults &faults = ScheduleApplication::faults();
    if (faults.failTaskReadAt == position)
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("The task cannot be read."));
    if (m_document->tasks[static_cast<size_t>(position - 1)].isBlank)
        return std::nullopt;
    return ScheduleTask(*m_document, position);
}

ScheduleFaults &ScheduleApplication::faults()
{
    static ScheduleFaults instance;
    return instance;
}

std::shared_ptr<ScheduleApplication> ScheduleApplication::create()
{
    if (!faults().failCreate.isEmpty())
        throw ScheduleError(ScheduleError::MethodFailed, faults().failCreate);
    return std::make_shared<ScheduleApplication>();
}

void ScheduleApplication::requireRunning() const
{
    if (m_quit)
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("The schedule server has been quit."));
}

void ScheduleApplication::requireProject() const
{
    requireRunning();
    if (!m_project)
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("No schedule is open."));
}

bool ScheduleApplication::FileOpenEx(const ScheduleFileOpen &arguments)
{
    requireRunning();
    if (!faults().failOpen.isEmpty())
        throw ScheduleError(ScheduleError::FileOpenFailed, faults().failOpen);
    // Microsoft Project XML has no open password: a password given for it
    // is not needed and the file opens as it is.
    Result<ScheduleDocument> document = MspdiReader::read(arguments.name);
    if (!document.ok())
        throw ScheduleError(ScheduleError::FileOpenFailed, document.error());
    m_project = std::make_shared<ScheduleProject>(std::make_shared<const ScheduleDocument>(std::move(document).value()));
    m_view = QStringLiteral("Gantt Chart");
    m_table = QStringLiteral("Entry");
    m_filter = QStringLiteral("All Tasks");
    m_activeColumn = 0;
    return true;
}

std::shared_ptr<ScheduleProject> ScheduleApplication::ActiveProject() const
{
    requireProject();
    return m_project;
}

bool ScheduleApplication::FileClose(int /*save*/, bool /*noAuto*/)
{
    ++faults().closeCalls;
    requireProject();
    if (!faults().failClose.isEmpty())
        throw ScheduleError(ScheduleError::MethodFailed, faults().failClose);
    m_project.reset();
    return true;
}

void ScheduleApplication::Quit(int /*saveChanges*/)
{
    ScheduleFaults &f = faults();
    ++f.quitCalls;
    if (f.busyQuits > 0) {
        --f.busyQuits;
        throw ScheduleError::busy();
    }
    if (!f.failQuit.isEmpty())
        throw ScheduleError(ScheduleError::MethodFailed, f.failQuit);
    m_project.reset();
    m_quit = true;
}

bool ScheduleApplication::ViewApply(const QString &name, bool, bool)
{
    requireProject();
    if (!ScheduleTables::isView(name))
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("There is no view named \"%1\".").arg(name));
    m_view = name;
    return true;
}

bool ScheduleApplication::TableApply(const QString &name)
{
    requireProject();
    if (!ScheduleTables::findTaskTable(name))
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("There is no table named \"%1\".").arg(name));
    m_table = ScheduleTables::findTaskTable(name)->name;
    m_activeColumn = 0;
    m_allSelected = false;
    return true;
}

bool ScheduleApplication::FilterApply(const QString &name, bool, const QString &, const QString &)
{
    requireProject();
    if (!ScheduleTables::isFilter(name))
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("There is no filter named \"%1\".").arg(name));
    m_filter = name;
    return true;
}

bool ScheduleApplication::SelectBeginning()
{
    requireProject();
    m_activeColumn = 1;
    m_allSelected = false;
    return true;
}

bool ScheduleApplication::SelectAll()
{
    requireProject();
    m_allSelected = true;
    return true;
}

int ScheduleApplication::SelectionFieldCount() const
{
    requireProject();
    if (!m_allSelected)
        return 0;
    const auto *table = ScheduleTables::findTaskTable(activeTableName(m_table));
    return table ? static_cast<int>(table->columns.size()) - 1 : 0;
}

bool ScheduleApplication::SelectTaskField(int row, int column)
{
    requireProject();
    const auto *table = ScheduleTables::findTaskTable(activeTableName(m_table));
    if (row < 1 || !table || column < 1 || column > table->columns.size())
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("The cell cannot be selected."));
    m_activeColumn = column;
    return true;
}

bool ScheduleApplication::SelectCellRight(int count)
{
    requireProject();
    const auto *table = ScheduleTables::findTaskTable(activeTableName(m_table));
    if (!table || m_activeColumn + count > table->columns.size())
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("The active cell cannot move right."));
    m_activeColumn += count;
    return true;
}

QString ScheduleApplication::ActiveCellFieldName() const
{
    requireProject();
    const auto *table = ScheduleTables::findTaskTable(activeTableName(m_table));
    if (!table || m_activeColumn < 1 || m_activeColumn > table->columns.size())
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("There is no active cell."));
    return table->columns[m_activeColumn - 1];
}

int ScheduleApplication::ActiveCellFieldID() const
{
    const QString name = ActiveCellFieldName();
    const auto *field = ScheduleFieldCatalogue::instance().byName(name);
    // A column whose field is no task field of the catalogue (such as the
    // resource names) has a constant outside the task-field range.
    return field ? field->id : 0;
}

QString ScheduleApplication::FieldDescription(int fieldId) const
{
    requireRunning();
    const auto *field = ScheduleFieldCatalogue::instance().byId(fieldId);
    if (!field)
        throw ScheduleError(ScheduleError::MethodFailed, QStringLiteral("The argument value is not valid (field %1).").arg(fieldId));
    return field->name;
}
