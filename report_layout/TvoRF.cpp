#include "report_layout/TvoRF.h"

#include "core/TvoUILs.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/LocaleDigits.h"
#include "base/TextFormat.h"

namespace {

constexpr int NotApplicableTextId = 1741;
constexpr int NoDataTextId = 1742;

double today() { return DaySerial::fromDate(Clock::today()); }

} // namespace

void TvoRF::Init()
{
    Name.clear();
    ValueType = TypeText;
    Format.clear();
    ResetValue();
    InitLayout();
}

void TvoRF::ResetValue()
{
    ValueStatus = StatusData;
    DateValue = today();
    StrValue.clear();
    IntValue = 0;
    FloatValue = 0.0;
}

QString TvoRF::getValueText() const
{
    switch (ValueType) {
    case TypeText:
        return formatText(Format, StrValue);
    case TypeInteger: {
        // Shown beside the numbers of "%n", with the locale's minus sign and
        // digits as they are.
        const QLocale locale = thousandsLocale();
        QString text = inLocaleDigits(formatText(Format, IntValue), locale);
        if (const qsizetype minus = IntValue < 0 ? text.indexOf(u'-') : -1; minus >= 0)
            text.replace(minus, 1, locale.negativeSign());
        return text;
    }
    case TypeNumber:
        return formatText(Format, FloatValue);
    case TypeDate: {
        // The layouts' date patterns ("dd-MMM-yyyy") are written with fixed
        // English month names: the workbook reads the text back as a date.
        const QDateTime when = DaySerial::toDateTime(DateValue);
        return when.isValid() ? DaySerial::fixedDateText(when.date(), Format) : QString();
    }
    default:
        return {};
    }
}

QString TvoRF::getShownText() const
{
    switch (ValueStatus) {
    case StatusNoData:
        return uiText(NoDataTextId);
    case StatusNotApplicable:
        return uiText(NotApplicableTextId);
    default:
        return getValueText();
    }
}
