// The package writer: what it writes is read back by libzip's consistency
// check and by Python's zip reader, part for part.
#include "platform/automation/CallProgress.h"
#include "platform/workbook/ZipPackage.h"
#include "platform/workbook/ZipWriter.h"

#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct PartCase {
    const char *name;
    QByteArray bytes;
};

std::vector<PartCase> mixedParts()
{
    QByteArray repetitive;
    for (int row = 1; row <= 20000; ++row)
        repetitive += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"><v>1.5</v></c></row>";
    QByteArray noise(70000, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &c : noise)
        c = static_cast<char>(generator.bounded(256)); // does not shrink: stored
    return {{"[Content_Types].xml", "<Types/>"},
            {"xl/worksheets/sheet1.xml", repetitive},
            {"xl/media/image1.bin", noise},
            {"xl/empty.xml", QByteArray()},
            {"xl/\xc3\xa9t\xc3\xa9.xml", "<\xc3\xa9/>"}}; // a name outside ASCII
}

ZipPackage packageOf(const std::vector<PartCase> &parts)
{
    ZipPackage package;
    for (const PartCase &part : parts)
        package.setPart(QString::fromUtf8(part.name), part.bytes);
    return package;
}

} // namespace

TEST(ZipWriter, EveryPartComesBackAsWrittenAndInItsOrder)
{
    const std::vector<PartCase> parts = mixedParts();
    const Result<QByteArray> written = packageOf(parts).write();
    ASSERT_TRUE(written) << written.error().toStdString();
    // Deflated where it pays: far smaller than the repetitive sheet alone.
    EXPECT_LT(written->size(), parts[1].bytes.size() / 5 + parts[2].bytes.size() + 4096);

    const Result<ZipPackage> read = ZipPackage::read(*written);
    ASSERT_TRUE(read) << read.error().toStdString();
    QStringList names;
    for (const PartCase &part : parts) {
        SCOPED_TRACE(part.name);
        names << QString::fromUtf8(part.name);
        ASSERT_TRUE(read->contains(QString::fromUtf8(part.name)));
        EXPECT_EQ(read->part(QString::fromUtf8(part.name)), part.bytes);
    }
    EXPECT_EQ(read->partNames(), names);
    // The same parts give the same file, byte for byte.
    EXPECT_EQ(*packageOf(parts).write(), *written);
}

// A watched worksheet is inflated a megabyte at a time, and the open reports
// each piece: a worksheet of 80 MB took half a second in one silent call.
TEST(ZipWriter, ALargeWatchedPartReportsEachPieceAsItInflates)
{
    QByteArray sheet;
    for (int row = 1; sheet.size() < 5 * 1024 * 1024; ++row)
        sheet += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"><v>" + QByteArray::number(row * 7) + "</v></c></row>";
    ZipPackage package;
    package.setPart(QStringLiteral("[Content_Types].xml"), "<Types/>");
    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    const Result<QByteArray> written = package.write();
    ASSERT_TRUE(written) << written.error().toStdString();
    ZipPackage::Limits limits;
    limits.cellTextBytes = 100;
    limits.cellTextCharacters = 33;
    limits.watchedPartBytes = 1024 * 1024;

    std::vector<double> reports;
    {
        CallProgress::Listening listening([&](double done) { reports.push_back(done); });
        const Result<ZipPackage> read = ZipPackage::read(*written, limits);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_EQ(read->part(QStringLiteral("xl/worksheets/sheet1.xml")), sheet);
    }
    // One a megabyte, and one for each part as before.
    EXPECT_GE(reports.size(), 6u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    ASSERT_FALSE(reports.empty());
    EXPECT_DOUBLE_EQ(reports.back(), 1.0);
}

TEST(ZipWriter, StoredPackagesReadBackToo)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ZipWriter writer(buffer, ZipWriter::Method::Store);
    for (const PartCase &part : mixedParts())
        ASSERT_TRUE(writer.addEntry(part.name, part.bytes));
    ASSERT_TRUE(writer.finish());
    const Result<ZipPackage> read = ZipPackage::read(bytes);
    ASSERT_TRUE(read) << read.error().toStdString();
    for (const PartCase &part : mixedParts())
        EXPECT_EQ(read->part(QString::fromUtf8(part.name)), part.bytes) << part.name;
}

TEST(ZipWriter, PythonsZipReaderChecksEveryPart)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        GTEST_SKIP() << "python3 is absent";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("package.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(packageOf(mixedParts()).writeTo(file));
    file.close();
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "bad = z.testzip()\n"
        "print('bad: %s' % bad if bad else ' '.join('%s=%d' % (i.filename, i.file_size) for i in z.infolist()))\n");
    QString output;
    ASSERT_EQ(runProgram(python, {QStringLiteral("-c"), script, path}, &output), 0) << output.toStdString();
    EXPECT_EQ(output.trimmed(), QStringLiteral("[Content_Types].xml=8 xl/worksheets/sheet1.xml=%1 xl/media/image1.bin=70000 "
                                               "xl/empty.xml=0 xl/\u00e9t\u00e9.xml=5")
                                    .arg(mixedParts()[1].bytes.size()));
}

// A part held packed reads back as it was given, is written as any other,
// and gives way to a part set plainly under its name.
TEST(ZipWriter, PackedPartsReadAndWriteAsPlainOnes)
{
    const std::vector<PartCase> parts = mixedParts();
    ZipPackage package;
    for (const PartCase &part : parts)
        package.setPackedPart(QString::fromUtf8(part.name), part.bytes);
    for (const PartCase &part : parts) {
        SCOPED_TRACE(part.name);
        EXPECT_TRUE(package.contains(QString::fromUtf8(part.name).toUpper()));
        EXPECT_EQ(package.part(QString::fromUtf8(part.name)), part.bytes);
    }
    const Result<QByteArray> written = package.write();
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, *packageOf(parts).write()); // packed or plain: the same file

    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet/>");
    package.removePart(QStringLiteral("xl/media/image1.bin"));
    EXPECT_FALSE(package.contains(QStringLiteral("xl/media/image1.bin")));
    const Result<ZipPackage> read = ZipPackage::read(*package.write());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->part(QStringLiteral("xl/worksheets/sheet1.xml")), QByteArray("<worksheet/>"));
    EXPECT_EQ(read->partNames().size(), static_cast<qsizetype>(parts.size()) - 1);
}

namespace {

// A disk that fills up: it takes part of a write without an error, then
// fails the next one with the system's reason.
class FillingDevice final : public QIODevice {
public:
    explicit FillingDevice(qint64 room) : m_room(room) {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        if (m_room == 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 taken = std::min(length, m_room);
        m_room -= taken;
        return taken;
    }

private:
    qint64 m_room;
};

} // namespace

TEST(ZipWriter, AFullDiskGivesTheSystemsReason)
{
    for (qint64 room : {0, 10, 5000}) {
        SCOPED_TRACE(room);
        FillingDevice device(room);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        ZipWriter writer(device, ZipWriter::Method::Store);
        Status written;
        for (const PartCase &part : mixedParts()) {
            written = writer.addEntry(part.name, part.bytes);
            if (!written)
                break;
        }
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), QStringLiteral("The workbook package could not be written: No space left on device"));
    }
}

// A part given in pieces packs to the part itself, whatever the pieces' sizes,
// and is read back from a written package as any other part.
TEST(ZipWriter, APartPackedInPiecesIsThePartWhole)
{
    const std::vector<PartCase> parts = mixedParts();
    for (const ZipWriter::Method method : {ZipWriter::Method::Deflate, ZipWriter::Method::Store}) {
        for (const qsizetype piece : {qsizetype(1), qsizetype(1000), qsizetype(1) << 20}) {
            SCOPED_TRACE(piece);
            ZipPackage package;
            for (const PartCase &part : parts) {
                SCOPED_TRACE(part.name);
                ZipStreamPacker packer(method);
                for (qsizetype at = 0; at < part.bytes.size(); at += piece)
                    ASSERT_TRUE(packer.add(part.bytes.constData() + at, std::min(piece, part.bytes.size() - at)));
                std::optional<ZipEntryData> packed = packer.finish();
                ASSERT_TRUE(packed);
                EXPECT_EQ(packed->isDeflated, method == ZipWriter::Method::Deflate);
                EXPECT_EQ(packed->size, static_cast<quint32>(part.bytes.size()));
                EXPECT_EQ(ZipWriter::unpack(*packed), std::optional<QByteArray>(part.bytes));
                package.setPackedPart(QString::fromUtf8(part.name), std::move(*packed));
            }
            const Result<QByteArray> written = package.write();
            ASSERT_TRUE(written) << written.error().toStdString();
            if (method == ZipWriter::Method::Deflate) { // the repetitive sheet shrinks as much streamed
                EXPECT_LT(written->size(), parts[1].bytes.size() / 5 + parts[2].bytes.size() + 4096);
            }
            const Result<ZipPackage> read = ZipPackage::read(*written);
            ASSERT_TRUE(read) << read.error().toStdString();
            for (const PartCase &part : parts)
                EXPECT_EQ(read->part(QString::fromUtf8(part.name)), part.bytes) << part.name;
        }
    }
}
