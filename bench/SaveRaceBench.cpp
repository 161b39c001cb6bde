// Two programs save one data file with a second name (in another folder)
// at the same moment, each with a save of another size, as the data file's
// save does it: held, its backup made, the file written.  Counts, after
// each pair of saves, whether the file holds one whole save, and whether
// every save that said it succeeded is found in the file or in a backup
// beside either name.  A file that holds neither save, names that
// disagree, or a save that said it succeeded and is nowhere fail the run
// (the first few are told).  Four series:
//   plain     each save through another of the file's names;
//   reader    the same while a reader holds a lock of the file (on a
//             descriptor open for reading only: of the hold's byte or of the
//             whole file, of the open file or of the process, or of
//             flock(), shared or exclusive, by turns);
//   dropped   the same while a third program takes and drops a lock of the
//             whole file (reading or writing, of the open file or of the
//             process) every millisecond or so;
//   teammate  the owner's save and a teammate's, who may write the folder
//             but not the file (which is replaced by a rename), through one
//             name (root only: the teammate is another user).
//   settings  two programs (one user's two sessions) writing the settings
//             at once, each having read them first and each writing every
//             setting back with one of its own changed, one of them removing
//             a key the other writes back as it read it (the settings file
//             with a second name every other try, so that it is written in
//             place): counts the values told saved and found nowhere, and
//             removed keys brought back.
//   SaveRaceBench [tries] [kilobytes] [series...]   (1,000 tries of a 256 KB file, every series, unless asked)
#include "base/FileSave.h"
#include "config/DataFileBackups.h"
#include "config/DataFileWriter.h"
#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <algorithm>
#include <vector>
#include <ctime>
#include <limits>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Starts a save in a child that begins when the pipe go is closed; a
// teammate's child becomes that user first.
pid_t startSave(const int go[2], const QString &path, const QByteArray &bytes, bool asTeammate = false)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]); // else the pipe is never closed
        char byte = 0;
        (void)!::read(go[0], &byte, 1);
        if (asTeammate && (::setgroups(0, nullptr) != 0 || ::setgid(::getegid()) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(saveAsTheProgramDoes(path, bytes) ? 0 : 1);
    }
    return child;
}

bool succeeded(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A reader's lock of kind (0 to 5) on the file open for reading only at
// descriptor; false where it could not be taken.
bool takeReadersLock(int descriptor, int kind)
{
    if (kind >= 4)
        return ::flock(descriptor, kind == 4 ? LOCK_SH : LOCK_EX) == 0;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (kind == 0) {
        lock.l_start = std::numeric_limits<off_t>::max() - 1; // the hold's byte
        lock.l_len = 1;
    }
    return ::fcntl(descriptor, kind == 2 ? F_SETLK : F_OFD_SETLK, &lock) == 0;
}

// A third program that takes and drops a lock of the whole file until it
// is ended: each time another of four locks, held and left for a
// millisecond or so.
pid_t startLockingProgram(const QString &path)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        ::_exit(2);
    for (unsigned turn = 0;; ++turn) {
        struct flock lock {};
        lock.l_type = turn % 2 == 0 ? F_WRLCK : F_RDLCK;
        lock.l_whence = SEEK_SET;
        const int command = turn % 4 < 2 ? F_OFD_SETLKW : F_SETLKW;
        if (::fcntl(descriptor, command, &lock) == 0) {
            const timespec held{0, long(200000 + (turn * 7919) % 1500000)};
            ::nanosleep(&held, nullptr);
            lock.l_type = F_UNLCK;
            (void)::fcntl(descriptor, command == F_OFD_SETLKW ? F_OFD_SETLK : F_SETLK, &lock);
        }
        const timespec left{0, long(100000 + (turn * 104729) % 1500000)};
        ::nanosleep(&left, nullptr);
    }
}

struct Counts {
    int wholeAsFirst = 0, wholeAsSecond = 0, mixed = 0, saidAndFound = 0, saidAndLost = 0, refused = 0;
};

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

enum class Series { Plain, Reader, Dropped, Teammate, Settings };

// One series of tries in a folder of its own; false where it could not be
// set up.
bool runSeries(Series series, int tries, qsizetype size, Counts &counts)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString path = dir.filePath(QStringLiteral("plan.zave"));
    const QString secondName = dir.filePath(QStringLiteral("alias/team.zave"));
    const QByteArray native = QFile::encodeName(path);
    const QByteArray nativeSecond = QFile::encodeName(secondName);
    if (!QDir().mkpath(dir.filePath(QStringLiteral("alias"))) || !saveFile(path, saveBytes(0, size), NewFileAccess::AsUmask)
        || ::link(native.constData(), nativeSecond.constData()) != 0)
        return false;
    const bool teammate = series == Series::Teammate;
    // The team's folder: the group (the teammate's) may write it; the file
    // is the owner's, which the group may only read.
    if (teammate
        && (::chmod(QFile::encodeName(dir.path()).constData(), 0775) != 0 || ::chown(native.constData(), ::geteuid(), ::getegid()) != 0
            || ::chmod(native.constData(), 0644) != 0))
        return false;
    const pid_t locking = series == Series::Dropped ? startLockingProgram(path) : -1;
    for (int round = 0; round < tries; ++round) {
        const QByteArray first = saveBytes(2 * round + 2, size);
        const QByteArray second = saveBytes(2 * round + 3, size);
        const QByteArray before = bytesOf(secondName);
        int reader = -1;
        if (series == Series::Reader) {
            reader = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
            if (reader < 0 || !takeReadersLock(reader, round % 6))
                return false;
        }
        int go[2];
        if (::pipe2(go, O_CLOEXEC) != 0)
            return false;
        const pid_t one = startSave(go, path, first);
        const pid_t other = startSave(go, teammate ? path : secondName, second, teammate);
        ::close(go[0]);
        ::close(go[1]); // both begin at once
        const bool firstSaid = succeeded(one);
        const bool secondSaid = succeeded(other);
        if (reader >= 0)
            ::close(reader);
        counts.refused += int(!firstSaid) + int(!secondSaid);

        const QByteArray found = bytesOf(path);
        // The teammate's save replaces the name it saved through: the other
        // name keeps the file the owner wrote in place, or, where the
        // owner's save came second and replaced the teammate's, what it held.
        const QByteArray atSecond = bytesOf(secondName);
        if ((!teammate && atSecond != found) || (found != first && found != second)
            || (teammate && atSecond != found && atSecond != first && atSecond != before)) {
            if (++counts.mixed <= 3)
                std::printf("try %d: the file holds no one whole save (%lld bytes) under both names\n", round, qlonglong(found.size()));
        } else {
            found == first ? ++counts.wholeAsFirst : ++counts.wholeAsSecond;
            const QByteArray backups[] = {bytesOf(backupOf(path)), bytesOf(backupOf(secondName))};
            for (const auto &[said, bytes] : {std::pair{firstSaid, &first}, std::pair{secondSaid, &second}}) {
                if (!said)
                    continue;
                if (found == *bytes || atSecond == *bytes || backups[0] == *bytes || backups[1] == *bytes) {
                    ++counts.saidAndFound;
                } else {
                    if (++counts.saidAndLost <= 3)
                        std::printf("try %d: a save said it succeeded and is neither in the file nor in a backup\n", round);
                }
            }
        }
        if (teammate) {
            // The file the owner's again, under both names.
            (void)::unlink(nativeSecond.constData());
            if (::chown(native.constData(), ::geteuid(), ::getegid()) != 0 || ::chmod(native.constData(), 0644) != 0
                || ::link(native.constData(), nativeSecond.constData()) != 0)
                return false;
        }
    }
    if (locking > 0) {
        ::kill(locking, SIGKILL);
        ::waitpid(locking, nullptr, 0);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const qsizetype size = qsizetype(argc > 2 ? std::max(1, std::atoi(argv[2])) : 256) * 1024;
    const std::pair<const char *, Series> known[] = {
        {"plain", Series::Plain},       {"reader", Series::Reader},         {"dropped", Series::Dropped},
        {"teammate", Series::Teammate}, {"settings", Series::Settings}};
    std::vector<std::pair<const char *, Series>> chosen;
    for (int i = 3; i < argc; ++i) {
        const auto named = std::find_if(std::begin(known), std::end(known), [&](const auto &one) { return std::strcmp(one.first, argv[i]) == 0; });
        if (named == std::end(known)) {
            std::fprintf(stderr, "SaveRaceBench: no series \"%s\" (plain, reader, dropped, teammate, settings)\n", argv[i]);
            return 2;
        }
        chosen.push_back(*named);
    }
    if (chosen.empty())
        chosen.assign(std::begin(known), std::end(known));

    bool failed = false;
    for (const auto &[name, series] : chosen) {
        if (series == Series::Teammate && ::geteuid() != 0) {
            std::printf("SaveRaceBench %s: skipped (the teammate is another user: root only)\n", name);
            continue;
        }
        if (series == Series::Settings) {
            QTemporaryDir settingsDir;
            if (!settingsDir.isValid()) {
                std::printf("SaveRaceBench %s: could not be set up\n", name);
                return 2;
            }
            failed = !settingsRace(tries, settingsDir.filePath(QStringLiteral("settings"))) || failed;
            continue;
        }
        Counts counts;
        QElapsedTimer timer;
        timer.start();
        if (!runSeries(series, tries, size, counts)) {
            std::printf("SaveRaceBench %s: could not be set up\n", name);
            return 2;
        }
        const double seconds = timer.elapsed() / 1000.0;
        std::printf("SaveRaceBench %s: %d tries of two saves at once of a %lld KB data file with a second name (%.1f s)\n", name, tries,
                    qlonglong(size / 1024), seconds);
        std::printf("  the file one whole save, the larger:          %d\n", counts.wholeAsFirst);
        std::printf("  the file one whole save, the smaller:         %d\n", counts.wholeAsSecond);
        std::printf("  the file mixed, or its names disagreeing:     %d\n", counts.mixed);
        std::printf("  saves said succeeded, found in file or backup: %d\n", counts.saidAndFound);
        std::printf("  saves said succeeded, found nowhere:          %d\n", counts.saidAndLost);
        std::printf("  saves refused (the other held the file):      %d\n", counts.refused);
        failed = failed || counts.mixed != 0 || counts.saidAndLost != 0;
    }
    return failed ? 1 : 0;
}
