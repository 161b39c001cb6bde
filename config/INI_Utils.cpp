#include "config/INI_Utils.h"

#include "base/Errors.h"
#include "base/TextFormat.h"
#include "config/DataFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

std::unique_ptr<IniDocument> IniFile;

namespace {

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
        if (file.size() > kMaxDataFileBytes)
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": it holds %s MB, more than the %d MB a data file may hold."),
                                    fileName, QString::number(file.size() / (1024.0 * 1024.0), 'f', 1),
                                    static_cast<int>(kMaxDataFileBytes / (1024 * 1024))));
        // What the file holds and one byte more; a file that grew since its
        // size was taken is read on to the limit and one byte more, so that
        // it is refused too.  (Asking for the limit at once would allocate
        // it whole for every file.)
        QByteArray bytes = file.read(std::min(file.size(), kMaxDataFileBytes) + 1);
        if (bytes.size() > file.size() && bytes.size() <= kMaxDataFileBytes)
            bytes += file.read(kMaxDataFileBytes + 1 - bytes.size());
        if (bytes.size() > kMaxDataFileBytes)
            failAndClose(formatText(QStringLiteral("Cannot read \"%s\": it holds more than the %d MB a data file may hold."), fileName,
                                    static_cast<int>(kMaxDataFileBytes / (1024 * 1024))));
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
    const Status written = writeDataFileBytes(document.fileName(), document.toBytes());
    if (!written)
        throw TvoError(written.error());
}

} // namespace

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
