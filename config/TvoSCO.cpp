/*
 * Keeps the curve, date and quantity options of one definition, describes them in words and
 * repairs them after a load. The row table of fields() drives resetting, copying, loading, saving
 * and the field repairs. The options depend on each other: extras need a curve, and Expended To
 * Date needs the Actual curves. ValidateDF clears the extras first and then runs the row repairs,
 * where the quantities are put right. The two Describe methods only read the flags and build
 * comma-separated text.
 */
#include "config/TvoSCO.h"

#include "config/DataFileSections.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/INI_Utils.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/TextFormat.h"
#include "config/ConfigTexts.h"

#include <QLocale>

#include <cmath>

namespace {

const QString kScoPart = QStringLiteral("SCO");

// Returns the bracketed addition with its leading blank, so the caller can append it directly;
// with neither flag set it is empty and leaves no stray brackets.
QString earlyLateSuffix(bool early, bool late, int earlyText, int lateText)
{
    if (early && late)
        return QStringLiteral(" (") + uiText(earlyText) + QStringLiteral(", ") + uiText(lateText) + u')';
    if (early)
        return QStringLiteral(" (") + uiText(earlyText) + u')';
    if (late)
        return QStringLiteral(" (") + uiText(lateText) + u')';
    return {};
}

// A value other than 0 or 1 gets no suffix rather than a wrong one.
QString qtySuffix(TQtyOption option)
{
    if (option == 0)
        return QStringLiteral(" (") + uiText(ConfigText::TaskTotalText) + u')';
    if (option == 1)
        return QStringLiteral(" (") + uiText(ConfigText::ExpendedToDateText) + u')';
    return {};
}

} // namespace

double TodayDaySerial() { return DaySerial::fromDate(Clock::today()); }

const FieldTable<TvoSCO> &TvoSCO::fields()
{
    using K = FieldKind;
    // The last key is the first edition's. DataACT stands in two rows, so that one stored flag
    // sets both GenerateACT and GenerateTGT. A null key marks an option the edition did not have.
    static const FieldTable<TvoSCO> rows = {
        {{"GenerateBL", "GenerateBL", "GenerateBL", "DataBL"}, K::Flag, &TvoSCO::GenerateBL},
        {{"GenerateEarlyBL", "GenerateEarlyBL", nullptr, nullptr}, K::Flag, &TvoSCO::GenerateEarlyBL},
        {{"GenerateLateBL", "GenerateLateBL", nullptr, nullptr}, K::Flag, &TvoSCO::GenerateLateBL},
        {{"GenerateACT", "GenerateACT", "GenerateACT", "DataACT"}, K::Flag, &TvoSCO::GenerateACT},
        {{"GenerateTGT", "GenerateTGT", "GenerateTGT", "DataACT"}, K::Flag, &TvoSCO::GenerateTGT},
        {{"GenerateEarlyTGT", "GenerateEarlyTGT", nullptr, nullptr}, K::Flag, &TvoSCO::GenerateEarlyTGT},
        {{"GenerateLateTGT", "GenerateLateTGT", nullptr, nullptr}, K::Flag, &TvoSCO::GenerateLateTGT},
        {{"GeneratePSC", "GeneratePSC", nullptr, nullptr}, K::Flag, &TvoSCO::GeneratePSC},
        {{"GeneratePHG", "GeneratePHG", nullptr, nullptr}, K::Flag, &TvoSCO::GeneratePHG},
        {{"GenerateTPD", "GenerateTPD", nullptr, nullptr}, K::Flag, &TvoSCO::GenerateTPD},
        {{"CutOffDate", "CutOffDate", "CutOffDate", "CutOffDate"}, K::Day, &TvoSCO::CutOffDate, nullptr, 0, nullptr, 0,
         1634, FieldSource::Both, &TvoSCO::repairCutOffDate},
        {{"GraphMH", "GraphMH", "GraphMH", "DataMH"}, K::Flag, &TvoSCO::GraphMH},
        // The quantities' repair covers both: Expended To Date needs the Actual curves.
        {{"MHQty", "MHQty", "MHQty", "ActMH"}, K::Quantity, &TvoSCO::MHQty, nullptr, 0, nullptr, 0, 1642,
         FieldSource::Both, &TvoSCO::repairQuantities},
        {{"MHPPPD", "MHPPPD", nullptr, nullptr}, K::Hours, &TvoSCO::MHPPPD, nullptr, DefaultMHPPPD, nullptr, 0, 1639,
         FieldSource::Both, &TvoSCO::repairMHPPPD},
        {{"GraphCost", "GraphCost", "GraphCost", "DataCOST"}, K::Flag, &TvoSCO::GraphCost},
        {{"CostQty", "CostQty", "CostQty", "ActCOST"}, K::Quantity, &TvoSCO::CostQty, nullptr, 0, nullptr, 0, 1645},
    };
    return rows;
}

void TvoSCO::SetDefaults() { resetFields(*this, fields()); }
void TvoSCO::Assign(const TvoSCO &from) { copyFields(from, *this, fields()); }

bool TvoSCO::setQty(TQtyOption &option, int value) { return storeChoice(option, value, 1, 0); }

bool TvoSCO::setMHQty(int value) { return setQty(MHQty, value); }
bool TvoSCO::setCostQty(int value) { return setQty(CostQty, value); }

void TvoSCO::setMHPPPD(double value)
{
    // First mends a stored value out of range, then takes the new one only if it fits. With 8
    // stored, 25 leaves 8; with 30 stored, 25 gives the default 8. NaN needs its own test here
    // because its comparisons are false, which also makes the test below refuse it.
    if (std::isnan(MHPPPD) || MHPPPD < 0 || MHPPPD > 24)
        MHPPPD = DefaultMHPPPD;
    if (value >= 0 && value <= 24)
        MHPPPD = value;
}

QString TvoSCO::QtyToStr(int value) { return value == 1 ? QStringLiteral("ExpendedToDate") : QStringLiteral("TaskTotal"); }

TQtyOption TvoSCO::StrToQty(const QString &text)
{
    // Unknown or empty text reads as Task Total, the same choice the reset methods make.
    return trimText(text).compare(QStringLiteral("ExpendedToDate"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

QString TvoSCO::DescribeDataOptions() const
{
    QString text;
    if (GenerateBL)
        text += uiText(ConfigText::BaselineOptionText)
            + earlyLateSuffix(GenerateEarlyBL, GenerateLateBL, ConfigText::BaselineEarlyText,
                              ConfigText::BaselineLateText);
    // A comma is set only when an earlier curve has written something, so the text never starts
    // with one.
    if (GenerateACT)
        text += (GenerateBL ? QStringLiteral(", ") : QString()) + uiText(ConfigText::ActualOptionText);
    if (GenerateTGT) {
        text += (GenerateBL || GenerateACT ? QStringLiteral(", ") : QString()) + uiText(ConfigText::TargetOptionText);
        text +=
            earlyLateSuffix(GenerateEarlyTGT, GenerateLateTGT, ConfigText::TargetEarlyText, ConfigText::TargetLateText);
    }
    // The extras belong to Baseline and Target; with Actual alone none is listed, even if its flag
    // is set.
    if (GenerateBL || GenerateTGT) {
        if (GeneratePSC || GeneratePHG) {
            // Needs no test for earlier text: the outer condition ensures that Baseline or Target
            // has been written.
            text += QStringLiteral(", ");
            if (GeneratePSC && GeneratePHG)
                text += uiText(ConfigText::SCurvesText) + QStringLiteral(", ") + uiText(ConfigText::HistogramsText);
            else
                text += uiText(GeneratePSC ? ConfigText::SCurvesText : ConfigText::HistogramsText);
            // The brackets name the curves the extras are drawn for. They cannot be empty, since
            // GenerateBL or GenerateTGT is set here.
            text += QStringLiteral(" (");
            if (GenerateBL)
                text += uiText(ConfigText::BaselineProgressText);
            if (GenerateTGT)
                text += (GenerateBL ? QStringLiteral(", ") : QString()) + uiText(ConfigText::TargetProgressText);
            text += u')';
        }
        if (GenerateTPD)
            text += QStringLiteral(", ") + uiText(ConfigText::TaskProgressText);
    }
    return text;
}

QString TvoSCO::DescribeQuantityOptions() const
{
    QString text;
    if (GraphMH)
        text += uiText(ConfigText::ManHoursText) + qtySuffix(MHQty);
    if (GraphCost)
        text += (GraphMH ? QStringLiteral(", ") : QString()) + uiText(ConfigText::CostText) + qtySuffix(CostQty);
    return text;
}

void TvoSCO::LoadDF(int i, DataFileEdition edition)
{
    const QString section = edition == DataFileEdition::First ? DataFileSections::firstEditionPart(kScoPart, i)
                                                              : DataFileSections::part(edition, i, kScoPart);
    loadFields(*this, fields(), section, edition);
}

void TvoSCO::SaveDF(int i) const
{
    saveFields(*this, fields(), DataFileSections::part(DataFileEdition::Current, i, kScoPart));
}

void TvoSCO::ValidateDF(int i)
{
    TvoDV &dv = DefinitionRepairs::validation();
    if (dv.CheckDataOptions(GenerateBL, GenerateACT, GenerateTGT)) {
        // Without a curve no extra is made; only a real change is a modification.
        bool changed = false;
        // Each flag is read before it is cleared, otherwise changed would stay false. If only
        // GraphMH was set, the definition is marked modified; if all nine were already off, it is
        // not.
        for (bool *flag : {&GenerateEarlyBL, &GenerateLateBL, &GenerateEarlyTGT, &GenerateLateTGT, &GeneratePSC,
                           &GeneratePHG, &GenerateTPD, &GraphMH, &GraphCost}) {
            changed = changed || *flag;
            *flag = false;
        }
        if (changed)
            DefinitionRepairs::markModified();
    }
    repairFields(*this, fields(), i, std::nullopt, [](int labelText) { return uiText(labelText); });
}

void TvoSCO::repairCutOffDate(TvoSCO &options, int i, const QString &label)
{
    // The replacement is today as a whole day, without a time of day.
    if (DefinitionRepairs::validation().CheckCutOffDate(options.CutOffDate)) {
        DefinitionRepairs::record(i, label);
        options.setCutOffDate(TodayDaySerial());
    }
}

// Hangs on the man-hours row but resets both quantities, so the cost row needs no repair of its
// own. With GenerateACT off, MHQty 1 and CostQty 0 both end at 0 and the definition is marked
// modified. No field is recorded, which is why the index and label go unused.
void TvoSCO::repairQuantities(TvoSCO &options, int, const QString &)
{
    // Expended To Date needs the Actual curves.
    if (!options.GenerateACT && (options.MHQty != 0 || options.CostQty != 0)) {
        options.ResetMHQty();
        options.ResetCostQty();
        DefinitionRepairs::markModified();
    }
}

void TvoSCO::repairMHPPPD(TvoSCO &options, int i, const QString &label)
{
    if (DefinitionRepairs::validation().CheckMHPPPD(options.MHPPPD)) {
        DefinitionRepairs::record(i, label);
        // The default lies within 0 to 24, so the setter ends at 8 whatever was stored, NaN
        // included.
        options.setMHPPPD(DefaultMHPPPD);
    }
}
