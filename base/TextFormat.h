#pragma once

#include <QLocale>
#include <QString>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

// Fills the placeholders of a catalogue text.  The catalogue's formats are
// printf-like: %s, %d, %n (number with thousands separators), %f, %u, %x,
// %e, %g, %m, precision and width (" [%.2d] %s "), left alignment with '-',
// an argument index ("%0:s" takes argument 0, and the next plain placeholder
// takes the one after it) and %% for a percent sign.
//
// Never use QString::arg() on a catalogue text or on outside text: a "%1" in
// a path or a cell would be taken for a placeholder.  Here the arguments are
// inserted once and never scanned again.
//
// A placeholder without a matching argument, or with an argument of another
// kind, is filled as well as it can be (a number shown as text, a text read
// as a number); it never crashes.
using FormatArg = std::variant<long long, double, QString>;

class FormatArgs {
public:
    FormatArgs() = default;
    FormatArgs(std::initializer_list<FormatArg> args) : m_args(args) {}
    void add(FormatArg arg) { m_args.push_back(std::move(arg)); }
    size_t size() const { return m_args.size(); }
    const FormatArg &at(size_t i) const { return m_args[i]; }

private:
    std::vector<FormatArg> m_args;
};

// Helpers so that call sites read naturally: fmtArg(42), fmtArg(path).
inline FormatArg fmtArg(int v) { return static_cast<long long>(v); }
inline FormatArg fmtArg(long v) { return static_cast<long long>(v); }
inline FormatArg fmtArg(long long v) { return v; }
inline FormatArg fmtArg(unsigned v) { return static_cast<long long>(v); }
inline FormatArg fmtArg(double v) { return v; }
inline FormatArg fmtArg(const QString &v) { return v; }
inline FormatArg fmtArg(const char *v) { return QString::fromUtf8(v); }

QString formatText(const QString &format, const FormatArgs &args);

template <typename... Args>
QString formatText(const QString &format, const Args &...args)
{
    return formatText(format, FormatArgs{fmtArg(args)...});
}

// Zero for a value that rounds to zero at the given decimals, so that a
// remainder such as -1e-12 (a total less what is done) is never shown or
// written as "-0.00"; any other value unchanged.
double zeroWhenRounded(double value, int decimals = 2);

// The number with a thousands separator between every three digits and the
// given decimals, in the user's locale's signs and digits ("%n").
QString formatThousands(double value, int decimals = 2);
// The same with the locale made once by thousandsLocale(), for a caller that
// writes many numbers: looking up the user's locale costs more than the text.
QLocale thousandsLocale();
QString formatThousands(const QLocale &locale, double value, int decimals = 2);

// formatThousands for a caller that writes many numbers of one locale (a
// Summary of ten thousand tasks): the locale's signs are looked up once,
// where QLocale::toString asks the system for each of them again for every
// number.  Writes what formatThousands writes: where the locale's numbers
// follow another rule than groups of three in the digits 0 to 9 (found by
// comparing both on sample numbers once), and for a value exactly halfway
// between two last decimals, it writes through formatThousands.
class ThousandsFormat {
public:
    explicit ThousandsFormat(const QLocale &locale = thousandsLocale(), int decimals = 2);
    QString operator()(double value) const;
    // The same number added at the end of a text.
    void appendTo(QString &text, double value) const;
    // Whether numbers are written without QLocale (for the tests).
    bool writesDirectly() const { return m_direct; }

private:
    bool writeDirectly(double value, QString &out) const;
    const char *fixedDigits(double value, char *digits, std::size_t size) const;

    QLocale m_locale;
    int m_decimals;
    bool m_direct = false;
    QString m_minus;
    QString m_group;
    QString m_point;
};

// A number held as text (a task sheet's cell, a Text field of a schedule, a
// number typed in a window), read as the person who wrote it meant:
//  - a text with one reading is read the same under every locale: digits
//    grouped in threes (or in India's way, 12,34,567) by blanks of any kind
//    (a space, a no-break or a narrow no-break space), apostrophes ("1'234",
//    "1’234" as in Switzerland), full stops, commas or the Arabic thousands
//    separator, with or without one decimal mark of another kind after them
//    ("1 084,5", "1.234.567,5", "1,234,567.5", "1'234.5", "1,23,456.5",
//    "1.234.567"); the Arabic decimal separator, which never groups, after
//    any digits ("1234٫5"); one full stop or comma before digits that are no
//    group of three ("92,5", "1.5", "3.14159"); one before three digits after
//    digits that begin with 0 ("0,500" and "007.500" are 0.5 and 7.5), since
//    no group begins with 0; the one mark of an exponent form's digits, a
//    decimal mark ("1,500E+03" is 1500);
//  - a text with two readings, one mark between one to three digits and
//    three ("1.234", "1,234"), follows the locale: the locale's group mark
//    groups, its decimal mark is a decimal mark, and a mark that is neither
//    reads in the plain form (a full stop for decimals, commas between
//    thousands);
//  - a mark that groups thousands there is never read as a decimal mark
//    before three digits: "1000.000" (as some locales write a million) is
//    no number where the full stop groups thousands, and 1000 where it is
//    the decimal mark.
// A grouped form is well-formed only if its first group has one to three
// digits (one or two in India's way) and does not begin with 0 (unless the
// whole is 0), and the others three.  The digits are those of one script (0
// to 9, Arabic-Indic, Persian, Devanagari ...), never two; an exponent ("e")
// only with the digits 0 to 9.  Before or after the digits, and only there,
// it may carry one sign (a minus, the locale's own minus such as U+2212, a
// plus before the digits only, or brackets, which make it negative), never
// after a percent sign; a percent sign ("%" or the Arabic U+066A), which
// means hundredths as the spreadsheet program reads a typed "1%" (0.01); or
// a currency sign ($, euro, pound, yen or the locale's own), never together
// with a percent sign; blanks may stand between them; direction marks
// (U+200E, U+200F, U+061C) are ignored.  None for a text that is no number
// in these readings ("92,5,0", "1.2.3", "Rev 12", "5+3", "5+", "8399,",
// "10%5", "1  2", "(-5)", "5%-", "$5%", "١e٣", "abc", the empty text), never a
// value read from part of it; a number beyond what a double holds ("1e400")
// is infinite.  percent, when given, tells whether a percent sign was read.
std::optional<double> readNumberText(const QString &text, const QLocale &locale = QLocale(), bool *percent = nullptr);

// Why a text is no number in readNumberText's readings.
enum class NumberTextFault {
    None,
    Empty,
    Characters,         // letters or signs that are no part of a number
    DigitScripts,       // digits of two scripts
    Signs,              // two signs, or a bracket without its pair
    SignAfterPercent,   // "5%-"
    CurrencyAndPercent, // "$5%"
    Grouping,           // marks that group no thousands and mark no decimals
    GroupMarkAsDecimal, // "1000.000" where the full stop groups thousands
    PlusAtEnd,          // "5+"
    MarkAtEnd,          // "8399,"
    ExponentMarks,      // "1,234.5E3": a mark in an exponent form other than its decimal mark
};

struct NumberTextReading {
    std::optional<double> value;
    bool percent = false;
    NumberTextFault fault = NumberTextFault::None;
    QChar mark; // GroupMarkAsDecimal: the locale's group mark
};

// readNumberText, with the reason when the text is no number.
NumberTextReading readNumberTextReason(const QString &text, const QLocale &locale = QLocale());

// The reason in a few words ("its digits are of two scripts"), in English
// as the program's own notes are.
QString numberTextFaultText(const NumberTextReading &reading);

// Removes every leading and trailing character whose code is 32 or lower
// (blanks and control characters), as the catalogue and the setters trim.
QString trimText(const QString &text);
