#pragma once

#include "config/TvoDVFacts.h"
#include "msproject/MpFieldRead.h"
#include "msproject/TMPtft.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TvoMP_Adapter;
class TvoMP_None;

// The Microsoft Project facade: the one object through which the program
// reaches Microsoft Project (here: the schedule server).  It detects the
// installed version once, when it is made, and keeps that answer for the
// whole run; it owns that version's adapter (or the fallback adapter when
// none is installed) and forwards every automation operation to it.  It
// keeps the task-field table of the installed version, the task tables,
// descriptions and sample values of the last schedule browsed, the error
// lines of the last failed operation, and the task count, label and path of
// the schedule being read.  It tells validation the task-field names for
// as long as it lives.
class TvoMP : public TvoDVProjectFacts {
public:
    TvoMP();
    ~TvoMP() override;
    TvoMP(const TvoMP &) = delete;
    TvoMP &operator=(const TvoMP &) = delete;

    // Installation.  Version: 0 none, 1 2000, 2 2002, 3 2003, 4 2007,
    // 5 2010, 6 2013, 7 2016, 8 2019, 9 2021.
    int DetectVersion();
    bool IsInstalled();
    // True when Microsoft Project is missing (after showing "MP001").
    bool CheckInstalled();
    bool Is64BitMP();
    // The major part of a program file's version (0 when it carries none).
    static int GetFileMajorVersion(const QString &path);
    QString GetVersionName();
    int Version() const { return m_version; }

    // Values of the schedule being read.
    void setTaskCount(int count) { TaskCount = count; }
    void setFileLabel(const QString &label) { FileLabel = label; }
    void setFilePath(const QString &path) { FilePath = path; }

    // Forwarded to the adapter of the detected version (nothing at Version 0,
    // but for the three fills, which reach the fallback adapter).
    void FillTaskFldIDs();
    void FillTaskFldNames();
    void FillTaskFldDataTypes();
    void OpenMP(bool visible);
    // The flag belongs to the adapters' contract and is passed on unread.
    void OpenProject(const QString &path, const QString &password, bool flag = true);
    void ExtractTaskFldList();
    void ExtractTaskFldText(const QString &fieldName, int valueListSlot, int fieldId, bool showProgress);
    void ExtractTaskFldValues(const QString &fieldName, int valueListSlot, int fieldId);
    // Several fields of every task in one pass (see TvoMP_Adapter::ExtractTaskFlds).
    void ExtractTaskFlds(const std::vector<MpFieldRead> &reads,
                         const std::function<void(int task, int read, MpFieldValue &&value)> &take);
    // The positions of the open schedule that hold a task, in order; the
    // others up to TaskCount are blank rows.
    std::vector<int> TaskPositions();
    void CloseProject();
    void CloseMP();

    // The task-table store.  Every accessor checks its indexes: a bad one
    // shows the index error box naming the accessor and is skipped (a getter
    // gives its default).
    int MP_TableCount = 0;
    void setMP_TableCount(int count);
    int getMP_Table_TaskFldCount(int table) const;
    void setMP_Table_TaskFldCount(int table, int count);
    QString getMP_Table(int table) const;
    void setMP_Table(int table, const QString &name);
    QString getMP_Table_TaskFldName(int table, int column) const;
    void setMP_Table_TaskFldName(int table, int column, const QString &name);
    int getMP_Table_LookUp(int table, int column) const;
    void setMP_Table_LookUp(int table, int column, int row);

    // The task-field store.
    int MP_TaskFldCount = 0;
    void setMP_TaskFldCount(int count);
    int getMP_TaskFldID(int field) const;
    void setMP_TaskFldID(int field, int id);
    QString getMP_TaskFld(int field) const;
    void setMP_TaskFld(int field, const QString &name);
    QString getMP_TaskFldDesc(int field) const;
    void setMP_TaskFldDesc(int field, const QString &text);
    QString getMP_TaskFldValue(int field, int sample) const;
    void setMP_TaskFldValue(int field, int sample, const QString &text);
    TMPtft getMP_TaskFldDataType(int field) const;
    void setMP_TaskFldDataType(int field, TMPtft type);

    void ResetTables();
    // Resizes every sample row to the current preference and empties it.
    void ResizeTaskFldValues();

    // What validation asks of the task-field table.
    int TaskFldCount() const override { return MP_TaskFldCount; }
    QString TaskFld(int index) const override { return getMP_TaskFld(index); }

    // The row of a PjField constant in the installed version's table; 0 when absent.
    int IndexOfTaskFldID(int id) const;
    // The PjField constant of a field name (trimmed, without regard to the
    // case of a to z); 0 when absent.
    int TaskFldIDByName(const QString &name) const;

    QStringList ErrorList;
    // The schedule the task-field store (tables, descriptions, samples) was
    // last read from; empty when the last read failed.
    QString TaskFldListPath;
    int TaskCount = 0;
    QString FileLabel;
    QString FilePath;

    // The adapter in use: nullptr at Version 0.
    TvoMP_Adapter *adapter() const { return m_adapter.get(); }
    TvoMP_None *fallbackAdapter() const { return m_none.get(); }

private:
    int detectFromInstallation();
    int searchedFieldCount() const;
    bool badTable(int table, const char *name) const;
    bool badField(int field, const char *name) const;
    bool badSample(int sample, const char *name) const;

    int m_version = 0;
    bool m_is64Bit = false;
    std::unique_ptr<TvoMP_Adapter> m_adapter;
    std::unique_ptr<TvoMP_None> m_none;

    std::vector<int> m_tableFieldCount;
    std::vector<QString> m_tableName;
    std::vector<std::vector<QString>> m_tableFieldName;
    std::vector<std::vector<int>> m_tableLookUp;

    std::vector<int> m_fieldId;
    std::vector<QString> m_fieldName;
    std::vector<QString> m_fieldDesc;
    std::vector<std::vector<QString>> m_fieldValue;
    std::vector<TMPtft> m_fieldType;
};

extern std::unique_ptr<TvoMP> MP;

// The number of sample values a task-field browse reads per field: the
// user's preference ImportTaskFldValueCount, 0 to 5; 3 before the
// preferences exist.
int importTaskFldValueCount();
