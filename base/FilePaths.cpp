#include "base/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace {

bool sameInode(const QString &first, const QString &second)
{
    struct stat a {};
    struct stat b {};
    if (::stat(QFile::encodeName(first).constData(), &a) != 0 || ::stat(QFile::encodeName(second).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

QString canonicalPath(const QString &path)
{
    QFileInfo info(path);
    QStringList tail;
    // Walks up until a part exists; the depth bound only guards against a
    // path whose parent never reaches the root.
    for (int depth = 0; depth < 4096; ++depth) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return QDir::cleanPath(tail.isEmpty() ? canonical : canonical + u'/' + tail.join(u'/'));
        const QString parent = info.path();
        if (parent == info.filePath())
            break;
        tail.prepend(info.fileName());
        info = QFileInfo(parent);
    }
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isWindowsPath(const QString &path)
{
    const bool driveLetter = path.size() >= 2 && path.at(0).isLetter() && path.at(0).unicode() < 128 && path.at(1) == u':';
    return driveLetter || path.startsWith(QLatin1String("\\\\"));
}

bool isSameFile(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    if (isWindowsPath(first) || isWindowsPath(second))
        return first.compare(second, Qt::CaseInsensitive) == 0;
    return canonicalPath(first) == canonicalPath(second) || sameInode(first, second);
}

bool isReservedFileName(const QString &name)
{
    const QString upper = name.toUpper();
    if (upper == u"AUX" || upper == u"CON" || upper == u"NUL" || upper == u"PRN")
        return true;
    return upper.size() == 4 && (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT")))
        && upper[3] >= u'1' && upper[3] <= u'9';
}
