#include "core/Utilities.h"

#include "core/StdDlg.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool CheckIndexRange(int index, int low, int high, const QString &name)
{
    if (index >= low && index <= high)
        return false;
    const QString text = formatText(uiText(CoreText::IndexInvalidText), name) + QStringLiteral("\r\n\r\n")
        + formatText(uiText(CoreText::IndexValidRangeText), low, high) + QStringLiteral("\r\n\r\n")
        + formatText(uiText(CoreText::IndexValueText), index);
    userInterface().showSystemError(productName(), text);
    return true;
}

namespace {

struct FileQuestion {
    bool answer = false;
    bool failed = false;
    QString details; // the system's reason when the question failed
};

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// stat() that tells "does not exist" apart from "cannot tell".
FileQuestion statQuestion(const QString &path, bool wantDirectory)
{
    FileQuestion q;
    if (path.isEmpty())
        return q;
    struct stat info {};
    if (::stat(nativePath(path).constData(), &info) == 0) {
        q.answer = wantDirectory ? S_ISDIR(info.st_mode) : !S_ISDIR(info.st_mode);
        return q;
    }
    if (errno == ENOENT || errno == ENOTDIR)
        return q;
    q.failed = true;
    q.details = systemReason(errno);
    return q;
}

bool reportFailure(const QString &msgId, int messageTextId, int hintTextId, const QString &label,
                   const QString &path, const QString &details)
{
    QStringList lines{formatText(uiText(messageTextId), label), QString(), path, QString()};
    if (!details.isEmpty())
        lines << formatText(uiText(CoreText::DetailsText), details) << QString();
    ShowCloseMessage(sdkWarning, msgId, lines, uiText(hintTextId));
    return false;
}

[[noreturn]] void logAndThrow(int messageTextId, const QString &label, const QString &path, const QString &details)
{
    appendToOperationLog({formatText(uiText(messageTextId), label), QString(), path, QString()});
    throw TvoError(details);
}

} // namespace

bool CheckDirExists(const QString &label, const QString &path)
{
    if (trimText(path).isEmpty())
        return false;
    const FileQuestion q = statQuestion(path, true);
    if (q.failed)
        return reportFailure(QStringLiteral("U001"), CoreText::CannotVerifyFolderText,
                             CoreText::FolderCheckCloseHintText, label, path, q.details);
    return q.answer;
}

bool CheckFileExists(const QString &label, const QString &fileName, bool)
{
    const FileQuestion q = statQuestion(fileName, false);
    if (q.failed)
        return reportFailure(QStringLiteral("U004"), CoreText::CannotVerifyFileText, CoreText::FileCheckCloseHintText,
                             label, fileName, q.details);
    return q.answer;
}

bool DeleteFileChecked(const QString &label, const QString &fileName)
{
    if (::unlink(nativePath(fileName).constData()) == 0)
        return true;
    return reportFailure(QStringLiteral("U005"), CoreText::CannotDeleteFileText, CoreText::DeleteCloseHintText, label,
                         fileName, systemReason(errno));
}

bool FileIsReadOnly(const QString &label, const QString &fileName)
{
    const QByteArray native = nativePath(fileName);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        return reportFailure(QStringLiteral("U006"), CoreText::CannotVerifyReadOnlyText,
                             CoreText::ReadOnlyCheckCloseHintText, label, fileName, systemReason(errno));
    }
    // Read-only: no write permission for this user, or a read-only file system.
    if (::access(native.constData(), W_OK) == 0)
        return false;
    if (errno == EACCES || errno == EROFS || errno == EPERM)
        return true;
    return reportFailure(QStringLiteral("U006"), CoreText::CannotVerifyReadOnlyText,
                         CoreText::ReadOnlyCheckCloseHintText, label, fileName, systemReason(errno));
}

bool ForceDirCreate(const QString &label, const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString withoutSlash = path.endsWith(u'/') && path.size() > 1 ? path.chopped(1) : path;
    if (!withoutSlash.contains(u'/'))
        return false; // a bare name has no folder part
    const FileQuestion existing = statQuestion(withoutSlash, true);
    if (existing.failed)
        logAndThrow(CoreText::CannotCreateFolderText, label, path, existing.details);
    if (existing.answer)
        return false;
    if (!QDir().mkpath(withoutSlash))
        logAndThrow(CoreText::CannotCreateFolderText, label, path, systemReason(errno));
    return true;
}

bool FileExistsLogged(const QString &label, const QString &fileName, bool)
{
    const FileQuestion q = statQuestion(fileName, false);
    if (q.failed)
        logAndThrow(CoreText::CannotVerifyFileText, label, fileName, q.details);
    return q.answer;
}

bool FileInUse(const QString &label, const QString &fileName)
{
    Q_UNUSED(label);
    const int fd = ::open(nativePath(fileName).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Only a busy file counts as in use: a missing, read-only or append-only
    // one is no reason to ask the user to close it (the checks before this
    // one, or the save itself, say what it is).
    if (fd < 0)
        return errno == ETXTBSY || errno == EBUSY || errno == EAGAIN;
    // A workbook held open by the workbook server keeps a lock on its file.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

QString OfficeLockFileBeside(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const QString folder = fileName.left(slash + 1);
    const QString name = fileName.mid(slash + 1);
    if (name.isEmpty())
        return {};
    for (const QString &lock : {folder + QStringLiteral(".~lock.") + name + u'#', folder + QStringLiteral("~$") + name}) {
        struct stat info {};
        if (::stat(nativePath(lock).constData(), &info) == 0 && S_ISREG(info.st_mode))
            return lock;
    }
    return {};
}

namespace {

struct LooseNumber {
    bool started = false;
    bool reachedEnd = false;
    bool negative = false;
    QString digits; // the number's characters, decimal separator as '.'
};

QString replaceAllCaseless(QString text, const QString &what, const QString &with)
{
    if (what.isEmpty())
        return text;
    return text.replace(what, with, Qt::CaseInsensitive);
}

// Steps shared by ParseLooseFloat and IsLooseNumberText: clean the text,
// then find the number in it.
LooseNumber scanLooseNumber(const QString &input)
{
    LooseNumber result;
    QString text = trimText(input);
    if (text.isEmpty())
        return result;
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));

    const QLocale locale;
    const QString thousands = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    const QString currency = locale.currencySymbol();

    const qsizetype firstDecimal = decimal.isEmpty() ? -1 : text.indexOf(decimal);
    if (!thousands.isEmpty() && thousands != decimal) {
        if (firstDecimal >= 0) {
            const qsizetype headLength = firstDecimal + decimal.size();
            QString head = text.left(headLength);
            head.remove(thousands);
            text = head + text.mid(headLength);
        } else {
            text.remove(thousands);
        }
    }

    const QString blank = QStringLiteral(" ");
    for (const QString &what : {blank + currency, currency + blank, currency, QStringLiteral(" %"), QStringLiteral("% "),
                                QStringLiteral("%"), QStringLiteral(" +"), QStringLiteral("+ "), QStringLiteral("+")}) {
        if (!currency.isEmpty() || !what.trimmed().isEmpty())
            text = replaceAllCaseless(text, what, QString());
    }
    text.replace(QStringLiteral(" -"), QStringLiteral("-"));
    text.replace(QStringLiteral("- "), QStringLiteral("-"));

    const QChar decimalChar = decimal.isEmpty() ? QChar(u'.') : decimal.front();
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype i) { return i < n && text[i] >= u'0' && text[i] <= u'9'; };
    auto isDecimal = [&](qsizetype i) { return i < n && text[i] == decimalChar; };

    qsizetype start = -1;
    bool bracketed = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (isDecimal(i) && isDigit(i + 1)) {
            start = i;
        } else if (text[i] == u'-' && (isDigit(i + 1) || isDecimal(i + 1))) {
            start = i + 1;
            result.negative = true;
        } else if (text[i] == u'(' && (isDigit(i + 1) || isDecimal(i + 1))) {
            start = i + 1;
            bracketed = true;
        } else if (isDigit(i)) {
            start = i;
        }
        if (start >= 0)
            break;
    }
    if (start < 0)
        return result;
    result.started = true;

    bool decimalSeen = false;
    qsizetype end = start;
    while (end < n) {
        if (isDecimal(end) && !decimalSeen) {
            decimalSeen = true;
        } else if (!isDigit(end)) {
            break;
        }
        ++end;
    }
    if (end < n) {
        if (text[end] == u'-')
            result.negative = true;
        else if (text[end] == u')' && bracketed)
            result.negative = true;
    }
    result.reachedEnd = end == n;
    result.digits = text.mid(start, end - start);
    result.digits.replace(decimalChar, u'.');
    return result;
}

} // namespace

double ParseLooseFloat(const QString &text)
{
    const LooseNumber number = scanLooseNumber(text);
    if (!number.started || number.digits.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = number.digits.toDouble(&ok);
    if (!ok)
        return 0.0;
    return number.negative ? -value : value;
}

bool IsLooseNumberText(const QString &text)
{
    const LooseNumber number = scanLooseNumber(text);
    if (!number.started || !number.reachedEnd || number.digits.isEmpty())
        return false;
    bool ok = false;
    number.digits.toDouble(&ok);
    return ok;
}

int StrToIntOrZero(const QString &text)
{
    QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    return ok ? value : 0;
}

QString StripWeekday(const QString &text)
{
    const QString trimmed = trimText(text);
    if (trimmed.indexOf(u' ') != 3)
        return trimmed;
    static const QStringList weekdays{QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"), QStringLiteral("THU"),
                                      QStringLiteral("FRI"), QStringLiteral("SAT"), QStringLiteral("SUN")};
    if (weekdays.contains(trimmed.left(3).toUpper()))
        return trimmed.mid(3);
    return trimmed;
}

namespace {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

DateOrder localeDateOrder(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat).toLower();
    const qsizetype d = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'm');
    const qsizetype y = format.indexOf(u'y');
    if (y >= 0 && y < d && y < m)
        return DateOrder::YearMonthDay;
    if (m >= 0 && d >= 0 && m < d)
        return DateOrder::MonthDayYear;
    return DateOrder::DayMonthYear;
}

// The words by which a locale writes each month, case-folded: its full name
// as a heading writes it and as a date does (the genitive of Czech, Polish
// or Russian: "červen", but "11. června 2025"), and its abbreviations in
// both forms, with and without their full stop ("Sept." and "Sept").
struct MonthWords {
    std::vector<std::pair<QString, int>> words; // word, month 1 to 12
};

void addMonthWords(MonthWords &table, const QLocale &locale)
{
    for (int month = 1; month <= 12; ++month) {
        for (const QString &name : {locale.monthName(month, QLocale::LongFormat), locale.standaloneMonthName(month, QLocale::LongFormat),
                                    locale.monthName(month, QLocale::ShortFormat),
                                    locale.standaloneMonthName(month, QLocale::ShortFormat)}) {
            QString word = name.toCaseFolded();
            while (word.endsWith(u'.'))
                word.chop(1);
            if (!word.isEmpty())
                table.words.emplace_back(word, month);
        }
    }
}

// The locale's own words first, then English ones of the United States and
// of Britain ("Sep" and "Sept"), which a sheet from anywhere may hold.
// Asking a locale for its names is slow: the last locale's words are kept.
const MonthWords &monthWordsOf(const QLocale &locale)
{
    thread_local std::optional<QLocale> tableLocale;
    thread_local MonthWords table;
    if (!tableLocale || *tableLocale != locale) {
        table.words.clear();
        addMonthWords(table, locale);
        addMonthWords(table, QLocale(QLocale::English, QLocale::UnitedStates));
        addMonthWords(table, QLocale(QLocale::English, QLocale::UnitedKingdom));
        tableLocale = locale;
    }
    return table;
}

// Month number of a month's name or abbreviation, in the locale or English;
// 0 when none.  The word must be one of them whole: "červen" (June) is no
// July because "červenec" starts with it.  A name as the locale writes it
// counts whatever its length (May is two letters in Hindi, Marathi and
// Bengali).
int monthOfName(const QString &word, const QLocale &locale)
{
    if (word.isEmpty())
        return 0;
    const QString folded = word.toCaseFolded();
    for (const auto &[name, month] : monthWordsOf(locale).words) {
        if (name == folded)
            return month;
    }
    return 0;
}

// A two-digit year is taken in the window 1950 to 2049, the system's own
// default: a planner writing "31" means 2031.
int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

std::optional<QTime> parseTimePart(const QString &text)
{
    static const QRegularExpression timeRe(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = timeRe.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const int ms = m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, u'0').toInt();
    const QString ampm = m.captured(5).toUpper();
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        if (ampm == u"AM" && hour == 12)
            hour = 0;
        else if (ampm == u"PM" && hour != 12)
            hour += 12;
    }
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDate> parseDatePart(const QString &text, const QLocale &locale)
{
    static const QRegularExpression splitRe(QStringLiteral("[\\s/\\-.,]+"));
    QStringList parts = text.split(splitRe, Qt::SkipEmptyParts);
    // A leading weekday name ("Tue 4/1/22", "Tuesday, 4 January 2022") is ignored.
    if (parts.size() == 4) {
        bool numeric = false;
        parts.front().toInt(&numeric);
        if (!numeric)
            parts.removeFirst();
    }
    if (parts.size() != 3)
        return std::nullopt;

    int monthByName = 0;
    int nameIndex = -1;
    for (int i = 0; i < 3; ++i) {
        bool numeric = false;
        parts[i].toInt(&numeric);
        if (!numeric) {
            if (nameIndex >= 0)
                return std::nullopt;
            monthByName = monthOfName(parts[i], locale);
            if (monthByName == 0)
                return std::nullopt;
            nameIndex = i;
        }
    }

    int day = 0, month = 0, year = 0, yearDigits = 0;
    if (nameIndex >= 0) {
        QStringList numbers = parts;
        numbers.removeAt(nameIndex);
        month = monthByName;
        // The year is the four-digit one, else the last.
        if (numbers[0].size() > 2) {
            year = numbers[0].toInt();
            yearDigits = static_cast<int>(numbers[0].size());
            day = numbers[1].toInt();
        } else {
            day = numbers[0].toInt();
            year = numbers[1].toInt();
            yearDigits = static_cast<int>(numbers[1].size());
        }
    } else {
        DateOrder order = localeDateOrder(locale);
        if (parts[0].size() > 2)
            order = DateOrder::YearMonthDay;
        int a = parts[0].toInt(), b = parts[1].toInt(), c = parts[2].toInt();
        switch (order) {
        case DateOrder::YearMonthDay:
            year = a; yearDigits = static_cast<int>(parts[0].size()); month = b; day = c;
            break;
        case DateOrder::MonthDayYear:
            month = a; day = b; year = c; yearDigits = static_cast<int>(parts[2].size());
            break;
        case DateOrder::DayMonthYear:
            day = a; month = b; year = c; yearDigits = static_cast<int>(parts[2].size());
            break;
        }
    }
    if (yearDigits > 4)
        return std::nullopt;
    const QDate date(fullYear(year, yearDigits), month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

namespace {

// A date as a locale writes it may use other digits (Arabic-Indic, Persian)
// and direction marks between its parts: the digits 0 to 9 stand for them.
QString withPlainDigits(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C))
            continue;
        plain.append(c.isDigit() ? QChar(u'0' + c.digitValue()) : c);
    }
    return plain;
}

} // namespace

std::optional<QDateTime> ParseDateTimeText(const QString &input)
{
    const QString text = withPlainDigits(trimText(input));
    if (text.isEmpty())
        return std::nullopt;
    const QLocale locale;

    // ISO form first: it is unambiguous.
    for (const Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime iso = QDateTime::fromString(text, format);
        if (iso.isValid())
            return iso;
    }

    // A time alone is a time on the day numbered 0.
    if (const auto time = parseTimePart(text))
        return QDateTime(DaySerial::epoch(), *time);

    // "<date> <time>": try the longest time suffix that parses.
    static const QRegularExpression timeSuffix(
        QStringLiteral("\\s+(\\d{1,2}:\\d{2}(?::\\d{2}(?:[.,]\\d{1,3})?)?(?:\\s*[AaPp][Mm])?)$"));
    QString datePart = text;
    QTime time(0, 0);
    const QRegularExpressionMatch m = timeSuffix.match(text);
    if (m.hasMatch()) {
        const auto parsed = parseTimePart(m.captured(1));
        if (!parsed)
            return std::nullopt;
        time = *parsed;
        datePart = text.left(m.capturedStart(0));
    }
    const auto date = parseDatePart(datePart, locale);
    if (!date)
        return std::nullopt;
    return QDateTime(*date, time);
}

std::optional<double> DateTextWholeDay(const QString &text)
{
    if (trimText(text).size() <= 2)
        return std::nullopt;
    if (const auto when = ParseDateTimeText(text)) {
        // Dates run from 1 January 100 to 31 December 9999: an ISO text may
        // name an earlier year, which no worksheet or schedule date holds.
        const double day = DaySerial::fromDate(when->date());
        if (!DaySerial::toDateTime(day).isValid())
            return std::nullopt;
        return day;
    }
    const QString trimmed = trimText(text);
    bool ok = false;
    double serial = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        serial = trimmed.toDouble(&ok);
    if (ok && DaySerial::toDateTime(serial).isValid())
        return std::trunc(serial);
    return std::nullopt;
}

bool IsDateText(const QString &text)
{
    // A plain number counts as a date serial.
    return DateTextWholeDay(text).has_value();
}
