#pragma once

#include "platform/schedule/ScheduleDocument.h"
#include "platform/schedule/ScheduleTask.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ScheduleTasks;

// The open schedule: Microsoft Project's project document.
class ScheduleProject {
public:
    explicit ScheduleProject(std::shared_ptr<const ScheduleDocument> document);
    QString Name() const;
    // The names of the project's task tables (Microsoft Project's defaults).
    QStringList TaskTableList() const;
    std::shared_ptr<ScheduleTasks> Tasks() const;
    const ScheduleDocument &document() const { return *m_document; }

private:
    std::shared_ptr<const ScheduleDocument> m_document;
};

// The task collection: positions 1 to Count, a blank row giving no task.
class ScheduleTasks {
public:
    explicit ScheduleTasks(std::shared_ptr<const ScheduleDocument> document) : m_document(std::move(document)) {}
    int Count() const;
    // nullopt for a blank row; ScheduleError for a position outside 1..Count.
    std::optional<ScheduleTask> Item(int position) const;

private:
    std::shared_ptr<const ScheduleDocument> m_document;
};

// Arguments of the file-open call that the adapters use (the others are
// always missing or fixed).
struct ScheduleFileOpen {
    QString name;
    bool readOnly = true;
    QString formatId = QStringLiteral("MSProject.mpp");
    QString password;
};

// What the server's application object does on the next calls; tests set it
// to see how the program copes with a busy or failing Microsoft Project.
struct ScheduleFaults {
    int busyQuits = 0;              // the next n quits answer busy
    QString failQuit;               // a quit fails with this message
    QString failCreate;             // starting the application fails
    QString failOpen;               // opening a file fails
    QString failClose;              // closing the file fails
    int failTaskReadAt = 0;         // reading a field of the task at this position fails
    int quitCalls = 0;              // how many quits were asked for
    int closeCalls = 0;
};

// The schedule server's application object, in place of Microsoft Project:
// started hidden, it opens schedules saved as Microsoft Project XML read-only
// and answers what the adapters ask of Microsoft Project.
class ScheduleApplication {
public:
    static constexpr const char *ProgId = "MSProject.Application";
    static constexpr const char *ClassId = "{36D27C48-A1E8-11D3-BA55-00C04F72F325}";

    // Starts a new instance (ScheduleError when the injected fault says so).
    static std::shared_ptr<ScheduleApplication> create();
    static ScheduleFaults &faults();

    bool Visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool DisplayAlerts() const { return m_displayAlerts; }
    void setDisplayAlerts(bool on) { m_displayAlerts = on; }

    // Opens a schedule read-only; ScheduleError with a message for the user
    // (never naming the password) when it cannot.
    bool FileOpenEx(const ScheduleFileOpen &arguments);
    std::shared_ptr<ScheduleProject> ActiveProject() const;
    bool FileClose(int save, bool noAuto);
    void Quit(int saveChanges);
    bool hasQuit() const { return m_quit; }

    bool ViewApply(const QString &name, bool singlePane, bool toggle);
    bool TableApply(const QString &name);
    bool FilterApply(const QString &name, bool highlight, const QString &value1, const QString &value2);
    QString currentView() const { return m_view; }
    QString currentTable() const { return m_table; }
    QString currentFilter() const { return m_filter; }

    // Moves to the first task of the sheet.
    bool SelectBeginning();
    // Selects the whole sheet: the selection spans the table's columns.
    bool SelectAll();
    // The number of fields in the selection after the ID column.
    int SelectionFieldCount() const;
    // Makes the cell in row, column of the sheet active (column 1 is the ID column).
    bool SelectTaskField(int row, int column);
    // Moves the active cell count columns to the right.
    bool SelectCellRight(int count);
    QString ActiveCellFieldName() const;
    int ActiveCellFieldID() const;
    // The description of a task field (its name); ScheduleError for no field.
    QString FieldDescription(int fieldId) const;

private:
    void requireProject() const;
    void requireRunning() const;

    bool m_visible = false;
    bool m_displayAlerts = true;
    bool m_quit = false;
    std::shared_ptr<ScheduleProject> m_project;
    QString m_view;
    QString m_table;
    QString m_filter;
    int m_activeColumn = 0;
    bool m_allSelected = false;
};
