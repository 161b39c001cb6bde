// Kills saves of a file with a second name (in another folder) at random
// moments, most of them while the file is written in place, and opens it
// again by each of its names after each kill: counts how often the file
// was found as it was, as saved, or cut short with its complete copy found
// (which is then put in place, alternately through either name).  A file
// that holds neither what it held nor what was saved and that an open by
// either name would take for whole, or two names that find different
// copies, fail the run at the first one.
//   SaveKillBench [kills] [kilobytes]   (300 kills of a 2048 KB file unless asked)
#include "base/FileSave.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Edition n of the file: every line says which edition it belongs to.
QByteArray editionBytes(int n, qsizetype size)
{
    const QByteArray line = "edition " + QByteArray::number(n).rightJustified(8, '0') + " of the saved file\n";
    QByteArray bytes = line.repeated(size / line.size() + 1);
    bytes.truncate(size + n % 7); // the sizes differ a little, as a data file's do
    return bytes;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    const int kills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const qsizetype size = qsizetype(argc > 2 ? std::max(1, std::atoi(argv[2])) : 2048) * 1024;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const QString path = dir.filePath(QStringLiteral("plan.zave"));
    const QString secondName = dir.filePath(QStringLiteral("alias/team.zave"));
    int edition = 0;
    if (!QDir().mkpath(dir.filePath(QStringLiteral("alias"))) || !saveFile(path, editionBytes(edition, size), NewFileAccess::AsUmask)
        || ::link(QFile::encodeName(path).constData(), QFile::encodeName(secondName).constData()) != 0)
        return 2;

    // One save as this machine makes it now sets the span the kills fall in.
    QElapsedTimer timer;
    timer.start();
    if (!saveFile(path, editionBytes(++edition, size), NewFileAccess::AsUmask))
        return 2;
    const qint64 saveMicroseconds = std::max<qint64>(1, timer.nsecsElapsed() / 1000);

    int asItWas = 0, asSaved = 0, cutShortMixed = 0, strayCopies = 0, faults = 0;
    // Complete copies beside the file: one a kill left before the file was
    // marked is never offered, and the next save removes it.
    const auto copiesBeside = [&] {
        return QDir(dir.path()).entryList({QStringLiteral(".~tvo-plan_zave-complete-*")}, QDir::Files | QDir::Hidden).size();
    };
    for (int round = 0; round < kills && faults == 0; ++round) {
        const QByteArray before = editionBytes(edition, size);
        const QByteArray saved = editionBytes(edition + 1, size);
        const pid_t child = ::fork();
        if (child < 0)
            return 2;
        if (child == 0) {
            (void)saveFile(path, saved, NewFileAccess::AsUmask);
            ::_exit(0);
        }
        ::usleep(QRandomGenerator::global()->bounded(unsigned(std::min<qint64>(3 * saveMicroseconds / 2, 2000000)) + 1));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const QByteArray found = bytesOf(path);
        const QString copy = cutShortSaveCopy(path);
        if (cutShortSaveCopy(secondName) != copy) {
            ++faults;
            std::printf("kill %d: the two names find different copies\n", round);
            continue;
        }
        if (copy.isEmpty()) {
            if (copiesBeside() > 0)
                ++strayCopies;
            if (found == before) {
                ++asItWas;
            } else if (found == saved) {
                ++asSaved;
                ++edition;
            } else {
                ++faults;
                std::printf("kill %d: the file holds a mix of %lld bytes and nothing says so\n", round, qlonglong(found.size()));
            }
            continue;
        }
        ++cutShortMixed;
        const QByteArray copied = bytesOf(copy);
        const Result<QString> finished = finishCutShortSave(round % 2 == 0 ? path : secondName);
        if (copied != saved || !finished || bytesOf(path) != saved || bytesOf(secondName) != saved
            || bytesOf(finished.value()) != found) {
            ++faults;
            std::printf("kill %d: the complete copy could not be put in place\n", round);
            continue;
        }
        QFile::remove(finished.value());
        ++edition;
    }
    if (faults == 0 && saveFile(path, editionBytes(++edition, size), NewFileAccess::AsUmask) && copiesBeside() > 0) {
        ++faults;
        std::printf("a complete save left a copy beside the file\n");
    }
    removeSaveLeftovers(path);
    std::printf("SaveKillBench: %d kills of the save of a %lld KB file with a second name, opened by both (a save takes %.1f ms)\n", kills,
                qlonglong(size / 1024), saveMicroseconds / 1000.0);
    std::printf("  found as it was, no mark:                  %d\n", asItWas);
    std::printf("  found as saved, no mark:                   %d\n", asSaved);
    std::printf("    of these, a copy no mark names beside:   %d (removed by the next save)\n", strayCopies);
    std::printf("  cut short, a mix, the complete copy found: %d\n", cutShortMixed);
    std::printf("  a mix taken for whole, or names disagreeing: %d\n", faults);
    return faults == 0 ? 0 : 1;
}
