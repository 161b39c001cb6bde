/*
 * Small helpers for strings with 1-based positions, for file names separated by '/' and for
 * standard folders. Counts and positions out of range give a clipped or empty result rather than
 * an error. FileNameNoExt and FileExtNoDot look only behind the last slash, so a dot in a folder
 * name is not taken for an extension. The desktop and documents folders end with a slash unless
 * they are empty.
 */
#include "core/StringUtils.h"

#include "base/HeldAnswer.h"
#include "base/TextFormat.h"
#include "platform/automation/RunningObjectTable.h"

#include <QStandardPaths>


QString StrLeft(const QString &s, int count)
{
    if (count < s.size())
        return count <= 0 ? QString() : s.left(count);
    return s;
}

QString StrMid(const QString &s, int index, int count)
{
    const int length = static_cast<int>(s.size());
    // Zero means up to the end: with "abcdef", index 3 and count 0, count becomes 6 and mid(2, 6)
    // yields "cdef".
    if (count == 0 || count > length)
        count = length;
    if (index > length || count < 0)
        return {};
    if (index < 1)
        index = 1;
    return s.mid(index - 1, count);
}

QString StrRight(const QString &s, int count)
{
    if (count < s.size())
        return count <= 0 ? QString() : s.right(count);
    return s;
}

int PosFrom(int index, const QString &s, const QString &subStr)
{
    const QString part = index < 1 ? s : s.mid(index - 1);
    if (subStr.isEmpty())
        return 0;
    // The position counts from index, not from the start of s: PosFrom(4, "abcabc", "c") searches
    // "abc" and gives 3. Not found is -1 + 1 = 0.
    return static_cast<int>(part.indexOf(subStr)) + 1;
}

QString LineFeedsToSpaces(const QString &text)
{
    QString result = text;
    result.replace(u'\n', u' ');
    return result;
}

QString upperCaseAToZ(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        // Only a to z change; accented letters stay as they are, and the length is kept.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

namespace {
QString fileNamePart(const QString &fileName)
{
    return fileName.mid(fileName.lastIndexOf(u'/') + 1);
}
} // namespace

QString FileNameNoExt(const QString &fileName)
{
    QString name = fileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Cuts at the last dot: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    if (dot >= 0)
        name.truncate(dot);
    return trimText(name);
}

QString FileExtNoDot(const QString &fileName, bool keepDot)
{
    const QString name = fileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    const QString extension = trimText(name.mid(dot));
    return keepDot ? extension : extension.mid(1);
}

QString PathWithoutDrive(const QString &fileName)
{
    return trimText(fileName.left(fileName.lastIndexOf(u'/') + 1));
}

namespace {
QString withSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path;
}
} // namespace

QString DesktopFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

namespace {
HeldAnswer<QString> heldDocumentsFolder;
} // namespace

QString DocumentsFolder()
{
    return heldDocumentsFolder.get(
        [] { return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)); });
}

DocumentsFolderHold::DocumentsFolderHold() { heldDocumentsFolder.hold(); }

DocumentsFolderHold::~DocumentsFolderHold() { heldDocumentsFolder.release(); }

// Empty here, which makes the two variants below return empty as well.
QString ProgramFilesFolder()
{
    return {};
}

QString ProgramFilesNativeFolder()
{
    const QString folder = ProgramFilesFolder();
    // The suffix is 7 characters long with its slash, which is put back: "/x/Program Files (x86)/"
    // would give "/x/Program Files/".
    if (folder.endsWith(QStringLiteral(" (x86)/"), Qt::CaseInsensitive))
        return folder.chopped(7) + u'/';
    return folder;
}

QString ProgramFilesX86Folder()
{
    QString folder = ProgramFilesFolder();
    if (folder.isEmpty() || folder.endsWith(QStringLiteral(" (x86)/"), Qt::CaseInsensitive))
        return folder;
    if (folder.endsWith(u'/'))
        folder.chop(1);
    return folder + QStringLiteral(" (x86)/");
}

bool IsWow64()
{
    return false;
}

bool IsComServerRunning(const QString &progId)
{
    return RunningObjectTable::isRunning(progId);
}
