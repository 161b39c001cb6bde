#include "platform/automation/Variant.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"

#include "base/DaySerial.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

[[noreturn]] void typeMismatch()
{
    throw AutomationError(AutomationCode::TypeMismatch);
}

// A number as text with 15 significant digits, never in exponent notation.
QString numberText(double value)
{
    QString text = QString::number(value, 'g', 15);
    // Zero, infinity and NaN leave here, as their text has no exponent, so the logarithm below
    // never sees them.
    if (!text.contains(u'e'))
        return text;
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Fifteen significant digits need 14 - exponent decimals: 1.5e-7 has exponent -7 and gets 21,
    // then loses its end zeros to give 0.00000015. For 1e20 the count would be -6 and is held at
    // 0.
    text = QString::number(value, 'f', std::clamp(14 - exponent, 0, 320));
    // Without the test for a point, the zeros of a whole number such as 100000000000000000000
    // would be cut too.
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text;
}

} // namespace

static_assert(sizeof(Variant) <= 56, "a variant's parts share their room");

// True is kept as 1 and becomes -1 only when converted to a number.
Variant::Variant(bool value) : m_kind(Kind::Boolean), m_integer(value ? 1 : 0) {}
Variant::Variant(int value) : m_kind(Kind::Integer), m_integer(value) {}
Variant::Variant(double value) : m_kind(Kind::Double), m_double(value) {}
Variant::Variant(const QString &text) : m_kind(Kind::String), m_text(text) {}
Variant::Variant(const char *utf8Text) : m_kind(Kind::String), m_text(QString::fromUtf8(utf8Text)) {}
Variant::Variant(std::shared_ptr<AutomationObject> object) : m_kind(Kind::Object), m_held(std::move(object))
{
    // A null pointer makes an Empty value, so toObject raises a type mismatch for it instead of
    // returning null.
    if (!m_held)
        m_kind = Kind::Empty;
}
// The cells move into a shared const block: copying the variant copies a pointer, and no holder
// can change the cells under another.
Variant::Variant(VariantArray array)
    : m_kind(Kind::Array), m_held(std::make_shared<const VariantArray>(std::move(array)))
{
}

Variant Variant::null()
{
    Variant v;
    v.m_kind = Kind::Null;
    return v;
}

Variant Variant::error(quint32 code)
{
    Variant v;
    v.m_kind = Kind::Error;
    v.m_integer = code;
    return v;
}

Variant Variant::missing()
{
    return error(AutomationCode::ParamNotFound);
}

Variant Variant::integer64(qint64 value)
{
    Variant v;
    v.m_kind = Kind::Integer64;
    v.m_integer = value;
    return v;
}

Variant Variant::plainInteger(int value)
{
    Variant v(value);
    v.m_isPlain = true;
    return v;
}

Variant Variant::currency(qint64 tenThousandths)
{
    Variant v;
    v.m_kind = Kind::Currency;
    v.m_integer = tenThousandths;
    return v;
}

Variant Variant::date(double daySerial)
{
    Variant v;
    v.m_kind = Kind::Date;
    v.m_double = daySerial;
    return v;
}

bool Variant::isMissing() const
{
    return m_kind == Kind::Error && errorCode() == AutomationCode::ParamNotFound;
}

bool Variant::isNumeric() const
{
    switch (m_kind) {
    case Kind::Integer:
    case Kind::Integer64:
    case Kind::Double:
    case Kind::Currency:
    case Kind::Date:
        return true;
    default:
        return false;
    }
}

bool Variant::toBool() const
{
    if (m_kind == Kind::String) {
        if (m_text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (m_text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other text has to be a number: "0" is false, "2" is true, and "yes" raises a type mismatch.
    return toDouble() != 0;
}

int Variant::toInt() const
{
    // Rounded before the range test, halves away from zero: 2.5 gives 3, 2147483647.4 still fits
    // and 2147483647.5 overflows.
    const double value = std::round(toDouble());
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw AutomationError(AutomationCode::TypeMismatch, QStringLiteral("Overflow"));
    return static_cast<int>(value);
}

qint64 Variant::toInt64() const
{
    // These kinds bypass double, which holds every whole number exactly only up to 2^53.
    if (m_kind == Kind::Integer || m_kind == Kind::Integer64 || m_kind == Kind::Boolean)
        return m_kind == Kind::Boolean ? (m_integer ? -1 : 0) : m_integer;
    const double value = std::round(toDouble());
    // The limit lies just below 2^63 (about 9.223e18), so the cast cannot overflow. Written as a
    // negation, the test also refuses NaN.
    if (!(std::fabs(value) < 9.2e18))
        throw AutomationError(AutomationCode::TypeMismatch, QStringLiteral("Overflow"));
    return static_cast<qint64>(value);
}

double Variant::toDouble() const
{
    switch (m_kind) {
    case Kind::Empty:
        return 0;
    case Kind::Boolean:
        return m_integer ? -1 : 0; // an automation True is -1
    case Kind::Integer:
    case Kind::Integer64:
        return static_cast<double>(m_integer);
    case Kind::Currency:
        return static_cast<double>(m_integer) / 10000.0;
    case Kind::Double:
    case Kind::Date:
        return m_double;
    case Kind::String: {
        bool ok = false;
        // Spaces around the number are allowed. Blank text fails and raises, unlike an Empty
        // value, which counts as 0.
        const double value = m_text.trimmed().toDouble(&ok);
        if (!ok)
            typeMismatch();
        return value;
    }
    default:
        typeMismatch();
    }
}

QString Variant::toText() const
{
    switch (m_kind) {
    case Kind::Empty:
        return {};
    case Kind::Boolean:
        return m_integer ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer:
    case Kind::Integer64:
        return QString::number(m_integer);
    case Kind::Currency:
    case Kind::Double:
        return numberText(toDouble());
    case Kind::Date: {
        const QDateTime when = DaySerial::toDateTime(m_double);
        if (!when.isValid())
            typeMismatch();
        // A time of exactly midnight is left out, so a whole day number prints as a date alone.
        return when.time() == QTime(0, 0) ? when.date().toString(Qt::ISODate) : when.toString(Qt::ISODate);
    }
    case Kind::String:
        return m_text;
    case Kind::Error:
        return QStringLiteral("Error %1").arg(errorCode());
    default:
        typeMismatch();
    }
}

std::shared_ptr<AutomationObject> Variant::toObject() const
{
    if (m_kind != Kind::Object)
        typeMismatch();
    // The pointer is held as const void, so only the kind test above makes this cast valid. The
    // result shares ownership with the variant.
    return std::const_pointer_cast<AutomationObject>(std::static_pointer_cast<const AutomationObject>(m_held));
}

const VariantArray &Variant::array() const
{
    if (m_kind != Kind::Array)
        typeMismatch();
    // The reference stays valid only while some variant still holds this array.
    return *static_cast<const VariantArray *>(m_held.get());
}

QString Variant::describe() const
{
    switch (m_kind) {
    case Kind::Empty:
        return QStringLiteral("<empty>");
    case Kind::Null:
        return QStringLiteral("<null>");
    case Kind::Error:
        // The missing argument is itself an error code, so it is told apart first. Other codes
        // print in hexadecimal, where toText prints them in decimal.
        return isMissing() ? QStringLiteral("<missing>")
                           : QStringLiteral("<error %1>").arg(QString::number(errorCode(), 16).toUpper());
    case Kind::String:
        return u'"' + m_text + u'"';
    case Kind::Object:
        return u'<' + toObject()->className() + u'>';
    case Kind::Array:
        return QStringLiteral("<array %1x%2>").arg(array().rowCount()).arg(array().columnCount());
    case Kind::Date:
        return QStringLiteral("#%1#").arg(toText());
    default:
        return toText();
    }
}

bool Variant::operator==(const Variant &other) const
{
    // No conversion takes place: integer 5 differs from double 5.0. The plain mark is not
    // compared, so a plain 5 equals an ordinary integer 5.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Empty:
    case Kind::Null:
        return true;
    case Kind::Double:
    case Kind::Date:
        return m_double == other.m_double;
    case Kind::String:
        return m_text == other.m_text;
    case Kind::Object:
        // Objects are equal only when they are the same object, while arrays compare cell by cell.
        return m_held == other.m_held;
    case Kind::Array:
        return array() == other.array();
    default:
        return m_integer == other.m_integer;
    }
}

// Negative counts become 0, giving an array with no cells. The product is taken in size_t, as it
// could overflow an int.
VariantArray::VariantArray(int rowCount, int columnCount)
    : m_rows(std::max(0, rowCount)), m_columns(std::max(0, columnCount)),
      m_values(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns))
{
}

std::size_t VariantArray::offset(int row, int column) const
{
    if (row < 1 || row > m_rows || column < 1 || column > m_columns)
        throw AutomationError(AutomationCode::BadIndex);
    // Cells lie row after row: with 3 columns, row 2, column 3 is at 1 * 3 + 2 = 5.
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column - 1);
}

const Variant &VariantArray::at(int row, int column) const
{
    return m_values[offset(row, column)];
}

void VariantArray::set(int row, int column, Variant value)
{
    m_values[offset(row, column)] = std::move(value);
}

bool VariantArray::operator==(const VariantArray &other) const
{
    return m_rows == other.m_rows && m_columns == other.m_columns && m_values == other.m_values;
}
