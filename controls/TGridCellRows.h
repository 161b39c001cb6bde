#pragma once

#include "controls/TvoGridTypes.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// A grid's cells, row by row, in blocks of whole rows of at most about
// 128 KiB each.  A grid of ten thousand task rows holds some 7 MB of cells: in
// one block the heap could only find that room in memory the program has
// never used, each page of which the system zeroes when first touched,
// while blocks of this size fit into the room earlier work (a workbook read
// and dropped) has given back.  Rows are added and taken away at the end
// without moving the others.
class TGridCellRows {
public:
    TGridCellRows() { reset(1); }

    // No rows, each row `width` cells (at least 1).
    void reset(std::size_t width)
    {
        m_blocks.clear();
        m_width = width > 0 ? width : 1;
        m_rowCount = 0;
        std::size_t rows = kBlockBytes / (m_width * sizeof(TGridCell));
        m_shift = 0;
        while ((std::size_t(2) << m_shift) <= rows)
            ++m_shift;
        m_mask = (std::size_t(1) << m_shift) - 1;
    }

    std::size_t width() const { return m_width; }
    std::size_t rowCount() const { return m_rowCount; }
    bool empty() const { return m_rowCount == 0; }
    // The rows one block holds (a power of two).
    std::size_t rowsPerBlock() const { return m_mask + 1; }

    TGridCell &at(std::size_t col, std::size_t row) { return m_blocks[row >> m_shift][(row & m_mask) * m_width + col]; }
    const TGridCell &at(std::size_t col, std::size_t row) const
    {
        return m_blocks[row >> m_shift][(row & m_mask) * m_width + col];
    }

    // A new row at the end, its cells as `cells` (width of them) give them.
    template <class Cells>
    void appendRow(Cells &&cells)
    {
        std::vector<TGridCell> &block = blockForNewRow();
        for (std::size_t c = 0; c < m_width; ++c)
            block.push_back(cells(c));
        ++m_rowCount;
    }
    // `count` new rows at the end, each a copy of `row` (width cells).
    void appendRows(std::size_t count, const std::vector<TGridCell> &row)
    {
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<TGridCell> &block = blockForNewRow();
            block.insert(block.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(m_width));
            ++m_rowCount;
        }
    }
    // Keeps the first `rows` rows.
    void truncate(std::size_t rows)
    {
        if (rows >= m_rowCount)
            return;
        const std::size_t blocks = (rows + m_mask) >> m_shift;
        m_blocks.resize(blocks);
        if (blocks > 0)
            m_blocks.back().resize(((rows - 1) & m_mask) * m_width + m_width);
        m_rowCount = rows;
    }
    // Room in the list of blocks for `rows` rows (the blocks are made as rows come).
    void reserveRows(std::size_t rows) { m_blocks.reserve((rows + m_mask) >> m_shift); }
    // Gives back the room rows taken away left.
    void releaseSpare()
    {
        if (!m_blocks.empty())
            m_blocks.back().shrink_to_fit();
        m_blocks.shrink_to_fit();
    }

private:
    static constexpr std::size_t kBlockBytes = std::size_t(128) << 10;

    // The block the next row goes into, with room for it: a grid's first
    // block grows as rows come (most grids are small), every later one is
    // made whole at once.
    std::vector<TGridCell> &blockForNewRow()
    {
        const std::size_t block = m_rowCount >> m_shift;
        const std::size_t full = rowsPerBlock() * m_width;
        if (block == m_blocks.size()) {
            m_blocks.emplace_back();
            if (block > 0)
                m_blocks.back().reserve(full);
        }
        std::vector<TGridCell> &cells = m_blocks[block];
        if (cells.size() + m_width > cells.capacity())
            cells.reserve(std::min(full, std::max(cells.size() + m_width, 2 * cells.capacity())));
        return cells;
    }

    std::vector<std::vector<TGridCell>> m_blocks;
    std::size_t m_width = 1;
    std::size_t m_rowCount = 0;
    unsigned m_shift = 0;
    std::size_t m_mask = 0;
};
