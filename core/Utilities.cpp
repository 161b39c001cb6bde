#include "core/Utilities.h"

#include "core/StdDlg.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "base/LocaleDate.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"

#include <QCalendar>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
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

// A word as it compares whatever its letter case: case-folded, and the
// Turkish dotted and dotless i as i ("MAYIS" is "Mayıs").
QString foldedWord(const QString &word)
{
    QString folded = word.toCaseFolded();
    folded.replace(QChar(0x0130), u'i');
    folded.replace(QChar(0x0131), u'i');
    folded.remove(QChar(0x0307));
    return folded;
}

// A word's folded form without the full stops that end an abbreviation
// ("sept." and "sept", Thai "พ.ค." and "พ.ค").
QString plainWord(const QString &name)
{
    QString word = foldedWord(name.trimmed());
    while (word.endsWith(u'.'))
        word.chop(1);
    return word;
}

// The words by which a locale writes each month: its full name as a heading
// writes it and as a date does (the genitive of Czech, Polish or Russian:
// "červen", but "11. června 2025"), and its abbreviations in both forms.
void addMonthWords(std::vector<std::pair<QString, int>> &words, const QLocale &locale)
{
    for (int month = 1; month <= 12; ++month) {
        for (const QString &name : {locale.monthName(month, QLocale::LongFormat), locale.standaloneMonthName(month, QLocale::LongFormat),
                                    locale.monthName(month, QLocale::ShortFormat),
                                    locale.standaloneMonthName(month, QLocale::ShortFormat)}) {
            const QString word = plainWord(name);
            if (word.isEmpty())
                continue;
            words.emplace_back(word, month);
            // Hebrew joins "in" to the month of a date: "6 במאי 2031".
            if (locale.language() == QLocale::Hebrew)
                words.emplace_back(QChar(0x05D1) + word, month);
        }
    }
}

// The month names of the locale data of the system's ICU, which may name
// them otherwise than Qt's own ("জুল" for July in Bangladesh).
void addMonthWords(std::vector<std::pair<QString, int>> &words, const LocaleDate::DateNames &names)
{
    for (int month = 1; month <= 12; ++month) {
        for (const QString &name : names.months[month - 1]) {
            if (const QString word = plainWord(name); !word.isEmpty())
                words.emplace_back(word, month);
        }
    }
}

void addWeekdayWords(QHash<QString, std::uint8_t> &words, const LocaleDate::DateNames &names)
{
    for (int day = 1; day <= 7; ++day) {
        for (const QString &name : names.weekdays[day - 1]) {
            if (const QString word = plainWord(name); !word.isEmpty())
                words[word] |= std::uint8_t(1u << (day - 1));
        }
    }
}

// The names of the weekdays as a locale writes them (Qt's day numbers, 1
// Monday to 7 Sunday), in full and abbreviated, as a heading and in a date.
void addWeekdayWords(QHash<QString, std::uint8_t> &words, const QLocale &locale)
{
    for (int day = 1; day <= 7; ++day) {
        for (const QString &name : {locale.dayName(day, QLocale::LongFormat), locale.standaloneDayName(day, QLocale::LongFormat),
                                    locale.dayName(day, QLocale::ShortFormat), locale.standaloneDayName(day, QLocale::ShortFormat)}) {
            const QString word = plainWord(name);
            if (!word.isEmpty())
                words[word] |= std::uint8_t(1u << (day - 1));
        }
    }
}

// The words of the locale's long date between its fields ("de" in "6 de
// mayo de 2031", "г." after a Russian year).
void addLinkingWords(QSet<QString> &words, const QLocale &locale)
{
    const QStringList quoted = locale.dateFormat(QLocale::LongFormat).split(u'\'');
    for (qsizetype i = 1; i < quoted.size(); i += 2) {
        for (const QString &word : quoted[i].split(u' ', Qt::SkipEmptyParts))
            words.insert(plainWord(word));
    }
    words.remove(QString());
}

// The other words a date may hold: the names of the weekdays and the words
// of the locale's long date.
void addOtherDateWords(QSet<QString> &words, const QLocale &locale)
{
    QHash<QString, std::uint8_t> weekdays;
    addWeekdayWords(weekdays, locale);
    for (auto word = weekdays.cbegin(); word != weekdays.cend(); ++word)
        words.insert(word.key());
    addLinkingWords(words, locale);
}

// The locale's month words, then English ones of the United States and of
// Britain ("Sep" and "Sept"), which a sheet from anywhere may hold; each
// group longest first, so that a name is found before a shorter one inside
// it.  Asking a locale for its names is slow: the last locale's are kept.
struct DateWords {
    std::vector<std::pair<QString, int>> months;
    QSet<QString> others;
    QSet<QString> monthNames; // the words of months
};

const DateWords &dateWordsOf(const QLocale &locale)
{
    thread_local std::optional<QLocale> tableLocale;
    thread_local DateWords table;
    if (!tableLocale || *tableLocale != locale) {
        const auto longestFirst = [](const std::pair<QString, int> &a, const std::pair<QString, int> &b) {
            return a.first.size() > b.first.size();
        };
        table.months.clear();
        table.others.clear();
        addMonthWords(table.months, locale);
        const LocaleDate::DateNames localeData = LocaleDate::dateNamesOfLocaleData(locale);
        addMonthWords(table.months, localeData);
        std::stable_sort(table.months.begin(), table.months.end(), longestFirst);
        const auto english = static_cast<std::ptrdiff_t>(table.months.size());
        for (const QLocale &other : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
            addMonthWords(table.months, other);
            addOtherDateWords(table.others, other);
        }
        std::stable_sort(table.months.begin() + english, table.months.end(), longestFirst);
        addOtherDateWords(table.others, locale);
        table.monthNames.clear();
        for (const auto &entry : table.months)
            table.monthNames.insert(entry.first);
        QHash<QString, std::uint8_t> weekdays;
        addWeekdayWords(weekdays, localeData);
        for (auto word = weekdays.cbegin(); word != weekdays.cend(); ++word)
            table.others.insert(word.key());
        tableLocale = locale;
    }
    return table;
}

bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// Calls with where each word of text begins and ends (one past its end).
template <typename WithWord>
void forEachWord(const QString &text, WithWord withWord)
{
    for (qsizetype at = 0; at < text.size();) {
        if (!isWordCharacter(text[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && isWordCharacter(text[end]))
            ++end;
        withWord(at, end);
        at = end;
    }
}

// Names of several words or with signs among them ("th 3", "พ.ค."), found
// by their first word: a text is searched at each of its words for the
// names that begin with it, not for every name.
struct NamesByFirstWord {
    QHash<QString, std::vector<std::pair<QString, int>>> names; // longest first under each word

    static QString firstWord(const QString &name)
    {
        qsizetype end = 0;
        while (end < name.size() && isWordCharacter(name[end]))
            ++end;
        return name.left(end);
    }
    void add(const QString &name, int value)
    {
        auto &list = names[firstWord(name)];
        list.emplace_back(name, value);
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    }
    // Each name standing whole in text, with where it stands: at most one
    // at each word, the longest.
    template <typename Found>
    void find(const QString &text, Found found) const
    {
        forEachWord(text, [&](qsizetype at, qsizetype end) {
            const auto list = names.constFind(text.mid(at, end - at));
            if (list == names.constEnd())
                return;
            for (const auto &[name, value] : *list) {
                const qsizetype after = at + name.size();
                if (QStringView(text).mid(at).startsWith(name)
                    && (after == text.size() || !isWordCharacter(text[after]) || !isWordCharacter(name.back()))) {
                    found(at, name, value);
                    break;
                }
            }
        });
    }
};

// The month names of every language the system knows, each naming one month
// in every language that has it, longest first; a name of two months in two
// languages ("listopad" is November in Czech and October in Croatian) is
// none.  And the other words of every language's dates (weekdays, the words
// of its long date).  Made once, when a date first holds a word neither its
// locale nor English knows.
struct AllLanguagesDateWords {
    std::vector<std::pair<QString, int>> months;
    QSet<QString> others;
    // Each weekday's name in every language, with the weekdays it names
    // (bit 0 Monday to bit 6 Sunday): "mar" is Tuesday in Spanish, Italian
    // and Albanian alike, "sa" Saturday in German and Sunday in Finnish.
    QHash<QString, std::uint8_t> weekdays;
    // The words between a long date's fields in every language ("de").
    QSet<QString> linking;
    // The weekdays' names of more than one word ("th 3", Tuesday in
    // Vietnamese; Hebrew "יום ג׳"), longest first.
    NamesByFirstWord weekdaysOfWords; // the value: the weekdays, as in weekdays
    // The month names of months split: those of word characters alone by
    // the word, the others (of several words, or with full stops: Thai
    // "พ.ค.") longest first.
    QHash<QString, int> monthOfWord;
    NamesByFirstWord monthsOfParts;
    // The names of two months in two languages ("listopad", "maa").
    QSet<QString> monthsOfLanguagesApart;
};

const AllLanguagesDateWords &dateWordsOfAllLanguages()
{
    static const AllLanguagesDateWords table = [] {
        AllLanguagesDateWords all;
        QHash<QString, int> months;
        QSet<QString> ambiguous;
        const auto addMonths = [&months, &ambiguous](const std::vector<std::pair<QString, int>> &words) {
            for (const auto &[word, month] : words) {
                const auto found = months.constFind(word);
                if (found == months.constEnd())
                    months.insert(word, month);
                else if (found.value() != month)
                    ambiguous.insert(word);
            }
        };
        for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            std::vector<std::pair<QString, int>> words;
            addMonthWords(words, locale);
            addMonths(words);
            addOtherDateWords(all.others, locale);
            addWeekdayWords(all.weekdays, locale);
            addLinkingWords(all.linking, locale);
        }
        // And the names and words of the system's ICU's locale data.
        const LocaleDate::AllDateNames localeData = LocaleDate::dateNamesOfAllLocaleData();
        for (const LocaleDate::DateNames &names : localeData.locales) {
            std::vector<std::pair<QString, int>> words;
            addMonthWords(words, names);
            addMonths(words);
            addWeekdayWords(all.weekdays, names);
        }
        for (const QString &word : localeData.linkingWords) {
            if (const QString plain = plainWord(word); !plain.isEmpty())
                all.linking.insert(plain);
        }
        for (auto word = all.weekdays.cbegin(); word != all.weekdays.cend(); ++word) {
            all.others.insert(word.key());
            if (word.key().contains(u' '))
                all.weekdaysOfWords.add(word.key(), word.value());
        }
        for (const QString &word : std::as_const(all.linking))
            all.others.insert(word);
        for (auto word = months.cbegin(); word != months.cend(); ++word) {
            if (!ambiguous.contains(word.key()))
                all.months.emplace_back(word.key(), word.value());
        }
        all.monthsOfLanguagesApart = ambiguous;
        for (const auto &entry : all.months) {
            if (std::all_of(entry.first.begin(), entry.first.end(), isWordCharacter))
                all.monthOfWord.insert(entry.first, entry.second);
            else
                all.monthsOfParts.add(entry.first, entry.second);
        }
        // Longest first, and in one order on every run.
        std::sort(all.months.begin(), all.months.end(), [](const auto &a, const auto &b) {
            return a.first.size() != b.first.size() ? a.first.size() > b.first.size() : a.first < b.first;
        });
        return all;
    }();
    return table;
}


// Where word stands whole in text (no letter, mark or digit joined to it on
// either side); -1 where it does not.
qsizetype wholeWordAt(const QString &text, const QString &word, qsizetype from = 0)
{
    for (qsizetype at = text.indexOf(word, from); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isWordCharacter(text[at - 1])) && (end == text.size() || !isWordCharacter(text[end])))
            return at;
    }
    return -1;
}

bool allLatinDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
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

struct DateReading {
    std::optional<QDateTime> when;
    DateTextFault fault = DateTextFault::None;
    QString word;
    QDate date; // Weekday: the day the rest of the text names
};

DateReading dateFault(DateTextFault fault, const QString &word = QString())
{
    DateReading reading;
    reading.fault = fault;
    reading.word = word;
    return reading;
}

// The digits a date is written in, for its calendar: Persian digits (Iran,
// Afghanistan) write solar years as well as Gregorian ones, Arabic-Indic
// digits lunar ones too.
enum class DateDigits { Latin, Persian, ArabicIndic };

// The era a Thai date may write before its year: the Buddhist era ("พ.ศ.",
// 543 years before the Gregorian year) or the Christian one ("ค.ศ.").
enum class DateEra { Unwritten, Buddhist, Christian };

struct DateCalendar {
    DateDigits digits = DateDigits::Latin;
    bool solarLocale = false; // the locale's country keeps the solar calendar
    bool thaiText = false;    // Thai letters or digits: its year may be of the Buddhist era
    bool thaiLocale = false;  // the C library's Thai short date writes the Buddhist year ("06/05/2574")
    DateEra era = DateEra::Unwritten;
};

DateCalendar dateCalendarOf(const QString &text, const QLocale &locale)
{
    DateCalendar calendar;
    for (const QChar c : text) {
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            calendar.digits = DateDigits::Persian;
        else if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669 && calendar.digits == DateDigits::Latin)
            calendar.digits = DateDigits::ArabicIndic;
    }
    calendar.solarLocale = locale.territory() == QLocale::Iran || locale.territory() == QLocale::Afghanistan;
    calendar.thaiText = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0E00 && c.unicode() <= 0x0E7F; });
    calendar.thaiLocale = locale.language() == QLocale::Thai;
    return calendar;
}

// Years below this, written in Persian digits, are solar years: the solar
// year 1600 is the Gregorian 2221, and no schedule holds a Gregorian year
// before 1600.
constexpr int firstGregorianYearOfPersianDigits = 1600;

// The day a year, month and day name in the calendar their digits tell: a
// year below 1600 is solar in Persian digits and refused in Arabic-Indic
// ones (solar or lunar) or under a solar locale (either); a two-digit year
// in those digits is refused too.  byName: the month was named (the
// Gregorian months' names), so no solar date.
// The first year of the Buddhist era written in four digits that a
// Gregorian date of a schedule never holds: the Buddhist year 2400 is the
// Gregorian 1857.
constexpr int firstBuddhistEraYear = 2400;
constexpr int buddhistEraYearsBeforeGregorian = 543;

DateReading dayInCalendar(int year, int yearDigits, int month, int day, bool byName, const DateCalendar &calendar)
{
    // A Buddhist year written as one ("พ.ศ. 2574") is the Gregorian year 543
    // years on; a year that may be one (a Thai date's, or one of 2400 or
    // more where the locale writes the Buddhist year) is refused.
    if (calendar.era == DateEra::Buddhist) {
        if (yearDigits != 4)
            return dateFault(DateTextFault::BuddhistEra);
        year -= buddhistEraYearsBeforeGregorian;
    } else if (calendar.era == DateEra::Unwritten) {
        const bool mayBeBuddhist = yearDigits > 2 && year >= firstBuddhistEraYear;
        if ((calendar.thaiText && (yearDigits <= 2 || mayBeBuddhist)) || (calendar.thaiLocale && mayBeBuddhist))
            return dateFault(DateTextFault::BuddhistEra);
    }
    const bool earlyYear = yearDigits <= 2 || year < firstGregorianYearOfPersianDigits;
    if (earlyYear && calendar.digits != DateDigits::Latin && (yearDigits <= 2 || calendar.digits == DateDigits::ArabicIndic || byName))
        return dateFault(DateTextFault::OtherCalendar);
    if (earlyYear && yearDigits > 2 && calendar.digits == DateDigits::Latin && calendar.solarLocale)
        return dateFault(DateTextFault::OtherCalendar);
    QDate date;
    if (earlyYear && calendar.digits == DateDigits::Persian)
        date = QDate(year, month, day, QCalendar(QCalendar::System::Jalali));
    else
        date = QDate(fullYear(year, yearDigits), month, day);
    if (!date.isValid())
        return dateFault(DateTextFault::NoSuchDay);
    DateReading reading;
    reading.when = QDateTime(date, QTime(0, 0));
    return reading;
}

// A year, month and day each followed by its CJK marker (Chinese and
// Japanese 年月日, Korean 년월일), a weekday's name or other words of a date
// after them: one order everywhere.  Digits 0 to 9.
std::optional<std::array<QString, 3>> markedYearMonthDay(const QString &text, QString &rest)
{
    static const QRegularExpression markedRe(QStringLiteral("^(\\d{1,4})\\s*[\u5E74\uB144]\\s*(\\d{1,2})\\s*[\u6708\uC6D4]\\s*(\\d{1,2})\\s*[\u65E5\uC77C](.*)$"));
    const QRegularExpressionMatch m = markedRe.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    rest = m.captured(4);
    return std::array<QString, 3>{m.captured(1), m.captured(2), m.captured(3)};
}

QString withPlainDigits(const QString &text);

// A word of a date as its text writes it ("XII" in "6.XII.2031", "٦مايو"
// in Arabic-Indic digits), found by its folded form in digits 0 to 9; the
// folded form where no word of the text folds to it.
QString wordAsWritten(const QString &written, const QString &folded, const QRegularExpression &split)
{
    for (const QString &word : written.split(split, Qt::SkipEmptyParts)) {
        if (foldedWord(withPlainDigits(word)) == folded)
            return word;
    }
    return folded;
}

// The first sign of a part of a date that is neither a digit nor a letter
// ("(" in "2031(05)06"), as the text writes it; none where the part holds a
// letter: then it is a word.
QString signInPart(const QString &part)
{
    if (std::any_of(part.begin(), part.end(), [](QChar c) { return c.isLetter(); }))
        return QString();
    for (qsizetype at = 0; at < part.size(); ++at) {
        if (!part[at].isDigit())
            return part.mid(at, part[at].isHighSurrogate() ? 2 : 1);
    }
    return QString();
}

// The day, month and year of a date's numbers, the month by number: with
// full stops between them day, month, year on every machine (no locale
// writes the month first so); a year of four digits first or last wherever
// it stands; else in the locale's order.
void orderNumbers(const QStringList &numbers, bool fullStops, bool fullStopLast, const QLocale &locale, int &day, int &month, int &year,
                  int &yearDigits)
{
    // A full stop and a blank after each number, all of two digits at
    // most, is Korea's short date, year first ("31. 5. 6." is 6 May 2031),
    // and Bosnia's Croatian one, day first ("6. 5. 31."): such a date
    // follows the locale's order as a two-digit year with solidi does, the
    // year first where the locale writes it first, else the day.
    fullStopLast = fullStopLast && numbers[2].size() <= 2 && localeDateOrder(locale) == DateOrder::YearMonthDay;
    DateOrder order = fullStops ? (fullStopLast ? DateOrder::YearMonthDay : DateOrder::DayMonthYear) : localeDateOrder(locale);
    if (numbers[0].size() > 2)
        order = DateOrder::YearMonthDay;
    else if (numbers[2].size() > 2 && order == DateOrder::YearMonthDay)
        order = DateOrder::MonthDayYear; // the locale's month before its day
    const int a = numbers[0].toInt(), b = numbers[1].toInt(), c = numbers[2].toInt();
    switch (order) {
    case DateOrder::YearMonthDay:
        year = a; yearDigits = static_cast<int>(numbers[0].size()); month = b; day = c;
        break;
    case DateOrder::MonthDayYear:
        month = a; day = b; year = c; yearDigits = static_cast<int>(numbers[2].size());
        break;
    case DateOrder::DayMonthYear:
        day = a; month = b; year = c; yearDigits = static_cast<int>(numbers[2].size());
        break;
    }
}

// A month's name where a date's text holds it.
struct MonthWord {
    qsizetype at = 0;
    qsizetype size = 0;
    int month = 0;
};

// Every month's name standing whole in the folded text, each part of the
// text taken once: the locale's words, then English, then those naming one
// month in every language (longest first in each).
std::vector<MonthWord> monthWordsIn(const QString &text, const QLocale &locale)
{
    std::vector<MonthWord> found;
    const auto overlaps = [&found](qsizetype at, qsizetype size) {
        return std::any_of(found.begin(), found.end(), [at, size](const MonthWord &word) {
            return at < word.at + word.size && word.at < at + size;
        });
    };
    const AllLanguagesDateWords &all = dateWordsOfAllLanguages();
    for (const auto &[word, month] : dateWordsOf(locale).months) {
        for (qsizetype at = wholeWordAt(text, word); at >= 0; at = wholeWordAt(text, word, at + 1)) {
            if (!overlaps(at, word.size()))
                found.push_back({at, word.size(), month});
        }
    }
    all.monthsOfParts.find(text, [&](qsizetype at, const QString &word, int month) {
        if (!overlaps(at, word.size()))
            found.push_back({at, word.size(), month});
    });
    // Every language's names of one word, by the text's words.
    forEachWord(text, [&](qsizetype at, qsizetype end) {
        const auto month = all.monthOfWord.constFind(text.mid(at, end - at));
        if (month != all.monthOfWord.constEnd() && !overlaps(at, end - at))
            found.push_back({at, end - at, month.value()});
    });
    std::sort(found.begin(), found.end(), [](const MonthWord &a, const MonthWord &b) { return a.at < b.at; });
    return found;
}

// A word that names a weekday in some language and is no word between a
// long date's fields in any.
bool isWeekdayWord(const QString &word)
{
    return dateWordsOfAllLanguages().weekdays.contains(word) && !dateWordsOfAllLanguages().linking.contains(word);
}

// The day of a date's numbers and month (0: by number), every other word
// of it a weekday's name, which must name that day's weekday, or a word
// between a long date's fields.
DateReading dayOfDateParts(const QString &dateText, int month, const QString &input, const QString &written, const QLocale &locale,
                           const DateCalendar &calendar)
{
    // (U+060C: the Arabic comma, after a weekday's name in Arabic script.)
    static const QRegularExpression splitRe(QStringLiteral("[\\s/\\-.,\u060C]+"));
    // Every language's words, made when a date first holds a word.
    const auto all = [] () -> const AllLanguagesDateWords & { return dateWordsOfAllLanguages(); };
    QStringList numbers;
    std::vector<std::pair<QString, std::uint8_t>> weekdaysNamed; // as written, the weekdays it may name
    // A weekday's name of several words first: it may hold a number.
    QString text = dateText;
    const bool hasLetters = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
    if (hasLetters) {
        std::vector<std::pair<qsizetype, qsizetype>> spans;
        all().weekdaysOfWords.find(text, [&](qsizetype at, const QString &name, int weekdays) {
            weekdaysNamed.emplace_back(written.mid(at, name.size()), static_cast<std::uint8_t>(weekdays));
            spans.emplace_back(at, name.size());
        });
        for (const auto &[at, size] : spans)
            text.replace(at, size, QString(size, u' '));
    }
    for (const QString &part : text.split(splitRe, Qt::SkipEmptyParts)) {
        if (allLatinDigits(part)) {
            numbers.append(part);
        } else if (all().monthsOfLanguagesApart.contains(part) && !dateWordsOf(locale).others.contains(part)
                   && !dateWordsOf(locale).monthNames.contains(part)) {
            // A name of two months in two languages that the locale's own
            // words hold neither as a month's nor as another word: no reading
            // may take it for a weekday's or a word of a long date
            // ("Sab, 18 Maa 2031": May in Luganda, no July of another).
            return dateFault(DateTextFault::MonthOfLanguagesApart, wordAsWritten(written, part, splitRe));
        } else if (isWeekdayWord(part)) {
            weekdaysNamed.emplace_back(wordAsWritten(written, part, splitRe), all().weekdays.value(part));
        } else if (!dateWordsOf(locale).others.contains(part) && !all().others.contains(part)) {
            const QString asWritten = wordAsWritten(written, part, splitRe);
            const QString sign = signInPart(asWritten);
            if (!sign.isEmpty())
                return dateFault(DateTextFault::Separator, sign);
            return dateFault(DateTextFault::UnknownWord, asWritten);
        }
    }

    int day = 0, year = 0, yearDigits = 0;
    const bool byName = month > 0;
    if (byName) {
        if (numbers.size() != 2)
            return dateFault(DateTextFault::Form);
        // The year is the four-digit one, else the last.
        const int yearAt = numbers[0].size() > 2 ? 0 : 1;
        year = numbers[yearAt].toInt();
        yearDigits = static_cast<int>(numbers[yearAt].size());
        day = numbers[1 - yearAt].toInt();
    } else {
        if (numbers.size() != 3)
            return dateFault(DateTextFault::Form);
        // A number text is that number on every machine: no date's numbers
        // stand with a comma between them ("1,2,3"), and numbers with only
        // blanks between them are a date only where they are no number
        // ("1 23 456" is 123456, "6 5 2031" a date).
        // Where a year of four digits stands first or last, the text was
        // meant as a date, and its comma is at fault ("2031,05,06").
        static const QRegularExpression commaBetweenRe(QStringLiteral("\\d\\s*,\\s*\\d"));
        if (commaBetweenRe.match(text).hasMatch())
            return numbers[0].size() == 4 || numbers[2].size() == 4 ? dateFault(DateTextFault::Separator, QStringLiteral(","))
                                                                     : dateFault(DateTextFault::Form);
        const bool marked = input.contains(u'.') || input.contains(u'/') || input.contains(u'-');
        if (!marked && readNumberTextReason(input).value)
            return dateFault(DateTextFault::Form);
        // Nor is a date of numbers and blanks alone read in the locale's
        // order ("6 5 2031" would be 6 May in one country and 5 June in
        // another): only with the year of four digits first.
        if (!marked && numbers[0].size() <= 2)
            return dateFault(DateTextFault::BlanksOnly);
        const bool fullStops = input.contains(u'.') && !input.contains(u'/') && !input.contains(u'-');
        // Korea's short date: a full stop and a blank after each number but
        // the last, and a full stop after it ("31. 5. 6."); Serbia writes
        // its day first without the blanks ("6.5.31.").
        static const QRegularExpression koreanShortDateRe(QStringLiteral("^\\d{1,2}\\.\\s+\\d{1,2}\\.\\s+\\d{1,2}\\.$"));
        const bool stopAfterLast = fullStops && koreanShortDateRe.match(input.trimmed()).hasMatch();
        orderNumbers(numbers, fullStops, stopAfterLast, locale, day, month, year, yearDigits);
        // Under the Thai locale a short date's two-digit year is of either
        // era: Qt's writes the Gregorian one ("6/5/31"), ICU's the Buddhist
        // one ("6/5/74").
        if (calendar.thaiLocale && !fullStops && yearDigits <= 2 && calendar.era == DateEra::Unwritten)
            return dateFault(DateTextFault::BuddhistEra);
    }
    if (yearDigits > 4)
        return dateFault(DateTextFault::OutOfRange);
    DateReading reading = dayInCalendar(year, yearDigits, month, day, byName, calendar);
    if (reading.when) {
        const int weekday = reading.when->date().dayOfWeek();
        for (const auto &[word, weekdays] : weekdaysNamed) {
            if (!(weekdays & (1u << (weekday - 1)))) {
                DateReading wrong = dateFault(DateTextFault::Weekday, word);
                wrong.date = reading.when->date();
                return wrong;
            }
        }
    }
    return reading;
}

DateReading dayOfDateWords(const QString &text, const QString &input, const QString &written, const QLocale &locale,
                           const DateCalendar &calendar);

// A date without its time: three numbers, or a month's name and two
// numbers, with weekday names and the words of the locale's long date among
// them.  A month's name is the locale's, else English, else one that names
// that month in every language that has it ("června" under any locale).
DateReading parseDatePart(const QString &input, const QString &written, const QLocale &locale, const DateCalendar &calendar)
{
    QString text = foldedWord(input);
    QString rest;
    if (const auto marked = markedYearMonthDay(text, rest)) {
        static const QRegularExpression wordsAfterRe(QStringLiteral("[\\s,()]+"));
        for (const QString &part : rest.split(wordsAfterRe, Qt::SkipEmptyParts)) {
            if (!dateWordsOf(locale).others.contains(plainWord(part)) && !dateWordsOfAllLanguages().others.contains(plainWord(part)))
                return dateFault(DateTextFault::UnknownWord, wordAsWritten(written, part, wordsAfterRe));
        }
        const auto &[year, month, day] = *marked;
        return dayInCalendar(year.toInt(), static_cast<int>(year.size()), month.toInt(), day.toInt(), false, calendar);
    }
    DateCalendar withEra = calendar;
    for (const auto &[eraWord, era] : {std::pair{QStringLiteral("\u0E1E.\u0E28."), DateEra::Buddhist},
                                       std::pair{QStringLiteral("\u0E04.\u0E28."), DateEra::Christian}}) {
        if (const qsizetype at = wholeWordAt(text, eraWord); at >= 0) {
            if (withEra.era != DateEra::Unwritten)
                return dateFault(DateTextFault::BuddhistEra);
            text.replace(at, eraWord.size(), QString(eraWord.size(), u' '));
            withEra.era = era;
        }
    }
    return dayOfDateWords(text, input, written, locale, withEra);
}

// A date's words and numbers once its era is taken out.
DateReading dayOfDateWords(const QString &text, const QString &input, const QString &written, const QLocale &locale,
                           const DateCalendar &calendar)
{
    const bool hasWords = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
    const std::vector<MonthWord> monthWords = hasWords ? monthWordsIn(text, locale) : std::vector<MonthWord>();
    // Without a month's name: its words are weekdays' names or words between
    // a long date's fields ("Sat 8/9/2031" where "sat" names a month too).
    DateReading byNumbers = dayOfDateParts(text, 0, input, written, locale, calendar);
    if (monthWords.empty() || byNumbers.when)
        return byNumbers;
    // A word that names a month may name a weekday too ("mar", March and
    // Tuesday in Spanish, Italian and Albanian): each month's name is tried
    // as the month, the other words as what else they may be, and the text
    // is that day only where one reading holds ("mar, 6 may 2031" is 6 May,
    // a Tuesday; "Mar, 30 sht 2031" 30 September).
    std::optional<DateReading> read;
    bool twoDays = false;
    std::optional<DateReading> weekdayFault, monthOnlyFault;
    if (byNumbers.fault == DateTextFault::Weekday)
        weekdayFault = byNumbers;
    QSet<int> months;
    for (const MonthWord &word : monthWords) {
        months.insert(word.month);
        QString rest = text;
        rest.replace(word.at, word.size, QString(word.size, u' '));
        const DateReading reading = dayOfDateParts(rest, word.month, input, written, locale, calendar);
        if (reading.when) {
            if (read && read->when->date() != reading.when->date())
                twoDays = true;
            read = reading;
        } else if (reading.fault == DateTextFault::Weekday) {
            weekdayFault = weekdayFault.value_or(reading);
        } else if (!isWeekdayWord(text.mid(word.at, word.size))) {
            monthOnlyFault = monthOnlyFault.value_or(reading);
        }
    }
    if (read && !twoDays)
        return *read;
    if (twoDays || months.size() >= 2) {
        // Two months named, or a word that may be either with no other
        // word to tell: no one day.
        QStringList words;
        static const QRegularExpression splitRe(QStringLiteral("[\\s/\\-.,\u060C]+"));
        for (const MonthWord &word : monthWords)
            words << wordAsWritten(written, text.mid(word.at, word.size), splitRe);
        words.removeDuplicates();
        return dateFault(DateTextFault::TwoMonths, words.join(QStringLiteral("\" and \"")));
    }
    // Why the one month's reading fails: a weekday that is not the day's
    // first, then the word that is only a month's name, then the reading
    // that takes a word of a weekday and a month as the weekday.
    if (weekdayFault)
        return *weekdayFault;
    if (monthOnlyFault)
        return *monthOnlyFault;
    return byNumbers;
}

// A date as a locale writes it may use other digits (Arabic-Indic, Persian)
// and direction marks between its parts: the digits 0 to 9 stand for them.
QString withPlainDigits(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C))
            continue;
        if (c.isDigit())
            plain.append(QChar(u'0' + c.digitValue()));
        else if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) // full-width signs and letters: "２０３１／０５／０６"
            plain.append(QChar(c.unicode() - 0xFEE0));
        else if ((c.unicode() >= 0x2010 && c.unicode() <= 0x2013) || c == QChar(0x2212) || c == QChar(0xFE63))
            plain.append(u'-'); // a hyphen, a non-breaking hyphen, a figure or en dash, a minus sign
        else
            plain.append(c);
    }
    return plain;
}

// The month's and weekday's names of ICU's data for the locale where Qt's
// differ, each with Qt's name of the same month or day and form (the name
// in full, then abbreviated), longest first.
std::vector<std::pair<QString, QString>> icuNamesForQtNames(const QLocale &locale)
{
    std::vector<std::pair<QString, QString>> names;
    const LocaleDate::DateNames icu = LocaleDate::dateNamesOfLocaleData(locale);
    const auto add = [&names](const QStringList &icuNames, const QString &full, const QString &abbreviated) {
        const QString qt[] = {full, abbreviated};
        for (qsizetype at = 0; at < std::min<qsizetype>(icuNames.size(), 2); ++at) {
            if (!icuNames[at].isEmpty() && !qt[at].isEmpty() && icuNames[at].compare(qt[at], Qt::CaseInsensitive) != 0)
                names.emplace_back(LocaleDate::withPlainBlanks(icuNames[at]), qt[at]);
        }
    };
    for (int month = 1; month <= 12; ++month)
        add(icu.months[month - 1], locale.monthName(month, QLocale::LongFormat), locale.monthName(month, QLocale::ShortFormat));
    for (int day = 1; day <= 7; ++day)
        add(icu.weekdays[day - 1], locale.dayName(day, QLocale::LongFormat), locale.dayName(day, QLocale::ShortFormat));
    std::stable_sort(names.begin(), names.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    return names;
}

// Characters of the longest text read as a date, blanks and a time
// included: the longest forms of the locales' data are under 80.
constexpr qsizetype longestDateText = 200;

DateReading readDateTime(const QString &input)
{
    // Blanks of every kind are spaces (a no-break space between a date's
    // numbers, an ideographic one after a CJK date's marker).
    const QString trimmed = trimText(LocaleDate::withPlainBlanks(input));
    const QString text = withPlainDigits(trimmed);
    if (text.isEmpty())
        return dateFault(DateTextFault::Empty);
    // No date of any language is this long: a longer text (a cell of a
    // page's text, a clipboard's page) is refused before its words are
    // looked at, which costs more than in proportion to its length.
    if (text.size() > longestDateText)
        return dateFault(DateTextFault::Form);
    const QLocale locale;
    const DateCalendar calendar = dateCalendarOf(trimmed, locale);

    // ISO form first, only as it writes a date: it is unambiguous, and
    // Gregorian by its standard where its digits are 0 to 9.  Other signs
    // between its numbers ("1410/02/16", "2031,05,06") go by the rules of
    // every numeric date below.
    const DaySerial::IsoReading iso = DaySerial::readIsoText(text);
    switch (iso.status) {
    case DaySerial::IsoReading::Status::NotIso: {
        // The ISO form's date, then no "T" and a blank, but other signs
        // ("2031-05-06t08:00:00", "2031-05-06Z"): the part after the date
        // is at fault.  A year of more than four digits lies past 9999.
        static const QRegularExpression isoThenRe(QStringLiteral("^(\\d{4,})-\\d{2}-\\d{2}([^\\s].*)?$"));
        const QRegularExpressionMatch then = isoThenRe.match(text);
        if (then.hasMatch() && then.captured(1).size() > 4)
            return dateFault(DateTextFault::OutOfRange);
        if (then.hasMatch() && !then.captured(2).isEmpty())
            return dateFault(DateTextFault::Time, trimmed.right(then.captured(2).size()));
        break;
    }
    case DaySerial::IsoReading::Status::NoSuchDay:
        return dateFault(DateTextFault::NoSuchDay);
    case DaySerial::IsoReading::Status::NoTime:
        if (iso.timeText.startsWith(QStringLiteral("T24:00")))
            return dateFault(DateTextFault::EndOfDay, trimmed.right(iso.timeText.size()));
        return dateFault(DateTextFault::Time, trimmed.right(iso.timeText.size()));
    case DaySerial::IsoReading::Status::Read: {
        DateReading reading;
        if (calendar.digits != DateDigits::Latin || calendar.thaiText)
            reading = dayInCalendar(iso.date.year(), 4, iso.date.month(), iso.date.day(), false, calendar);
        else
            reading.when = QDateTime(iso.date, QTime(0, 0));
        if (reading.when)
            reading.when->setTime(iso.time);
        return reading;
    }
    }

    // A time alone is a time on the day numbered 0.
    if (const auto time = parseTimePart(text)) {
        DateReading reading;
        reading.when = QDateTime(DaySerial::epoch(), *time);
        return reading;
    }

    // "<date> <time>": try the longest time suffix that parses.
    // Hours and minutes with a full stop between them follow a date
    // without full stops ("2031-05-06 08.30", as Lithuania and Sweden write
    // them).
    static const QRegularExpression timeSuffix(
        QStringLiteral("\\s+(\\d{1,2}[:.]\\d{2}(?::\\d{2}(?:[.,]\\d{1,3})?)?(?:\\s*[AaPp][Mm])?)$"));
    QString datePart = text;
    QTime time(0, 0);
    QRegularExpressionMatch m = timeSuffix.match(text);
    const bool timeWithFullStop = m.hasMatch() && m.captured(1).indexOf(u'.') == m.captured(1).indexOf(QRegularExpression(QStringLiteral("\\D")));
    if (timeWithFullStop && text.left(m.capturedStart(0)).contains(u'.'))
        m = QRegularExpressionMatch();
    if (m.hasMatch()) {
        QString timeText = m.captured(1);
        if (timeWithFullStop)
            timeText[timeText.indexOf(u'.')] = u':';
        const auto parsed = parseTimePart(timeText);
        if (!parsed)
            return dateFault(DateTextFault::Form);
        time = *parsed;
        datePart = text.left(m.capturedStart(0));
    }
    DateReading reading = parseDatePart(datePart, trimmed, locale, calendar);
    if (reading.when) {
        reading.when->setTime(time);
        return reading;
    }
    if (reading.fault == DateTextFault::OtherCalendar || reading.fault == DateTextFault::BuddhistEra || m.hasMatch())
        return reading;
    // The locale's own dates as it writes them, with words glued to their
    // numbers: short, medium and long, with the weekday and without.  The
    // last locale's patterns are kept.
    // The names ICU's data writes where Qt's own differ ("maiatza" in
    // "2031(e)ko maiatzaren 6(a)", Qt's "maiatzak") stand for Qt's, which
    // the patterns read.
    thread_local std::optional<QLocale> patternsLocale;
    thread_local QStringList patterns;
    thread_local std::vector<std::pair<QString, QString>> otherNames; // ICU's name, Qt's; longest first
    if (!patternsLocale || *patternsLocale != locale) {
        patterns = LocaleDate::datePatternsToRead(locale);
        otherNames = icuNamesForQtNames(locale);
        patternsLocale = locale;
    }
    QStringList texts{trimmed};
    QString withQtNames = trimmed;
    for (const auto &[icuName, qtName] : otherNames)
        withQtNames.replace(icuName, qtName, Qt::CaseInsensitive);
    if (withQtNames != trimmed)
        texts << withQtNames;
    for (const QString &candidate : std::as_const(texts)) {
        for (const QString &pattern : std::as_const(patterns)) {
            const QDate own = locale.toDate(candidate, pattern);
            if (own.isValid()) {
                const DateReading checked = dayInCalendar(own.year(), 4, own.month(), own.day(), pattern.contains(QStringLiteral("MMM")), calendar);
                if (checked.when || checked.fault == DateTextFault::OtherCalendar || checked.fault == DateTextFault::BuddhistEra)
                    return checked;
            }
        }
    }
    return reading;
}

bool holdsLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

} // namespace

std::optional<QDateTime> ParseDateTimeText(const QString &input)
{
    return readDateTime(input).when;
}

DateTextReading ReadDateText(const QString &text)
{
    DateTextReading reading;
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty()) {
        reading.fault = DateTextFault::Empty;
        return reading;
    }
    if (trimmed.size() <= 2) {
        reading.fault = DateTextFault::TooShort;
        return reading;
    }
    // Dates run from 1 January 100 to 31 December 9999: an ISO text may
    // name an earlier year, which no worksheet or schedule date holds.
    const DateReading date = readDateTime(text);
    if (date.when) {
        const double day = DaySerial::fromDate(date.when->date());
        if (DaySerial::toDateTime(day).isValid())
            reading.day = day;
        else
            reading.fault = DateTextFault::OutOfRange;
        return reading;
    }
    // A day number, read as any number is ("45678,5" everywhere).
    const NumberTextReading number = readNumberTextReason(trimmed);
    if (number.value && !number.percent) {
        if (DaySerial::toDateTime(*number.value).isValid()) {
            reading.day = std::trunc(*number.value);
        } else {
            reading.fault = DateTextFault::DayNumberOutOfRange;
            reading.number = number;
        }
        return reading;
    }
    reading.fault = date.fault;
    reading.word = date.word;
    reading.date = date.date;
    // A text of digits, marks and signs that is no date was meant as a day
    // number: why it is none tells more ("8399,").
    if (date.fault == DateTextFault::Form && !holdsLetter(trimmed) && !number.value
        && number.fault != NumberTextFault::Characters) {
        reading.fault = DateTextFault::DayNumber;
        reading.number = number;
    }
    return reading;
}

QString dateTextFaultText(const DateTextReading &reading)
{
    switch (reading.fault) {
    case DateTextFault::None: return QString();
    case DateTextFault::Empty: return QStringLiteral("it is empty");
    case DateTextFault::TooShort: return QStringLiteral("it has two characters or fewer");
    case DateTextFault::Form:
        return QStringLiteral("it is neither a day, a month and a year (with a time or without) nor a day number");
    case DateTextFault::UnknownWord:
        return formatText(QStringLiteral("\"%s\" is neither a month's name nor another word of a date"), reading.word);
    case DateTextFault::NoSuchDay: return QStringLiteral("its day, month and year name no day of the calendar");
    case DateTextFault::OutOfRange: return QStringLiteral("it lies outside the years 100 to 9999");
    case DateTextFault::DayNumber: return QStringLiteral("as a day number, ") + numberTextFaultText(reading.number);
    case DateTextFault::OtherCalendar:
        return QStringLiteral("its year, written so, may be of the solar or the lunar calendar rather than the Gregorian");
    case DateTextFault::Time:
        return formatText(QStringLiteral("\"%s\" is no time as the ISO form writes one (T08:00:00)"), reading.word);
    case DateTextFault::Separator:
        return formatText(QStringLiteral("\"%s\" stands between its numbers, where a date has a full stop, a solidus or a hyphen"),
                          reading.word);
    case DateTextFault::BlanksOnly:
        return QStringLiteral("only blanks stand between its numbers, which leaves open which is the day and which the "
                              "month (2031-05-06 names one day everywhere)");
    case DateTextFault::DayNumberOutOfRange:
        return reading.number.value && *reading.number.value < 0
            ? QStringLiteral("as a day number, it lies before 1 January 100")
            : QStringLiteral("as a day number, it lies past 31 December 9999");
    case DateTextFault::MonthOfLanguagesApart:
        return formatText(QStringLiteral("\"%s\" names different months in different languages, and none in this "
                                         "locale's"), reading.word);
    case DateTextFault::EndOfDay:
        return formatText(QStringLiteral("\"%s\" is the end of the day, which the ISO form writes as the next day's "
                                         "start too: a date names the day by a time within it (T00:00:00 to T23:59:59)"),
                          reading.word);
    case DateTextFault::BuddhistEra:
        return QStringLiteral("its year, written so, may be of the Buddhist era rather than the Gregorian (a Buddhist "
                              "year is written after \u0E1E.\u0E28., as in 6 \u0E1E.\u0E04. \u0E1E.\u0E28. 2574)");
    case DateTextFault::Weekday:
        return formatText(QStringLiteral("\"%s\" is no name of the weekday of %s, a %s"), reading.word,
                          DaySerial::fixedDateText(reading.date, QStringLiteral("d MMMM yyyy")),
                          DaySerial::fixedDateText(reading.date, QStringLiteral("dddd")));
    case DateTextFault::TwoMonths:
        return formatText(QStringLiteral("\"%s\" name two months, where a date names one"), reading.word);
    }
    return QString();
}

std::optional<double> DateTextWholeDay(const QString &text)
{
    return ReadDateText(text).day;
}

bool IsDateText(const QString &text)
{
    // A plain number counts as a date serial.
    return DateTextWholeDay(text).has_value();
}
