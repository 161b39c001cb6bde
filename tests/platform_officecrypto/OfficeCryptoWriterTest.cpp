#include "platform/officecrypto/CompoundFile.h"
#include "platform/officecrypto/OfficeCrypto.h"

#include "Fixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <random>

#include <csignal>
#include <unistd.h>

namespace {

// Few rounds of key stretching keep the tests quick; one test writes the full count.
constexpr quint32 kQuickSpinCount = 1000;

QByteArray randomPackage(qsizetype size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random());
    if (size >= 4)
        bytes.replace(0, 4, "PK\x03\x04"); // the reader checks that the content is a package
    return bytes;
}

QByteArray plainWorkbook()
{
    return decryptOfficeFile(readFixture(QStringLiteral("agile-officecrypto.xlsx")), QStringLiteral("secret")).value();
}

QByteArray stream(const QByteArray &file, const char *name)
{
    Result<CompoundFile> container = CompoundFile::open(file);
    return container ? container->readStream(QString::fromLatin1(name), qint64(1) << 30).value() : QByteArray();
}

QByteArray encrypted(const QByteArray &package, const QString &password, quint32 spinCount = kQuickSpinCount)
{
    Result<QByteArray> file = encryptOfficeFile(package, password, spinCount);
    EXPECT_TRUE(file.ok()) << file.error().toStdString();
    return file ? file.value() : QByteArray();
}

// Our writer, then our reader: every size around the 4096-byte segments and
// the 4096-byte mini-stream cut, and one past 7 MB, where the container needs
// more allocation-table sectors than its header lists.
TEST(OfficeCryptoWriter, roundTripsEverySize)
{
    const qsizetype sizes[] = {4, 15, 16, 17, 4095, 4096, 4097, 3 * 4096 + 100, 7 * 1024 * 1024 + 333};
    for (qsizetype size : sizes) {
        SCOPED_TRACE(size);
        const QByteArray package = randomPackage(size, unsigned(size));
        const QByteArray file = encrypted(package, QStringLiteral("secret"));
        EXPECT_TRUE(isEncryptedOfficeFile(file));
        OfficeCryptoResult<QByteArray> opened = decryptOfficeFile(file, QStringLiteral("secret"));
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        EXPECT_EQ(opened.value(), package);
    }
}

TEST(OfficeCryptoWriter, opensOnlyWithItsPassword)
{
    const QByteArray package = plainWorkbook();
    ASSERT_FALSE(package.isEmpty());
    const QByteArray file = encrypted(package, kUnicodePassword);
    EXPECT_EQ(decryptOfficeFile(file, kUnicodePassword).value(), package);
    const struct {
        QString attempt;
        OfficeCryptoStatus status;
    } attempts[] = {
        {QString(), OfficeCryptoStatus::PasswordRequired},
        {QStringLiteral("secret"), OfficeCryptoStatus::WrongPassword},
        {kUnicodePassword.toUpper(), OfficeCryptoStatus::WrongPassword},
        {kUnicodePassword.chopped(1), OfficeCryptoStatus::WrongPassword},
    };
    for (const auto &attempt : attempts) {
        SCOPED_TRACE(attempt.attempt.toStdString());
        OfficeCryptoResult<QByteArray> opened = decryptOfficeFile(file, attempt.attempt);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.status(), attempt.status);
        EXPECT_FALSE(opened.error().contains(kUnicodePassword));
    }
}

// What is written is what current spreadsheet programs write, with fresh keys each time.
TEST(OfficeCryptoWriter, writesAgileEncryptionWithFreshKeys)
{
    const QByteArray package = plainWorkbook();
    const QByteArray file = encrypted(package, QStringLiteral("secret"), 100'000);
    EXPECT_EQ(decryptOfficeFile(file, QStringLiteral("secret")).value(), package);
    const QByteArray info = stream(file, "EncryptionInfo");
    EXPECT_EQ(info.left(8), QByteArray("\x04\x00\x04\x00\x40\x00\x00\x00", 8));
    EXPECT_TRUE(info.mid(8).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<encryption "));
    for (const char *expected : {"<keyData saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" "
                                 "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\"",
                                 "<dataIntegrity encryptedHmacKey=\"", "<p:encryptedKey spinCount=\"100000\" saltSize=\"16\"",
                                 "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\""}) {
        EXPECT_TRUE(info.contains(expected)) << expected;
    }
    // The package is encrypted in 4096-byte segments, each padded to whole blocks.
    const QByteArray packageStream = stream(file, "EncryptedPackage");
    EXPECT_EQ(qFromLittleEndian<quint64>(packageStream.constData()), quint64(package.size()));
    EXPECT_EQ(packageStream.size(), 8 + (package.size() + 15) / 16 * 16);
    EXPECT_FALSE(packageStream.contains(package.mid(100, 32)));

    const QByteArray again = encrypted(package, QStringLiteral("secret"));
    EXPECT_NE(stream(again, "EncryptedPackage").mid(8, 64), packageStream.mid(8, 64));
    EXPECT_NE(stream(again, "EncryptionInfo"), info);
}

// Any changed byte of the content or of its integrity code is refused, never decrypted into a damaged workbook.
TEST(OfficeCryptoWriter, refusesTamperedContent)
{
    const QByteArray package = randomPackage(3 * 4096 + 100, 7);
    const QByteArray file = encrypted(package, QStringLiteral("secret"));
    const QByteArray packageStream = stream(file, "EncryptedPackage");
    const qsizetype start = file.indexOf(packageStream);
    ASSERT_GT(start, 0);
    const qsizetype offsets[] = {8, 8 + 4096, packageStream.size() - 1}; // first byte, a later segment, the last padding byte
    for (qsizetype offset : offsets) {
        SCOPED_TRACE(offset);
        QByteArray tampered = file;
        tampered[start + offset] = char(tampered[start + offset] ^ 0x20);
        OfficeCryptoResult<QByteArray> opened = decryptOfficeFile(tampered, QStringLiteral("secret"));
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.status(), OfficeCryptoStatus::DamagedContainer);
        EXPECT_TRUE(opened.error().contains(QStringLiteral("integrity")));
    }

    // A different integrity code (from another encryption of the same content) is refused too.
    const QByteArray other = stream(encrypted(package, QStringLiteral("secret")), "EncryptionInfo");
    QByteArray info = stream(file, "EncryptionInfo");
    const auto hmacValue = [](const QByteArray &descriptor) {
        const qsizetype begin = descriptor.indexOf("encryptedHmacValue=\"") + 20;
        return descriptor.mid(begin, descriptor.indexOf('"', begin) - begin);
    };
    const qsizetype infoStart = file.indexOf(info);
    QByteArray swapped = file;
    swapped.replace(infoStart + info.indexOf(hmacValue(info)), hmacValue(info).size(), hmacValue(other));
    ASSERT_EQ(swapped.size(), file.size());
    EXPECT_EQ(decryptOfficeFile(swapped, QStringLiteral("secret")).status(), OfficeCryptoStatus::DamagedContainer);
}

// The container holds the data-space description that spreadsheet programs look for beside the two streams.
TEST(OfficeCryptoWriter, writesTheDataSpaceDescription)
{
    const QByteArray file = encrypted(randomPackage(5000, 3), QStringLiteral("secret"));
    const QByteArray names[] = {QByteArray("\x06\0D\0a\0t\0a\0S\0p\0a\0c\0e\0s\0", 22),
                                QByteArray("D\0a\0t\0a\0S\0p\0a\0c\0e\0M\0a\0p\0", 24),
                                QByteArray("S\0t\0r\0o\0n\0g\0E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0T\0r\0a\0n\0s\0f\0o\0r\0m\0", 50),
                                QByteArray("\x06\0P\0r\0i\0m\0a\0r\0y\0", 16)};
    for (const QByteArray &name : names)
        EXPECT_TRUE(file.contains(name));
}

// --- Independent readers (skipped where they are not installed) ---

struct Tool {
    QString program;
    QStringList arguments;
};

// Runs a tool; the exit code and what it printed, or nothing when it did not run.
std::optional<std::pair<int, QByteArray>> run(const Tool &tool, int timeoutMs)
{
    QProcess process;
    // A group of its own, so that a tool that does not finish goes with all it started.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(tool.program, tool.arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    if (!process.waitForFinished(timeoutMs)) {
        ::kill(-pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
        return std::nullopt;
    }
    return std::make_pair(process.exitCode(), process.readAllStandardOutput());
}

bool systemPythonHas(const char *module)
{
    const auto result = run({QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import ") + QLatin1String(module)}}, 20000);
    return result && result->first == 0;
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// msoffcrypto-tool (Debian's python3-msoffcrypto-tool) decrypts our file with
// the password, checks our integrity code, and refuses a wrong password.
TEST(OfficeCryptoWriterInterop, msoffcryptoDecryptsIt)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")) || !systemPythonHas("msoffcrypto"))
        GTEST_SKIP() << "python3-msoffcrypto-tool is not installed";
    QTemporaryDir folder;
    const QByteArray package = plainWorkbook();
    const QString path = writeFile(folder, QStringLiteral("out.xlsx"), encrypted(package, kUnicodePassword, 100'000));
    const QString script = QStringLiteral(
        "import io, sys, msoffcrypto\n"
        "f = msoffcrypto.OfficeFile(open(sys.argv[1], 'rb'))\n"
        "f.load_key(password=sys.argv[2], verify_password=True)\n"
        "out = io.BytesIO()\n"
        "f.decrypt(out, verify_integrity=True)\n"
        "sys.stdout.buffer.write(out.getvalue())\n");
    const auto opened = run({QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path, kUnicodePassword}}, 50000);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->first, 0);
    EXPECT_EQ(opened->second, package);
    const auto refused = run({QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path, QStringLiteral("wrong")}}, 50000);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->first, 0);
    EXPECT_TRUE(refused->second.isEmpty());
}

// LibreOffice opens our file with the password and shows the workbook's
// content, and refuses it with a wrong password or none.  LibreOffice is not
// part of the build's packages: the test runs where it is installed.
TEST(OfficeCryptoWriterInterop, libreOfficeOpensItOnlyWithThePassword)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/soffice")) || !QFile::exists(QStringLiteral("/usr/bin/python3"))
        || !systemPythonHas("uno"))
        GTEST_SKIP() << "LibreOffice (soffice and python3-uno) is not installed";
    QTemporaryDir folder;
    const QString path = writeFile(folder, QStringLiteral("out.xlsx"), encrypted(plainWorkbook(), kUnicodePassword, 100'000));
    const QString script = sourceDir() + QStringLiteral("/tests/platform_officecrypto/open_with_libreoffice.py");
    const auto result = run({QStringLiteral("/usr/bin/python3"), {script, path, kUnicodePassword}}, 55000);
    if (!result || result->first == 77)
        GTEST_SKIP() << "LibreOffice did not start or finish in time on this machine";
    EXPECT_EQ(result->first, 0);
    EXPECT_EQ(result->second, QByteArray("with: 42\nwrong: refused\nwithout: refused\n"));
}

} // namespace
