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

#include <QLocale>

#include <cmath>

namespace {

const QString kPart = QStringLiteral("SCO");

// The ten Generate flags in the order of the data file.
struct FlagKey {
    const char *key;
    bool TvoSCO::*field;
};
constexpr FlagKey kGenerateFlags[] = {
    {"GenerateBL", &TvoSCO::GenerateBL},         {"GenerateEarlyBL", &TvoSCO::GenerateEarlyBL},
    {"GenerateLateBL", &TvoSCO::GenerateLateBL}, {"GenerateACT", &TvoSCO::GenerateACT},
    {"GenerateTGT", &TvoSCO::GenerateTGT},       {"GenerateEarlyTGT", &TvoSCO::GenerateEarlyTGT},
    {"GenerateLateTGT", &TvoSCO::GenerateLateTGT}, {"GeneratePSC", &TvoSCO::GeneratePSC},
    {"GeneratePHG", &TvoSCO::GeneratePHG},       {"GenerateTPD", &TvoSCO::GenerateTPD},
};
// The flags that the Vastel edition had; the others read as False.
constexpr const char *kVastelFlags[] = {"GenerateBL", "GenerateACT", "GenerateTGT"};

bool isVastelFlag(const char *key)
{
    for (const char *flag : kVastelFlags) {
        if (qstrcmp(flag, key) == 0)
            return true;
    }
    return false;
}

bool isWord(const QString &text, const char *word)
{
    return text.toUpper() == QLatin1String(word);
}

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

QString qtySuffix(TQtyOption option)
{
    if (option == 0)
        return QStringLiteral(" (") + uiText(1646) + u')';
    if (option == 1)
        return QStringLiteral(" (") + uiText(1647) + u')';
    return {};
}

// The first edition wrote the cut-off date as text in the form dd-MMM-yyyy.
double firstEditionDate(const QString &text)
{
    const QLocale locale;
    const QString today = locale.toString(Clock::today(), QStringLiteral("dd-MMM-yyyy"));
    QString dateText = IsDateText(text) ? text : today;
    QDate date = locale.toDate(trimText(dateText), QStringLiteral("dd-MMM-yyyy"));
    if (!date.isValid()) {
        const std::optional<QDateTime> parsed = ParseDateTimeText(dateText);
        date = parsed ? parsed->date() : Clock::today();
    }
    return DaySerial::fromDate(date);
}

// The whole-day part of a day number; the time of day is dropped.
int wholeDay(double daySerial)
{
    if (!std::isfinite(daySerial))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(daySerial), -2147483648.0, 2147483647.0));
}

} // namespace

double TodayDaySerial() { return DaySerial::fromDate(Clock::today()); }

void TvoSCO::SetDefaults()
{
    for (const FlagKey &flag : kGenerateFlags)
        this->*flag.field = false;
    CutOffDate = TodayDaySerial();
    GraphMH = false;
    MHQty = 0;
    MHPPPD = DefaultMHPPPD;
    GraphCost = false;
    CostQty = 0;
}

bool TvoSCO::setQty(TQtyOption &option, int value)
{
    if (IsInvalidQty(option))
        option = 0;
    if (IsInvalidQty(value))
        return true;
    option = static_cast<TQtyOption>(value);
    return false;
}

bool TvoSCO::setMHQty(int value) { return setQty(MHQty, value); }
bool TvoSCO::setCostQty(int value) { return setQty(CostQty, value); }

void TvoSCO::setMHPPPD(double value)
{
    if (std::isnan(MHPPPD) || MHPPPD < 0 || MHPPPD > 24)
        MHPPPD = DefaultMHPPPD;
    if (value >= 0 && value <= 24)
        MHPPPD = value;
}

QString TvoSCO::QtyToStr(int value) { return value == 1 ? QStringLiteral("ExpendedToDate") : QStringLiteral("TaskTotal"); }

TQtyOption TvoSCO::StrToQty(const QString &text)
{
    return trimText(text).compare(QStringLiteral("ExpendedToDate"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

QString TvoSCO::DescribeDataOptions() const
{
    QString text;
    if (GenerateBL)
        text += uiText(1622) + earlyLateSuffix(GenerateEarlyBL, GenerateLateBL, 1623, 1624);
    if (GenerateACT)
        text += (GenerateBL ? QStringLiteral(", ") : QString()) + uiText(1625);
    if (GenerateTGT) {
        text += (GenerateBL || GenerateACT ? QStringLiteral(", ") : QString()) + uiText(1626);
        text += earlyLateSuffix(GenerateEarlyTGT, GenerateLateTGT, 1627, 1628);
    }
    if (GenerateBL || GenerateTGT) {
        if (GeneratePSC || GeneratePHG) {
            text += QStringLiteral(", ");
            if (GeneratePSC && GeneratePHG)
                text += uiText(1629) + QStringLiteral(", ") + uiText(1630);
            else
                text += uiText(GeneratePSC ? 1629 : 1630);
            text += QStringLiteral(" (");
            if (GenerateBL)
                text += uiText(1631);
            if (GenerateTGT)
                text += (GenerateBL ? QStringLiteral(", ") : QString()) + uiText(1632);
            text += u')';
        }
        if (GenerateTPD)
            text += QStringLiteral(", ") + uiText(1633);
    }
    return text;
}

QString TvoSCO::DescribeQuantityOptions() const
{
    QString text;
    if (GraphMH)
        text += uiText(1640) + qtySuffix(MHQty);
    if (GraphCost)
        text += (GraphMH ? QStringLiteral(", ") : QString()) + uiText(1643) + qtySuffix(CostQty);
    return text;
}

void TvoSCO::loadEdition(const QString &section, bool allFlags)
{
    for (const FlagKey &flag : kGenerateFlags) {
        const bool value = (allFlags || isVastelFlag(flag.key))
            ? IniReadBool(section, QLatin1String(flag.key), false)
            : false;
        this->*flag.field = value;
    }
    setCutOffDate(IniReadInteger(section, QStringLiteral("CutOffDate"), static_cast<int>(TodayDaySerial())));
    setGraphMH(IniReadBool(section, QStringLiteral("GraphMH"), false));
    setMHQty(StrToQty(IniReadString(section, QStringLiteral("MHQty"), QStringLiteral("TaskTotal"))));
    if (allFlags)
        setMHPPPD(IniReadFloat(section, QStringLiteral("MHPPPD"), DefaultMHPPPD));
    else
        setMHPPPD(DefaultMHPPPD);
    setGraphCost(IniReadBool(section, QStringLiteral("GraphCost"), false));
    setCostQty(StrToQty(IniReadString(section, QStringLiteral("CostQty"), QStringLiteral("TaskTotal"))));
}

void TvoSCO::LoadDF(int i) { loadEdition(DataFileSections::part(DataFileEdition::Current, i, kPart), true); }
void TvoSCO::LoadDFKelo(int i) { loadEdition(DataFileSections::part(DataFileEdition::Kelo, i, kPart), true); }
void TvoSCO::LoadDFVastel(int i) { loadEdition(DataFileSections::part(DataFileEdition::Vastel, i, kPart), false); }

void TvoSCO::LoadDFFirst(int i)
{
    const QString section = DataFileSections::firstEditionPart(kPart, i);
    const auto wordIsTrue = [&section](const char *key) {
        return isWord(IniReadString(section, QLatin1String(key), QStringLiteral("FALSE")), "TRUE");
    };
    for (const FlagKey &flag : kGenerateFlags)
        this->*flag.field = false;
    setGenerateBL(wordIsTrue("DataBL"));
    setGenerateACT(wordIsTrue("DataACT"));
    // The first edition drew Actual and Target together.
    setGenerateTGT(GenerateACT);
    setCutOffDate(firstEditionDate(IniReadString(section, QStringLiteral("CutOffDate"), QString())));
    setGraphMH(wordIsTrue("DataMH"));
    ResetMHQty();
    if (isWord(IniReadString(section, QStringLiteral("ActMH"), QStringLiteral("TOTAL")), "EXPENDED"))
        setMHQty(1);
    setMHPPPD(DefaultMHPPPD);
    setGraphCost(wordIsTrue("DataCOST"));
    ResetCostQty();
    if (isWord(IniReadString(section, QStringLiteral("ActCOST"), QStringLiteral("TOTAL")), "EXPENDED"))
        setCostQty(1);
}

void TvoSCO::SaveDF(int i) const
{
    const QString section = DataFileSections::part(DataFileEdition::Current, i, kPart);
    for (const FlagKey &flag : kGenerateFlags)
        IniWriteBool(section, QLatin1String(flag.key), this->*flag.field);
    IniWriteInteger(section, QStringLiteral("CutOffDate"), wholeDay(CutOffDate));
    IniWriteBool(section, QStringLiteral("GraphMH"), GraphMH);
    IniWriteString(section, QStringLiteral("MHQty"), QtyToStr(MHQty));
    IniWriteFloat(section, QStringLiteral("MHPPPD"), MHPPPD);
    IniWriteBool(section, QStringLiteral("GraphCost"), GraphCost);
    IniWriteString(section, QStringLiteral("CostQty"), QtyToStr(CostQty));
}

void TvoSCO::ValidateDF(int i)
{
    TvoDV &dv = DefinitionRepairs::validation();
    if (dv.CheckDataOptions(GenerateBL, GenerateACT, GenerateTGT)) {
        // Without a curve no extra is made; only a real change is a modification.
        bool changed = false;
        for (bool *flag : {&GenerateEarlyBL, &GenerateLateBL, &GenerateEarlyTGT, &GenerateLateTGT, &GeneratePSC,
                           &GeneratePHG, &GenerateTPD, &GraphMH, &GraphCost}) {
            changed = changed || *flag;
            *flag = false;
        }
        if (changed)
            DefinitionRepairs::markModified();
    }
    if (dv.CheckCutOffDate(CutOffDate)) {
        DefinitionRepairs::record(i, uiText(1634));
        setCutOffDate(TodayDaySerial());
    }
    // Expended To Date needs the Actual curves.
    if (!GenerateACT && (MHQty != 0 || CostQty != 0)) {
        ResetMHQty();
        ResetCostQty();
        DefinitionRepairs::markModified();
    }
    if (dv.CheckMHPPPD(MHPPPD)) {
        DefinitionRepairs::record(i, uiText(1639));
        setMHPPPD(DefaultMHPPPD);
    }
}
