#pragma once

#include "config/DefinitionFields.h"

#include <QString>

#include <cstdint>

// 0 Task Total, 1 Expended To Date.
using TQtyOption = std::uint8_t;

// The S curve options of one definition: which curves and extras a run
// produces, the cut-off date, and the man-hours and cost quantities.
class TvoSCO {
public:
    static constexpr double DefaultMHPPPD = 8.0;

    TvoSCO() { SetDefaults(); }

    void SetDefaults();
    void Reset() { SetDefaults(); }
    void Assign(const TvoSCO &from);

    void setGenerateBL(bool value) { GenerateBL = value; }
    void setGenerateEarlyBL(bool value) { GenerateEarlyBL = value; }
    void setGenerateLateBL(bool value) { GenerateLateBL = value; }
    void setGenerateACT(bool value) { GenerateACT = value; }
    void setGenerateTGT(bool value) { GenerateTGT = value; }
    void setGenerateEarlyTGT(bool value) { GenerateEarlyTGT = value; }
    void setGenerateLateTGT(bool value) { GenerateLateTGT = value; }
    void setGeneratePSC(bool value) { GeneratePSC = value; }
    void setGeneratePHG(bool value) { GeneratePHG = value; }
    void setGenerateTPD(bool value) { GenerateTPD = value; }
    void setGraphMH(bool value) { GraphMH = value; }
    void setGraphCost(bool value) { GraphCost = value; }
    // A day number (days since 30 December 1899); the fraction is the time.
    void setCutOffDate(double value) { CutOffDate = value; }

    static bool IsInvalidQty(int value) { return value < 0 || value > 1; }
    // True (and the option kept) when value is not a quantity option.
    bool setMHQty(int value);
    bool setCostQty(int value);
    void ResetMHQty() { MHQty = 0; }
    void ResetCostQty() { CostQty = 0; }
    // Stores value only when it lies from 0 to 24.
    void setMHPPPD(double value);

    static QString QtyToStr(int value);
    static TQtyOption StrToQty(const QString &text);

    QString DescribeDataOptions() const;
    QString DescribeQuantityOptions() const;

    // The Vastel edition knew three curves and no man-hours per day; the
    // first edition drew Actual and Target together.
    void LoadDF(int i, DataFileEdition edition);
    void SaveDF(int i) const;
    void ValidateDF(int i);

    static const FieldTable<TvoSCO> &fields();

    // Read directly; change through the setters.
    bool GenerateBL = false;
    bool GenerateEarlyBL = false;
    bool GenerateLateBL = false;
    bool GenerateACT = false;
    bool GenerateTGT = false;
    bool GenerateEarlyTGT = false;
    bool GenerateLateTGT = false;
    bool GeneratePSC = false;
    bool GeneratePHG = false;
    bool GenerateTPD = false;
    double CutOffDate = 0;
    bool GraphMH = false;
    TQtyOption MHQty = 0;
    double MHPPPD = DefaultMHPPPD;
    bool GraphCost = false;
    TQtyOption CostQty = 0;

private:
    // The repairs after a load of the fields that have one.
    static void repairCutOffDate(TvoSCO &options, int i, const QString &label);
    static void repairQuantities(TvoSCO &options, int i, const QString &label);
    static void repairMHPPPD(TvoSCO &options, int i, const QString &label);
    static bool setQty(TQtyOption &option, int value);
};

// Today's day number, whole day.
double TodayDaySerial();
