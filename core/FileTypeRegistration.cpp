#include "core/FileTypeRegistration.h"

#include "base/FileSave.h"

#include "core/RegUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString classes = QStringLiteral("Software\\Classes\\");
const QString progId = QStringLiteral("Telvane ZAV Orvex");
const QString backupProgId = QStringLiteral("Telvane ZAV Orvex.BackUp");
const QString mimeType = QStringLiteral("application/x-telvane-zav-orvex");
const QString backupMimeType = QStringLiteral("application/x-telvane-zav-orvex-backup");

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

Status writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Status::failure(QStringLiteral("The folder of \"") + path + QStringLiteral("\" cannot be created."));
    const auto failure = [&path](const QString &reason) {
        return Status::failure(QStringLiteral("\"") + path + QStringLiteral("\" cannot be written: ") + reason);
    };
    // What is no file (a named pipe, a device, a socket, a folder) is never
    // replaced; an entry the user has keeps its mode.
    if (const Status saved = saveFile(path, bytes, NewFileAccess::AsUmask); !saved)
        return failure(saved.error());
    return {};
}

QByteArray mimePackage()
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"") + mimeType + QStringLiteral("\">\n"
        "    <comment>") + xmlEscaped(progId) + QStringLiteral(" Data File</comment>\n"
        "    <sub-class-of type=\"text/plain\"/>\n"
        "    <glob pattern=\"*.zave\"/>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"") + backupMimeType + QStringLiteral("\">\n"
        "    <comment>") + xmlEscaped(progId) + QStringLiteral(" Backup Data File</comment>\n"
        "    <sub-class-of type=\"text/plain\"/>\n"
        "    <glob pattern=\"*.~zave\"/>\n");
    for (int n = 1; n <= 9; ++n)
        xml += QStringLiteral("    <glob pattern=\"*.~zave") + QString::number(n) + QStringLiteral("\"/>\n");
    xml += QStringLiteral("  </mime-type>\n</mime-info>\n");
    return xml.toUtf8();
}

QByteArray desktopEntry(const QString &exe)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Telvane ZAV Orvex\n"
                                        "Comment=Project statistics, S curves and histograms from a schedule\n"
                                        "Exec=") + DesktopExecQuoted(exe) + QStringLiteral(" %f\n"
                                        "MimeType=") + mimeType + u';' + backupMimeType + QStringLiteral(";\n"
                                        "Terminal=false\n"
                                        "NoDisplay=false\n"
                                        "Categories=Office;ProjectManagement;\n");
    return text.toUtf8();
}

} // namespace

bool WriteFileTypeKeys(const QString &exe)
{
    const QString command = u'"' + exe + QStringLiteral("\" \"%1\"");
    struct Entry {
        QString key;
        QString value;
    };
    std::vector<Entry> entries{
        {classes + progId, QStringLiteral("Telvane ZAV Orvex Data File")},
        {classes + progId + QStringLiteral("\\DefaultIcon"), exe + QStringLiteral(",0")},
        {classes + progId + QStringLiteral("\\shell\\open\\command"), command},
        {classes + QStringLiteral(".zave"), progId},
        {classes + backupProgId, QStringLiteral("Telvane ZAV Orvex Backup Data File")},
        {classes + backupProgId + QStringLiteral("\\DefaultIcon"), exe + QStringLiteral(",1")},
        {classes + backupProgId + QStringLiteral("\\shell\\open\\command"), command},
        {classes + QStringLiteral(".~zave"), backupProgId},
    };
    for (int n = 1; n <= 9; ++n)
        entries.push_back({classes + QStringLiteral(".~zave") + QString::number(n), backupProgId});
    registry::Batch batch;
    for (const Entry &entry : entries)
        if (!RegWriteString(HKEY_CURRENT_USER, entry.key, QString(), entry.value))
            return false;
    const Status committed = batch.commit();
    if (!committed)
        throw RegistryError(committed.error());
    return true;
}

QString MimePackagePath()
{
    return QDir(dataHome()).filePath(QStringLiteral("mime/packages/telvane-zav-orvex.xml"));
}

QString DesktopEntryPath()
{
    return QDir(dataHome()).filePath(QStringLiteral("applications/telvane-zav-orvex.desktop"));
}

QString DesktopExecQuoted(const QString &exe)
{
    // Inside double quotes ", `, $ and \ take a backslash; then the value as
    // a whole escapes every backslash once more, and % is doubled.
    QString quoted;
    for (QChar c : exe) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

Status InstallDesktopFileTypes(const QString &exe)
{
    if (dataHome().isEmpty())
        return Status::failure(QStringLiteral("The user's data folder is unknown."));
    const Status mime = writeFile(MimePackagePath(), mimePackage());
    if (!mime)
        return mime;
    return writeFile(DesktopEntryPath(), desktopEntry(exe));
}

void NotifyFileTypesChanged()
{
    const struct {
        const char *tool;
        QString folder;
    } refreshes[] = {
        {"update-mime-database", QFileInfo(MimePackagePath()).absolutePath() + QStringLiteral("/..")},
        {"update-desktop-database", QFileInfo(DesktopEntryPath()).absolutePath()},
    };
    for (const auto &refresh : refreshes) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(refresh.tool));
        if (program.isEmpty())
            continue;
        QProcess process;
        process.setProgram(program);
        process.setArguments({QDir::cleanPath(refresh.folder)});
        process.start();
        process.waitForFinished(10000);
    }
}
