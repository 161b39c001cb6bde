#pragma once

#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "config/TvoPD.h"
#include "config/TvoSCF.h"
#include "config/TvoSCO.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

// One ZAV Definition: a description and its five parts, with the browse
// caches of what the browse dialogs last read from the workbooks and the
// data source.  Only the description and the parts are saved.
class TvoSD {
public:
    static constexpr int WorksheetSlots = 4; // slots 0..3; 0 is never used
    static constexpr int MaxDescription = 255;

    TvoSD();
    ~TvoSD();

    std::unique_ptr<TvoPD> PD;
    std::unique_ptr<TvoSCF> SCF;
    std::unique_ptr<TvoSCO> SCO;
    std::unique_ptr<TvoDSM> DSM;
    std::unique_ptr<TvoDSF> DSF;

    void SetDefaults();
    void ResetLists();
    void ResetWSL(int n);
    void ResetFL();
    void ResetVL();

    QString getDescription() const;
    void setDescription(const QString &value);

    // Worksheet lists: slot 1 the data source workbook, 2 the template,
    // 3 the workbook of the Create Template File dialog.
    int getWSL_Count(int n) const;
    void setWSL_Count(int n, int count);
    QString getWSL_WS(int n, int i) const;
    void setWSL_WS(int n, int i, const QString &name);
    bool getWSL_Loaded(int n) const;
    void setWSL_Loaded(int n, bool value);

    // The task-field list.
    int FL_Count() const { return static_cast<int>(m_fieldList.size()) - 1; }
    bool FL_Loaded = false;
    void setFL_Count(int count);
    QString getFL_TaskFld(int i) const;
    void setFL_TaskFld(int i, const QString &value);
    QString getFL_TaskFldDesc(int i) const;
    void setFL_TaskFldDesc(int i, const QString &value);
    QString getFL_TaskFldValue(int i, int j) const;
    void setFL_TaskFldValue(int i, int j, const QString &value);
    void setFL_Loaded(bool value) { FL_Loaded = value; }

    // The value lists, one per task field browsed.
    int VL_Count() const { return static_cast<int>(m_valueLists.size()) - 1; }
    int VL_TaskCount = 0;
    void setVL_Count(int count);
    QString getVL_TaskFld(int i) const;
    void setVL_TaskFld(int i, const QString &value);
    int getVL_TaskFldValCount(int i) const;
    void setVL_TaskFldValCount(int i, int count);
    QString getVL_TaskFldValue(int i, int j) const;
    void setVL_TaskFldValue(int i, int j, const QString &value);
    int getVL_TaskFldValTaskCount(int i, int j) const;
    void setVL_TaskFldValTaskCount(int i, int j, int count);
    void setVL_TaskCount(int count) { VL_TaskCount = count; }
    bool getVL_Loaded(int i) const;
    void setVL_Loaded(int i, bool value);

    // The whole definition i of the open data file of the given edition:
    // its description and its five parts, one progress step per part and
    // per map and filter row.
    void LoadDF(int i, DataFileEdition edition);
    void SaveDF(int i) const;
    // The description and every part of from, value by value through the
    // rules of the setters (the browse caches are not copied).
    void Assign(const TvoSD &from);

    static const FieldTable<TvoSD> &fields();

private:
    struct WorksheetList {
        std::vector<QString> names{QString()}; // entry 0 stays empty
        bool loaded = false;
    };
    struct TaskField {
        QString field;
        QString description;
        std::vector<QString> values; // 0..K at the last resize
    };
    struct ValueList {
        QString field;
        std::vector<QString> values{QString()};
        std::vector<int> taskCounts{0};
        bool loaded = false;
    };

    static int sampleValueCount();
    bool badSlot(int n, const char *name) const;
    bool badValueIndex(int i, int j, const char *name) const;

    QString m_description;
    std::array<WorksheetList, WorksheetSlots> m_worksheetLists;
    std::vector<TaskField> m_fieldList;
    std::vector<ValueList> m_valueLists;
};
