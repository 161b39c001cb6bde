#pragma once

#include <QString>

// The section names of a definition in the four editions of the data file.
// The current edition is read and written; the three earlier ones are read.
enum class DataFileEdition { Current, Kelo, Vastel, First };

namespace DataFileSections {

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
        return QStringLiteral("Telvane ZAV\\SDs\\SD") + QString::number(index);
    return editionRoot(edition) + QStringLiteral("\\SD_") + QString::number(index);
}

// A part of a definition in the last three editions: "Telvane ZAV Orvex\SD_3\SCF".
inline QString part(DataFileEdition edition, int index, const QString &partName)
{
    return definition(edition, index) + u'\\' + partName;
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
    return part(edition, index, QStringLiteral("DSM")) + QStringLiteral("\\DSMx_") + QString::number(n);
}

// Row k of a definition's data source filter: "...\SD_3\DSF\DSFx_k"; the
// first edition: "Telvane ZAV\SFs\SF3\SFXk".
inline QString filterRow(DataFileEdition edition, int index, int k)
{
    if (edition == DataFileEdition::First)
        return firstEditionPart(QStringLiteral("SF"), index) + QStringLiteral("\\SFX") + QString::number(k);
    return part(edition, index, QStringLiteral("DSF")) + QStringLiteral("\\DSFx_") + QString::number(k);
}

} // namespace DataFileSections
