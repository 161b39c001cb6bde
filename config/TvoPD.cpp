/*
 * Resets, copies, loads, saves and repairs three trimmed texts by handing the one row table of
 * fields() to shared field helpers. A text added to that table takes part in these operations
 * without further code. The definition index i and the part name PD together select the section of
 * the data file.
 */
#include "config/TvoPD.h"

#include "core/TvoUILs.h"
#include "base/TextFormat.h"

namespace {

const QString kPdPart = QStringLiteral("PD");

} // namespace

const FieldTable<TvoPD> &TvoPD::fields()
{
    // The four names in a row are its keys by edition, the current one in front and the first
    // edition last; null means that edition has no key.
    static const FieldTable<TvoPD> rows = {
        {{"ProjectTitle", "ProjectTitle", "ProjectTitle", nullptr}, FieldKind::Text, &TvoPD::m_projectTitle,
         "", 0, nullptr, MaxLength, 1602},
        {{"ProjectNumber", "ProjectNumber", "ProjectNumber", nullptr}, FieldKind::Text, &TvoPD::m_projectNumber,
         "", 0, nullptr, MaxLength, 1603},
        {{"ProjectClient", "ProjectClient", "ProjectClient", nullptr}, FieldKind::Text, &TvoPD::m_projectClient,
         "", 0, nullptr, MaxLength, 1604},
    };
    return rows;
}

void TvoPD::SetDefaults() { resetFields(*this, fields()); }
void TvoPD::Assign(const TvoPD &from) { copyFields(from, *this, fields()); }

QString TvoPD::getProjectTitle() const { return trimText(m_projectTitle); }
QString TvoPD::getProjectNumber() const { return trimText(m_projectNumber); }
QString TvoPD::getProjectClient() const { return trimText(m_projectClient); }
void TvoPD::setProjectTitle(const QString &value) { storeTrimmed(m_projectTitle, value); }
void TvoPD::setProjectNumber(const QString &value) { storeTrimmed(m_projectNumber, value); }
void TvoPD::setProjectClient(const QString &value) { storeTrimmed(m_projectClient, value); }

void TvoPD::LoadDF(int i, DataFileEdition edition)
{
    loadFields(*this, fields(), DataFileSections::part(edition, i, kPdPart), edition);
}

void TvoPD::SaveDF(int i) const
{
    saveFields(*this, fields(), DataFileSections::part(DataFileEdition::Current, i, kPdPart));
}

void TvoPD::ValidateDF(int i)
{
    // No row here is tied to a data source type, hence the nullopt.
    repairFields(*this, fields(), i, std::nullopt, [](int labelText) { return uiText(labelText); });
}
