#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

// The section names of a definition in the four editions of the data file.
// The current edition is read and written; the three earlier ones are read.
enum class DataFileEdition { Current, Kelo, Vastel, First };

namespace DataFileSections {

// A section name put together in one allocation: a data file of many
// definitions asks for thousands of them on every open and save.
struct NamePiece {
    NamePiece(QStringView text) : text(text) {}
    NamePiece(const QString &text) : text(text) {}
    template <qsizetype N>
    NamePiece(const char16_t (&text)[N]) : text(text) {}
    NamePiece(int number) : number(number), isNumber(true) {}
    QStringView text;
    int number = 0;
    bool isNumber = false;
};

inline QString joinName(std::initializer_list<NamePiece> pieces)
{
    qsizetype size = 0;
    for (const NamePiece &piece : pieces)
        size += piece.isNumber ? 11 : piece.text.size();
    QString name;
    name.reserve(size);
    for (const NamePiece &piece : pieces) {
        if (!piece.isNumber) {
            name += piece.text;
            continue;
        }
        char16_t digits[12];
        int at = 12;
        long long value = piece.number;
        const bool negative = value < 0;
        if (negative)
            value = -value;
        do {
            digits[--at] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        if (negative)
            digits[--at] = u'-';
        name += QStringView(digits + at, 12 - at);
    }
    return name;
}

inline QString editionRoot(DataFileEdition edition)
{
    switch (edition) {
    case DataFileEdition::Kelo: return QStringLiteral("Telvane ZAV Kelo");
    case DataFileEdition::Vastel: return QStringLiteral("Telvane ZAV Vastel");
    case DataFileEdition::First: return QStringLiteral("Telvane ZAV");
    case DataFileEdition::Current: break;
    }
    return QStringLiteral("Telvane ZAV Orvex");
}

// "Telvane ZAV Orvex\SD_3" and its like; the first edition kept a list of
// definitions, "Telvane ZAV\SDs\SD3".
inline QString definition(DataFileEdition edition, int index)
{
    if (edition == DataFileEdition::First)
        return joinName({u"Telvane ZAV\\SDs\\SD", index});
    return joinName({editionRoot(edition), u"\\SD_", index});
}

// A part of a definition in the last three editions: "Telvane ZAV Orvex\SD_3\SCF".
inline QString part(DataFileEdition edition, int index, const QString &partName)
{
    if (edition == DataFileEdition::First)
        return definition(edition, index) + u'\\' + partName;
    return joinName({editionRoot(edition), u"\\SD_", index, u"\\", partName});
}

// A part of a definition in the first edition: "Telvane ZAV\SCFs\SCF3".
inline QString firstEditionPart(const QString &partName, int index)
{
    return QStringLiteral("Telvane ZAV\\") + partName + QStringLiteral("s\\") + partName + QString::number(index);
}

// Entry n of a definition's data source map: "...\SD_3\DSM\DSMx_n"; the
// first edition: "Telvane ZAV\SMs\SM3\SMXn".
inline QString mapEntry(DataFileEdition edition, int index, int n)
{
    if (edition == DataFileEdition::First)
        return firstEditionPart(QStringLiteral("SM"), index) + QStringLiteral("\\SMX") + QString::number(n);
    return joinName({editionRoot(edition), u"\\SD_", index, u"\\DSM\\DSMx_", n});
}

// Row k of a definition's data source filter: "...\SD_3\DSF\DSFx_k"; the
// first edition: "Telvane ZAV\SFs\SF3\SFXk".
inline QString filterRow(DataFileEdition edition, int index, int k)
{
    if (edition == DataFileEdition::First)
        return firstEditionPart(QStringLiteral("SF"), index) + QStringLiteral("\\SFX") + QString::number(k);
    return joinName({editionRoot(edition), u"\\SD_", index, u"\\DSF\\DSFx_", k});
}

} // namespace DataFileSections
