#include "config/TvoPD.h"

#include "config/DataFileSections.h"
#include "config/DefinitionRepairs.h"
#include "config/INI_Utils.h"
#include "core/TvoUILs.h"
#include "base/TextFormat.h"

namespace {

const QString kPart = QStringLiteral("PD");
const QString kTitle = QStringLiteral("ProjectTitle");
const QString kNumber = QStringLiteral("ProjectNumber");
const QString kClient = QStringLiteral("ProjectClient");

void storeTrimmed(QString &field, const QString &value)
{
    if (value != field)
        field = trimText(value);
}

} // namespace

void TvoPD::SetDefaults()
{
    m_projectTitle.clear();
    m_projectNumber.clear();
    m_projectClient.clear();
}

QString TvoPD::getProjectTitle() const { return trimText(m_projectTitle); }
QString TvoPD::getProjectNumber() const { return trimText(m_projectNumber); }
QString TvoPD::getProjectClient() const { return trimText(m_projectClient); }
void TvoPD::setProjectTitle(const QString &value) { storeTrimmed(m_projectTitle, value); }
void TvoPD::setProjectNumber(const QString &value) { storeTrimmed(m_projectNumber, value); }
void TvoPD::setProjectClient(const QString &value) { storeTrimmed(m_projectClient, value); }

void TvoPD::loadFrom(const QString &section)
{
    setProjectTitle(IniReadString(section, kTitle, {}));
    setProjectNumber(IniReadString(section, kNumber, {}));
    setProjectClient(IniReadString(section, kClient, {}));
}

void TvoPD::LoadDF(int i) { loadFrom(DataFileSections::part(DataFileEdition::Current, i, kPart)); }
void TvoPD::LoadDFKelo(int i) { loadFrom(DataFileSections::part(DataFileEdition::Kelo, i, kPart)); }
void TvoPD::LoadDFVastel(int i) { loadFrom(DataFileSections::part(DataFileEdition::Vastel, i, kPart)); }

void TvoPD::SaveDF(int i) const
{
    const QString section = DataFileSections::part(DataFileEdition::Current, i, kPart);
    IniWriteString(section, kTitle, getProjectTitle());
    IniWriteString(section, kNumber, getProjectNumber());
    IniWriteString(section, kClient, getProjectClient());
}

void TvoPD::ValidateDF(int i)
{
    DefinitionRepairs::cutTooLong(i, uiText(1602), m_projectTitle, MaxLength);
    DefinitionRepairs::cutTooLong(i, uiText(1603), m_projectNumber, MaxLength);
    DefinitionRepairs::cutTooLong(i, uiText(1604), m_projectClient, MaxLength);
}
