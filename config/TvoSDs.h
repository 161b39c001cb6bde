#pragma once

#include "config/TvoSD.h"
#include "core/BrowseCaches.h"

#include <memory>
#include <vector>

// The ZAV Definitions of the open data file, items 1..Count.  Item 0 is a
// spare definition with default contents that is never counted, shown or
// saved; every bad index is answered with it.
//
// As the browse caches the facades fill, the list stores into the
// definition active at that moment.
class TvoSDs : public BrowseCaches {
public:
    // A data file holds at most this many definitions; Add and Copy are
    // offered only below it.
    static constexpr int MaxDefinitions = 255;
    static constexpr int MaxDescription = TvoSD::MaxDescription;

    TvoSDs();
    ~TvoSDs() override;

    int Count() const { return static_cast<int>(m_items.size()) - 1; }
    int ActiveSD() const { return m_activeSD; }
    bool PreviewDateLoaded = false;
    bool PreviewDSFLoaded = false;

    void SetDefaults();
    void Clear();
    TvoSD *getItems(int i) const;
    // The active definition (item 0 when there is none).
    TvoSD *activeItem() const { return m_items[static_cast<size_t>(m_activeSD)].get(); }
    void setActiveSD(int i);
    bool CanAddDefinition() const { return Count() < MaxDefinitions; }

    void setPreviewDateLoaded(bool value) { PreviewDateLoaded = value; }
    void setPreviewDSFLoaded(bool value) { PreviewDSFLoaded = value; }
    void ResetPreviewDate() { PreviewDateLoaded = false; }
    void ResetPreviewDSF() { PreviewDSFLoaded = false; }

    // Appends a definition with default contents; returns its index.
    int AddDefinition();
    void Delete(int i);
    bool Swap(int i, int j);
    void CopyDefinition(int source, int dest);

    // Appends definitions 1..count of the open data file of the given edition.
    void LoadDF(int count, DataFileEdition edition);
    // Writes every definition into the open data file in the current edition.
    void SaveDF() const;

    // The check and repair of every definition after a data file is loaded.
    void ValidateLoadedDefinitions(bool relocate);

    // One definition's contents into another, value by value through the
    // setters (the browse caches are not copied).
    static void CopyContents(const TvoSD &from, TvoSD &to);

    // BrowseCaches: every store goes to the active definition.
    void setWSL_Count(int slot, int count) override { activeItem()->setWSL_Count(slot, count); }
    void setWSL_WS(int slot, int index, const QString &name) override { activeItem()->setWSL_WS(slot, index, name); }
    void setFL_Count(int count) override { activeItem()->setFL_Count(count); }
    void setFL_TaskFld(int index, const QString &field) override { activeItem()->setFL_TaskFld(index, field); }
    void setFL_TaskFldDesc(int index, const QString &text) override { activeItem()->setFL_TaskFldDesc(index, text); }
    void setFL_TaskFldValue(int index, int sample, const QString &value) override
    {
        activeItem()->setFL_TaskFldValue(index, sample, value);
    }
    void setVL_TaskFldValCount(int list, int count) override { activeItem()->setVL_TaskFldValCount(list, count); }
    void setVL_TaskFldValue(int list, int index, const QString &value) override
    {
        activeItem()->setVL_TaskFldValue(list, index, value);
    }

private:
    void resetAllLists();
    void renameDuplicateDescriptions();
    bool isDescriptionUnique(int index, const QString &description) const;
    // A new description for definition j that no other definition has.
    QString uniqueDescription(int j) const;

    std::vector<std::unique_ptr<TvoSD>> m_items; // 0..Count
    int m_activeSD = 0;
};

extern std::unique_ptr<TvoSDs> SDs;

// The browse caches the facades write into: the window host's when it takes
// them (tests record them), else the definitions list SDs; with neither
// (a test of a facade alone) the stores are dropped.
BrowseCaches &browseCaches();
