#include "config/INI_Utils.h"

#include "base/Errors.h"
#include "base/FilePaths.h"
#include "base/TextFormat.h"
#include "config/DataFileWriter.h"
#include "config/DefinitionHost.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

std::unique_ptr<IniDocument> IniFile;

namespace {

qint64 dataFileLimitForTests = 0;

qint64 currentLimit() { return dataFileLimitForTests > 0 ? dataFileLimitForTests : kMaxDataFileBytes; }

[[noreturn]] void failAndClose(const QString &message)
{
    IniFile.reset();
    throw TvoError(message);
}

// The status bar's progress while a large file is read: a bar of a hundred
// steps, stepped as the file is read (the first part) and as the document
// decodes and parses it.  A file of a megabyte or less reads in a few
// milliseconds and shows none.
class ReadingProgress {
public:
    ReadingProgress(IniDocument &document, qint64 bytes)
    {
        if (bytes <= 1024 * 1024)
            return;
        m_host = &definitionHost();
        m_host->setProgressMax(kSteps);
        m_host->setProgressVisible(true);
        document.setProgress([this](double share) { show(kReadingShare + (1 - kReadingShare) * share); });
    }
    void reading(qint64 done, qint64 total) { show(kReadingShare * double(done) / double(std::max<qint64>(total, 1))); }

private:
    void show(double share)
    {
        if (!m_host)
            return;
        for (const int reached = static_cast<int>(share * kSteps); m_shown < reached; ++m_shown)
            m_host->stepProgress();
    }

    static constexpr int kSteps = 100;
    static constexpr double kReadingShare = 0.3;
    DefinitionHost *m_host = nullptr;
    int m_shown = 0;
};

// Why the reading stopped at the limits of sections and lines; empty when it did not.
QString limitProblem(IniDocument::LimitPassed passed, qsizetype atLine)
{
    switch (passed) {
    case IniDocument::LimitPassed::None:
        break;
    case IniDocument::LimitPassed::Sections:
        return formatText(QStringLiteral("at line %d it holds more than %d sections, more than the definitions of a data file can hold"),
                          static_cast<long long>(atLine), static_cast<long long>(kMaxDataFileSections));
    case IniDocument::LimitPassed::Lines:
        return formatText(QStringLiteral("at line %d it holds more than %d keys and other lines, more than the definitions of a data "
                                         "file can hold"),
                          static_cast<long long>(atLine), static_cast<long long>(kMaxDataFileLines));
    }
    return {};
}

// What the file holds and one byte more, read in pieces whose lines are
// counted as they come: the reading of a file past the limits of sections
// and lines stops at the piece that passes one.  A file that grew since its
// size was taken is read on to the size limit and one byte more, so that it
// is refused too.  (Asking for the limit at once would allocate it whole for
// every file.)
QByteArray readCounted(QFile &file, qint64 limit, IniLimitCount &count, ReadingProgress &progress)
{
    constexpr qint64 piece = 8 * 1024 * 1024;
    const qint64 expected = std::min(file.size(), limit) + 1;
    QByteArray bytes;
    bytes.reserve(expected);
    while (bytes.size() <= limit) {
        const qsizetype at = bytes.size();
        // The size taken first: a piece is never room for more than the file.
        const qint64 wanted = std::min(piece, at < expected ? expected - at : limit + 1 - at);
        bytes.resize(at + wanted);
        const qint64 got = file.read(bytes.data() + at, wanted);
        bytes.resize(at + std::max<qint64>(got, 0));
        if (got <= 0)
            break;
        progress.reading(bytes.size(), expected);
        if (!count.countBytes(bytes, false))
            break;
    }
    return bytes;
}

IniDocument &openDocument()
{
    if (!IniFile)
        failAndClose(QStringLiteral("No data file is open for reading or writing."));
    return *IniFile;
}

bool openDocumentOn(const QString &fileName)
{
    IniFile.reset();
    auto document = std::make_unique<IniDocument>(fileName);
    // A path that names something other than a file (a named pipe, whose
    // read would wait for ever, a device, a folder) is refused as what it is;
    // a missing one is a new, empty document.
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        QFile file(fileName);
        if (const Status opened = openFileForReading(file, fileName); !opened)
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s."), fileName, opened.error()));
        const qint64 limit = maxDataFileBytes();
        if (const QString tooLarge = dataFileSizeProblem(file.size(), false); !tooLarge.isEmpty())
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s."), fileName, tooLarge));
        const IniDocument::Limits limits{kMaxDataFileSections, kMaxDataFileLines};
        document->setLimits(limits);
        ReadingProgress progress(*document, file.size());
        IniLimitCount count(limits);
        const QByteArray bytes = readCounted(file, limit, count, progress);
        if (bytes.size() > limit)
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": it holds more than the %s a data file may hold."), fileName,
                                    byteLimitText(limit)));
        if (file.error() != QFileDevice::NoError)
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s"), fileName, file.errorString()));
        count.countBytes(bytes, true);
        if (const QString passed = limitProblem(count.passed(), count.passedAtLine()); !passed.isEmpty())
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s."), fileName, passed));
        document->loadBytes(bytes);
        if (!document->decodingProblem().isEmpty())
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s."), fileName, document->decodingProblem()));
        if (const QString passed = limitProblem(document->limitPassed(), document->limitPassedAtLine()); !passed.isEmpty())
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s."), fileName, passed));
    }
    IniFile = std::move(document);
    return true;
}

// The data file's one writer: a temporary file that replaces the old one only
// when complete, readable by its owner only.
void writeDocument(const IniDocument &document)
{
    const QByteArray bytes = document.toBytes();
    if (const QString tooLarge = dataFileSizeProblem(bytes.size(), true); !tooLarge.isEmpty())
        throw TvoError(formatText(QStringLiteral("Cannot save \"%s\": %s."), document.fileName(), tooLarge));
    const Status written = writeDataFileBytes(document.fileName(), bytes);
    if (!written)
        throw TvoError(written.error());
}

} // namespace

qint64 maxDataFileBytes() { return currentLimit(); }

void setMaxDataFileBytesForTests(qint64 bytes) { dataFileLimitForTests = bytes; }

QString dataFileSizeProblem(qint64 size, bool toBeSaved)
{
    if (size <= currentLimit())
        return {};
    return formatText(toBeSaved ? QStringLiteral("it would hold %s, more than the %s a data file may hold")
                                : QStringLiteral("it holds %s, more than the %s a data file may hold"),
                      byteCountText(size), byteLimitText(currentLimit()));
}

bool IniOpenForRead(const QString &fileName) { return openDocumentOn(fileName); }

bool IniOpenForWrite(const QString &fileName) { return openDocumentOn(fileName); }

void IniClose(bool save)
{
    if (!IniFile)
        return;
    std::unique_ptr<IniDocument> document = std::move(IniFile);
    if (save)
        writeDocument(*document);
}

bool IniSectionExists(const QString &section) { return openDocument().sectionExists(section); }

bool IniValueExists(const QString &section, const QString &key) { return openDocument().valueExists(section, key); }

QString IniReadString(const QString &section, const QString &key, const QString &defaultValue)
{
    return openDocument().value(section, key).value_or(defaultValue);
}

int IniReadInteger(const QString &section, const QString &key, int defaultValue)
{
    const std::optional<QString> text = openDocument().value(section, key);
    if (!text)
        return defaultValue;
    return iniTextToInt(*text).value_or(defaultValue);
}

double IniReadFloat(const QString &section, const QString &key, double defaultValue)
{
    const std::optional<QString> text = openDocument().value(section, key);
    if (!text)
        return defaultValue;
    return iniTextToFloat(*text).value_or(defaultValue);
}

bool IniReadBool(const QString &section, const QString &key, bool defaultValue)
{
    return IniReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniWriteString(const QString &section, const QString &key, const QString &value)
{
    openDocument().setValue(section, key, value);
}

void IniWriteInteger(const QString &section, const QString &key, int value)
{
    openDocument().setValue(section, key, QString::number(value));
}

// With a full stop under every locale: a data file moves between users and
// machines, and a decimal comma written here read as the default where the
// locale has a full stop.  The reading takes the user's decimal separator
// first, for the files written that way before.
void IniWriteFloat(const QString &section, const QString &key, double value)
{
    openDocument().setValue(section, key, iniFloatToText(value, QLocale::c()));
}

void IniWriteBool(const QString &section, const QString &key, bool value)
{
    openDocument().setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
