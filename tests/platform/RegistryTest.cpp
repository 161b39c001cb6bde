#include "platform/registry/Registry.h"
#include "tests/support/TestEnvironment.h"

#include "base/FilePaths.h"
#include "base/TextFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "base/FileSave.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using registry::Kind;
using registry::Root;
using registry::Value;
using registry::View;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(m_folder.path()));
        registry::setProcessIs32Bit(false);
    }
    void TearDown() override
    {
        registry::setProcessIs32Bit(false);
        registry::setWriteFaultForTests({});
    }

    void writeFile(Root root, const QByteArray &bytes)
    {
        QFile file(registry::filePath(root));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(Root root)
    {
        QFile file(registry::filePath(root));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::optional<Value> read(Root root, const QString &key, const QString &name, View view = View::Process)
    {
        auto value = registry::readValue(root, key, name, view);
        EXPECT_TRUE(value) << value.error().toStdString();
        return value ? value.value() : std::nullopt;
    }

    // The settings file with a long value, given the second name second,
    // then written with a short one by a process killed as its write goes
    // in place.
    void writeKilledInPlace(const QString &second)
    {
        ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("long"), Value::string(QString(20000, u'o'))));
        const QString settings = registry::filePath(Root::CurrentUser);
        ASSERT_EQ(::link(QFile::encodeName(settings).constData(), QFile::encodeName(second).constData()), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setInPlaceWriteHookForTests([](qint64) { ::_exit(9); });
            (void)registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("long"), Value::string(QStringLiteral("short")));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the write never went in place";
    }

    QTemporaryDir m_folder;
};

const QByteArray localMachine = R"({
  "format": "Telvane ZAV Orvex registry", "version": 1,
  "keys": [
    { "key": "SOFTWARE\\Vendor\\App", "values": [ { "name": "Where", "type": "REG_SZ", "data": "64-bit" } ] },
    { "key": "SOFTWARE\\WOW6432Node\\Vendor\\App", "values": [ { "name": "Where", "type": "REG_SZ", "data": "32-bit" } ] },
    { "key": "SOFTWARE\\Classes\\Thing", "values": [ { "name": "", "type": "REG_SZ", "data": "machine" },
                                                    { "name": "Dir", "type": "REG_EXPAND_SZ", "data": "${APPDIR}/x" } ] }
  ]
})";

TEST_F(RegistryTest, EveryKindSurvivesAWriteAndARead)
{
    Value binary;
    binary.kind = Kind::Binary;
    binary.bytes = QByteArray("\x00\x01\xff", 3);
    Value multi;
    multi.kind = Kind::MultiString;
    multi.strings = {QStringLiteral("a"), QString(), QStringLiteral("ü\nb")};
    Value wide;
    wide.kind = Kind::QWord;
    wide.number = Q_INT64_C(9007199254740993);
    Value expand;
    expand.kind = Kind::ExpandString;
    expand.text = QStringLiteral("%HOME%\\x");
    const Value values[] = {Value::string(QStringLiteral("t\"e\\x t")), Value::dword(-1), Value::dword(0x7fffffff), binary, multi, wide, expand};
    int n = 0;
    for (const Value &value : values)
        ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("Software\\Kinds"), QString::number(n++), value));
    n = 0;
    for (const Value &value : values)
        EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("SOFTWARE\\KINDS"), QString::number(n++)), value) << n;
}

TEST_F(RegistryTest, DamagedFileIsReportedAndNeverRewritten)
{
    const QByteArray damaged[] = {
        "{ not json",
        R"({"format": "something else", "version": 1, "keys": []})",
        R"({"format": "Telvane ZAV Orvex registry", "version": 1, "keys": [{"key": "A", "values": [{"name": "x", "type": "REG_DWORD", "data": "1"}]}]})",
        R"({"format": "Telvane ZAV Orvex registry", "version": 1, "keys": [{"key": "A", "values": [{"name": "x", "type": "REG_WHAT", "data": 1}]}]})",
    };
    for (const QByteArray &bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        writeFile(Root::CurrentUser, bytes);
        const auto value = registry::readValue(Root::CurrentUser, QStringLiteral("A"), QStringLiteral("x"));
        ASSERT_FALSE(value);
        EXPECT_TRUE(value.error().contains(QStringLiteral("is damaged"))) << value.error().toStdString();
        EXPECT_FALSE(registry::writeValue(Root::CurrentUser, QStringLiteral("A"), QStringLiteral("y"), Value::dword(1)));
        EXPECT_EQ(readFile(Root::CurrentUser), bytes);
    }
}

// A sound file past the size limit is refused on its size, as a damaged one
// is (here a valid file padded with blanks, which the reader would take).
TEST_F(RegistryTest, FileOverTheSizeLimitIsRefusedAndLeftAsItIs)
{
    const QByteArray sound = R"({"format": "Telvane ZAV Orvex registry", "version": 1, "keys": [{"key": "A", "values": [{"name": "x", "type": "REG_DWORD", "data": 1}]}]})";
    writeFile(Root::CurrentUser, sound + QByteArray(registry::maxFileBytes - sound.size(), ' '));
    EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("A"), QStringLiteral("x")), Value::dword(1)); // at the limit: read
    const QByteArray over = sound + QByteArray(registry::maxFileBytes - sound.size() + 1, ' ');
    writeFile(Root::CurrentUser, over);
    const auto value = registry::readValue(Root::CurrentUser, QStringLiteral("A"), QStringLiteral("x"));
    ASSERT_FALSE(value);
    // The size to the byte: in megabytes, one byte past the limit read as the limit.
    const QLocale locale = thousandsLocale();
    EXPECT_TRUE(value.error().contains(QStringLiteral("it holds %1 bytes, more than the 4 MB (%2 bytes) a settings file may hold")
                                           .arg(locale.toString(registry::maxFileBytes + 1), locale.toString(registry::maxFileBytes))))
        << value.error().toStdString();
    EXPECT_TRUE(value.error().contains(registry::filePath(Root::CurrentUser)));
    EXPECT_FALSE(registry::writeValue(Root::CurrentUser, QStringLiteral("A"), QStringLiteral("y"), Value::dword(1)));
    EXPECT_EQ(readFile(Root::CurrentUser), over);
}

// A named pipe, a device, a socket or a folder (or a link to one) in a
// settings file's place is told as what it is, at once: a pipe's read
// waited for a writer for ever, and held the program at its start; a
// socket was "No such device or address".  Nothing is written over it.
TEST_F(RegistryTest, PathThatIsNoFileIsToldAsWhatItIs)
{
    int set = 0;
    for (Root root : {Root::CurrentUser, Root::LocalMachine}) {
        const QString path = registry::filePath(root);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString counted = QDir(m_folder.path()).filePath(QStringLiteral("counted%1").arg(static_cast<int>(root)));
        ASSERT_TRUE(QDir().mkdir(counted));
        const size_t count = makeNonFileWriteTargets(counted, QStringLiteral("json")).size();
        for (size_t i = 0; i < count; ++i) {
            // Each from a set of its own, so that a link's end is still there.
            const QString folder = QDir(m_folder.path()).filePath(QStringLiteral("set%1").arg(++set));
            ASSERT_TRUE(QDir().mkdir(folder));
            const auto [made, kind] = makeNonFileWriteTargets(folder, QStringLiteral("json"))[i];
            SCOPED_TRACE(made.toStdString());
            ASSERT_TRUE(QFile::rename(made, path));
            PipeRelease release(path);
            const auto value = registry::readValue(root, QStringLiteral("A"), QStringLiteral("x"));
            ASSERT_FALSE(value);
            EXPECT_TRUE(value.error().contains(QStringLiteral("\"") + path + QStringLiteral("\" cannot be read: it is ") + kind
                                               + QStringLiteral(", not a file.")))
                << value.error().toStdString();
            EXPECT_FALSE(release.released());
            if (root == Root::CurrentUser) {
                EXPECT_FALSE(registry::writeValue(root, QStringLiteral("A"), QStringLiteral("y"), Value::dword(1)));
            }
            EXPECT_EQ(nonRegularFileKind(path), kind);
            ASSERT_TRUE(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        }
    }
}

// What takes the settings file's place while it is written (a named pipe,
// a device, a socket, a folder, or a link to one) is looked at again just
// before the rename, and never replaced.
TEST_F(RegistryTest, AWriteNeverReplacesWhatTookTheFilesPlace)
{
    const QString path = registry::filePath(Root::CurrentUser);
    const QString targets = QDir(m_folder.path()).filePath(QStringLiteral("targets"));
    ASSERT_TRUE(QDir().mkdir(targets));
    for (const auto &[made, kind] : makeNonFileWriteTargets(targets, QStringLiteral("json"))) {
        SCOPED_TRACE(made.toStdString());
        ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("A"), QStringLiteral("x"), Value::dword(1)));
        const QString link = made;
        registry::setWriteFaultForTests([&link](const QString &written) {
            QFile::remove(written);
            EXPECT_TRUE(QFile::link(link, written));
            return std::optional<qint64>();
        });
        const QString before = nodeIdentity(made);
        const Status written = registry::writeValue(Root::CurrentUser, QStringLiteral("A"), QStringLiteral("y"), Value::dword(2));
        registry::setWriteFaultForTests({});
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().contains(QStringLiteral(" cannot be written: it is %1, not a file.").arg(kind))) << written.error().toStdString();
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        EXPECT_EQ(nodeIdentity(made), before);
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A write that would grow the file past the limit fails before anything is
// written and is forgotten; the settings already held stay readable and writable.
TEST_F(RegistryTest, WriteThatWouldPassTheSizeLimitKeepsTheFile)
{
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("small"), Value::dword(1)));
    const QByteArray before = readFile(Root::CurrentUser);
    const Status written = registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("large"),
                                                Value::string(QString(registry::maxFileBytes, u'v')));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().contains(QStringLiteral("more than the 4 MB ("))) << written.error().toStdString();
    EXPECT_EQ(readFile(Root::CurrentUser), before);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("HKEY_CURRENT_USER.json")});
    EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("large")), std::nullopt);
    EXPECT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("other"), Value::dword(2)));
    EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("small")), Value::dword(1));
}

// A settings file of many keys written compactly by another hand (2.8 MB,
// more than twice that indented) is read, and the program writes it again
// within the limit: it writes compactly too.  A file whose form as the
// program writes it would pass the limit (here a few keys without their list
// of values, which a write lists, in a file just under it) is refused as it
// is read, and left as it is: every file read can be written.
TEST_F(RegistryTest, AFileThatIsReadCanBeWrittenAgain)
{
    const QByteArray head = R"({"format":"Telvane ZAV Orvex registry","version":1,"root":"HKEY_CURRENT_USER","keys":[)"
                            R"({"key":"Software","values":[]},{"key":"Software\\Bulk","values":[]})";
    QByteArray compact = head;
    for (int n = 0; compact.size() < 2800 * 1024; ++n)
        compact += R"(,{"key":"Software\\Bulk\\K)" + QByteArray::number(n) + R"(","values":[{"name":"Padding","type":"REG_SZ","data":")"
                   + QByteArray(100, 'p') + "\"}]}";
    compact += "]}";
    writeFile(Root::CurrentUser, compact);
    EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("Software\\Bulk\\K7"), QStringLiteral("Padding")),
              Value::string(QString(100, u'p')));
    const Status written = registry::writeValue(Root::CurrentUser, QStringLiteral("Software\\Bulk\\K7"), QStringLiteral("More"),
                                                Value::dword(1));
    ASSERT_TRUE(written) << written.error().toStdString();
    const qint64 size = readFile(Root::CurrentUser).size();
    EXPECT_GT(size, compact.size());
    EXPECT_LT(size, compact.size() + 100);

    QByteArray bare = head;
    for (int n = 0; n < 60; ++n)
        bare += R"(,{"key":"K)" + QByteArray::number(n) + "\"}";
    const QByteArray large = R"(,{"key":"Software\\Large","values":[{"name":"Padding","type":"REG_SZ","data":")";
    bare += large + QByteArray(registry::maxFileBytes - 200 - bare.size() - large.size(), 'p') + "\"}]}]}";
    ASSERT_LE(bare.size(), registry::maxFileBytes);
    writeFile(Root::CurrentUser, bare);
    const auto value = registry::readValue(Root::CurrentUser, QStringLiteral("K1"), QStringLiteral("x"));
    ASSERT_FALSE(value);
    EXPECT_TRUE(value.error().contains(QStringLiteral("as the program writes it, it would hold"))) << value.error().toStdString();
    EXPECT_TRUE(value.error().contains(registry::filePath(Root::CurrentUser)));
    EXPECT_FALSE(registry::writeValue(Root::CurrentUser, QStringLiteral("K1"), QStringLiteral("y"), Value::dword(1)));
    EXPECT_EQ(readFile(Root::CurrentUser), bare);
}

// A settings file that cannot be used does not stop the reads of the classes
// the machine describes (the office programs' detection); it is named by
// fileProblem, and a write to the user's classes still leaves it as it is.
TEST_F(RegistryTest, ClassesRootReadsPassOverAnUnusableSettingsFile)
{
    writeFile(Root::LocalMachine, localMachine);
    writeFile(Root::CurrentUser, "{ not json");
    EXPECT_EQ(read(Root::ClassesRoot, QStringLiteral("Thing"), QString()), Value::string(QStringLiteral("machine")));
    auto exists = registry::keyExists(Root::ClassesRoot, QStringLiteral("Thing"));
    ASSERT_TRUE(exists);
    EXPECT_TRUE(*exists);
    const QString problem = registry::fileProblem(Root::CurrentUser);
    EXPECT_TRUE(problem.startsWith(QStringLiteral("The settings file \"") + registry::filePath(Root::CurrentUser) + QStringLiteral("\" is damaged")))
        << problem.toStdString();
    EXPECT_EQ(registry::fileProblem(Root::ClassesRoot), problem);
    EXPECT_TRUE(registry::fileProblem(Root::LocalMachine).isEmpty());
    EXPECT_FALSE(registry::readValue(Root::CurrentUser, QStringLiteral("Software\\Classes\\Thing"), QString()));
    EXPECT_FALSE(registry::writeValue(Root::ClassesRoot, QStringLiteral("Thing"), QString(), Value::string(QStringLiteral("user"))));
    EXPECT_EQ(readFile(Root::CurrentUser), QByteArray("{ not json"));
}

TEST_F(RegistryTest, ChangesOnDiskAreSeen)
{
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("v"), Value::dword(1)));
    QByteArray bytes = readFile(Root::CurrentUser);
    bytes.replace("\"data\":1", "\"data\":2345");
    writeFile(Root::CurrentUser, bytes);
    EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("v"))->number, 2345);
}

TEST_F(RegistryTest, LocalMachineViewsAndClassesRoot)
{
    writeFile(Root::LocalMachine, localMachine);
    EXPECT_EQ(read(Root::LocalMachine, QStringLiteral("SOFTWARE\\Vendor\\App"), QStringLiteral("Where"))->text, QStringLiteral("64-bit"));
    registry::setProcessIs32Bit(true);
    EXPECT_EQ(read(Root::LocalMachine, QStringLiteral("SOFTWARE\\Vendor\\App"), QStringLiteral("Where"))->text, QStringLiteral("32-bit"));
    EXPECT_EQ(read(Root::LocalMachine, QStringLiteral("SOFTWARE\\Vendor\\App"), QStringLiteral("Where"), View::Bits64)->text,
              QStringLiteral("64-bit"));
    EXPECT_EQ(read(Root::LocalMachine, QStringLiteral("Software\\Classes\\Thing"), QString())->text, QStringLiteral("machine"));

    // HKEY_CLASSES_ROOT: the user's classes over the machine's; writes go to the user.
    EXPECT_EQ(read(Root::ClassesRoot, QStringLiteral("Thing"), QString())->text, QStringLiteral("machine"));
    EXPECT_TRUE(read(Root::ClassesRoot, QStringLiteral("Thing"), QStringLiteral("Dir"))->text.endsWith(QStringLiteral("/x")));
    EXPECT_FALSE(read(Root::ClassesRoot, QStringLiteral("Thing"), QStringLiteral("Dir"))->text.contains(u'$'));
    ASSERT_TRUE(registry::writeValue(Root::ClassesRoot, QStringLiteral("Thing"), QString(), Value::string(QStringLiteral("user"))));
    EXPECT_EQ(read(Root::ClassesRoot, QStringLiteral("Thing"), QString())->text, QStringLiteral("user"));
    EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("Software\\Classes\\Thing"), QString())->text, QStringLiteral("user"));
    EXPECT_FALSE(registry::writeValue(Root::LocalMachine, QStringLiteral("SOFTWARE\\Vendor"), QStringLiteral("x"), Value::dword(1)));
    EXPECT_EQ(readFile(Root::LocalMachine), localMachine);
}

TEST_F(RegistryTest, WithoutAFileLocalMachineIsTheInstallDefault)
{
    EXPECT_FALSE(QFile::exists(registry::filePath(Root::LocalMachine)));
    EXPECT_EQ(read(Root::ClassesRoot, QStringLiteral("Excel.Application\\CurVer"), QString())->text, QStringLiteral("Excel.Application.16"));
    // An empty machine root describes a machine without Office.
    writeFile(Root::LocalMachine, R"({"format": "Telvane ZAV Orvex registry", "version": 1, "keys": []})");
    EXPECT_FALSE(read(Root::ClassesRoot, QStringLiteral("Excel.Application\\CurVer"), QString()).has_value());
}

TEST_F(RegistryTest, KeysAreCreatedWithTheirParentsAndDeletedWithTheirChildren)
{
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("A\\B\\C"), QStringLiteral("v"), Value::dword(1)));
    EXPECT_TRUE(registry::keyExists(Root::CurrentUser, QStringLiteral("a\\b")).value());
    EXPECT_EQ(registry::subkeyNames(Root::CurrentUser, QStringLiteral("A")).value(), QStringList{QStringLiteral("B")});
    ASSERT_TRUE(registry::deleteKey(Root::CurrentUser, QStringLiteral("A\\B")));
    EXPECT_FALSE(registry::keyExists(Root::CurrentUser, QStringLiteral("A\\B\\C")).value());
    EXPECT_TRUE(registry::keyExists(Root::CurrentUser, QStringLiteral("A")).value());
}

TEST_F(RegistryTest, BatchWritesTheFileOnce)
{
    {
        registry::Batch batch;
        ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("a"), Value::dword(1)));
        EXPECT_FALSE(QFile::exists(registry::filePath(Root::CurrentUser)));
        EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("a"))->number, 1);
        ASSERT_TRUE(batch.commit());
    }
    EXPECT_TRUE(readFile(Root::CurrentUser).contains("\"a\""));
}

TEST_F(RegistryTest, WriteOnAFullDiskKeepsThePreviousFile)
{
    for (int n = 0; n < 20; ++n)
        ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("Software\\Settings"), QString::number(n),
                                         Value::string(QStringLiteral("value %1").arg(n))));
    const QByteArray before = readFile(Root::CurrentUser);
    ASSERT_FALSE(before.isEmpty());
    // The disk takes the first 100 bytes of the new file and no more.
    registry::setWriteFaultForTests([](const QString &) { return std::optional<qint64>(100); });
    const Status written = registry::writeValue(Root::CurrentUser, QStringLiteral("Software\\Settings"), QStringLiteral("new"),
                                                Value::string(QStringLiteral("lost")));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().contains(registry::filePath(Root::CurrentUser))) << written.error().toStdString();
    EXPECT_TRUE(written.error().contains(QStringLiteral("kept"))) << written.error().toStdString();
    registry::setWriteFaultForTests({});

    EXPECT_EQ(readFile(Root::CurrentUser), before);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("HKEY_CURRENT_USER.json")});
    // What is read is what the file holds: every earlier setting, not the failed one.
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("Software\\Settings"), QString::number(n)),
                  Value::string(QStringLiteral("value %1").arg(n)));
    EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("Software\\Settings"), QStringLiteral("new")), std::nullopt);

    // A disk that takes part of the file as the system does it: the write
    // fails with the system's reason, and the previous file stays.
    Status cut;
    {
        const FileSizeLimit nearlyFull(100);
        cut = registry::writeValue(Root::CurrentUser, QStringLiteral("Software\\Settings"), QStringLiteral("new"),
                                   Value::string(QStringLiteral("lost")));
    }
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.error().contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << cut.error().toStdString();
    EXPECT_EQ(readFile(Root::CurrentUser), before);
    // Once there is room again, writes work.
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("Software\\Settings"), QStringLiteral("new"),
                                     Value::string(QStringLiteral("kept"))));
    EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("Software\\Settings"), QStringLiteral("19")),
              Value::string(QStringLiteral("value 19")));
}

// Writing a setting replaces the settings file and nothing else: the
// user's copies beside it stay, whatever they are named and hold; only a
// leftover of the program's own killed write goes.  The file keeps its
// owner, group and mode; a new one gets the umask's.
TEST_F(RegistryTest, AWriteReplacesOnlyTheSettingsFileAndKeepsWhatItWas)
{
    const mode_t umask = ::umask(022);
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("v"), Value::dword(1)));
    const QDir folder(m_folder.path());
    const QString settings = folder.filePath(QStringLiteral("HKEY_CURRENT_USER.json"));
    EXPECT_TRUE(ownerAndMode(settings).endsWith(QLatin1String(" 0644"))) << ownerAndMode(settings).toStdString();
    const QByteArray copy = readFile(Root::CurrentUser);
    const QStringList users{QStringLiteral("HKEY_CURRENT_USER.json.Backup"), QStringLiteral("HKEY_CURRENT_USER.json.kQzRtB"),
                            QStringLiteral("HKEY_CURRENT_USER.json.Friday")};
    for (const QString &name : users)
        makeFileOf(folder.filePath(name), copy, {::geteuid(), ::getegid()}, 0600);
    makeFileOf(folder.filePath(QStringLiteral(".~tvo-HKEY_CURRENT_USER_json-AbC123.tmp")), copy, {::geteuid(), ::getegid()}, 0600);
    makeFileOf(settings, copy, anotherUserOfOurGroup(), 0660);

    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("v"), Value::dword(2)));
    EXPECT_NE(readFile(Root::CurrentUser), copy);
    EXPECT_EQ(ownerAndMode(settings), QStringLiteral("%1:%2 0660").arg(anotherUserOfOurGroup().uid).arg(anotherUserOfOurGroup().gid));
    QStringList expected = users;
    expected << QStringLiteral("HKEY_CURRENT_USER.json");
    expected.sort();
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    for (const QString &name : users) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), copy) << name.toStdString();
    }
    ::umask(umask);
}

// A settings file with a second name whose write is cut short while it is
// written in place is never read as whole: the user's own complete copy
// is put in place (what the file held kept beside it), so the value just
// written is read, by the file's other name too.
TEST_F(RegistryTest, ASettingsFileCutShortWhileWrittenInPlaceIsReadAsItWasSaved)
{
    const QString settings = registry::filePath(Root::CurrentUser);
    const QString second = QDir(m_folder.path()).filePath(QStringLiteral("second-name.json"));
    ASSERT_NO_FATAL_FAILURE(writeKilledInPlace(second));
    const QByteArray mixed = readFile(Root::CurrentUser);
    const std::optional<Value> value = read(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("long"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, QStringLiteral("short"));
    QFile kept(settings + QStringLiteral(".cut-short"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), mixed);
    QFile other(second);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), readFile(Root::CurrentUser));
}

// One whose complete copy is gone since is not read, and the way on the
// message gives is the defaults: no copy that is gone.
TEST_F(RegistryTest, ASettingsFileCutShortWhoseCopyIsGoneIsNotRead)
{
    const QString settings = registry::filePath(Root::CurrentUser);
    const QString second = QDir(m_folder.path()).filePath(QStringLiteral("second-name.json"));
    ASSERT_NO_FATAL_FAILURE(writeKilledInPlace(second));
    const QString copy = cutShortSaveCopy(settings);
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_EQ(::unlink(QFile::encodeName(copy).constData()), 0);
    EXPECT_FALSE(registry::readValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("long")));
    const QString problem = registry::fileProblem(Root::CurrentUser);
    EXPECT_TRUE(problem.contains(QStringLiteral("its complete copy is gone"))) << problem.toStdString();
    EXPECT_TRUE(problem.endsWith(QStringLiteral(" To go on, remove or rename \"") + settings
                                 + QStringLiteral("\": the program then starts from its default settings.")))
        << problem.toStdString();
    EXPECT_FALSE(problem.contains(QStringLiteral("copy the complete file over"))) << problem.toStdString();
}

// Two programs write one settings file with a second name at the same
// moment: the second waits for the first, and the file is read whole by
// both names, with the second's value.
TEST_F(RegistryTest, TwoWritesOfOneSettingsFileAtOnceNeverMix)
{
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("long"), Value::string(QString(200000, u'o'))));
    const QString settings = registry::filePath(Root::CurrentUser);
    const QString second = QDir(m_folder.path()).filePath(QStringLiteral("second-name.json"));
    ASSERT_EQ(::link(QFile::encodeName(settings).constData(), QFile::encodeName(second).constData()), 0);
    const auto write = [](const QString &text) {
        return [text] { return bool(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("long"), Value::string(text))); };
    };
    const SaveRace race = raceTwoSaves(write(QString(150000, u'f')), write(QStringLiteral("second")));
    ASSERT_TRUE(race.firstWroteInPlace);
    EXPECT_TRUE(race.secondWaited);
    EXPECT_TRUE(race.firstSucceeded && race.secondSucceeded);
    const std::optional<Value> value = read(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("long"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, QStringLiteral("second"));
    QFile other(second);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), readFile(Root::CurrentUser));
}

// Two programs (one user's two sessions) read the settings, then each writes
// every setting as a program does at its end, one of them changed, at the
// same moment: both changes are kept, and a key one of them removed is not
// brought back by the other's write of what it read.
TEST_F(RegistryTest, TwoProgramsWritingTheSettingsAtOnceKeepEachOthersChanges)
{
    const QString key = QStringLiteral("Software\\Settings");
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, key, QStringLiteral("long"), Value::string(QString(150000, u'o'))));
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, key, QStringLiteral("P"), Value::dword(1)));
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, key, QStringLiteral("Q"), Value::dword(1)));
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("Software\\Gone"), QStringLiteral("R"), Value::dword(1)));
    const QString settings = registry::filePath(Root::CurrentUser);
    const QString second = QDir(m_folder.path()).filePath(QStringLiteral("second-name.json"));
    ASSERT_EQ(::link(QFile::encodeName(settings).constData(), QFile::encodeName(second).constData()), 0);
    // What both programs read at their start.
    for (const QString &name : {QStringLiteral("long"), QStringLiteral("P"), QStringLiteral("Q")})
        ASSERT_TRUE(read(Root::CurrentUser, key, name));
    ASSERT_TRUE(read(Root::CurrentUser, QStringLiteral("Software\\Gone"), QStringLiteral("R")));
    const auto writeAll = [key](qint32 p, qint32 q, bool removeGone) {
        return [=] {
            registry::Batch batch;
            bool ok = true;
            if (removeGone)
                ok = ok && registry::deleteKey(Root::CurrentUser, QStringLiteral("Software\\Gone"));
            else
                ok = ok && registry::writeValue(Root::CurrentUser, QStringLiteral("Software\\Gone"), QStringLiteral("R"), Value::dword(1));
            ok = ok && registry::writeValue(Root::CurrentUser, key, QStringLiteral("long"), Value::string(QString(150000, u'o')));
            ok = ok && registry::writeValue(Root::CurrentUser, key, QStringLiteral("P"), Value::dword(p));
            ok = ok && registry::writeValue(Root::CurrentUser, key, QStringLiteral("Q"), Value::dword(q));
            return ok && batch.commit();
        };
    };
    const SaveRace race = raceTwoSaves(writeAll(2, 1, true), writeAll(1, 2, false));
    ASSERT_TRUE(race.firstWroteInPlace);
    EXPECT_TRUE(race.secondWaited);
    EXPECT_TRUE(race.firstSucceeded && race.secondSucceeded);
    EXPECT_EQ(read(Root::CurrentUser, key, QStringLiteral("P")), Value::dword(2));
    EXPECT_EQ(read(Root::CurrentUser, key, QStringLiteral("Q")), Value::dword(2));
    EXPECT_FALSE(registry::keyExists(Root::CurrentUser, QStringLiteral("Software\\Gone")).value());
}

// A program that holds its writes in a batch while another program writes
// the file writes its own changes on what the file holds by then: the
// other's value stays, and so does a value it wrote where this one took
// the default of a missing one.
TEST_F(RegistryTest, ABatchIsWrittenOnWhatTheFileHoldsWhenItIsWritten)
{
    const QString key = QStringLiteral("Software\\Settings");
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, key, QStringLiteral("Mine"), Value::dword(1)));
    ASSERT_FALSE(read(Root::CurrentUser, key, QStringLiteral("Theirs")));
    ASSERT_FALSE(read(Root::CurrentUser, key, QStringLiteral("Default")));
    registry::rememberDefault(Root::CurrentUser, key, QStringLiteral("Default"), Value::dword(5));
    // The other program writes once this one's batch holds its changes.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(go[1]);
        char byte = 0;
        const bool told = ::read(go[0], &byte, 1) == 1;
        registry::Batch theirs;
        const bool written = told && registry::writeValue(Root::CurrentUser, key, QStringLiteral("Theirs"), Value::dword(3))
            && registry::writeValue(Root::CurrentUser, key, QStringLiteral("Default"), Value::dword(7));
        ::_exit(written && theirs.commit() ? 0 : 1);
    }
    ::close(go[0]);
    registry::Batch batch;
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, key, QStringLiteral("Mine"), Value::dword(2)));
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, key, QStringLiteral("Default"), Value::dword(5)));
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(read(Root::CurrentUser, key, QStringLiteral("Mine")), Value::dword(2));
    EXPECT_EQ(read(Root::CurrentUser, key, QStringLiteral("Theirs")), Value::dword(3));
    EXPECT_EQ(read(Root::CurrentUser, key, QStringLiteral("Default")), Value::dword(7));
}

TEST_F(RegistryTest, AnExistingFolderKeepsItsMode)
{
    const QByteArray folder = QFile::encodeName(m_folder.path());
    ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("v"), Value::dword(1)));
    struct stat status {};
    ASSERT_EQ(::stat(folder.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 01777u);

    // A folder the program makes is its own, readable by the user only.
    const QString made = QDir(m_folder.path()).filePath(QStringLiteral("made/registry"));
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(made));
    ASSERT_TRUE(registry::writeValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("v"), Value::dword(1)));
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(RegistryTest, NumbersOutOfRangeAreDamage)
{
    // 1e300 would overflow any integer it were converted to before the check.
    for (const char *data : {"1e300", "-1e300", "4294967296", "-2147483649", "1.5"}) {
        SCOPED_TRACE(data);
        writeFile(Root::CurrentUser, QByteArray(R"({ "format": "Telvane ZAV Orvex registry", "version": 1, "keys": [
            { "key": "K", "values": [ { "name": "v", "type": "REG_DWORD", "data": )") + data + "} ] } ] }");
        const auto value = registry::readValue(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("v"));
        ASSERT_FALSE(value);
        EXPECT_TRUE(value.error().contains(QStringLiteral("wrong form"))) << value.error().toStdString();
    }
    writeFile(Root::CurrentUser, R"({ "format": "Telvane ZAV Orvex registry", "version": 1, "keys": [
        { "key": "K", "values": [ { "name": "v", "type": "REG_DWORD", "data": 4294967295 } ] } ] })");
    EXPECT_EQ(read(Root::CurrentUser, QStringLiteral("K"), QStringLiteral("v")), Value::dword(-1));
}

} // namespace

// ctest runs a suite's tests in one process: what one test writes into the
// user's registry or runtime folder is gone for the next.  Each of the two
// tests finds nothing and leaves something behind.
namespace {
void findNothingLeaveSomething()
{
    static QString earlierRuntime;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    EXPECT_FALSE(runtime.isEmpty());
    EXPECT_NE(runtime, earlierRuntime);
    earlierRuntime = runtime;
    const QString key = QStringLiteral("Software\\Isolation");
    auto left = registry::readValue(Root::CurrentUser, key, QStringLiteral("Left"));
    ASSERT_TRUE(left) << left.error().toStdString();
    EXPECT_FALSE(left.value()) << "an earlier test's value is still there";
    EXPECT_TRUE(registry::writeValue(Root::CurrentUser, key, QStringLiteral("Left"), Value::string(QStringLiteral("yes"))));
}
} // namespace

TEST(TestIsolation, EachTestStartsWithAnEmptyRegistry) { findNothingLeaveSomething(); }
TEST(TestIsolation, EachTestStartsWithAnEmptyRuntimeFolder) { findNothingLeaveSomething(); }
