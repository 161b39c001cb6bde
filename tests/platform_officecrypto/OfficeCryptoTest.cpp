/*
 * Tests decryptOfficeFile end to end on real workbooks in both standard and agile encryption. A
 * fixture is read, decrypted, and the resulting zip package is searched for known cell text. For
 * faults and other layouts, rootStream takes the two encryption streams out, a test may edit them,
 * and buildCompoundFile wraps them again, so the damage sits in the encryption data while the
 * container stays well formed. Each failure must carry the expected status and a message without
 * the password; a last test applies seeded random damage to the raw files.
 */
#include "platform/officecrypto/AgileEncryption.h"
#include "platform/officecrypto/CompoundFile.h"
#include "platform/officecrypto/OfficeCrypto.h"
#include "platform/officecrypto/StandardEncryption.h"

#include "CompoundFileBuilder.h"
#include "Fixtures.h"

#include <QtEndian>

#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <ostream>
#include <random>

namespace {

// One entry of a zip package held in memory; empty when it is missing.
QByteArray zipEntry(const QByteArray &package, const char *name)
{
    // The error object serves both creating the source and opening the archive, and is released on
    // either outcome.
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads from the package's own memory, so the
    // package must outlive the archive.
    zip_source_t *source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source with the caller, while a successful one hands it to the
        // archive. Freeing a null source does nothing.
        zip_source_free(source);
        return {};
    }
    QByteArray content;
    zip_stat_t stat;
    // The size comes from the archive itself, so it is held under 16 MB before it decides an
    // allocation.
    if (zip_stat(archive, name, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && stat.size < (1u << 24)) {
        if (zip_file_t *file = zip_fopen(archive, name, 0)) {
            content.resize(qsizetype(stat.size));
            // A short read or an error (-1) gives an empty result rather than partly filled
            // content.
            if (zip_fread(file, content.data(), stat.size) != zip_int64_t(stat.size))
                content.clear();
            zip_fclose(file);
        }
    }
    // Closes the archive without writing anything back, and releases the source with it.
    zip_discard(archive);
    return content;
}

// A container that does not open gives an empty array. The read limit is 1 << 24 bytes, 16 MB, so
// a larger fixture stream would need a higher one.
QByteArray rootStream(const QByteArray &file, const char *name)
{
    Result<CompoundFile> container = CompoundFile::open(file);
    return container ? container->readStream(QString::fromLatin1(name), 1 << 24).value() : QByteArray();
}

struct Fixture {
    const char *file;
    QString password;
};

const Fixture kFixtures[] = {
    {"standard-libreoffice.xlsx", QStringLiteral("secret")},
    {"standard-unicode-libreoffice.xlsx", kUnicodePassword},
    {"agile-officecrypto.xlsx", QStringLiteral("secret")},
    {"agile-unicode-officecrypto.xlsx", kUnicodePassword},
};

void PrintTo(const Fixture &fixture, std::ostream *out)
{
    *out << fixture.file;
}

class EncryptedWorkbook : public ::testing::TestWithParam<Fixture> {
protected:
    QByteArray bytes() const { return readFixture(QString::fromLatin1(GetParam().file)); }
};

TEST_P(EncryptedWorkbook, opensWithItsPassword)
{
    const QByteArray file = bytes();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(isCompoundFile(file));
    EXPECT_TRUE(isEncryptedOfficeFile(file));

    OfficeCryptoResult<QByteArray> package = decryptOfficeFile(file, GetParam().password);
    ASSERT_TRUE(package.ok()) << package.error().toStdString();
    EXPECT_EQ(package.status(), OfficeCryptoStatus::Decrypted);
    // Three parts of the package are searched, for a cell value, a shared string and a sheet name.
    // A missing entry comes back empty from zipEntry and so fails here too.
    EXPECT_TRUE(zipEntry(*package, "xl/worksheets/sheet1.xml").contains("<v>42</v>"));
    EXPECT_TRUE(zipEntry(*package, "xl/sharedStrings.xml").contains("Alpha"));
    EXPECT_TRUE(zipEntry(*package, "xl/workbook.xml").contains("name=\"Tasks\""));
}

TEST_P(EncryptedWorkbook, refusesAWrongOrMissingPassword)
{
    const QByteArray file = bytes();
    const QString password = GetParam().password;
    // The near misses show that the password is compared exactly: for "secret" they are "SECRET",
    // "secret " and "secre". A null password must be told apart from a wrong one, so that a caller
    // can ask for it.
    const struct {
        QString attempt;
        OfficeCryptoStatus status;
    } attempts[] = {
        {QString(), OfficeCryptoStatus::PasswordRequired},
        {QStringLiteral("wrong"), OfficeCryptoStatus::WrongPassword},
        {password.toUpper(), OfficeCryptoStatus::WrongPassword},
        {password + QLatin1Char(' '), OfficeCryptoStatus::WrongPassword},
        {password.left(password.size() - 1), OfficeCryptoStatus::WrongPassword},
    };
    for (const auto &attempt : attempts) {
        SCOPED_TRACE(attempt.attempt.toStdString());
        OfficeCryptoResult<QByteArray> package = decryptOfficeFile(file, attempt.attempt);
        ASSERT_FALSE(package.ok());
        EXPECT_EQ(package.status(), attempt.status);
        EXPECT_FALSE(package.error().isEmpty());
        // Every string contains the empty string, so the check would fail for the missing
        // password.
        if (!attempt.attempt.isEmpty()) {
            // This also binds the wording of the messages: as "wrong" is one of the attempts, an
            // error that uses that word in lower case fails here.
            EXPECT_FALSE(package.error().contains(attempt.attempt));
        }
        EXPECT_FALSE(package.error().contains(password));
    }
}

// The streams moved into another container layout still open: the reader
// follows the format, not one writer's habits.
TEST_P(EncryptedWorkbook, opensFromEveryContainerLayout)
{
    const QByteArray file = bytes();
    const std::vector<BuiltStream> streams{
        {QStringLiteral("EncryptionInfo"), rootStream(file, "EncryptionInfo")},
        {QStringLiteral("EncryptedPackage"), rootStream(file, "EncryptedPackage")},
    };
    for (CompoundFileLayout layout : {CompoundFileLayout{3, 0}, CompoundFileLayout{4, 0}, CompoundFileLayout{3, 200}}) {
        // Gives each layout its own number in the trace: 3000, 4000 and 3200.
        SCOPED_TRACE(layout.majorVersion * 1000 + layout.extraFatSectors);
        OfficeCryptoResult<QByteArray> package = decryptOfficeFile(buildCompoundFile(streams, layout),
                                                                   GetParam().password);
        ASSERT_TRUE(package.ok()) << package.error().toStdString();
        EXPECT_TRUE(zipEntry(*package, "xl/worksheets/sheet1.xml").contains("<v>42</v>"));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EncryptedWorkbook, ::testing::ValuesIn(kFixtures), [](const auto &info) {
    // Test names may hold only letters, digits and underscores, so "standard-libreoffice.xlsx"
    // becomes "standardlibreoffice".
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    std::erase(name, '-');
    return name;
});

TEST(OfficeCrypto, tellsPlainFilesFromEncryptedOnes)
{
    const QByteArray encrypted = readFixture(QStringLiteral("agile-officecrypto.xlsx"));
    const QByteArray plainPackage = decryptOfficeFile(encrypted, QStringLiteral("secret")).value();
    const QByteArray otherContainer = buildCompoundFile({{QStringLiteral("Workbook"), QByteArray(5000, 'x')}});
    // A zip package, a container without the encryption streams, no bytes at all and a bare
    // two-byte prefix all count as not encrypted, even though a password is given.
    for (const QByteArray &file : {plainPackage, otherContainer, QByteArray(), QByteArray("PK")}) {
        EXPECT_FALSE(isEncryptedOfficeFile(file));
        EXPECT_EQ(decryptOfficeFile(file, QStringLiteral("secret")).status(), OfficeCryptoStatus::NotEncrypted);
    }
    EXPECT_TRUE(isCompoundFile(otherContainer));
    EXPECT_FALSE(isCompoundFile(plainPackage));

    // The literal is split because D is a hexadecimal digit: in one piece, \x09D would be read as
    // a single escape. The empty password shows that an unsupported scheme is reported before a
    // password is asked for.
    const QByteArray rightsManaged = buildCompoundFile({{QStringLiteral("\x09" "DRMContent"), QByteArray(5000, 'x')}});
    EXPECT_EQ(decryptOfficeFile(rightsManaged, QString()).status(), OfficeCryptoStatus::UnsupportedEncryption);
}

// Faults inside an encrypted workbook, made by editing a real one.
struct Damage {
    const char *name;
    const char *file;
    std::function<void(QByteArray &)> apply;
    OfficeCryptoStatus status;
};

// Rebuilds a workbook with one of its two streams changed.
std::function<void(QByteArray &)> editStream(const char *stream, std::function<void(QByteArray &)> edit)
{
    // The lambda outlives this call and keeps only the pointer to the stream name, so callers must
    // pass a literal or another string that lives as long.
    return [stream, edit](QByteArray &file) {
        QByteArray info = rootStream(file, "EncryptionInfo");
        QByteArray package = rootStream(file, "EncryptedPackage");
        // Any name other than EncryptionInfo selects the package.
        edit(qstrcmp(stream, "EncryptionInfo") == 0 ? info : package);
        file = buildCompoundFile({{QStringLiteral("EncryptionInfo"), info},
                                  {QStringLiteral("EncryptedPackage"), package}});
    };
}

std::function<void(QByteArray &)> replaceText(const char *before, const char *after)
{
    return editStream("EncryptionInfo", [before, after](QByteArray &info) {
        // Guards against a fixture that lacks the text, where the replacement would change
        // nothing. The assertion leaves only this lambda: the failure is recorded, and editStream
        // still rebuilds the file.
        ASSERT_TRUE(info.contains(before)) << before;
        // Replaces every occurrence, so an attribute found in more than one element changes in all
        // of them.
        info.replace(before, after);
    });
}

// Overwrites four bytes of EncryptionInfo in little-endian order. The offset is not checked, so it
// must leave room for four bytes in the stream. At offset 0 the low half is the major version and
// the high half the minor: 0x00070005 means major 5, minor 7.
std::function<void(QByteArray &)> set32(qsizetype offset, quint32 value)
{
    return editStream("EncryptionInfo", [offset, value](QByteArray &info) { qToLittleEndian(value, info.data() + offset); });
}

constexpr const char *kAgile = "agile-officecrypto.xlsx";
constexpr const char *kStandard = "standard-libreoffice.xlsx";
constexpr auto kDamaged = OfficeCryptoStatus::DamagedContainer;
constexpr auto kUnsupported = OfficeCryptoStatus::UnsupportedEncryption;

// The status separates two answers: kUnsupported for a scheme or parameter that the reader does
// not handle, kDamaged for contents that contradict the format or themselves. Truncations act on
// the raw file, the other entries on one stream before it is wrapped again. The spin count of
// 10000001 is one past the limit being tested. In the standard entries, 12 is where the header
// starts within EncryptionInfo, after the version, flags and header size of 4 bytes each, so 12 +
// 8 is a field 8 bytes into that header.
const Damage kDamages[] = {
    {"truncatedToHeader", kAgile, [](QByteArray &f) { f.truncate(512); }, kDamaged},
    {"truncatedInHalf", kAgile, [](QByteArray &f) { f.truncate(f.size() / 2); }, kDamaged},
    {"truncatedStandard", kStandard, [](QByteArray &f) { f.truncate(f.size() - 1024); }, kDamaged},
    {"versionExtensible", kAgile, set32(0, 0x00030003), kUnsupported},
    {"versionUnknown", kAgile, set32(0, 0x00070005), kUnsupported},
    {"infoTruncated", kAgile, editStream("EncryptionInfo", [](QByteArray &i) { i.truncate(6); }), kDamaged},
    {"notWellFormed", kAgile, replaceText("</keyEncryptors>", "</keyEncryptorz>"), kDamaged},
    {"cipherNotAes", kAgile, replaceText("cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"DES\""), kUnsupported},
    {"chainingCfb", kAgile, replaceText("ChainingModeCBC", "ChainingModeCFB"), kUnsupported},
    {"hashMd5", kAgile, replaceText("hashAlgorithm=\"SHA512\"", "hashAlgorithm=\"MD5\""), kUnsupported},
    {"hashSizeWrong", kAgile, replaceText("hashSize=\"64\"", "hashSize=\"20\""), kDamaged},
    {"keyBitsOdd", kAgile, replaceText("keyBits=\"256\"", "keyBits=\"100\""), kUnsupported},
    {"saltSizeWrong", kAgile, replaceText("saltSize=\"16\"", "saltSize=\"17\""), kDamaged},
    {"saltNotBase64", kAgile, replaceText("saltValue=\"", "saltValue=\"!"), kDamaged},
    {"spinCountBeyondTheFormat", kAgile, replaceText("spinCount=\"100000\"", "spinCount=\"10000001\""), kDamaged},
    {"spinCountNotANumber", kAgile, replaceText("spinCount=\"100000\"", "spinCount=\"-100000\""), kDamaged},
    {"onlyACertificateKey", kAgile, replaceText("keyEncryptor/password\">", "keyEncryptor/certificate\">"), kUnsupported},
    // A document type declaration is skipped and its entities never resolved: the file opens.
    {"externalEntityIgnored", kAgile,
     replaceText("<encryption ", "<!DOCTYPE encryption [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><encryption a=\"&x;\" "),
     OfficeCryptoStatus::Decrypted},
    // Deep nesting is read without recursion; an oversized descriptor is refused unread.
    {"deeplyNestedElements", kAgile,
     editStream("EncryptionInfo",
                [](QByteArray &i) { i.replace("<keyEncryptors>", "<keyEncryptors>" + QByteArray("<a>").repeated(60000)
                                                                      + QByteArray("</a>").repeated(60000)); }),
     OfficeCryptoStatus::Decrypted},
    {"descriptorTooLarge", kAgile,
     editStream("EncryptionInfo", [](QByteArray &i) { i.append(QByteArray(1100 * 1024, ' ')); }), kDamaged},
    {"packageTampered", kAgile,
     editStream("EncryptedPackage", [](QByteArray &p) { p[p.size() / 2] = char(p[p.size() / 2] ^ 0x01); }), kDamaged},
    {"packageSizeHuge", kAgile,
     editStream("EncryptedPackage", [](QByteArray &p) { qToLittleEndian(~quint64(0), p.data()); }), kDamaged},
    {"standardPackageSizeHuge", kStandard,
     editStream("EncryptedPackage", [](QByteArray &p) { qToLittleEndian(quint64(1) << 62, p.data()); }), kDamaged},
    {"standardPackageEmpty", kStandard,
     editStream("EncryptedPackage", [](QByteArray &p) { p.truncate(8); }), kDamaged},
    {"standardRc4", kStandard, set32(12 + 8, 0x6801), kUnsupported},
    {"standardHashNotSha1", kStandard, set32(12 + 12, 0x800C), kUnsupported},
    {"standardExternal", kStandard, set32(12, 0x34), kUnsupported},
    {"standardHeaderHuge", kStandard, set32(8, 0x7FFFFFFF), kDamaged},
    {"standardVerifierCut", kStandard, editStream("EncryptionInfo", [](QByteArray &i) { i.chop(10); }), kDamaged},
};

void PrintTo(const Damage &damage, std::ostream *out)
{
    *out << damage.name;
}

class DamagedWorkbook : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedWorkbook, endsInTheRightState)
{
    QByteArray file = readFixture(QString::fromLatin1(GetParam().file));
    // Changes this test's own copy, so each case starts from an undamaged fixture.
    GetParam().apply(file);
    OfficeCryptoResult<QByteArray> package = decryptOfficeFile(file, QStringLiteral("secret"));
    // For tolerated edits a successful result is enough; the checks below apply to refusals.
    if (GetParam().status == OfficeCryptoStatus::Decrypted) {
        EXPECT_TRUE(package.ok()) << package.error().toStdString();
        return;
    }
    ASSERT_FALSE(package.ok());
    EXPECT_EQ(package.status(), GetParam().status) << package.error().toStdString();
    EXPECT_FALSE(package.error().isEmpty());
    EXPECT_FALSE(package.error().contains(QStringLiteral("secret")));
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedWorkbook, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.name); });

// Random damage to real workbooks: every outcome is a clean answer, never a
// crash, a hang or a package that is not one.  Bounded and reproducible.
TEST(OfficeCryptoFuzz, survivesRandomDamage)
{
    // A fixed seed makes the generator repeat the same sequence, so a failing round can be run
    // again. Both plans draw from it in turn: one more draw, or another round, shifts the damage
    // in everything after it.
    std::mt19937 random(20261213);
    const struct {
        const char *file;
        int rounds;
    } plans[] = {{kStandard, 150}, {kAgile, 60}};
    // Edge values for sizes, counts and sector numbers. Those at the top lie in or next to the
    // range that compound files reserve for markers, such as 0xFFFFFFFE for the end of a chain.
    const quint32 extremes[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFA, 0xFFFFFFFC, 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF};
    for (const auto &plan : plans) {
        const QByteArray original = readFixture(QString::fromLatin1(plan.file));
        // The modulo operations below divide by the file's size, so an empty fixture has to stop
        // the test here.
        ASSERT_FALSE(original.isEmpty());
        for (int round = 0; round < plan.rounds; ++round) {
            QByteArray file = original;
            const int kind = int(random() % 3);
            if (kind == 0) {
                // The new length lies between 0 and size - 1, so at least one byte is lost.
                file.truncate(qsizetype(random() % quint32(file.size())));
            } else if (kind == 1) {
                // Overwrites 1 to 8 bytes anywhere in the file; a position may come up twice, or
                // receive the value it already had.
                for (int flips = 1 + int(random() % 8); flips > 0; --flips)
                    file[qsizetype(random() % quint32(file.size()))] = char(random());
            } else {
                // Extreme values in 32-bit fields of the header, tables and directory (the first 2 KB).
                for (int fields = 1 + int(random() % 4); fields > 0; --fields) {
                    // Picks a multiple of 4 from 0 to 2044, then wraps it for short files so that
                    // the four-byte write ends inside the file. At 1000 bytes the modulus is 996,
                    // and 2044 becomes 52.
                    const qsizetype offset = qsizetype(random() % 512) * 4 % std::min<qsizetype>(2048, file.size() - 4);
                    qToLittleEndian(extremes[random() % std::size(extremes)], file.data() + offset);
                }
            }
            // Names the file and round in any failure message, which is what finds the damage
            // again.
            SCOPED_TRACE(std::string(plan.file) + " round " + std::to_string(round));
            OfficeCryptoResult<QByteArray> package = decryptOfficeFile(file, QStringLiteral("secret"));
            // Success is allowed, since damage can land on bytes that do not matter to the result.
            // What comes out must then still begin like a zip package.
            if (package.ok())
                EXPECT_TRUE(package->startsWith("PK"));
            else
                EXPECT_FALSE(package.error().isEmpty());
        }
    }
}

} // namespace
