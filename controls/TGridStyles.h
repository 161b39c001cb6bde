#pragma once

#include "controls/TvoGridTypes.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

// The distinct cell styles of a grid, each held once, by number.  A grid of
// ten thousand rows holds a few dozen styles over its 180,000 cells: each
// cell keeps 4 bytes for its style instead of 44.  Number 0 is the default
// style.  A style's number stays as long as the list is not cleared (the
// grid renumbers its cells when it rebuilds the list); references to a
// style last only until the next style is added.
class TGridStyles {
public:
    using Number = std::uint32_t;
    // The numbers a cell holds (TGridCell::style) are below this.
    static constexpr std::size_t kMaxNumbers = std::size_t(1) << 24;

    TGridStyles() { clear(); }

    const TGridCellStyle &operator[](Number number) const { return m_list[number]; }
    std::size_t size() const { return m_list.size(); }

    // The number of `style`, added to the list when new.  `likely` is a
    // number the style often has (the one it had before a change).
    Number of(const TGridCellStyle &style, Number likely = 0)
    {
        if (likely < m_list.size() && same(m_list[likely], style))
            return likely;
        // The styles found last, by their hash: a grid's cells take turns
        // among a few styles, found here without the table.
        const std::size_t hash = Hash()(style);
        Number &recent = m_recent[hash % kRecent];
        if (recent < m_list.size() && same(m_list[recent], style))
            return recent;
        auto at = m_numbers.find(style);
        if (at == m_numbers.end()) {
            // Beyond any grid's need: as many distinct styles in its cells
            // as a grid of 16 million cells, each in a style of its own.
            if (m_list.size() >= kMaxNumbers)
                throw std::length_error("a grid's cells hold more distinct styles than a cell can number");
            at = m_numbers.emplace(style, static_cast<Number>(m_list.size())).first;
            m_list.push_back(style);
        }
        recent = at->second;
        return recent;
    }

    // Only the default style, number 0.
    void clear()
    {
        m_list.assign(1, TGridCellStyle{});
        m_numbers.clear();
        m_numbers.emplace(m_list.front(), 0);
        m_recent.fill(0);
    }

private:
    // Compared and hashed as bytes: every byte of a style is one of its values.
    static_assert(std::has_unique_object_representations_v<TGridCellStyle>);
    static bool same(const TGridCellStyle &a, const TGridCellStyle &b)
    {
        return std::memcmp(&a, &b, sizeof(TGridCellStyle)) == 0;
    }
    struct Hash {
        std::size_t operator()(const TGridCellStyle &style) const
        {
            std::uint64_t words[(sizeof(TGridCellStyle) + 7) / 8] = {};
            std::memcpy(words, &style, sizeof(TGridCellStyle));
            std::uint64_t hash = 0;
            for (const std::uint64_t word : words)
                hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(hash ^ (hash >> 29));
        }
    };
    struct Same {
        bool operator()(const TGridCellStyle &a, const TGridCellStyle &b) const { return same(a, b); }
    };

    std::vector<TGridCellStyle> m_list;
    std::unordered_map<TGridCellStyle, Number, Hash, Same> m_numbers;
    static constexpr std::size_t kRecent = 64;
    std::array<Number, kRecent> m_recent {};
};
