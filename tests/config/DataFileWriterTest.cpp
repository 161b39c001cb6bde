#include "config/DataFileWriter.h"
#include "base/FilePaths.h"
#include "base/FileSave.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace {

class DataFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { setDataFileWriteFaultForTests({}); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_dir;
};

TEST_F(DataFileWriterTest, AFailedWriteReportsTheSystemsReasonAndKeepsTheFile)
{
    writeFile(QStringLiteral("plant.zave"), "old contents");
    const QByteArray large(1024 * 1024, 'x');
    // Files of all sizes, and a small one (a backup) that the system takes
    // in part: a write buffered whole and cut short gave no reason at all.
    const struct {
        qsizetype bytes;
        unsigned long long room;
    } cuts[] = {{1024 * 1024, 64 * 1024}, {10 * 1024, 6 * 1024}, {14 * 1024, 1}};
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.bytes);
        Status written;
        {
            FileSizeLimit limit(cut.room);
            written = writeDataFileBytes(path(QStringLiteral("plant.zave")), large.left(cut.bytes));
        }
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().endsWith(QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG)))) << written.error().toStdString();
        EXPECT_FALSE(written.error().contains(QStringLiteral("canceled"))) << written.error().toStdString();
        EXPECT_EQ(readFile(QStringLiteral("plant.zave")), "old contents");
        EXPECT_EQ(files(), QStringList{QStringLiteral("plant.zave")});
    }
    Status written;

    // A disk that fills up after 100 bytes: the system's own words reach the user.
    setDataFileWriteFaultForTests([](const QString &) { return std::optional<qint64>(100); });
    written = writeDataFileBytes(path(QStringLiteral("plant.zave")), large);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().endsWith(QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOSPC)))) << written.error().toStdString();
    EXPECT_EQ(readFile(QStringLiteral("plant.zave")), "old contents");
    EXPECT_EQ(files(), QStringList{QStringLiteral("plant.zave")});
}

// A data file or backup never takes the place of what is no file, nor of
// what a link leads to: the write and the copy are refused saying what the
// path names, and it stays as it was, with nothing left beside it.  A loop
// of links is refused with the system's reason.
TEST_F(DataFileWriterTest, AWriteOverWhatIsNoFileIsRefusedAndLeavesItAsItWas)
{
    writeFile(QStringLiteral("plant.zave"), "saved");
    const QString targets = path(QStringLiteral("targets"));
    ASSERT_TRUE(QDir().mkdir(targets));
    std::vector<NonFilePath> cases = makeNonFileWriteTargets(targets, QStringLiteral("zave"));
    const QString loop = QDir(targets).filePath(QStringLiteral("loop.zave"));
    ASSERT_TRUE(QFile::link(loop, loop));
    cases.push_back({loop, QString()});
    for (const auto &[target, kind] : cases) {
        SCOPED_TRACE(target.toStdString());
        const QString reason = kind.isEmpty() ? QString::fromLocal8Bit(std::strerror(ELOOP)) : QStringLiteral("it is %1, not a file").arg(kind);
        const QString before = nodeIdentity(target);
        const QStringList entries = QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        const Status written = writeDataFileBytes(target, "new");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), QStringLiteral("Cannot write \"%1\": %2").arg(target, reason));
        const Status copied = copyDataFile(path(QStringLiteral("plant.zave")), target);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error(), written.error());
        EXPECT_EQ(nodeIdentity(target), before);
        EXPECT_EQ(QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    }
}

// Through a link to a file the link stays and the file it leads to is
// replaced, its temporary file written beside it.
TEST_F(DataFileWriterTest, AWriteThroughALinkReplacesTheFileItLeadsTo)
{
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("real"))));
    writeFile(QStringLiteral("real/plant.zave"), "old");
    const QString link = path(QStringLiteral("plant.zave"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real/plant.zave")), link));
    ASSERT_TRUE(writeDataFileBytes(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(QStringLiteral("real/plant.zave")), "new");
    EXPECT_EQ(QDir(path(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plant.zave")});
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("plant.zave")});
}

// What takes the file's place while it is written is looked at again just
// before the rename, which would have replaced it.
TEST_F(DataFileWriterTest, APipeThatTookTheFilesPlaceDuringTheWriteIsKept)
{
    writeFile(QStringLiteral("plant.zave"), "saved");
    const QString target = path(QStringLiteral("plant.zave"));
    setDataFileWriteFaultForTests([&target](const QString &) {
        QFile::remove(target);
        EXPECT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        return std::optional<qint64>();
    });
    const Status written = writeDataFileBytes(target, "new");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), QStringLiteral("Cannot write \"%1\": it is a named pipe, not a file").arg(target));
    EXPECT_EQ(nonRegularFileKind(target), QStringLiteral("a named pipe"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("plant.zave")});
}

// A backup is a copy of what the path names: a named pipe, a device or a
// folder there is refused as what it is, at once (a pipe's copy waited for
// a writer for ever), and no copy is made.
TEST_F(DataFileWriterTest, CopyOfWhatIsNoFileIsRefusedAsWhatItIs)
{
    for (const auto &[source, kind] : makeNonFilePaths(m_dir.path(), QStringLiteral("~zave1"))) {
        SCOPED_TRACE(kind.toStdString());
        PipeRelease release(source);
        const Status copied = copyDataFile(source, path(QStringLiteral("plant.~zave2")));
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error(), QStringLiteral("Cannot read \"%1\": it is %2, not a file.").arg(source, kind));
        EXPECT_FALSE(release.released());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("plant.~zave2"))));
    }
}

TEST_F(DataFileWriterTest, TemporaryFilesMatchNoFilterOfTheProgram)
{
    // Every pattern of the program's open and browse filters, in any case.
    const QStringList patterns{QStringLiteral("*.zave"), QStringLiteral("*.~zave*"), QStringLiteral("*.zav"), QStringLiteral("*.~zav"),
                               QStringLiteral("*.zavc"), QStringLiteral("*.~zavc*"), QStringLiteral("*.zavp"), QStringLiteral("*.~zavp*"),
                               QStringLiteral("*.xls*"), QStringLiteral("*.xlt*"), QStringLiteral("*.xml"), QStringLiteral("*.mpp")};
    for (const char *target : {"plant.zave", "plant.~zave3", "xlsx.plant.~zave", "mpp.zave.xml", "zave"}) {
        for (const char *random : {"AbC123", "xlsxml", "zave00"}) {
            const QString name = QFileInfo(saveTemporaryTemplate(path(QString::fromLatin1(target))))
                                     .fileName()
                                     .replace(QStringLiteral("XXXXXX"), QString::fromLatin1(random));
            EXPECT_EQ(QFileInfo(saveTemporaryTemplate(path(QString::fromLatin1(target)))).absolutePath(), m_dir.path());
            for (const QString &pattern : patterns) {
                const QRegularExpression filter(QRegularExpression::wildcardToRegularExpression(pattern),
                                                QRegularExpression::CaseInsensitiveOption);
                EXPECT_FALSE(filter.match(name).hasMatch()) << name.toStdString() << " " << pattern.toStdString();
            }
        }
    }
    // A save leaves no file but its target.
    ASSERT_TRUE(writeDataFileBytes(path(QStringLiteral("plant.~zave3")), "contents"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("plant.~zave3")});
}

TEST_F(DataFileWriterTest, TheNextSaveRemovesTemporariesLeftByAKill)
{
    writeFile(QStringLiteral("plant.~zave3"), "backup");
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("plant.~zave3")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    writeFile(QStringLiteral(".~tvo-plant_~zave3-AbC123.tmp"), "left by a kill");
    writeFile(QStringLiteral(".~tvo-plant_~zave3-x.tmp"), "not of our pattern");
    writeFile(QStringLiteral(".~tvo-other_zave-AbC123.tmp"), "another file's");
    writeFile(QStringLiteral("plant.~zave3.AbC123"), "not ours");
    ASSERT_TRUE(writeDataFileBytes(path(QStringLiteral("plant.~zave3")), "new backup"));
    EXPECT_EQ(readFile(QStringLiteral("plant.~zave3")), "new backup");
    EXPECT_EQ(files(), (QStringList{QStringLiteral(".~tvo-other_zave-AbC123.tmp"), QStringLiteral(".~tvo-plant_~zave3-x.tmp"),
                                    QStringLiteral("plant.~zave3"), QStringLiteral("plant.~zave3.AbC123")}));
    // The backup replaced keeps its own mode.
    EXPECT_EQ(QFile::permissions(path(QStringLiteral("plant.~zave3"))) & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup);
}

} // namespace
