#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class AutomationObject;
class VariantArray;

// The value that crosses the automation boundary, as the office servers'
// callers know it: empty, null, an error code (the "missing argument" form of
// an omitted optional parameter is the error DISP_E_PARAMNOTFOUND), Boolean,
// 32- and 64-bit integers, double, currency (in ten-thousandths), date (a day
// number since 30 December 1899, time as the fraction), text, an object, or a
// two-dimensional array whose bounds start at 1.
//
// Conversions (toDouble, toText...) follow the automation run time's rules
// closely enough for the adapters: numbers of any kind convert to each other,
// text converts to a number only when it is one (C locale), and what cannot
// convert raises AutomationError with DISP_E_TYPEMISMATCH.
class Variant {
public:
    enum class Kind { Empty, Null, Error, Boolean, Integer, Integer64, Double, Currency, Date, String, Object, Array };

    Variant() = default;
    Variant(bool value);
    Variant(int value);
    Variant(double value);
    Variant(const QString &text);
    Variant(const char *utf8Text);
    Variant(std::shared_ptr<AutomationObject> object);
    Variant(VariantArray array);

    static Variant null();
    static Variant error(quint32 code);
    // An omitted optional parameter.
    static Variant missing();
    static Variant integer64(qint64 value);
    static Variant currency(qint64 tenThousandths);
    static Variant date(double daySerial);
    // A 32-bit integer that a member declares as a plain integer rather than
    // a variant: the same value, and the kind a server checks it by.
    static Variant plainInteger(int value);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isError() const { return m_kind == Kind::Error; }
    bool isMissing() const;
    bool isNumeric() const;
    bool isObject() const { return m_kind == Kind::Object; }
    bool isArray() const { return m_kind == Kind::Array; }
    // True for a plainInteger: passed by value, not as a variant.
    bool isPlain() const { return m_isPlain; }

    quint32 errorCode() const { return m_kind == Kind::Error ? static_cast<quint32>(m_integer) : 0; }
    qint64 currencyTenThousandths() const { return m_integer; }

    bool toBool() const;
    int toInt() const;
    qint64 toInt64() const;
    double toDouble() const;
    // The standard conversion to text (Empty gives an empty text, a
    // Boolean "True"/"False", a date its ISO form, a number without exponent).
    QString toText() const;
    std::shared_ptr<AutomationObject> toObject() const;
    const VariantArray &array() const;

    // A short form for journals and test messages: "5", "\"text\"", "<missing>".
    QString describe() const;

    bool operator==(const Variant &other) const;
    bool operator!=(const Variant &other) const { return !(*this == other); }

private:
    // A value is one kind at a time, so its parts share room: a block of ten
    // thousand cells (a column read) takes 560 KB.
    Kind m_kind = Kind::Empty;
    bool m_isPlain = false;
    union {
        qint64 m_integer = 0; // Boolean, integers, currency, error code
        double m_double;      // double, date
    };
    QString m_text;
    std::shared_ptr<const void> m_held; // the object or the array
};

using VariantList = QList<Variant>;

// A rectangular block of values, rows 1..rowCount, columns 1..columnCount,
// as a range's Value gives it and takes it.
class VariantArray {
public:
    VariantArray() = default;
    VariantArray(int rowCount, int columnCount);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // 1-based; an index out of bounds raises AutomationError (DISP_E_BADINDEX).
    const Variant &at(int row, int column) const;
    void set(int row, int column, Variant value);

    bool operator==(const VariantArray &other) const;

private:
    std::size_t offset(int row, int column) const;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<Variant> m_values;
};
