#pragma once

#include "config/DataFileSections.h"

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

// The fields of a definition part as rows of one table.  A row names the
// field's key in each edition of the data file, how its value is kept and
// written (its kind), its default, its length limit with the label that the
// repair after a load lists, and the member that holds it.  Load, save, copy,
// defaults and the length repairs of every part run over these rows.

// How a field is kept and how it reads and writes in the data file.
enum class FieldKind : std::uint8_t {
    Text,       // trimmed
    Letters,    // Excel column letters: trimmed and in upper case
    AsTyped,    // passwords, worksheet names, filter values: exactly as given
    Flag,       // 1 or 0; the first edition wrote TRUE or FALSE
    Bit,        // 1 or 0 in every edition
    Number,     // a whole number
    Hours,      // man-hours per day, kept only from 0 to 24
    Day,        // a whole day number; the first edition wrote dd-MMM-yyyy
    SourceType, // XL or MP
    Quantity,   // TaskTotal or ExpendedToDate; the first edition TOTAL or EXPENDED
    Operator,   // a filter comparison: Equals...; the first edition EQUAL TO...
};

// Which data source a field belongs to: a map or filter row keeps a field
// pair for each, and the definition's data source type picks the pair in use.
enum class FieldSource : std::uint8_t { Both, Excel, Project };

// The data source type values (as TvoSCF keeps them).
constexpr int ProjectSourceType = 0;
constexpr int ExcelSourceType = 1;

// A value on its way between a member and the data file.
struct FieldValue {
    QString text;
    double number = 0;
};

template <class Part>
struct DefinitionField {
    using Member = std::variant<QString Part::*, bool Part::*, int Part::*, double Part::*, std::uint8_t Part::*>;

    // Keys by DataFileEdition (Current, Kelo, Vastel, First); nullptr where
    // that edition had no such field, which then takes its default.
    std::array<const char *, 4> keys;
    FieldKind kind;
    Member member;
    const char *defaultText = nullptr;     // text kinds
    double defaultNumber = 0;              // the other kinds
    QString Part::*defaultFrom = nullptr;  // a default that the part works out
    int maxLength = 0;                     // 0: no limit
    int labelText = 0;                     // the catalogue text that names the field
    FieldSource source = FieldSource::Both;
    // A repair of its own after the length repair, for a field in use; label names the field.
    void (*repair)(Part &part, int definition, const QString &label) = nullptr;
};

template <class Part>
using FieldTable = std::vector<DefinitionField<Part>>;

// A table made of several (a row's own fields around a shared field pair).
template <class Part>
FieldTable<Part> joinFields(std::initializer_list<FieldTable<Part>> parts)
{
    FieldTable<Part> rows;
    for (const FieldTable<Part> &part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

// The setters' rules, shared with the table's kinds.
// Text kept trimmed; a value equal to the held one leaves it as it is.
inline void storeTrimmed(QString &held, const QString &value);
inline void storeAsTyped(QString &held, const QString &value)
{
    if (value != held)
        held = value;
}
// A choice from 0 to highest: a held value out of range first becomes
// fallback; a value out of range is refused (true) and the held one kept.
inline bool storeChoice(std::uint8_t &held, int value, int highest, std::uint8_t fallback)
{
    if (held > highest)
        held = fallback;
    if (value < 0 || value > highest)
        return true;
    held = static_cast<std::uint8_t>(value);
    return false;
}

namespace DefinitionFieldCodec {

// Reads a key of the given edition as the kind wants it; defaultValue when the key is absent.
// The key of read and write is a field row's: a string that lives as long as the program.
FieldValue read(const QString &section, const char *key, FieldKind kind, DataFileEdition edition,
                const FieldValue &defaultValue);
void write(const QString &section, const char *key, FieldKind kind, const FieldValue &value);
// What a member holding current keeps when given incoming, by the kind's rule.
FieldValue stored(FieldKind kind, const FieldValue &current, const FieldValue &incoming, const FieldValue &defaultValue);
// What a save writes for a member's value (text kinds trimmed as their getters answer).
FieldValue saved(FieldKind kind, const FieldValue &value);
// Today's whole day number, the default cut-off date.
double today();
// While one lives, today() gives the day it gave first: loading a data file
// asks for every definition's default cut-off date, and asking the clock
// costs more than the rest of the field.
class TodayHold {
public:
    TodayHold();
    ~TodayHold();
    TodayHold(const TodayHold &) = delete;
    TodayHold &operator=(const TodayHold &) = delete;
};
// Lists and cuts a too long text; see DefinitionRepairs::cutTooLong.
void cutTooLong(int definition, const QString &label, QString &text, int max);

inline FieldValue toValue(const QString &text) { return {text, 0}; }
inline FieldValue toValue(bool flag) { return {{}, flag ? 1.0 : 0.0}; }
inline FieldValue toValue(int number) { return {{}, static_cast<double>(number)}; }
inline FieldValue toValue(double number) { return {{}, number}; }
inline FieldValue toValue(std::uint8_t number) { return {{}, static_cast<double>(number)}; }

inline void fromValue(const FieldValue &value, QString &text) { text = value.text; }
inline void fromValue(const FieldValue &value, bool &flag) { flag = value.number != 0; }
inline void fromValue(const FieldValue &value, int &number) { number = static_cast<int>(value.number); }
inline void fromValue(const FieldValue &value, double &number) { number = value.number; }
inline void fromValue(const FieldValue &value, std::uint8_t &number) { number = static_cast<std::uint8_t>(value.number); }

inline bool inUse(FieldSource source, std::optional<int> sourceType)
{
    if (!sourceType || source == FieldSource::Both)
        return true;
    return (source == FieldSource::Excel && *sourceType == ExcelSourceType)
        || (source == FieldSource::Project && *sourceType == ProjectSourceType);
}

} // namespace DefinitionFieldCodec

QString trimmedText(const QString &text);

inline void storeTrimmed(QString &held, const QString &value)
{
    if (value != held)
        held = trimmedText(value);
}

template <class Part>
FieldValue fieldValue(const Part &part, const DefinitionField<Part> &row)
{
    return std::visit([&part](auto member) { return DefinitionFieldCodec::toValue(part.*member); }, row.member);
}

template <class Part>
FieldValue fieldDefault(const Part &part, const DefinitionField<Part> &row)
{
    if (row.defaultFrom)
        return {part.*row.defaultFrom, 0};
    if (row.kind == FieldKind::Day)
        return {{}, DefinitionFieldCodec::today()};
    if (row.defaultText)
        return {QString::fromLatin1(row.defaultText), 0};
    return {{}, row.defaultNumber};
}

// Stores value in the row's member by the row's rule.
template <class Part>
void storeField(Part &part, const DefinitionField<Part> &row, const FieldValue &value)
{
    const FieldValue kept = DefinitionFieldCodec::stored(row.kind, fieldValue(part, row), value, fieldDefault(part, row));
    std::visit([&](auto member) { DefinitionFieldCodec::fromValue(kept, part.*member); }, row.member);
}

template <class Part>
void resetFields(Part &part, const FieldTable<Part> &rows)
{
    for (const DefinitionField<Part> &row : rows) {
        const FieldValue value = fieldDefault(part, row);
        std::visit([&](auto member) { DefinitionFieldCodec::fromValue(value, part.*member); }, row.member);
    }
}

// Reads the rows of section in the given edition; with sourceType, only the
// fields of that data source (the others keep what they hold).
template <class Part>
void loadFields(Part &part, const FieldTable<Part> &rows, const QString &section, DataFileEdition edition,
                std::optional<int> sourceType = std::nullopt)
{
    for (const DefinitionField<Part> &row : rows) {
        if (!DefinitionFieldCodec::inUse(row.source, sourceType))
            continue;
        const char *key = row.keys[static_cast<size_t>(edition)];
        const FieldValue fallback = fieldDefault(part, row);
        storeField(part, row, key ? DefinitionFieldCodec::read(section, key, row.kind, edition, fallback) : fallback);
    }
}

// Writes the rows in the current edition; with sourceType, only the fields of that data source.
template <class Part>
void saveFields(const Part &part, const FieldTable<Part> &rows, const QString &section,
                std::optional<int> sourceType = std::nullopt)
{
    for (const DefinitionField<Part> &row : rows) {
        if (DefinitionFieldCodec::inUse(row.source, sourceType))
            DefinitionFieldCodec::write(section, row.keys[0], row.kind,
                                        DefinitionFieldCodec::saved(row.kind, fieldValue(part, row)));
    }
}

// Every field of from into to, by the rules of the setters.
template <class Part>
void copyFields(const Part &from, Part &to, const FieldTable<Part> &rows)
{
    for (const DefinitionField<Part> &row : rows)
        storeField(to, row, fieldValue(from, row));
}

// The repairs after a load of the fields in use: too long texts are cut and
// listed under their labels (labelOf turns a row's label text into its
// words), then each row's own repair runs.
template <class Part, class LabelOf>
void repairFields(Part &part, const FieldTable<Part> &rows, int definition, std::optional<int> sourceType,
                  const LabelOf &labelOf)
{
    for (const DefinitionField<Part> &row : rows) {
        if (!DefinitionFieldCodec::inUse(row.source, sourceType))
            continue;
        if (row.maxLength == 0 && !row.repair)
            continue;
        const QString label = labelOf(row.labelText);
        if (row.maxLength > 0) {
            if (const auto *text = std::get_if<QString Part::*>(&row.member))
                DefinitionFieldCodec::cutTooLong(definition, label, part.*(*text), row.maxLength);
        }
        if (row.repair)
            row.repair(part, definition, label);
    }
}
