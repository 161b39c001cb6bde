// Two programs save one data file with a second name (in another folder)
// at the same moment, each through another of its names and each with a
// save of another size, as the data file's save does it: held, its backup
// made, the file written.  Counts, after each pair of saves, whether the
// file holds one whole save under both names, and whether every save that
// said it succeeded is found in the file or in a backup beside either name.
// A file that holds neither save, names that disagree, or a save that said
// it succeeded and is nowhere fail the run (the first few are told).
// Then as many tries of two programs (one user's two sessions) writing the
// settings at once, each having read them first and each writing every
// setting back with one of its own changed, one of them removing a key
// the other writes back as it read it (the settings file with a second
// name every other try, so that it is written in place): counts the values
// told saved and found nowhere, and removed keys brought back.
//   SaveRaceBench [tries] [kilobytes]   (1,000 tries of a 256 KB file unless asked)
#include "base/FileSave.h"
#include "config/DataFileBackups.h"
#include "config/DataFileWriter.h"
#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Save n of the file: every line says which save it belongs to; odd saves
// are about half the size of even ones.
QByteArray saveBytes(int n, qsizetype size)
{
    const QByteArray line = "save " + QByteArray::number(n).rightJustified(8, '0') + " of the data file\n";
    const qsizetype wanted = n % 2 == 0 ? size : size / 2 + n % 7;
    QByteArray bytes = line.repeated(wanted / line.size() + 1);
    bytes.truncate(wanted);
    return bytes;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString backupOf(const QString &path) { return path.left(path.lastIndexOf(u'.')) + QStringLiteral(".~zave"); }

// The data file's save as the program makes it: held while its backup is
// made and it is written.
bool saveAsTheProgramDoes(const QString &path, const QByteArray &bytes)
{
    FileSaveHold hold;
    if (!hold.take(path))
        return false;
    DataFileBackups backups(path, backupOf(path), {});
    if (!backups.check() || !backups.make())
        return false;
    if (!writeDataFileBytes(path, bytes, NewFileAccess::AsUmask))
        return false;
    backups.keep();
    return true;
}

// Starts a save in a child that begins when the pipe go is closed.
pid_t startSave(const int go[2], const QString &path, const QByteArray &bytes)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]); // else the pipe is never closed
        char byte = 0;
        (void)!::read(go[0], &byte, 1);
        ::_exit(saveAsTheProgramDoes(path, bytes) ? 0 : 1);
    }
    return child;
}

bool succeeded(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The settings file's keys as it holds them: values by lower-case key and
// name; a key is there with an empty map where it holds no value.
QMap<QString, QMap<QString, qint64>> settingsOnDisk()
{
    QMap<QString, QMap<QString, qint64>> keys;
    const QJsonDocument document = QJsonDocument::fromJson(bytesOf(registry::filePath(registry::Root::CurrentUser)));
    for (const QJsonValue &key : document.object().value(QStringLiteral("keys")).toArray()) {
        QMap<QString, qint64> &values = keys[key.toObject().value(QStringLiteral("key")).toString().toLower()];
        for (const QJsonValue &value : key.toObject().value(QStringLiteral("values")).toArray())
            values.insert(value.toObject().value(QStringLiteral("name")).toString().toLower(),
                          value.toObject().value(QStringLiteral("data")).toInteger());
    }
    return keys;
}

// One program's end: every setting written back as it read it, one changed.
pid_t startSettingsWrite(const int go[2], const std::function<bool()> &writes)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]);
        char byte = 0;
        (void)!::read(go[0], &byte, 1);
        registry::Batch batch;
        const bool written = writes();
        ::_exit(written && batch.commit() ? 0 : 1);
    }
    return child;
}

// The settings series; true where no value told saved was lost and no
// removed key came back.
bool settingsRace(int tries, const QString &folder)
{
    using registry::Root;
    using registry::Value;
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder));
    const QString key = QStringLiteral("Software\\Race");
    const QString settings = registry::filePath(Root::CurrentUser);
    const QString secondName = folder + QStringLiteral("/second-name.json");
    // Some tens of kilobytes, as the program's settings may grow to.
    if (!registry::writeValue(Root::CurrentUser, key, QStringLiteral("Padding"), Value::string(QString(40000, u'p')))
        || !registry::writeValue(Root::CurrentUser, key, QStringLiteral("P"), Value::dword(-1))
        || !registry::writeValue(Root::CurrentUser, key, QStringLiteral("Q"), Value::dword(-1)))
        return false;
    int saidAndFound = 0, saidAndLost = 0, broughtBack = 0, refused = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < tries; ++round) {
        const bool inPlace = round % 2 == 0;
        if (inPlace)
            (void)::link(QFile::encodeName(settings).constData(), QFile::encodeName(secondName).constData());
        else
            (void)::unlink(QFile::encodeName(secondName).constData());
        // What both programs read at their start, a key to remove among it.
        const QString gone = QStringLiteral("Software\\Gone%1").arg(round);
        if (!registry::writeValue(Root::CurrentUser, gone, QStringLiteral("R"), Value::dword(round)))
            return false;
        const auto numberOf = [&](const QString &inKey, const QString &name) {
            const auto value = registry::readValue(Root::CurrentUser, inKey, name);
            return value && value.value() ? qint32(value.value()->number) : qint32(-1);
        };
        const qint32 p = numberOf(key, QStringLiteral("P"));
        const qint32 q = numberOf(key, QStringLiteral("Q"));
        (void)numberOf(gone, QStringLiteral("R"));
        int go[2];
        if (::pipe2(go, O_CLOEXEC) != 0)
            return false;
        const pid_t one = startSettingsWrite(go, [&] {
            return registry::deleteKey(Root::CurrentUser, gone) && registry::writeValue(Root::CurrentUser, key, QStringLiteral("P"), Value::dword(round))
                && registry::writeValue(Root::CurrentUser, key, QStringLiteral("Q"), Value::dword(q));
        });
        const pid_t other = startSettingsWrite(go, [&] {
            return registry::writeValue(Root::CurrentUser, gone, QStringLiteral("R"), Value::dword(round))
                && registry::writeValue(Root::CurrentUser, key, QStringLiteral("P"), Value::dword(p))
                && registry::writeValue(Root::CurrentUser, key, QStringLiteral("Q"), Value::dword(round));
        });
        ::close(go[0]);
        ::close(go[1]);
        const bool oneSaid = succeeded(one);
        const bool otherSaid = succeeded(other);
        refused += int(!oneSaid) + int(!otherSaid);
        const QMap<QString, QMap<QString, qint64>> found = settingsOnDisk();
        const QMap<QString, qint64> values = found.value(key.toLower());
        for (const auto &[said, name] : {std::pair{oneSaid, QStringLiteral("p")}, std::pair{otherSaid, QStringLiteral("q")}}) {
            if (!said)
                continue;
            if (values.value(name, -1) == round) {
                ++saidAndFound;
            } else if (++saidAndLost <= 3) {
                std::printf("try %d: a setting told saved is not in the file\n", round);
            }
        }
        if (oneSaid && found.contains(gone.toLower()) && ++broughtBack <= 3)
            std::printf("try %d: a removed key is in the file again\n", round);
    }
    std::printf("SaveRaceBench: %d tries of two programs writing their settings at once, each every setting with one changed (%.1f s)\n",
                tries, timer.elapsed() / 1000.0);
    std::printf("  settings told saved, found in the file:       %d\n", saidAndFound);
    std::printf("  settings told saved, found nowhere:           %d\n", saidAndLost);
    std::printf("  removed keys brought back:                    %d\n", broughtBack);
    std::printf("  settings writes refused:                      %d\n", refused);
    return saidAndLost == 0 && broughtBack == 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const qsizetype size = qsizetype(argc > 2 ? std::max(1, std::atoi(argv[2])) : 256) * 1024;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const QString path = dir.filePath(QStringLiteral("plan.zave"));
    const QString secondName = dir.filePath(QStringLiteral("alias/team.zave"));
    if (!QDir().mkpath(dir.filePath(QStringLiteral("alias"))) || !saveFile(path, saveBytes(0, size), NewFileAccess::AsUmask)
        || ::link(QFile::encodeName(path).constData(), QFile::encodeName(secondName).constData()) != 0)
        return 2;

    int wholeAsFirst = 0, wholeAsSecond = 0, mixed = 0, saidAndFound = 0, saidAndLost = 0, refused = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < tries; ++round) {
        const QByteArray first = saveBytes(2 * round + 2, size);
        const QByteArray second = saveBytes(2 * round + 3, size);
        int go[2];
        if (::pipe2(go, O_CLOEXEC) != 0)
            return 2;
        const pid_t one = startSave(go, path, first);
        const pid_t other = startSave(go, secondName, second);
        ::close(go[0]);
        ::close(go[1]); // both begin at once
        const bool firstSaid = succeeded(one);
        const bool secondSaid = succeeded(other);
        refused += int(!firstSaid) + int(!secondSaid);

        const QByteArray found = bytesOf(path);
        if (bytesOf(secondName) != found || (found != first && found != second)) {
            if (++mixed <= 3)
                std::printf("try %d: the file holds no one whole save (%lld bytes) under both names\n", round, qlonglong(found.size()));
            continue;
        }
        found == first ? ++wholeAsFirst : ++wholeAsSecond;
        const QByteArray backups[] = {bytesOf(backupOf(path)), bytesOf(backupOf(secondName))};
        for (const auto &[said, bytes] : {std::pair{firstSaid, &first}, std::pair{secondSaid, &second}}) {
            if (!said)
                continue;
            if (found == *bytes || backups[0] == *bytes || backups[1] == *bytes) {
                ++saidAndFound;
            } else {
                if (++saidAndLost <= 3)
                    std::printf("try %d: a save said it succeeded and is neither in the file nor in a backup\n", round);
            }
        }
    }
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("SaveRaceBench: %d tries of two saves at once of a %lld KB data file with a second name, one through each name (%.1f s)\n",
                tries, qlonglong(size / 1024), seconds);
    std::printf("  the file one whole save, the larger:          %d\n", wholeAsFirst);
    std::printf("  the file one whole save, the smaller:         %d\n", wholeAsSecond);
    std::printf("  the file mixed, or its names disagreeing:     %d\n", mixed);
    std::printf("  saves said succeeded, found in file or backup: %d\n", saidAndFound);
    std::printf("  saves said succeeded, found nowhere:          %d\n", saidAndLost);
    std::printf("  saves refused (the other held the file):      %d\n", refused);
    const bool settingsKept = settingsRace(tries, dir.filePath(QStringLiteral("settings")));
    return mixed == 0 && saidAndLost == 0 && settingsKept ? 0 : 1;
}
