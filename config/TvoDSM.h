#pragma once

#include "config/TaskFieldPair.h"

#include <QString>

#include <memory>
#include <vector>

// One row of the data source map: where one task field is found in an Excel
// source (column letters) and in a Microsoft Project source (a field name).
class TvoDSMx : public TaskFieldPair {
public:
    TvoDSMx() { SetDefaults(); }

    void SetDefaults();
    void Reset() { SetDefaults(); }

    void setTaskFldLabel(const QString &value) { TaskFldLabel = value; }
    void setTaskFldCaption(const QString &value) { TaskFldCaption = value; }
    void setTaskFldRequired(bool value) { TaskFldRequired = value; }

    void ValidateDF(int i, int dataSourceType);
    void Assign(const TvoDSMx &from);
    bool IsTaskFldValid(const QString &fileLabel, const QString &filePath, int dataSourceType);

    // Read directly; change through the setters.
    QString TaskFldLabel;
    QString TaskFldCaption;
    bool TaskFldRequired = false;

    static const FieldTable<TvoDSMx> &fields();
};

// The data source map: nineteen rows of task fields.  Row 0 is a spare that
// answers bad indexes and is never shown or saved.
class TvoDSM {
public:
    static constexpr int RowCount = 19;

    TvoDSM();
    ~TvoDSM();

    int Count() const { return RowCount; }
    TvoDSMx *getItems(int i) const;
    bool Visible(int i) const;

    void SetLabels();
    void Reset();
    void SetRequiredFields(bool generateBL, bool generateEarlyBL, bool generateLateBL, bool generateACT,
                           bool generateTGT, bool generateEarlyTGT, bool generateLateTGT, bool graphMH,
                           bool graphCost);
    void SetDefaultMPFields();
    // The Microsoft Project field that a row proposes by default.
    static QString DefaultMPField(int row);

    void ValidateDF(int i, int dataSourceType);
    void Assign(const TvoDSM &from);
    // Reads the pair of the data source type in use.  The Vastel and first
    // editions kept nine entries, which fill the rows they stand for.
    void LoadDF(int i, DataFileEdition edition, int dataSourceType);
    // Writes both pairs of every row.
    void SaveDF(int i, int dataSourceType) const;

private:

    std::vector<std::unique_ptr<TvoDSMx>> m_rows; // 0..RowCount
};
