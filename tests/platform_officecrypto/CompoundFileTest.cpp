/*
 * Checks the compound-file reader from three sides. Containers made by buildCompoundFile in four
 * layouts must give back the streams put in; the same builder's output, with one field patched or
 * its end cut off, must be refused; and a real encrypted workbook must show its two streams.
 * Refusal may come at either of two stages, since open can accept a container whose damage only
 * shows once readStream follows the stream's sectors.
 */
#include "platform/officecrypto/CompoundFile.h"

#include "CompoundFileBuilder.h"
#include "Fixtures.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Bytes step by 31 modulo 256 from the seed, so seed 1 gives 1, 32, 63. Different seeds keep two
// streams apart if one is read in place of the other.
QByteArray pattern(qsizetype length, int seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char((i * 31 + seed) & 0xFF);
    return bytes;
}

struct LayoutCase {
    const char *name;
    CompoundFileLayout layout;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the parameter's
// namespace; without it a failure would print the struct's raw bytes.
void PrintTo(const LayoutCase &layout, std::ostream *out)
{
    *out << layout.name;
}

class CompoundFileLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CompoundFileLayouts, readsBackSmallAndLargeStreams)
{
    // 1000 bytes lie below the format's 4096-byte cutoff and go to the mini stream; 70000 bytes
    // need 137 sectors of 512 bytes or 18 of 4096.
    const QByteArray small = pattern(1000, 1);
    const QByteArray large = pattern(70000, 2);
    const QByteArray file = buildCompoundFile({{QStringLiteral("Small"), small}, {QStringLiteral("Large"), large},
                                               {QStringLiteral("Empty"), {}}},
                                              GetParam().layout);
    Result<CompoundFile> container = CompoundFile::open(file);
    ASSERT_TRUE(container.ok()) << container.error().toStdString();
    // Lookups ignore case: SMALL and large find Small and Large.
    EXPECT_TRUE(container->hasStream(QStringLiteral("SMALL")));
    EXPECT_FALSE(container->hasStream(QStringLiteral("Missing")));
    EXPECT_EQ(container->readStream(QStringLiteral("Small"), 1 << 20).value(), small);
    EXPECT_EQ(container->readStream(QStringLiteral("large"), 1 << 20).value(), large);
    EXPECT_TRUE(container->readStream(QStringLiteral("Empty"), 1 << 20).value().isEmpty());
    EXPECT_FALSE(container->readStream(QStringLiteral("Large"), 1000).ok()) << "a stream over the caller's limit";
}

INSTANTIATE_TEST_SUITE_P(Layouts, CompoundFileLayouts,
                         ::testing::Values(LayoutCase{"version3", {3, 0}}, LayoutCase{"version4", {4, 0}},
                                           LayoutCase{"version3WithIndexSectors", {3, 300}},
                                           LayoutCase{"version4WithIndexSectors", {4, 120}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Header and table faults, each a patch of one 32-bit field at an offset
// from the header or from a sector that the header names.
enum class Anchor { Header, FirstFatSector, FirstIndexSector, Directory };

struct Patch {
    const char *name;
    Anchor anchor;
    qsizetype offset;
    quint32 value;
};

qsizetype anchorOffset(const QByteArray &file, Anchor anchor)
{
    // Sector 0 follows the 512-byte header, so sector n starts at (n + 1) * 512: sector 17 is at
    // 9216. This holds for 512-byte sectors, so the file must be version 3.
    auto sectorAt = [&](qsizetype headerField) {
        return (qsizetype(qFromLittleEndian<quint32>(file.constData() + headerField)) + 1) * 512;
    };
    switch (anchor) {
    case Anchor::Header: return 0;
    case Anchor::FirstFatSector: return sectorAt(0x4C);
    case Anchor::FirstIndexSector: return sectorAt(0x44);
    case Anchor::Directory: return sectorAt(0x30);
    }
    return 0;
}

void PrintTo(const Patch &patch, std::ostream *out)
{
    *out << patch.name;
}

class CompoundFileDamage : public ::testing::TestWithParam<Patch> {};

TEST_P(CompoundFileDamage, isRefusedWithoutCrashing)
{
    // Version 3 with over 109 allocation-table sectors, so the index chain is used;
    // the one stream fills sectors 0 to 17.
    QByteArray file = buildCompoundFile({{QStringLiteral("Data"), pattern(9000, 3)}}, {3, 300});
    ASSERT_TRUE(CompoundFile::open(file).ok());
    const Patch &patch = GetParam();
    // The write is 32 bits wide even where the field has 16, so byteOrder and sectorShift also
    // zero the field that follows.
    qToLittleEndian(patch.value, file.data() + anchorOffset(file, patch.anchor) + patch.offset);
    Result<CompoundFile> container = CompoundFile::open(file);
    // Damage in the stream's chain or directory entry may go unnoticed until the read, so either
    // refusal counts.
    if (container.ok()) {
        EXPECT_FALSE(container->readStream(QStringLiteral("Data"), 1 << 20).ok());
    } else {
        EXPECT_FALSE(container.error().isEmpty());
    }
}

// Offset 4 * 5 in the first table sector is the entry for sector 5. With 2 there, the chain runs
// from 0 to 5 and back to 2 without end; with 0xFFFFFFFE it stops after 6 of 18 sectors, 3072 of
// the 9000 bytes. Directory entries take 128 bytes, so 128 + 0x74 lies in entry 1, the stream,
// while offsets below 128 hit the root, entry 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, CompoundFileDamage,
    ::testing::Values(Patch{"byteOrder", Anchor::Header, 0x1C, 0xFFFF},
                      Patch{"sectorShift", Anchor::Header, 0x1E, 0x14},
                      Patch{"miniCutoff", Anchor::Header, 0x38, 64},
                      Patch{"hugeFatCount", Anchor::Header, 0x2C, 0xFFFFFFFF},
                      Patch{"directoryOutside", Anchor::Header, 0x30, 0xFFFFFF00},
                      Patch{"directoryEndOfChain", Anchor::Header, 0x30, 0xFFFFFFFE},
                      Patch{"fatSectorOutside", Anchor::Header, 0x4C, 0x7FFFFFFF},
                      Patch{"indexChainOutside", Anchor::Header, 0x44, 0x7FFFFFFF},
                      Patch{"indexChainMissing", Anchor::Header, 0x48, 0},
                      Patch{"indexEntryOutside", Anchor::FirstIndexSector, 0, 0x7FFFFFFF},
                      Patch{"dataChainLoops", Anchor::FirstFatSector, 4 * 5, 2},
                      Patch{"dataChainCutShort", Anchor::FirstFatSector, 4 * 5, 0xFFFFFFFE},
                      Patch{"dataChainOutside", Anchor::FirstFatSector, 4 * 5, 0x00FFFFFF},
                      Patch{"streamStartOutside", Anchor::Directory, 128 + 0x74, 0x00FFFFFF},
                      Patch{"streamHuge", Anchor::Directory, 128 + 0x78, 0xFFFFFFF0},
                      Patch{"siblingOutside", Anchor::Directory, 128 + 0x48, 77},
                      Patch{"siblingLoops", Anchor::Directory, 128 + 0x48, 1},
                      Patch{"rootChildIsRoot", Anchor::Directory, 0x4C, 0},
                      Patch{"rootIsNoStorage", Anchor::Directory, 0x40, 0x00020000}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CompoundFile, refusesTruncatedFiles)
{
    const QByteArray file = buildCompoundFile({{QStringLiteral("Data"), pattern(9000, 3)}});
    // Nothing at all, the first 8 bytes, one byte short of a header, a bare header, and three
    // sectors of the stream; the last length drops more than one sector from the end.
    for (qsizetype length : {qsizetype(0), qsizetype(8), qsizetype(511), qsizetype(512), qsizetype(2048),
                             file.size() - 600}) {
        SCOPED_TRACE(length);
        Result<CompoundFile> container = CompoundFile::open(file.left(length));
        EXPECT_TRUE(!container.ok() || !container->readStream(QStringLiteral("Data"), 1 << 20).ok());
    }
}

TEST(CompoundFile, readsTheStreamsOfARealEncryptedWorkbook)
{
    Result<CompoundFile> container = CompoundFile::open(readFixture(QStringLiteral("standard-libreoffice.xlsx")));
    ASSERT_TRUE(container.ok()) << container.error().toStdString();
    Result<QByteArray> info = container->readStream(QStringLiteral("EncryptionInfo"), 1 << 20);
    Result<QByteArray> package = container->readStream(QStringLiteral("EncryptedPackage"), 1 << 24);
    ASSERT_TRUE(info.ok() && package.ok());
    EXPECT_EQ(qFromLittleEndian<quint16>(info->constData() + 2), 2) << "standard encryption's minor version";
    // The package stream opens with the plain size in 8 bytes; the ciphertext after it must not be
    // shorter than that.
    const quint64 plainSize = qFromLittleEndian<quint64>(package->constData());
    EXPECT_GT(plainSize, 0u);
    EXPECT_LE(plainSize + 8, quint64(package->size()));
}

} // namespace
