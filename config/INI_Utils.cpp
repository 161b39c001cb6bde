#include "config/INI_Utils.h"

#include "base/Errors.h"
#include "base/TextFormat.h"
#include "config/DataFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

std::unique_ptr<IniDocument> IniFile;

namespace {

qint64 dataFileLimitForTests = 0;

qint64 currentLimit() { return dataFileLimitForTests > 0 ? dataFileLimitForTests : kMaxDataFileBytes; }

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); }

// The limit is a whole number of megabytes; a test's smaller one may not be.
QString limitMegabytes()
{
    const qint64 limit = currentLimit();
    return limit % (1024 * 1024) == 0 ? QString::number(limit / (1024 * 1024)) : megabytes(limit);
}

[[noreturn]] void failAndClose(const QString &message)
{
    IniFile.reset();
    throw TvoError(message);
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
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s"), fileName, file.errorString()));
        const qint64 limit = maxDataFileBytes();
        if (const QString tooLarge = dataFileSizeProblem(file.size(), false); !tooLarge.isEmpty())
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s."), fileName, tooLarge));
        // What the file holds and one byte more; a file that grew since its
        // size was taken is read on to the limit and one byte more, so that
        // it is refused too.  (Asking for the limit at once would allocate
        // it whole for every file.)
        QByteArray bytes = file.read(std::min(file.size(), limit) + 1);
        if (bytes.size() > file.size() && bytes.size() <= limit)
            bytes += file.read(limit + 1 - bytes.size());
        if (bytes.size() > limit)
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": it holds more than the %s MB a data file may hold."), fileName,
                                    limitMegabytes()));
        if (file.error() != QFileDevice::NoError)
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s"), fileName, file.errorString()));
        document->loadBytes(bytes);
        if (!document->decodingProblem().isEmpty())
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": %s."), fileName, document->decodingProblem()));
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
    return formatText(toBeSaved ? QStringLiteral("it would hold %s MB, more than the %s MB a data file may hold")
                                : QStringLiteral("it holds %s MB, more than the %s MB a data file may hold"),
                      megabytes(size), limitMegabytes());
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

void IniWriteFloat(const QString &section, const QString &key, double value)
{
    openDocument().setValue(section, key, iniFloatToText(value));
}

void IniWriteBool(const QString &section, const QString &key, bool value)
{
    openDocument().setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
