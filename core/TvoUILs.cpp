#include "core/TvoUILs.h"

#include "core/Utilities.h"
#include "base/TextFormat.h"

#include <QStringView>

#include <string_view>

extern const std::string_view tvoEmbeddedTexts;
extern const std::string_view tvoEmbeddedTextsWorded;
extern const std::string_view tvoEmbeddedTextsReworded;
extern const std::string_view tvoEmbeddedMpVocabulary;

std::unique_ptr<TvoUILs> UILs;
int UILIndex = 0;
std::unique_ptr<TvoUILs_MP> UILs_MP;
int UILIndex_MP = 0;

TvoTextTable::TvoTextTable(int highestId, QString checkName)
    : m_texts(static_cast<size_t>(highestId) + 1)
    , m_checkName(std::move(checkName))
{
    ClearLanguageName();
}

void TvoTextTable::ClearLanguageName()
{
    m_languageName.clear();
}

void TvoTextTable::setLanguageName(const QString &name)
{
    if (name != m_languageName)
        m_languageName = trimText(name);
}

QString TvoTextTable::getUIT(int id) const
{
    // Texts are asked for per task and per field: the name of a failed check
    // is put together only when the check fails.
    if (OutOfRange(id, 0, highestId()) && CheckIndexRange(id, 0, highestId(), m_checkName + QStringLiteral(".getUIT")))
        return {};
    return trimText(m_texts[static_cast<size_t>(id)]);
}

void TvoTextTable::setUIT(int id, const QString &text)
{
    if (CheckIndexRange(id, 0, highestId(), m_checkName + QStringLiteral(".setUIT")))
        return;
    QString &slot = m_texts[static_cast<size_t>(id)];
    if (slot != text)
        slot = trimText(text);
}

template <typename Table>
Table *TvoTextTables<Table>::getItems(int index) const
{
    if (OutOfRange(index, 0, Count())
        && CheckIndexRange(index, 0, Count(), QString::fromLatin1(Table::CheckName) + QStringLiteral(".getItems")))
        return m_items[0].get();
    return m_items[static_cast<size_t>(index)].get();
}

template class TvoTextTables<TvoUIL>;
template class TvoTextTables<TvoUIL_MP>;

namespace {

// The tables are tab-separated: a header line, then "number<TAB>text" rows.
template <typename Store>
void forEachRow(std::string_view data, Store store)
{
    const QString text = QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size()));
    const QStringView all(text);
    bool header = true;
    for (const QStringView line : all.split(u'\n')) {
        if (header) {
            header = false;
            continue;
        }
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (ok)
            store(id, line.mid(tab + 1).toString());
    }
}

} // namespace

void LoadEnglish(TvoUILs &tables, int languageIndex)
{
    TvoUIL *table = tables.getItems(languageIndex);
    table->setLanguageName(QStringLiteral("English"));
    forEachRow(tvoEmbeddedTexts, [&](int id, const QString &text) { table->setUIT(id, text); });
    // The few texts whose wording is ours (legal lines, a document name).
    forEachRow(tvoEmbeddedTextsWorded, [&](int id, const QString &text) { table->setUIT(id, text); });
    // The catalogue's texts that this program words otherwise, each for the
    // reason its row gives (the settings are a file here, not a registry that
    // needs an administrator; an access key two controls of one window
    // shared): a row is the number, the catalogue's text, ours and the reason.
    forEachRow(tvoEmbeddedTextsReworded,
               [&](int id, const QString &row) { table->setUIT(id, row.section(u'\t', 1, 1)); });
}

void LoadEnglishMP(TvoUILs_MP &tables, int languageIndex)
{
    TvoUIL_MP *table = tables.getItems(languageIndex);
    table->setLanguageName(QStringLiteral("English"));
    forEachRow(tvoEmbeddedMpVocabulary, [&](int id, const QString &text) { table->setUIT(id, text); });
}

QString uiText(int id)
{
    return UILs ? UILs->getItems(UILIndex)->getUIT(id) : QString();
}

QString mpText(int id)
{
    return UILs_MP ? UILs_MP->getItems(UILIndex_MP)->getUIT(id) : QString();
}
