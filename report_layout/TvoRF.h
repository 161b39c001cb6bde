#pragma once

#include "base/TextFormat.h"
#include "report_layout/TvoReportCell.h"

#include <cstdint>

// A field cell of a report layout: a value that every run computes, with the
// type that says which value field holds it and the status that says
// whether there is a value at all.  The layout fields never change after
// start-up; the value fields change at every run.
class TvoRF : public TvoReportCell {
public:
    // ValueType: which value field holds the value.
    static constexpr std::uint8_t TypeText = 0;    // StrValue
    static constexpr std::uint8_t TypeInteger = 1; // IntValue
    static constexpr std::uint8_t TypeNumber = 2;  // FloatValue
    static constexpr std::uint8_t TypeDate = 3;    // DateValue

    // ValueStatus: whether readers show the value or a word in its place.
    static constexpr std::uint8_t StatusData = 0;
    static constexpr std::uint8_t StatusNoData = 1;        // "No Data"
    static constexpr std::uint8_t StatusNotApplicable = 2; // "N/A"

    QString Name; // descriptive, a catalogue text; no reader shows it
    std::uint8_t ValueType = TypeText;
    std::uint8_t ValueStatus = StatusData;
    QString Format; // "%s", "%d", "%n" or a date pattern such as "dd-MMM-yyyy"
    double DateValue = 0.0; // days since 30 December 1899; the fraction is the time of day
    QString StrValue;
    std::int32_t IntValue = 0;
    double FloatValue = 0.0;

    TvoRF() { Init(); }
    // Every field back to its default; the date is today's.
    void Init();
    void Reset() { Init(); }
    // Clears the value only: status 0, today's date, empty text, zeros.
    void ResetValue();

    void setName(const QString &value) { store(Name, value); }
    void setValueType(std::uint8_t value) { store(ValueType, value); }
    void setValueStatus(std::uint8_t value) { store(ValueStatus, value); }
    void setFormat(const QString &value) { store(Format, value); }
    void setDateValue(double value) { store(DateValue, value); }
    void setStrValue(const QString &value) { store(StrValue, value); }
    void setIntValue(std::int32_t value) { store(IntValue, value); }
    // A remainder that rounds to zero (a total less what is done, -1e-12)
    // is kept as zero, so that neither the Summary window nor a workbook
    // cell shows "-0.00".
    void setFloatValue(double value) { store(FloatValue, value < 0 ? zeroWhenRounded(value) : value); }

    // The value as text by ValueType, in the user's locale: Format applied
    // to the text, integer or number ("%n": two decimals with thousands
    // separators); a date rendered with the date pattern in Format.  Any
    // other type, or a date outside the calendar, gives the empty text.
    // ValueStatus is not consulted: callers test it first.
    QString getValueText() const;
    // What a reader shows: "No Data" or "N/A" by status, else the value.
    QString getShownText() const;
};
