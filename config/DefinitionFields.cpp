/*
 * Carries the values of definition fields between members and data-file entries, by kind. A load
 * calls read, which hands the first edition's own spellings to readFirstEdition, and the templates
 * of the header pass the answer through stored, which decides what the member keeps. A save passes
 * the member's value through saved and then write, which knows only the current form. Text travels
 * in FieldValue::text, everything else as a double in FieldValue::number. The Ini functions work
 * on the one open document, so it must be open before read or write is called.
 */
#include "config/DefinitionFields.h"

#include "config/DefinitionRepairs.h"
#include "config/INI_Utils.h"
#include "config/TvoDSF.h"
#include "config/TvoSCF.h"
#include "config/TvoSCO.h"
#include "core/Utilities.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/HeldAnswer.h"
#include "base/TextFormat.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

// Defined here so that the header's inline storeTrimmed reaches trimText through a declaration
// alone.
QString trimmedText(const QString &text) { return trimText(text); }

namespace DefinitionFieldCodec {

namespace {

// Only the case is forgiven: "true" counts as set, while "1" or an empty text does not.
bool isFirstEditionTrue(const QString &text) { return text.toUpper() == QStringLiteral("TRUE"); }

// The first edition wrote the cut-off date as text in the form dd-MMM-yyyy,
// in the month names of its user's regional settings; a text that is no
// date is today (taken as the date it is, never through a text).
double firstEditionDate(const QString &text)
{
    if (!IsDateText(text))
        return DaySerial::fromDate(Clock::today());
    // The default locale's month names are tried first; a date in another form gets a second
    // chance through ParseDateTimeText before today is taken.
    QDate date = QLocale().toDate(trimText(text), QStringLiteral("dd-MMM-yyyy"));
    if (!date.isValid()) {
        const std::optional<QDateTime> parsed = ParseDateTimeText(text);
        date = parsed ? parsed->date() : Clock::today();
    }
    return DaySerial::fromDate(date);
}

// The whole-day part of a day number; the time of day is dropped.
int wholeDay(double daySerial)
{
    // NaN would pass through clamp unchanged, and its conversion to int is undefined.
    if (!std::isfinite(daySerial))
        return 0;
    // Truncation goes towards zero (45000.75 gives 45000, -1.5 gives -1); the clamp comes before
    // the cast because a double outside int's range has no defined conversion.
    return static_cast<int>(std::clamp(std::trunc(daySerial), -2147483648.0, 2147483647.0));
}

// The highest value of an enumerated kind.
int highestValue(FieldKind kind)
{
    // Source type and quantity have two values each, 0 and 1.
    return kind == FieldKind::Operator ? TvoDSFx::HighestOperator : 1;
}

bool isEnumerated(FieldKind kind)
{
    return kind == FieldKind::SourceType || kind == FieldKind::Quantity || kind == FieldKind::Operator;
}

QString word(FieldKind kind, int value)
{
    switch (kind) {
    case FieldKind::SourceType: return TvoSCF::DataSourceTypeToStr(value);
    case FieldKind::Quantity: return TvoSCO::QtyToStr(value);
    case FieldKind::Operator: return TvoDSFx::FilterOperatorToStr(value);
    default: return {};
    }
}

int valueOfWord(FieldKind kind, const QString &text)
{
    switch (kind) {
    case FieldKind::SourceType: return TvoSCF::StrToDataSourceType(text);
    case FieldKind::Quantity: return TvoSCO::StrToQty(text);
    case FieldKind::Operator: return TvoDSFx::StrToFilterOperator(text);
    default: return 0;
    }
}

FieldValue readFirstEdition(const QString &section, const QString &key, FieldKind kind, const FieldValue &fallback)
{
    switch (kind) {
    case FieldKind::Flag:
        // The default is put into the first edition's words, so an absent key goes through the
        // same comparison as a present one.
        return toValue(isFirstEditionTrue(IniReadString(section, key, fallback.number != 0 ? QStringLiteral("TRUE")
                                                                                            : QStringLiteral("FALSE"))));
    case FieldKind::Day: return toValue(firstEditionDate(IniReadString(section, key, QString())));
    case FieldKind::Quantity:
        // Any text but EXPENDED gives 0, and so does an absent key: the row's fallback plays no
        // part here.
        return toValue(IniReadString(section, key, QStringLiteral("TOTAL")).toUpper() == QStringLiteral("EXPENDED") ? 1 : 0);
    case FieldKind::Operator:
        return toValue(static_cast<int>(TvoDSF::FirstStrToFilterOperator(IniReadString(section, key, QStringLiteral("EQUAL TO")))));
    default: return {};
    }
}

// The key of a field row as text.  The rows name their keys by static
// strings, read and written for every definition of a file: each is turned
// into text once.
const QString &keyName(const char *key)
{
    // The table is keyed by the pointer, not by the characters behind it, so a key in a reused
    // buffer would get the name stored first. An insertion can move the entries: use the returned
    // reference before asking for a new key.
    static QHash<const char *, QString> names;
    auto it = names.constFind(key);
    if (it == names.constEnd())
        it = names.insert(key, QString::fromLatin1(key));
    return *it;
}

} // namespace

FieldValue read(const QString &section, const char *key, FieldKind kind, DataFileEdition edition,
                const FieldValue &fallback)
{
    const QString &name = keyName(key);
    // The remaining kinds, the source type among them, are read alike in every edition.
    const bool firstEditionWord = kind == FieldKind::Flag || kind == FieldKind::Day || kind == FieldKind::Quantity
                                  || kind == FieldKind::Operator;
    if (edition == DataFileEdition::First && firstEditionWord)
        return readFirstEdition(section, name, kind, fallback);
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Letters:
    case FieldKind::AsTyped: return toValue(IniReadString(section, name, fallback.text));
    case FieldKind::Flag:
    case FieldKind::Bit: return toValue(IniReadBool(section, name, fallback.number != 0));
    case FieldKind::Number:
    case FieldKind::Day: return toValue(IniReadInteger(section, name, static_cast<int>(fallback.number)));
    case FieldKind::Hours: return toValue(IniReadFloat(section, name, fallback.number));
    case FieldKind::SourceType:
    case FieldKind::Quantity:
    case FieldKind::Operator:
        // The fallback number becomes its word first, since valueOfWord takes text: present and
        // absent keys share one conversion.
        return toValue(valueOfWord(kind, IniReadString(section, name, word(kind, static_cast<int>(fallback.number)))));
    }
    return fallback;
}

void write(const QString &section, const char *key, FieldKind kind, const FieldValue &value)
{
    const QString &name = keyName(key);
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Letters:
    case FieldKind::AsTyped: IniWriteString(section, name, value.text); break;
    case FieldKind::Flag:
    case FieldKind::Bit: IniWriteBool(section, name, value.number != 0); break;
    case FieldKind::Number: IniWriteInteger(section, name, static_cast<int>(value.number)); break;
    case FieldKind::Hours: IniWriteFloat(section, name, value.number); break;
    // The member may hold a time of day, as stored keeps a Day unchanged; it is dropped only here.
    case FieldKind::Day: IniWriteInteger(section, name, wholeDay(value.number)); break;
    case FieldKind::SourceType:
    case FieldKind::Quantity:
    case FieldKind::Operator: IniWriteString(section, name, word(kind, static_cast<int>(value.number))); break;
    }
}

FieldValue stored(FieldKind kind, const FieldValue &current, const FieldValue &incoming, const FieldValue &fallback)
{
    switch (kind) {
    case FieldKind::Text: {
        QString held = current.text;
        storeTrimmed(held, incoming.text);
        return toValue(held);
    }
    case FieldKind::Letters: return toValue(trimText(incoming.text).toUpper());
    case FieldKind::AsTyped: return incoming;
    case FieldKind::Flag:
    case FieldKind::Bit: return toValue(incoming.number != 0);
    case FieldKind::Number: return toValue(static_cast<int>(incoming.number));
    case FieldKind::Day: return incoming;
    case FieldKind::Hours: {
        // Only a day's hours are kept; an impossible value held is replaced by the default.
        const bool heldValid = !std::isnan(current.number) && current.number >= 0 && current.number <= 24;
        // NaN fails both comparisons and is refused like 25. With 8 held, an incoming 25 leaves 8;
        // with 30 held, it gives the fallback.
        if (incoming.number >= 0 && incoming.number <= 24)
            return incoming;
        return heldValid ? current : fallback;
    }
    case FieldKind::SourceType:
    case FieldKind::Quantity:
    case FieldKind::Operator: break;
    }
    // An enumerated value that is not one of the kind's is refused.
    Q_ASSERT(isEnumerated(kind));
    // The clamp makes the cast to a byte defined; a held value still above the kind's highest is
    // left to storeChoice.
    std::uint8_t held = static_cast<std::uint8_t>(std::clamp(current.number, 0.0, 255.0));
    // For a Quantity (highest 1) with 7 held, fallback 0 and 5 incoming, held first becomes 0,
    // then 5 is refused and 0 stays. The refusal is not reported to the caller.
    storeChoice(held, static_cast<int>(incoming.number), highestValue(kind), static_cast<std::uint8_t>(fallback.number));
    return toValue(held);
}

FieldValue saved(FieldKind kind, const FieldValue &value)
{
    // Letters are raised to upper case again here, because resetFields sets members without going
    // through stored.
    if (kind == FieldKind::Text)
        return toValue(trimText(value.text));
    if (kind == FieldKind::Letters)
        return toValue(trimText(value.text).toUpper());
    return value;
}

namespace {
// Shared by today and every TodayHold.
HeldAnswer<double> heldToday;
} // namespace

double today()
{
    return heldToday.get([] { return DaySerial::fromDate(Clock::today()); });
}

// Hold and release are tied to the object's lifetime, so an exception during a load still
// releases; a copy would release a hold it never took.
TodayHold::TodayHold() { heldToday.hold(); }

TodayHold::~TodayHold() { heldToday.release(); }

void cutTooLong(int definition, const QString &label, QString &text, int max)
{
    DefinitionRepairs::cutTooLong(definition, label, text, max);
}

} // namespace DefinitionFieldCodec
