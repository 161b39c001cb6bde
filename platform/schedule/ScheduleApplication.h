#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/schedule/ScheduleDocument.h"

#include <QString>

#include <memory>

// The schedule server: our stand-in for Microsoft Project.  Its application
// object is made by the automation core's server registry under the ProgID
// "MSProject.Application"; started hidden, it opens schedules saved as
// Microsoft Project XML read-only and answers, by member name, what the
// adapters ask of Microsoft Project:
//
//   Application  Visible, DisplayAlerts, FileOpenEx(17 arguments: 0 Name,
//                1 ReadOnly, 9 FormatID, 12 Password, the rest ignored;
//                FileOpen of the older versions: the same, 15 or 16 arguments),
//                ActiveProject, FileClose(Save, NoAuto), Quit(SaveChanges),
//                ViewApply(Name, ...), TableApply(Name), FilterApply(Name, ...),
//                SelectBeginning, SelectAll, ActiveSelection,
//                SelectTaskField(Row, Column, ...), SelectCellRight(Count, ...),
//                ActiveCell, FieldConstantToFieldName(FieldID)
//   Project      Name, TaskTableList, Tasks
//   List         Count, Item(Index)            (the task-table list, a field list)
//   Tasks        Count, Item(Index): a Task, or no object for a blank row
//   Task         GetField(FieldID): the display text; FieldValue(FieldID): the
//                value the task's own property for that field gives
//   Selection    FieldIDList: the list of the selected columns after the ID column
//   Cell         FieldName, FieldID
//
// The views, tables and filters are Microsoft Project's defaults, since the
// XML carries none.  What it cannot do: read binary .mpp files (a clear
// error says to save as XML), save, edit, recalculate the schedule, or show
// a window.
class ScheduleApplication : public AutomationObject {
public:
    static constexpr const char *ProgId = "MSProject.Application";
    static constexpr const char *ClassId = "{36D27C48-A1E8-11D3-BA55-00C04F72F325}";

    ScheduleApplication();

    // Registers the server with the automation core (once; later calls do nothing).
    static void registerServer();

    bool isVisible() const { return m_visible; }
    bool hasQuit() const { return m_quit; }
    bool hasProject() const { return m_document != nullptr; }
    QString currentView() const { return m_view; }
    QString currentTable() const { return m_table; }
    QString currentFilter() const { return m_filter; }

protected:
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override;
    QList<int> secretArguments(const QString &member) const override;

private:
    void requireRunning() const;
    void requireProject() const;
    void openFile(const VariantList &arguments);
    int tableColumnCount() const;
    QString activeCellField() const;

    bool m_visible = true;
    bool m_displayAlerts = true;
    bool m_quit = false;
    std::shared_ptr<const ScheduleDocument> m_document;
    QString m_view;
    QString m_table;
    QString m_filter;
    int m_activeColumn = 0;
    bool m_allSelected = false;
};
