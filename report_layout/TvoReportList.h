#pragma once

#include "core/Utilities.h"

#include <QString>

#include <memory>
#include <vector>

// A list of report cell records, numbered 1 to Count in the order they were
// added; the engine and the Summary window address records by that number.
// Item 0 is a spare record with default values: a bad index reports the
// index error and yields it, so the caller reads defaults and any write goes
// nowhere that matters.  A list only grows, and only its builder adds to it.
template <typename Item>
class TvoReportList {
public:
    explicit TvoReportList(QString checkName) : m_checkName(std::move(checkName))
    {
        m_items.push_back(std::make_unique<Item>());
        Reset();
    }
    ~TvoReportList()
    {
        while (!m_items.empty()) // the last record first, the spare last
            m_items.pop_back();
    }
    TvoReportList(const TvoReportList &) = delete;
    TvoReportList &operator=(const TvoReportList &) = delete;

    int Count() const { return static_cast<int>(m_items.size()) - 1; }

    // The record of number index, or the spare (after the index error) when
    // index lies outside 0..Count.
    // The engine reads records for every cell of the Task Summary: the
    // error's name is made only for a bad index.
    Item *getItems(int index) const
    {
        if (0 <= index && index <= Count())
            return m_items[static_cast<size_t>(index)].get();
        CheckIndexRange(index, 0, Count(), m_checkName + QStringLiteral(".getItems"));
        return m_items[0].get();
    }

    // Every record back to its defaults: the layout is lost.
    void ResetItems()
    {
        for (int i = 1; i <= Count(); ++i)
            m_items[static_cast<size_t>(i)]->Reset();
    }
    void Reset() { ResetItems(); }

protected:
    // A new default record at number Count.
    Item &appendItem()
    {
        m_items.push_back(std::make_unique<Item>());
        return *m_items.back();
    }

private:
    std::vector<std::unique_ptr<Item>> m_items;
    QString m_checkName; // "RHs" or "RFs", named by the index error
};
