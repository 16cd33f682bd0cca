#pragma once
// The search grid of a drawing's segments, for the arrangement of its
// pieces: which segments lie near a point, along a path, or near each other.
//
// A segment is filed under every cell that lies within the margin of it, at
// the finest level of cells on which it spans no more than kMaxSpan cells:
// the finest cells follow the typical segment, and each coarser level's
// cells are eight times as wide as the one below. So a segment makes at most
// kMostEntries entries whatever its length, and the grid's entries are
// bounded by that many times the segments: one LINE across a kilometre (or
// a light year) of empty drawing costs what a short one does.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "rv/grid_cell.h"
#include "rv/point.h"

namespace piece_arrangement {

using Index = std::uint32_t;

struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;
    auto operator<=>(const Cell&) const = default;
};

inline Cell CellAt(const Point& p, double size)
{
    return {GridCellOf(p.x, size), GridCellOf(p.y, size)};
}

// Ids filed by grid cell: filled, then sorted once, then searched.
class CellTable {
public:
    struct Entry {
        Cell cell;
        Index id;
    };
    void Add(Cell cell, Index id) { entries_.push_back({cell, id}); }
    void Clear() { entries_.clear(); }
    void Reserve(std::size_t entries) { entries_.reserve(entries); }
    // Sorted by cell, and by id within a cell.
    void Sort();
    std::span<const Entry> At(Cell cell) const
    {
        const auto first = LowerBound(cell);
        auto last = first;
        while (last != entries_.end() && last->cell == cell) ++last;
        return {first, last};
    }
    // The first entry whose cell is not below `cell`.
    std::vector<Entry>::const_iterator LowerBound(Cell cell) const
    {
        return std::lower_bound(entries_.begin(), entries_.end(), cell,
                                [](const Entry& e, const Cell& c) { return e.cell < c; });
    }
    std::vector<Entry>::const_iterator End() const { return entries_.end(); }
    // Calls f with the entries of each cell in turn.
    template <class F>
    void ForEachCell(F f) const
    {
        for (std::size_t i = 0; i < entries_.size();) {
            std::size_t j = i;
            while (j < entries_.size() && entries_[j].cell == entries_[i].cell) ++j;
            f(std::span<const Entry>(entries_.data() + i, j - i));
            i = j;
        }
    }
    std::size_t Size() const { return entries_.size(); }
    std::span<const Entry> Entries() const { return entries_; }
    std::size_t Cells() const;

private:
    std::vector<Entry> entries_;
};

class SegmentGrid {
public:
    // The most cells a segment spans, on the longer side of its box with
    // the margin, at its level.
    static constexpr double kMaxSpan = 32;
    // Each level's cells are 2^kLevelShift times as wide as the finer one's.
    static constexpr int kLevelShift = 3;
    // The most entries one segment makes: kMaxSpan + 2 columns, and in them
    // no more rows than the segment spans plus two a column (the cells are
    // at least four margins wide).
    static constexpr std::size_t kMostEntries = 4 * (static_cast<std::size_t>(kMaxSpan) + 2);

    // A cell of one level.
    struct Place {
        std::size_t level;
        Cell cell;
    };

    // A segment from (ax, ay) to (bx, by).
    struct Segment {
        double ax, ay, bx, by;
    };

    // Files the segments (their ids: their places in the list) under the
    // cells within margin of them; cellSize (at least 4 margin) is the
    // finest level's.
    void Build(std::vector<Segment> segments, double cellSize, double margin);

    // The segments filed under the finest cell `cell` and under the cells
    // of the coarser levels that hold it, each once, by id: every segment
    // within the margin of that cell among them.
    std::span<const CellTable::Entry> At(Cell cell) const;

    // Calls f(id) for the segments filed under the cells that the segment
    // from a to b passes through, at every level: every segment within the
    // margin of it, some more than once. The work grows with the cells of
    // each level that hold segments, not with the length of a-b.
    template <class F>
    void Along(const Point& a, const Point& b, F f) const;

    // Calls f(i, j, place) for every pair of segments for which take(id)
    // holds, whose boxes come within the margin of each other and that are
    // filed under one cell, at least once: in each cell of the coarser
    // segment's level that both are filed under (or would be: the finer one
    // is filed at its own level). The segments not taken cost a look each.
    template <class Take, class F>
    void ForEachPair(Take take, F f) const;

    // Whether p lies in the cell.
    bool Holds(const Place& place, const Point& p) const
    {
        return CellAt(p, levels_[place.level].size) == place.cell;
    }

    std::size_t Entries() const;
    std::size_t Cells() const;

private:
    struct Level {
        int shift = 0;      // its cells are 2^shift finest cells wide
        double size = 1;    // its cells' width
        CellTable table;
        std::size_t count = 0;  // its segments
    };

    // Calls f(cell) for each cell of width size within m of the segment.
    template <class F>
    static void ForEachCellNear(const Segment& s, double size, double m, F f);

    // The segments taken (by id) of the levels finer than `coarse` filed
    // within the cells of that level that hold segments taken, each under
    // those cells, once a cell, sorted by cell and id. They are found from
    // the coarse cells when those cover fewer finer columns than the finer
    // levels have entries, else from the entries.
    void FinerByCell(std::size_t coarse, const std::vector<char>& taken,
                     std::vector<CellTable::Entry>& finer) const;

    // The cell index v of a level, on a level 2^d times coarser: floor
    // division.
    static std::int64_t Coarser(std::int64_t v, int d) { return d >= 63 ? (v < 0 ? -1 : 0) : v >> d; }

    // The pairs of one cell's segments taken whose boxes come within the
    // margin of each other: swept along the axis on which the cell's
    // segments are narrower.
    template <class F>
    void PairsIn(std::span<const CellTable::Entry> cell, const Place& place, const std::vector<char>& taken,
                 F& f) const;

    double margin_ = 0;
    std::vector<Segment> segments_;
    std::vector<Level> levels_;  // those that hold segments, finest first
    mutable std::vector<CellTable::Entry> gathered_, merged_;  // At's answer over several levels
    mutable std::vector<std::pair<double, Index>> sweep_;
};

template <class F>
void SegmentGrid::ForEachCellNear(const Segment& s, double size, double m, F f)
{
    const std::int64_t ix0 = GridCellOf(std::min(s.ax, s.bx) - m, size);
    const std::int64_t ix1 = GridCellOf(std::max(s.ax, s.bx) + m, size);
    if (ix0 == ix1) {
        // One column: the whole segment.
        const std::int64_t iy1 = GridCellOf(std::max(s.ay, s.by) + m, size);
        for (std::int64_t iy = GridCellOf(std::min(s.ay, s.by) - m, size); iy <= iy1; ++iy) f(Cell{ix0, iy});
        return;
    }
    for (std::int64_t ix = ix0; ix <= ix1; ++ix) {
        // The part of the segment within m of this column.
        double y0 = std::min(s.ay, s.by), y1 = std::max(s.ay, s.by);
        if (s.ax != s.bx) {
            const double cx0 = static_cast<double>(ix) * size - m;
            const double cx1 = static_cast<double>(ix + 1) * size + m;
            const double t0 = std::clamp((cx0 - s.ax) / (s.bx - s.ax), 0.0, 1.0);
            const double t1 = std::clamp((cx1 - s.ax) / (s.bx - s.ax), 0.0, 1.0);
            const double ya = s.ay + (s.by - s.ay) * t0, yb = s.ay + (s.by - s.ay) * t1;
            y0 = std::min(ya, yb);
            y1 = std::max(ya, yb);
        }
        const std::int64_t iy0 = GridCellOf(y0 - m, size), iy1 = GridCellOf(y1 + m, size);
        for (std::int64_t iy = iy0; iy <= iy1; ++iy) f(Cell{ix, iy});
    }
}

template <class F>
void SegmentGrid::Along(const Point& a, const Point& b, F f) const
{
    for (const Level& level : levels_) {
        const double size = level.size;
        const std::int64_t ix1 = GridCellOf(std::max(a.x, b.x), size);
        // From one column that holds segments to the next.
        auto column = level.table.LowerBound(
            {GridCellOf(std::min(a.x, b.x), size), std::numeric_limits<std::int64_t>::min()});
        while (column != level.table.End() && column->cell.x <= ix1) {
            const std::int64_t ix = column->cell.x;
            double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
            if (a.x != b.x) {
                const double t0 = std::clamp((static_cast<double>(ix) * size - a.x) / (b.x - a.x), 0.0, 1.0);
                const double t1 = std::clamp((static_cast<double>(ix + 1) * size - a.x) / (b.x - a.x), 0.0, 1.0);
                const double ya = a.y + (b.y - a.y) * t0, yb = a.y + (b.y - a.y) * t1;
                y0 = std::min(ya, yb);
                y1 = std::max(ya, yb);
            }
            const std::int64_t iy1 = GridCellOf(y1, size);
            for (auto e = level.table.LowerBound({ix, GridCellOf(y0, size)});
                 e != level.table.End() && e->cell.x == ix && e->cell.y <= iy1; ++e)
                f(e->id);
            if (ix == std::numeric_limits<std::int64_t>::max()) break;
            column = level.table.LowerBound({ix + 1, std::numeric_limits<std::int64_t>::min()});
        }
    }
}

template <class F>
void SegmentGrid::PairsIn(std::span<const CellTable::Entry> cell, const Place& place, const std::vector<char>& taken,
                          F& f) const
{
    std::size_t count = 0;
    for (const auto& e : cell) count += taken[e.id];
    if (count < 2) return;
    double alongX = 0, alongY = 0;
    for (const auto& e : cell) {
        const Segment& s = segments_[e.id];
        alongX += std::fabs(s.bx - s.ax);
        alongY += std::fabs(s.by - s.ay);
    }
    const bool byX = alongX < alongY;
    const auto low = [&](const Segment& s) { return byX ? std::min(s.ax, s.bx) : std::min(s.ay, s.by); };
    const auto high = [&](const Segment& s) { return byX ? std::max(s.ax, s.bx) : std::max(s.ay, s.by); };
    sweep_.clear();
    for (const auto& e : cell)
        if (taken[e.id]) sweep_.emplace_back(low(segments_[e.id]), e.id);
    std::sort(sweep_.begin(), sweep_.end());
    for (std::size_t x = 0; x < sweep_.size(); ++x) {
        const double reach = high(segments_[sweep_[x].second]) + margin_;
        for (std::size_t y = x + 1; y < sweep_.size() && sweep_[y].first <= reach; ++y)
            f(sweep_[x].second, sweep_[y].second, place);
    }
}

template <class Take, class F>
void SegmentGrid::ForEachPair(Take take, F f) const
{
    std::vector<char> taken(segments_.size());
    std::size_t count = 0;
    for (Index i = 0; i < segments_.size(); ++i) count += taken[i] = take(i) ? 1 : 0;
    if (count < 2) return;
    for (std::size_t l = 0; l < levels_.size(); ++l)
        levels_[l].table.ForEachCell(
            [&](std::span<const CellTable::Entry> cell) { PairsIn(cell, Place{l, cell.front().cell}, taken, f); });
    // The coarser segments of each cell with the finer ones filed within it.
    std::vector<CellTable::Entry> finer;
    for (std::size_t coarse = 1; coarse < levels_.size(); ++coarse) {
        FinerByCell(coarse, taken, finer);
        auto at = finer.begin();
        levels_[coarse].table.ForEachCell([&](std::span<const CellTable::Entry> cell) {
            const Cell c = cell.front().cell;
            at = std::lower_bound(at, finer.end(), c,
                                  [](const CellTable::Entry& e, const Cell& key) { return e.cell < key; });
            const Place place{coarse, c};
            for (auto i = at; i != finer.end() && i->cell == c; ++i)
                for (const auto& e : cell)
                    if (taken[e.id]) f(i->id, e.id, place);
        });
    }
}

}  // namespace piece_arrangement
