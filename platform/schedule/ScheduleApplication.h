#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/schedule/ScheduleDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

template <class Object>
class MemberTable;
struct MemberCall;

// One call on the schedule server's application object, as its journal
// keeps it.  Each argument is its kind and value ("String \"/a.xml\"",
// "Boolean True", "Integer 0", "plain Integer 0", "missing", "Null"); a
// password shows only whether it was empty ("String \"\"" or "String ***").
struct ScheduleCall {
    int dispatchId = -1; // -1: called by name
    QString member;      // the member's name ("FileOpenEx")
    QStringList arguments;
};

// The schedule server: our stand-in for Microsoft Project.  Its application
// object is made by the automation core's server registry under the ProgID
// "MSProject.Application"; started hidden, it opens schedules saved as
// Microsoft Project XML read-only and answers what the adapters ask of
// Microsoft Project:
//
//   Application  Visible, DisplayAlerts, FileOpenEx (2007 to 2021) or FileOpen
//                (2000 to 2003), in the shape of the installed version (see
//                setInstalledVersion): 0 Name, 9 FormatID, 12 Password read,
//                ActiveProject, FileClose(Save, NoAuto), Quit(SaveChanges),
//                ViewApply(Name, ...), TableApply(Name), FilterApply(Name, ...),
//                SelectBeginning, SelectAll, ActiveSelection,
//                SelectTaskField(Row, Column, ...), SelectCellRight(Count, ...),
//                ActiveCell, FieldConstantToFieldName(FieldID)
//   Project      Name, TaskTableList, Tasks
//   List         Count, Item(Index)            (the task-table list, a field list)
//   Tasks        Count, Item(Index): a Task, or no object for a blank row
//   Task         GetField(FieldID): the display text; FieldValue(FieldID): the
//                value the task's own property for that field gives;
//                FieldValues(FieldIDs): the values of a row of fields at once
//                (a one-row array in, the row of their FieldValues out)
//   Selection    FieldIDList: the list of the selected columns after the ID column
//   Cell         FieldName, FieldID
//
// Members are reached by name or by their dispatch ids (Visible 5006,
// DisplayAlerts 5157, FileOpenEx 2273, FileOpen 102, ActiveProject 5002,
// ViewApply 302, TableApply 402, SelectBeginning 2022, FilterApply 502,
// SelectAll 216, ActiveSelection 5032, SelectTaskField 2062, SelectCellRight
// 2048, ActiveCell 5033, FieldConstantToFieldName 5039, FileClose 103, Quit
// 5008; on the project Tasks 1 and TaskTableList 35).
//
// The views, tables and filters are Microsoft Project's defaults, since the
// XML carries none.  An error's text never repeats a call's arguments (a file
// open's arguments hold a password).  What it cannot do: read binary .mpp
// files (a clear error says to save as XML), save, edit, recalculate the
// schedule, or show a window.
class ScheduleApplication : public AutomationObject {
public:
    static constexpr const char *ProgId = "MSProject.Application";
    static constexpr const char *ClassId = "{36D27C48-A1E8-11D3-BA55-00C04F72F325}";

    ScheduleApplication();

    // Registers the server with the automation core (once; later calls do nothing).
    static void registerServer();

    // The Microsoft Project version (its year, 2000 to 2021) that the
    // servers started from now on play, as the machine's installation says:
    // each accepts only that version's file-open call, the member, the
    // number of arguments and the kind of each.  2021 until set.
    static void setInstalledVersion(int year);
    static int installedVersion();
    int version() const { return m_version; }

    // The journal of the calls on application objects, kept while started;
    // tests read it.
    static void startJournal();
    static void stopJournal();
    static QList<ScheduleCall> journal();
    static void clearJournal();

    // Tests: another Microsoft Project, started by the user, registered as
    // running (RunningObjectTable::revokeServer or clear ends it).
    static std::shared_ptr<ScheduleApplication> startOtherInstance();
    // Tests: the next `times` quits answer that Microsoft Project is busy
    // (the automation error 800AC472 without a description).
    void answerQuitBusy(int times) { m_busyQuits = times; }

    // While set, a task's GetField gives its display text in one fixed form
    // instead of the regional settings' (see ScheduleTask::fixedTextLocale),
    // the same on every machine: the form of the texts the program compares
    // (a filter's, and the values offered for one).
    void setFixedTexts(bool fixed) { *m_fixedTexts = fixed; }
    bool fixedTexts() const { return *m_fixedTexts; }

    bool isVisible() const { return m_visible; }
    bool hasQuit() const { return m_quit; }
    bool hasProject() const { return m_document != nullptr; }
    QString currentView() const { return m_view; }
    QString currentTable() const { return m_table; }
    QString currentFilter() const { return m_filter; }

protected:
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override;
    QList<int> secretArguments(const QString &member) const override;
    QString memberOfDispatchId(int dispatchId) const override;

private:
    void record(const QString &member, const VariantList &arguments, const Variant *value) const;
    void checkFileOpenShape(const QString &member, const VariantList &arguments) const;
    void quit();
    void requireRunning() const;
    void requireProject() const;
    void openFile(const VariantList &arguments);
    int tableColumnCount() const;
    QString activeCellField() const;

    // The members, by name (see the table in the source).
    static const MemberTable<ScheduleApplication> &members();
    Variant visible(const MemberCall &call);
    Variant displayAlerts(const MemberCall &call);
    Variant fileOpen(const MemberCall &call); // FileOpenEx and FileOpen
    Variant activeProject(const MemberCall &call);
    Variant fileClose(const MemberCall &call);
    Variant quitMember(const MemberCall &call);
    Variant viewApply(const MemberCall &call);
    Variant tableApply(const MemberCall &call);
    Variant filterApply(const MemberCall &call);
    Variant selectBeginning(const MemberCall &call);
    Variant selectAll(const MemberCall &call);
    Variant activeSelection(const MemberCall &call);
    Variant selectTaskField(const MemberCall &call);
    Variant selectCellRight(const MemberCall &call);
    Variant activeCell(const MemberCall &call);
    Variant fieldConstantToFieldName(const MemberCall &call);

    bool m_visible = true;
    bool m_displayAlerts = true;
    bool m_quit = false;
    int m_version = 2021;
    int m_busyQuits = 0;
    std::shared_ptr<const ScheduleDocument> m_document;
    QString m_view;
    QString m_table;
    QString m_filter;
    int m_activeColumn = 0;
    bool m_allSelected = false;
    // Shared with the project, task list and task objects handed out.
    std::shared_ptr<bool> m_fixedTexts = std::make_shared<bool>(false);
};
