#include "config/TvoSDs.h"

#include "core/StringUtils.h"

#include "config/DefinitionFields.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/TvoWindowHost.h"
#include "core/Utilities.h"
#include "base/TextFormat.h"
#include "config/ConfigTexts.h"

std::unique_ptr<TvoSDs> SDs;

TvoSDs::TvoSDs()
{
    m_items.push_back(std::make_unique<TvoSD>());
    SetDefaults();
}

TvoSDs::~TvoSDs()
{
    if (DV)
        DV->DefinitionDescription = nullptr;
    while (!m_items.empty())
        m_items.pop_back();
}

void TvoSDs::SetDefaults()
{
    m_activeSD = 0;
    ResetPreviewDate();
    ResetPreviewDSF();
}

void TvoSDs::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
    m_items.push_back(std::make_unique<TvoSD>());
    m_activeSD = 0;
}

TvoSD *TvoSDs::getItems(int i) const
{
    if (CheckIndexRange(i, 0, Count(), QStringLiteral("SDs.getItems")))
        return m_items[0].get();
    return m_items[static_cast<size_t>(i)].get();
}

void TvoSDs::setActiveSD(int i)
{
    if (CheckIndexRange(i, 0, Count(), QStringLiteral("SDs.setActiveSD"))) {
        m_activeSD = 0;
        return;
    }
    m_activeSD = i;
}

void TvoSDs::resetAllLists()
{
    for (const auto &item : m_items)
        item->ResetLists();
    ResetPreviewDate();
    ResetPreviewDSF();
}

int TvoSDs::AddDefinition()
{
    m_items.push_back(std::make_unique<TvoSD>());
    resetAllLists();
    return Count();
}

void TvoSDs::CopyContents(const TvoSD &from, TvoSD &to)
{
    to.Assign(from);
}

void TvoSDs::LoadDF(int count, DataFileEdition edition)
{
    // The lists held are reset once, not once for each definition read: a
    // new definition starts with empty lists and reading one fills none.
    if (count > 0)
        resetAllLists();
    // Each new definition's defaults ask for these.
    const DocumentsFolderHold documentsFolder;
    const DefinitionFieldCodec::TodayHold today;
    for (int i = 1; i <= count; ++i) {
        m_items.push_back(std::make_unique<TvoSD>());
        getItems(Count())->LoadDF(i, edition);
    }
}

void TvoSDs::SaveDF() const
{
    for (int i = 1; i <= Count(); ++i)
        m_items[static_cast<size_t>(i)]->SaveDF(i);
}

void TvoSDs::Delete(int i)
{
    if (CheckIndexRange(i, 1, Count(), QStringLiteral("SDs.Delete")))
        return;
    resetAllLists();
    for (int a = i; a < Count(); ++a)
        CopyContents(*m_items[static_cast<size_t>(a + 1)], *m_items[static_cast<size_t>(a)]);
    m_items.pop_back();
}

bool TvoSDs::Swap(int i, int j)
{
    if (i == j)
        return true;
    if (CheckIndexRange(i, 1, Count(), QStringLiteral("SDs.Swap")) || CheckIndexRange(j, 1, Count(), QStringLiteral("SDs.Swap")))
        return false;
    const int t = AddDefinition();
    if (t == 0)
        return false;
    resetAllLists();
    CopyContents(*m_items[static_cast<size_t>(i)], *m_items[static_cast<size_t>(t)]);
    CopyContents(*m_items[static_cast<size_t>(j)], *m_items[static_cast<size_t>(i)]);
    CopyContents(*m_items[static_cast<size_t>(t)], *m_items[static_cast<size_t>(j)]);
    Delete(t);
    return true;
}

void TvoSDs::CopyDefinition(int source, int dest)
{
    // Callers pass valid indexes; a wrong one must still not reach outside the list.
    if (OutOfRange(source, 0, Count()) || OutOfRange(dest, 0, Count()))
        return;
    resetAllLists();
    CopyContents(*m_items[static_cast<size_t>(source)], *m_items[static_cast<size_t>(dest)]);
}

void TvoSDs::ValidateLoadedDefinitions(bool relocate)
{
    const DocumentsFolderHold documentsFolder; // each output path's repair asks for it
    TvoDV &dv = DefinitionRepairs::validation();
    if (DF)
        DF->setModified(false);
    dv.ClearDFVErr();
    dv.DefinitionDescription = [this](int i) {
        return i >= 1 && i <= Count() ? m_items[static_cast<size_t>(i)]->getDescription() : QString();
    };
    const QString descriptionField = uiText(ConfigText::DescriptionLabel);
    for (int i = 1; i <= Count(); ++i) {
        TvoSD &item = *m_items[static_cast<size_t>(i)];
        const QString label = formatText(uiText(ConfigText::NumberedDescriptionLabel), i);
        const QString description = item.getDescription();
        if (dv.CheckDescriptionDF(i, label, description)) {
            // Recorded before the rename, so the entry shows it as undefined.
            DefinitionRepairs::record(i, descriptionField);
            item.setDescription(formatText(uiText(ConfigText::UndefinedDefinitionText), i));
        }
        if (dv.CheckTooLong(label, description, MaxDescription)) {
            DefinitionRepairs::record(i, descriptionField);
            item.setDescription(description.left(MaxDescription));
        }
        item.PD->ValidateDF(i);
        item.SCF->ValidateDF(i, relocate);
        item.SCO->ValidateDF(i);
        item.DSM->ValidateDF(i, item.SCF->DataSourceType);
        item.DSF->ValidateDF(i, item.SCF->DataSourceType);
    }
    renameDuplicateDescriptions();
    dv.RefillDFVErrView();
}

bool TvoSDs::isDescriptionUnique(int index, const QString &description) const
{
    const QString wanted = description.toUpper();
    for (int k = 1; k <= Count(); ++k) {
        if (k != index && m_items[static_cast<size_t>(k)]->getDescription().toUpper() == wanted)
            return false;
    }
    return true;
}

QString TvoSDs::uniqueDescription(int j) const
{
    const QString original = m_items[static_cast<size_t>(j)]->getDescription();
    // "[j] name", then "[j] [j] name"... until no other definition has it.
    QString candidate = original;
    for (;;) {
        // Descriptions are kept trimmed: compare the text that will be stored.
        const QString next =
            trimText(formatText(uiText(ConfigText::NumberedDescriptionText), j, candidate).left(MaxDescription));
        if (next == candidate)
            break; // the prefix no longer fits in the longest description
        candidate = next;
        if (isDescriptionUnique(j, candidate))
            return candidate;
    }
    // Only a file made to defeat the rule gets here.  There are fewer other
    // definitions than numbered names, so one of them is free.
    const QString base = formatText(uiText(ConfigText::NumberedDescriptionText), j, original);
    for (int n = 1;; ++n) {
        const QString suffix = QStringLiteral(" (") + QString::number(n) + u')';
        candidate = base.left(MaxDescription - suffix.size()) + suffix;
        if (isDescriptionUnique(j, candidate))
            return candidate;
    }
}

void TvoSDs::renameDuplicateDescriptions()
{
    TvoDV &dv = DefinitionRepairs::validation();
    const QString descriptionField = uiText(ConfigText::DescriptionLabel);
    // Every pair of definitions is compared: the capitals of each description
    // are made once, and only a pair that matches goes through the check that
    // words the repair.  The check also clears the last repair texts when a
    // pair differs; the last pair compared is checked again at the end when
    // it differed, so that those texts end as they would after checking all.
    std::vector<QString> capitals(static_cast<size_t>(Count()) + 1);
    for (int k = 1; k <= Count(); ++k)
        capitals[static_cast<size_t>(k)] = m_items[static_cast<size_t>(k)]->getDescription().toUpper();
    int lastI = 0;
    int lastJ = 0;
    bool lastDiffered = false;
    for (int i = 1; i < Count(); ++i) {
        for (int j = i + 1; j <= Count(); ++j) {
            TvoSD &item = *m_items[static_cast<size_t>(j)];
            if (item.getDescription().isEmpty())
                continue;
            lastI = i;
            lastJ = j;
            lastDiffered = capitals[static_cast<size_t>(i)] != capitals[static_cast<size_t>(j)];
            if (lastDiffered)
                continue;
            const QString descriptionI = m_items[static_cast<size_t>(i)]->getDescription();
            if (!dv.CheckDescriptionUnique(i, formatText(uiText(ConfigText::NumberedDescriptionLabel), j),
                                           item.getDescription(),
                                           formatText(uiText(ConfigText::NumberedDescriptionLabel), i), descriptionI))
                continue;
            DefinitionRepairs::record(i, descriptionField);
            item.setDescription(uniqueDescription(j));
            capitals[static_cast<size_t>(j)] = item.getDescription().toUpper();
        }
    }
    if (lastDiffered) {
        dv.CheckDescriptionUnique(lastI, formatText(uiText(ConfigText::NumberedDescriptionLabel), lastJ),
                                  m_items[static_cast<size_t>(lastJ)]->getDescription(),
                                  formatText(uiText(ConfigText::NumberedDescriptionLabel), lastI),
                                  m_items[static_cast<size_t>(lastI)]->getDescription());
    }
}

namespace {

class DroppedCaches final : public BrowseCaches {
public:
    void setWSL_Count(int, int) override {}
    void setWSL_WS(int, int, const QString &) override {}
    void setFL_Count(int) override {}
    void setFL_TaskFld(int, const QString &) override {}
    void setFL_TaskFldDesc(int, const QString &) override {}
    void setFL_TaskFldValue(int, int, const QString &) override {}
    void setVL_TaskFldValCount(int, int) override {}
    void setVL_TaskFldValue(int, int, const QString &) override {}
};

} // namespace

BrowseCaches &browseCaches()
{
    static DroppedCaches dropped;
    TvoWindowHost *host = windowHost();
    if (BrowseCaches *taken = host ? host->browseCaches() : nullptr)
        return *taken;
    if (SDs)
        return *SDs;
    return dropped;
}
