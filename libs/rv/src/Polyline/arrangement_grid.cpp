/*
 * Files line segments under the square cells they come near, so that a lookup reads one cell
 * instead of every segment. Short segments go into a table of fine cells and longer ones into
 * tables whose cells are larger by a power of two, which bounds the cells each is filed under.
 * Build picks the levels, fills their tables and sorts them; the lookups, merges and cell counts
 * all lean on that sorted order. At answers for one finest cell across the levels, while
 * FinerByCell regroups finer entries under the cells of a coarser level.
 */
#include "Polyline/arrangement_grid.h"

#include <iterator>

namespace piece_arrangement {

void CellTable::Sort()
{
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.cell.x != b.cell.x ? a.cell.x < b.cell.x : a.cell.y != b.cell.y ? a.cell.y < b.cell.y : a.id < b.id;
    });
}

// Counts the places where the cell changes, so it needs Sort first: entries in cells A, A, B give
// 2, but unsorted A, B, A would give 3.
std::size_t CellTable::Cells() const
{
    std::size_t cells = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) cells += i == 0 || entries_[i].cell != entries_[i - 1].cell;
    return cells;
}

void SegmentGrid::Build(std::vector<Segment> segments, double cellSize, double margin)
{
    margin_ = margin;
    segments_ = std::move(segments);
    // The level of each segment: the finest on which its box with the
    // margin spans no more than kMaxSpan cells.
    std::vector<int> shift(segments_.size(), 0);
    int most = 0;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Segment& s = segments_[i];
        // The longer side of the box, with the margin at both ends: sides 3 and 1 with margin 0.5
        // give 4.
        const double span = std::max(std::fabs(s.bx - s.ax), std::fabs(s.by - s.ay)) + 2 * margin;
        double size = cellSize;
        // The bound on the shift ends the loop even where doubling cannot help, as with a cell
        // size of 0.
        while (span > kMaxSpan * size && shift[i] < 1000) {
            size = std::ldexp(size, kLevelShift);
            shift[i] += kLevelShift;
        }
        most = std::max(most, shift[i]);
    }
    // By shift: -1 where no segment has it, 0 as a mark that one does, then the index in levels_.
    // Going up by shift puts the finest level first, which FinerByCell relies on.
    std::vector<int> levelOf(static_cast<std::size_t>(most) + 1, -1);
    for (const int k : shift) levelOf[static_cast<std::size_t>(k)] = 0;
    levels_.clear();
    for (int k = 0; k <= most; ++k) {
        if (levelOf[static_cast<std::size_t>(k)] < 0) continue;
        levelOf[static_cast<std::size_t>(k)] = static_cast<int>(levels_.size());
        Level level;
        level.shift = k;
        level.size = std::ldexp(cellSize, k);
        levels_.push_back(std::move(level));
    }
    for (Index i = 0; i < segments_.size(); ++i) ++levels_[static_cast<std::size_t>(levelOf[static_cast<std::size_t>(shift[i])])].count;
    // Most segments lie in a cell or two.
    for (Level& level : levels_) level.table.Reserve(3 * level.count);
    for (Index i = 0; i < segments_.size(); ++i) {
        Level& level = levels_[static_cast<std::size_t>(levelOf[static_cast<std::size_t>(shift[i])])];
        ForEachCellNear(segments_[i], level.size, margin, [&](Cell c) { level.table.Add(c, i); });
    }
    for (Level& level : levels_) level.table.Sort();
}

// The span may view gathered_, which the next call overwrites, so a caller must finish with it
// before asking for another cell.
std::span<const CellTable::Entry> SegmentGrid::At(Cell cell) const
{
    if (levels_.empty()) return {};
    if (levels_.size() == 1 && levels_[0].shift == 0) return levels_[0].table.At(cell);
    // Each level's entries are by id already, and a segment is of one level
    // only: the levels' entries merged.
    std::span<const CellTable::Entry> found;
    gathered_.clear();
    for (const Level& level : levels_) {
        // The cell of this level that holds the finest cell: the shift is a
        // floor division by a power of two.
        const std::span<const CellTable::Entry> at =
            level.table.At({Coarser(cell.x, level.shift), Coarser(cell.y, level.shift)});
        if (at.empty()) continue;
        if (found.empty()) {
            found = at;
            continue;
        }
        // found may already view gathered_, so the merge writes to the other buffer and then swaps
        // the two.
        merged_.clear();
        std::merge(found.begin(), found.end(), at.begin(), at.end(), std::back_inserter(merged_),
                   [](const CellTable::Entry& a, const CellTable::Entry& b) { return a.id < b.id; });
        gathered_.swap(merged_);
        found = gathered_;
    }
    return found;
}

// Entries come out sorted by coarse cell, then id. Cells where the coarse level holds nothing
// taken may appear or not, depending on which of the two ways below was used.
void SegmentGrid::FinerByCell(std::size_t coarse, const std::vector<char>& taken,
                              std::vector<CellTable::Entry>& finer) const
{
    finer.clear();
    const CellTable& table = levels_[coarse].table;
    for (std::size_t fine = 0; fine < coarse; ++fine) {
        const CellTable& below = levels_[fine].table;
        const int d = levels_[coarse].shift - levels_[fine].shift;
        // The cost of seeking column by column: 10 coarse cells at d = 4 make 160 columns, so a
        // finer table of 100 entries is read whole and one of 1000 is searched.
        const double columns = static_cast<double>(table.Cells()) * std::ldexp(1.0, d);
        if (columns >= static_cast<double>(below.Size())) {
            for (const auto& e : below.Entries())
                if (taken[e.id]) finer.push_back({{Coarser(e.cell.x, d), Coarser(e.cell.y, d)}, e.id});
            continue;
        }
        // The finer columns of each coarse cell that holds segments taken,
        // from one that holds entries to the next.
        table.ForEachCell([&](std::span<const CellTable::Entry> cell) {
            if (std::none_of(cell.begin(), cell.end(), [&](const CellTable::Entry& e) { return taken[e.id]; }))
                return;
            const Cell c = cell.front().cell;
            // Within the cells GridCellOf gives.
            const auto finest = [&](std::int64_t v) {
                // Clamped before the cast, since a double beyond the range of int64 has no defined
                // conversion.
                return static_cast<std::int64_t>(std::clamp(std::ldexp(static_cast<double>(v), d), -4e18, 4e18));
            };
            // With d = 2, coarse column 3 covers the finer columns 12 to 15, and -1 covers -4 to
            // -1.
            const std::int64_t x0 = finest(c.x), x1 = finest(c.x + 1) - 1;
            const std::int64_t y0 = finest(c.y), y1 = finest(c.y + 1) - 1;
            auto column = below.LowerBound({x0, y0});
            while (column != below.End() && column->cell.x <= x1) {
                const std::int64_t x = column->cell.x;
                for (auto e = column; e != below.End() && e->cell.x == x && e->cell.y <= y1; ++e)
                    if (e->cell.y >= y0 && taken[e->id]) finer.push_back({c, e->id});
                if (x == x1) break;
                column = below.LowerBound({x + 1, y0});
            }
        });
    }
    // A segment in several finer cells of one coarse cell was added once for each; sorting brings
    // these together for unique to drop.
    std::sort(finer.begin(), finer.end(), [](const CellTable::Entry& a, const CellTable::Entry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.id < b.id;
    });
    finer.erase(std::unique(finer.begin(), finer.end(),
                            [](const CellTable::Entry& a, const CellTable::Entry& b) {
                                return a.cell == b.cell && a.id == b.id;
                            }),
                finer.end());
}

std::size_t SegmentGrid::Entries() const
{
    std::size_t entries = 0;
    for (const Level& level : levels_) entries += level.table.Size();
    return entries;
}

std::size_t SegmentGrid::Cells() const
{
    std::size_t cells = 0;
    for (const Level& level : levels_) cells += level.table.Cells();
    return cells;
}

}  // namespace piece_arrangement
