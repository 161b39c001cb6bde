#include "core/widgets/DesktopHandlers.h"

#include <QDir>
#include <QDirIterator>
#include "base/FilePaths.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>

namespace {

// The web browsers xdg-open tries, in its order, when nothing else opens a
// file and $BROWSER names none (with a display, the first ten first).
const char *const openerBrowsers[] = {"x-www-browser", "firefox",  "iceweasel", "seamonkey", "mozilla",
                                      "epiphany",      "konqueror", "chromium", "chromium-browser",
                                      "google-chrome", "www-browser", "links2", "elinks", "links", "lynx", "w3m"};

// A registration file larger than this is no list of programs: it is left
// unread, and the answer is then "may open".
constexpr qint64 kLargestListBytes = 4 * 1024 * 1024;

QStringList folders(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts);
}

// xdg-open takes its own generic way only where no desktop of its list is
// named; elsewhere it hands the file to that desktop's tools.  A session bus
// could name a GNOME session to it.
bool genericDesktop()
{
    static const QStringList named = {QStringLiteral("Cinnamon"), QStringLiteral("X-Cinnamon"),
                                      QStringLiteral("ENLIGHTENMENT"), QStringLiteral("KDE"),
                                      QStringLiteral("DEEPIN"), QStringLiteral("Deepin"), QStringLiteral("deepin"),
                                      QStringLiteral("LXDE"), QStringLiteral("LXQt"), QStringLiteral("MATE"),
                                      QStringLiteral("XFCE")};
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    if (desktop.startsWith(QLatin1String("GNOME")) || named.contains(desktop))
        return false;
    for (const char *variable : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                                 "LXQT_SESSION_CONFIG", "DBUS_SESSION_BUS_ADDRESS"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return false;
    return !qEnvironmentVariable("DESKTOP").startsWith(QLatin1String("Enlightenment"))
           && !QFileInfo::exists(QStringLiteral("/flatpak-info"));
}

// The file's type, its other names and every type it is a kind of (an
// .xlsx workbook is also a zip archive): a program registered for any of
// them might be the one the opener finds.
QSet<QString> typesOf(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QSet<QString> types{type.name()};
    for (const QString &name : type.aliases() + type.allAncestors())
        types.insert(name);
    return types;
}

// Whether one registration file names a program for one of the types: a
// desktop entry by its MimeType line, a list (mimeapps.list, mimeinfo.cache,
// defaults.list) by a line "type=program;...".  An unreadable or oversized
// file counts as naming one.
bool namesAProgram(const QString &path, const QSet<QString> &types, bool desktopEntry)
{
    QFile file(path);
    if (!openFileForReading(file, path) || file.size() > kLargestListBytes)
        return true;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (desktopEntry) {
            if (key == u"MimeType")
                for (const QString &type : value.split(u';', Qt::SkipEmptyParts))
                    if (types.contains(type.trimmed()))
                        return true;
        } else if (types.contains(key) && !value.split(u';', Qt::SkipEmptyParts).isEmpty()) {
            return true;
        }
    }
    return false;
}

bool programRegistered(const QSet<QString> &types)
{
    const QString home = QDir::homePath();
    QStringList lists = folders("XDG_CONFIG_HOME", home + QStringLiteral("/.config"))
        + folders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    QStringList applications;
    for (const QString &data : folders("XDG_DATA_HOME", home + QStringLiteral("/.local/share"))
             + folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        applications << data + QStringLiteral("/applications");
    const QStringList listNames = {QStringLiteral("*mimeapps.list"), QStringLiteral("mimeinfo.cache"),
                                   QStringLiteral("defaults.list")};
    for (const QString &folder : lists + applications)
        for (const QString &name : QDir(folder).entryList(listNames, QDir::Files))
            if (namesAProgram(folder + u'/' + name, types, false))
                return true;
    for (const QString &folder : applications) {
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext())
            if (namesAProgram(entries.next(), types, true))
                return true;
    }
    return false;
}

bool openerFallbackInstalled()
{
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    for (const char *program : {"run-mailcap", "mimeopen"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return true;
    for (const char *browser : openerBrowsers)
        if (!QStandardPaths::findExecutable(QString::fromLatin1(browser)).isEmpty())
            return true;
    return false;
}

} // namespace

bool desktopMayOpen(const QString &path)
{
    return !genericDesktop() || openerFallbackInstalled() || programRegistered(typesOf(path));
}

QString desktopTypeName(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    return type.comment().isEmpty() ? type.name() : type.comment();
}
