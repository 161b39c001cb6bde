#include "core/PathChecks.h"

#include "core/StringUtils.h"
#include "base/FilePaths.h"

#include <QStringList>

namespace {

const QString pathChars = QStringLiteral("\"*<>?|");
const QString folderChars = QStringLiteral("\"*<>?|:");
const QString fileNameChars = QStringLiteral("\"*<>?|:\\");

bool holdsAnyOf(const QString &text, const QString &characters)
{
    for (QChar c : text)
        if (characters.contains(c))
            return true;
    return false;
}

} // namespace

bool PathDriveInvalid(const QString &path)
{
    return !path.trimmed().startsWith(u'/');
}

bool PathCharsInvalid(const QString &path)
{
    return holdsAnyOf(PathWithoutDrive(path), folderChars);
}

bool FileNameInvalid(const QString &path)
{
    const QString name = FileNameNoExt(path).trimmed();
    return name.isEmpty() || holdsAnyOf(name, fileNameChars) || isReservedFileName(name);
}

bool DataFileExtnInvalid(const QString &path)
{
    const QString extension = FileExtNoDot(path).trimmed().toUpper();
    static const QStringList plain{QStringLiteral("ZAVE"), QStringLiteral("ZAV"), QStringLiteral("ZAVC"), QStringLiteral("ZAVP"),
                                   QStringLiteral("~ZAVE"), QStringLiteral("~ZAVP"), QStringLiteral("~ZAVC"), QStringLiteral("~ZAV")};
    if (plain.contains(extension))
        return false;
    static const QStringList numbered{QStringLiteral("~ZAVE"), QStringLiteral("~ZAVP"), QStringLiteral("~ZAVC")};
    const QChar last = extension.isEmpty() ? QChar() : extension.back();
    return !(last >= u'1' && last <= u'9' && numbered.contains(extension.chopped(1)));
}

bool FilePathInvalid(const QString &path)
{
    return path.isEmpty() || holdsAnyOf(path, pathChars) || PathDriveInvalid(path) || FileNameInvalid(path);
}

bool FolderPathInvalid(const QString &path)
{
    if (path.isEmpty() || PathDriveInvalid(path))
        return true;
    const QString trimmed = path.trimmed();
    return PathWithoutDrive(trimmed).isEmpty() || holdsAnyOf(trimmed.mid(1), folderChars);
}
