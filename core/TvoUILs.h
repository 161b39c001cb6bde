#pragma once

#include <QString>

#include <memory>
#include <vector>

// One language's table of texts, numbered from 0.  Every stored text is
// trimmed; a slot never set reads as the empty text.  The text catalogue
// (`TvoUIL`) and the Microsoft Project vocabulary (`TvoUIL_MP`) are two
// tables of this design that differ in their size and in the name their
// index checks report.
class TvoTextTable {
public:
    TvoTextTable(int highestId, QString checkName);
    virtual ~TvoTextTable() = default;

    const QString &LanguageName() const { return m_languageName; }
    void ClearLanguageName();
    void setLanguageName(const QString &name);

    int highestId() const { return static_cast<int>(m_texts.size()) - 1; }
    QString getUIT(int id) const;
    void setUIT(int id, const QString &text);

private:
    std::vector<QString> m_texts;
    QString m_checkName; // "UIL" or "UIL_MP"
    QString m_languageName;
};

// The text catalogue's table: texts 0 to 2766 (2695 on are spare).
class TvoUIL final : public TvoTextTable {
public:
    static constexpr int HighestId = 2766;
    static constexpr const char *CheckName = "UIL";
    TvoUIL() : TvoTextTable(HighestId, QString::fromLatin1(CheckName)) {}
};

// The Microsoft Project vocabulary's table: names 0 to 871.
class TvoUIL_MP final : public TvoTextTable {
public:
    static constexpr int HighestId = 871;
    static constexpr const char *CheckName = "UIL_MP";
    TvoUIL_MP() : TvoTextTable(HighestId, QString::fromLatin1(CheckName)) {}
};

// The list of languages; it holds exactly one, English, at index 0.
template <typename Table>
class TvoTextTables {
public:
    TvoTextTables() { m_items.push_back(std::make_unique<Table>()); }

    int Count() const { return static_cast<int>(m_items.size()) - 1; }
    // A bad index reports "<name>.getItems" and gives the English table.
    Table *getItems(int index) const;

private:
    std::vector<std::unique_ptr<Table>> m_items;
};

using TvoUILs = TvoTextTables<TvoUIL>;
using TvoUILs_MP = TvoTextTables<TvoUIL_MP>;

// Fills the catalogue's table at languageIndex with the English texts.
void LoadEnglish(TvoUILs &tables, int languageIndex);
// Fills the vocabulary's table at languageIndex with the English names.
void LoadEnglishMP(TvoUILs_MP &tables, int languageIndex);

// The global catalogue and vocabulary (made by the first two start-up steps).
extern std::unique_ptr<TvoUILs> UILs;
extern int UILIndex;
extern std::unique_ptr<TvoUILs_MP> UILs_MP;
extern int UILIndex_MP;

// The catalogue text of id in the current language; empty when the catalogue
// does not exist (yet).
QString uiText(int id);
// The Microsoft Project name of id in the current language.
QString mpText(int id);
