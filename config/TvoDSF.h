#pragma once

#include "config/TaskFieldPair.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The comparison of one filter row, 0..13.
using TFilterOperator = std::uint8_t;

// One condition of the data source filter.
class TvoDSFx : public TaskFieldPair {
public:
    static constexpr TFilterOperator HighestOperator = 13;
    static constexpr int MaxValueXL = 32767;
    static constexpr int MaxValueMP = 256;

    TvoDSFx() { SetDefaults(); }

    void SetDefaults();

    void setAndFlag(bool value) { AndFlag = value; }
    // True (and the operator kept) when value is not an operator.
    bool setFilterOperator(int value);
    void ResetFilterOperator() { FilterOperator = 0; }
    static bool IsInvalidFilterOperator(int value) { return value < 0 || value > HighestOperator; }
    // Filter values are kept exactly as typed.
    void setTaskFldValueXL(const QString &value) { TaskFldValueXL = value; }
    void setTaskFldValueMP(const QString &value) { TaskFldValueMP = value; }

    // The operator's word in the data file ("Equals", "StartsWith"...).
    static QString FilterOperatorToStr(int value);
    static TFilterOperator StrToFilterOperator(const QString &text);

    void ValidateDF(int i, int k, int dataSourceType);

    // Read directly; change through the setters.
    bool AndFlag = true;
    TFilterOperator FilterOperator = 0;
    QString TaskFldValueXL;
    QString TaskFldValueMP;

    // Every value of another row, through the setters.
    void Assign(const TvoDSFx &from);

    static const FieldTable<TvoDSFx> &fields();

private:
    static void repairFilterOperator(TvoDSFx &row, int i, const QString &label);
};

// The data source filter: up to five conditions joined by And or Or, and a
// switch for the whole filter.  Row 0 is a spare that answers bad indexes.
class TvoDSF {
public:
    static constexpr int MaxRows = 5;

    TvoDSF();
    ~TvoDSF();

    int Count() const { return static_cast<int>(m_rows.size()) - 1; }
    bool Enabled = false;

    void SetDefaults() { Enabled = false; }
    // No rows, disabled.
    void Reset()
    {
        Clear();
        SetDefaults();
    }
    void setEnabled(bool value) { Enabled = value; }
    TvoDSFx *getItems(int k) const;
    int Add();
    void Delete(int k);
    void Clear();

    static bool IsInvalidFilterOperator(int value) { return TvoDSFx::IsInvalidFilterOperator(value); }
    // Display names in the interface language.
    static QString FilterOperatorToText(int value);
    static TFilterOperator TextToFilterOperator(const QString &text);
    // The operator words of first-edition data files ("EQUAL TO"...).
    static TFilterOperator FirstStrToFilterOperator(const QString &text);

    QString DescribeFilter(int dataSourceType) const;

    void ValidateDF(int i, int dataSourceType);
    void Assign(const TvoDSF &from);
    // Reads and writes the rows' pair and value of the data source type in use.
    void LoadDF(int i, DataFileEdition edition, int dataSourceType);
    void SaveDF(int i, int dataSourceType) const;
    // The rows a data file holds for definition i, at most MaxRows: the
    // first edition kept no count, and its rows are counted up to the first gap.
    static int StoredRowCount(DataFileEdition edition, int i);

    static const FieldTable<TvoDSF> &fields();

private:

    std::vector<std::unique_ptr<TvoDSFx>> m_rows; // 0..Count
};
