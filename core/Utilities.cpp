/*
 * Answers questions about paths and pulls numbers and dates out of loose text. Path checks fail in
 * one of two manners: some warn the user through a message box and answer false, others write to
 * the operation log and throw TvoError carrying the system's reason. FileInUse and
 * OfficeLockFileBeside do neither and just answer. ParseLooseFloat and IsLooseNumberText share one
 * scanner, so they agree on where a number starts and differ on what may follow it. No changing
 * state is kept between calls.
 */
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

// Both bounds belong to the range, so with low above high every index is reported as bad.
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

// The answer counts only while failed is false; callers must look at failed first, because a
// failed question also leaves answer false.
struct FileQuestion {
    bool answer = false;
    bool failed = false;
    QString details; // the system's reason when the question failed
};

// The bytes belong to the returned array, so a pointer from constData() lasts only as long as that
// array does.
QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Takes the error number as a value and copies the text at once, since strerror() may reuse its
// buffer on the next call.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// stat() that tells "does not exist" apart from "cannot tell".
FileQuestion statQuestion(const QString &path, bool wantDirectory)
{
    // An empty path leaves the defaults: not there, and no failure.
    FileQuestion q;
    if (path.isEmpty())
        return q;
    struct stat info {};
    if (::stat(nativePath(path).constData(), &info) == 0) {
        // Anything that is not a directory counts as a file here, devices and pipes included.
        // stat() follows symbolic links, so a link is judged by its target.
        q.answer = wantDirectory ? S_ISDIR(info.st_mode) : !S_ISDIR(info.st_mode);
        return q;
    }
    // ENOTDIR means that a leading part of the path is a file, as in "/a/b.txt/c", so the path
    // cannot exist. Other errors, such as a folder that may not be searched, leave the question
    // open.
    if (errno == ENOENT || errno == ENOTDIR)
        return q;
    q.failed = true;
    q.details = systemReason(errno);
    return q;
}

// The result is false in every case, so that a check can warn and give its answer in one return
// statement.
bool reportFailure(const QString &msgId, int messageTextId, int hintTextId, const QString &label,
                   const QString &path, const QString &details)
{
    QStringList lines{formatText(uiText(messageTextId), label), QString(), path, QString()};
    if (!details.isEmpty())
        lines << formatText(uiText(CoreText::DetailsText), details) << QString();
    ShowCloseMessage(sdkWarning, msgId, lines, uiText(hintTextId));
    return false;
}

// The log gets the message and the path, while the system's reason travels only in the exception.
[[noreturn]] void logAndThrow(int messageTextId, const QString &label, const QString &path, const QString &details)
{
    appendToOperationLog({formatText(uiText(messageTextId), label), QString(), path, QString()});
    throw TvoError(details);
}

} // namespace

bool CheckDirExists(const QString &label, const QString &path)
{
    // Trimming serves this test alone; the path is then looked up with its blanks, which may be
    // part of a name.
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

// A file that is already gone is a failure too: unlink() refuses it, the user is warned and the
// answer is false.
bool DeleteFileChecked(const QString &label, const QString &fileName)
{
    if (::unlink(nativePath(fileName).constData()) == 0)
        return true;
    return reportFailure(QStringLiteral("U005"), CoreText::CannotDeleteFileText, CoreText::DeleteCloseHintText, label,
                         fileName, systemReason(errno));
}

bool FileIsReadOnly(const QString &label, const QString &fileName)
{
    // Kept in a variable because both stat() and access() need the same bytes.
    const QByteArray native = nativePath(fileName);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        // A missing file is not read-only, and no warning is shown, so false does not prove that
        // the file is there.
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

// True only when a folder was made by this call. False covers an empty path, a bare name and a
// folder that already exists, so it is no sign of failure; failures throw.
bool ForceDirCreate(const QString &label, const QString &path)
{
    if (path.isEmpty())
        return false;
    // One closing slash is dropped, so "reports/" becomes the bare name "reports" and is left
    // alone, while "/" stays whole.
    const QString withoutSlash = path.endsWith(u'/') && path.size() > 1 ? path.chopped(1) : path;
    if (!withoutSlash.contains(u'/'))
        return false; // a bare name has no folder part
    const FileQuestion existing = statQuestion(withoutSlash, true);
    if (existing.failed)
        logAndThrow(CoreText::CannotCreateFolderText, label, path, existing.details);
    if (existing.answer)
        return false;
    // Missing parent folders are made along the way.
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
    // Opening with O_RDWR changes nothing in the file, and O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile.
    const int fd = ::open(nativePath(fileName).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Only a busy file counts as in use: a missing, read-only or append-only
    // one is no reason to ask the user to close it (the checks before this
    // one, or the save itself, say what it is).
    if (fd < 0)
        return errno == ETXTBSY || errno == EBUSY || errno == EAGAIN;
    // A workbook held open by the workbook server keeps a lock on its file.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    // The lock was taken only as a test, so it is given back at once. LOCK_NB above makes flock()
    // answer immediately instead of waiting for the other holder.
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

QString OfficeLockFileBeside(const QString &fileName)
{
    // Without a slash the index is -1, so the folder is empty and the whole text is the name. For
    // "/data/plan.xlsx" the candidates are "/data/.~lock.plan.xlsx#" and "/data/~$plan.xlsx",
    // tried in that order.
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

// The digits never hold a sign; negative carries it, whether it came from a minus before or after
// the number or from brackets.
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
    // One pass only halves a run of blanks, so it repeats until no pair is left: four become two,
    // then one.
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));

    const QLocale locale;
    const QString thousands = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    const QString currency = locale.currencySymbol();

    const qsizetype firstDecimal = decimal.isEmpty() ? -1 : text.indexOf(decimal);
    // Thousands separators go only from the part before the decimal separator. With "," and "."
    // the text "1,234.5" becomes "1234.5", but in "1.5,000" the comma stays and ends the number
    // after "1.5".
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

    // Forms with a blank come before the bare sign, so that the blank goes with it. A percent sign
    // is dropped without scaling: "12 %" reads as 12.
    const QString blank = QStringLiteral(" ");
    for (const QString &what : {blank + currency, currency + blank, currency, QStringLiteral(" %"), QStringLiteral("% "),
                                QStringLiteral("%"), QStringLiteral(" +"), QStringLiteral("+ "), QStringLiteral("+")}) {
        // With no currency symbol, the first three entries shrink to a blank or nothing and are
        // skipped; otherwise every blank in the text would be removed.
        if (!currency.isEmpty() || !what.trimmed().isEmpty())
            text = replaceAllCaseless(text, what, QString());
    }
    // Joins a minus to its number, so that "- 5" and "5 -" are recognised below.
    text.replace(QStringLiteral(" -"), QStringLiteral("-"));
    text.replace(QStringLiteral("- "), QStringLiteral("-"));

    const QChar decimalChar = decimal.isEmpty() ? QChar(u'.') : decimal.front();
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype i) { return i < n && text[i] >= u'0' && text[i] <= u'9'; };
    auto isDecimal = [&](qsizetype i) { return i < n && text[i] == decimalChar; };

    // Skips leading text up to the first digit, or a decimal separator, minus or opening bracket
    // directly before one. In "Qty 12" the number starts at the "1".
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

    // Only one decimal separator is taken: "1.2.3" gives "1.2" and stops before the second one.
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
    // A minus or closing bracket after the digits sets the sign but is not consumed, so reachedEnd
    // stays false. A closing bracket counts only if an opening one stood directly before the
    // number.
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

// Text after the number is ignored: "12 pcs" gives 12 and "(12)" gives -12. Zero also stands for
// no number and for one too large for a double, so it cannot tell these apart.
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

// The number must run to the end of the cleaned text: "Qty 12" passes, "12 pcs" does not.
bool IsLooseNumberText(const QString &text)
{
    const LooseNumber number = scanLooseNumber(text);
    if (!number.started || !number.reachedEnd || number.digits.isEmpty())
        return false;
    // Needed because the scan can stop at a lone separator: "-." starts a number whose only
    // character is ".".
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
    // The whole text must be a decimal integer within int: "12.5" and "2147483648" both give 0.
    const int value = trimmed.toInt(&ok, 10);
    return ok ? value : 0;
}

QString StripWeekday(const QString &text)
{
    const QString trimmed = trimText(text);
    // Only a three-letter first word can be a weekday here, so "Monday 6/5/2031" comes back
    // trimmed but otherwise unchanged. Letter case does not matter.
    if (trimmed.indexOf(u' ') != 3)
        return trimmed;
    static const QStringList weekdays{QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"), QStringLiteral("THU"),
                                      QStringLiteral("FRI"), QStringLiteral("SAT"), QStringLiteral("SUN")};
    if (weekdays.contains(trimmed.left(3).toUpper()))
        return trimmed.mid(3);
    return trimmed;
}

