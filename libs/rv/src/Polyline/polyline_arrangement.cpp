// ArrangePieces: the pieces of a drawing, where their ends meet, the search
// grid of their segments, and the steps of the arrangement in their order
// (each told beside its code, arrangement.h names where).
#include "rv/polyline_arrangement.h"

#include "Polyline/arrangement.h"

namespace piece_arrangement {

Arrangement::Arrangement(const std::vector<CPolyline>& given, const std::vector<CPolyline>& outlines, double tol,
                         int widenings, int around)
    : tol_(tol > 0 ? tol : 1e-9),
      widenings_(widenings),
      around_(std::max(around, 0)),
      givenCount_(given.size() + outlines.size()),
      firstOutline_(given.size()),
      nodes_(kShortPiece * tol_)
{
    pieces_.reserve(givenCount_);
    for (std::size_t i = 0; i < givenCount_; ++i) {
        const bool outline = i >= given.size();
        Piece piece{i, {}, 0, 0, outline};
        DistinctPoints((outline ? outlines[i - given.size()] : given[i]).points_, outline, piece.points);
        // Each piece is known by its given index (ArrangePieces leaves out
        // those that make no edge).
        RV_ASSERT(piece.points.size() >= LeastPoints(outline));
        piece.first = nodes_.Add();
        piece.last = nodes_.Add();
        double length = 0;
        for (std::size_t k = 1; k < piece.points.size(); ++k)
            length += piece.points[k - 1].DistanceXY(piece.points[k]);
        if (!outline && length < kShortPiece * tol_) {
            nodes_.AddShort(piece.first, piece.last, length);
        }
        pieces_.push_back(std::move(piece));
    }
    arranged_.assign(pieces_.size(), 1);
}

PieceArrangement Arrangement::Run()
{
    // The marks are found along the other pieces, whose segments are
    // filed again once marks have moved.
    FileSegments();
    if (ExtendMarks()) FileSegments();
    JoinEnds();
    FindDrawnLoops();
    cuts_.assign(pieces_.size(), {});
    if (!segments_.empty()) {
        EndsOnPieces();
        CrossingsAndTouches();
    }
    MakeEdges();
    DropRepeatedEdges();
    WidenEnds();
    JoinEndsToEdges();
    DropRepeatedEdges();
    DropEdgesAlongPaths();
    NumberNodes();
    PieceArrangement result = Faces();
    if (result.openFills == 0 && twoWays_ > 0) result.firstOpenFill = firstTwoWays_;
    result.openFills += twoWays_;
    result.gridSegments = segments_.size();
    result.gridEntries = table_.Entries();
    result.gridCells = table_.Cells();
    AddDrawnLoops(result);
    FindNearGaps(result);
    TellWideJoins(result);
    return result;
}

const Point& Arrangement::End(Index piece, bool last) const
{
    const Piece& p = pieces_[piece];
    return last ? p.points.back() : p.points.front();
}

bool Arrangement::SamePlace(Index a, Index b) const
{
    const Point& p = End(a / 2, a % 2);
    const Point& q = End(b / 2, b % 2);
    return p.x == q.x && p.y == q.y;
}

std::vector<Index> Arrangement::OpenEndsByPlace() const
{
    struct At {
        double x, y;
        Index end;
        auto operator<=>(const At&) const = default;
    };
    std::vector<At> at;
    for (Index k = 0; k < 2 * pieces_.size(); ++k)
        if (!pieces_[k / 2].outline) at.push_back({End(k / 2, k % 2).x, End(k / 2, k % 2).y, k});
    std::sort(at.begin(), at.end());
    std::vector<Index> ends(at.size());
    for (std::size_t i = 0; i < at.size(); ++i) ends[i] = at[i].end;
    return ends;
}

void Arrangement::JoinEnds()
{
    // An outline's ends are its own: they meet each other only.
    for (const Piece& piece : pieces_)
        if (piece.outline) nodes_.Join(piece.first, piece.last);
    const std::vector<Index> ends = OpenEndsByPlace();
    JoinCoincidentEnds(ends);
    nodes_.MapChains();
    JoinNearEnds(ends);
}

void Arrangement::JoinCoincidentEnds(const std::vector<Index>& ends)
{
    std::vector<std::pair<Index, Index>> same;
    for (std::size_t i = 0; i < ends.size();) {
        std::size_t j = i + 1;
        while (j < ends.size() && SamePlace(ends[j], ends[i])) ++j;
        for (std::size_t a = i; a < j; ++a)
            for (std::size_t b = a + 1; b < j; ++b) same.emplace_back(ends[a], ends[b]);
        i = j;
    }
    std::sort(same.begin(), same.end());
    for (const auto& [a, b] : same) nodes_.Join(EndNode(a / 2, a % 2), EndNode(b / 2, b % 2));
}

void Arrangement::JoinNearEnds(const std::vector<Index>& ends)
{
    // One end of each set at each point stands for them all (the first:
    // where the old pairs would meet first).
    CellTable table;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const Index k = ends[i];
        if (i > 0 && SamePlace(ends[i - 1], k) &&
            nodes_.Find(EndNode(ends[i - 1] / 2, ends[i - 1] % 2)) == nodes_.Find(EndNode(k / 2, k % 2)))
            continue;
        table.Add(CellAt(End(k / 2, k % 2), tol_), k);
    }
    table.Sort();
    const double tol2 = tol_ * tol_;
    struct Pair {
        double d2;
        Index a, b;
    };
    std::vector<Pair> pairs;
    table.ForEachCell([&](std::span<const CellTable::Entry> cell) {
        for (const auto& own : cell) {
            const Index k = own.id;
            const Point& p = End(k / 2, k % 2);
            const Index node = EndNode(k / 2, k % 2);
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (const auto& e : table.At({own.cell.x + dx, own.cell.y + dy})) {
                        if (e.id <= k) continue;
                        const double d2 = p.DistanceXYSquared(End(e.id / 2, e.id % 2));
                        if (d2 >= tol2) continue;
                        const Index other = EndNode(e.id / 2, e.id % 2);
                        if (nodes_.Find(node) == nodes_.Find(other) || nodes_.ChainLinked(node, other)) continue;
                        pairs.push_back({d2, k, e.id});
                    }
        }
    });
    std::sort(pairs.begin(), pairs.end(), [](const Pair& p, const Pair& q) {
        return p.d2 != q.d2 ? p.d2 < q.d2 : std::pair(p.a, p.b) < std::pair(q.a, q.b);
    });
    for (const Pair& p : pairs) nodes_.Join(EndNode(p.a / 2, p.a % 2), EndNode(p.b / 2, p.b % 2));
}

void Arrangement::FileSegments()
{
    segments_.clear();
    for (Index i = 0; i < pieces_.size(); ++i)
        for (Index k = 0; k + 1 < pieces_[i].points.size(); ++k) segments_.push_back({i, k});
    if (segments_.empty()) return;
    const std::size_t n = segments_.size();
    std::vector<SegmentGrid::Segment> lines;
    lines.reserve(n);
    // The segments' boxes: lowest x, highest x, lowest y and highest y, n
    // of each.
    std::vector<double> box(4 * n);
    double extent = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = pieces_[segments_[i].piece].points[segments_[i].index];
        const Point& b = pieces_[segments_[i].piece].points[segments_[i].index + 1];
        lines.push_back({a.x, a.y, b.x, b.y});
        extent += std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        box[i] = std::min(a.x, b.x);
        box[n + i] = std::max(a.x, b.x);
        box[2 * n + i] = std::min(a.y, b.y);
        box[3 * n + i] = std::max(a.y, b.y);
    }
    const double count = static_cast<double>(n);
    // The value at share q of the way through the sorted k-th n values.
    const auto quantile = [&](std::size_t k, double q) {
        const auto from = box.begin() + static_cast<std::ptrdiff_t>(k * n);
        const auto at = from + static_cast<std::ptrdiff_t>(q * static_cast<double>(n - 1));
        std::nth_element(from, at, from + static_cast<std::ptrdiff_t>(n));
        return *at;
    };
    const double w = std::max(quantile(1, 0.95) - quantile(0, 0.05), 0.0);
    const double h = std::max(quantile(3, 0.95) - quantile(2, 0.05), 0.0);
    const double spread = w > 0 && h > 0 ? std::sqrt(w * h / count) * 2 : (w + h) / count * 4;
    cellSize_ = std::max(spread > 0 ? std::min(extent / count, spread) : extent / count, 4 * tol_);
    table_.Build(std::move(lines), cellSize_, tol_);
}

}  // namespace piece_arrangement

PieceArrangement ArrangePieces(const std::vector<CPolyline>& pieces, double tol, int widenings,
                               const std::vector<CPolyline>& outlines, int around)
{
    // The steps know a piece by its place in the lists they arrange: those
    // of fewer than two distinct points (a LINE of no length) are left out
    // of them, and appear nowhere in the result.
    std::vector<std::size_t> given;  // by arranged piece, then outline: its index in the caller's lists
    std::vector<Point> distinct;
    std::size_t usedPieces = 0;
    for (std::size_t i = 0; i < pieces.size() + outlines.size(); ++i) {
        const bool outline = i >= pieces.size();
        piece_arrangement::DistinctPoints((outline ? outlines[i - pieces.size()] : pieces[i]).points_, outline,
                                          distinct);
        if (distinct.size() < piece_arrangement::LeastPoints(outline)) continue;
        given.push_back(i);
        usedPieces += !outline;
    }
    if (given.size() == pieces.size() + outlines.size())
        return piece_arrangement::Arrangement(pieces, outlines, tol, widenings, around).Run();
    std::vector<CPolyline> used[2];  // the pieces and the outlines that make edges
    for (const std::size_t i : given)
        used[i >= pieces.size()].push_back(i >= pieces.size() ? outlines[i - pieces.size()] : pieces[i]);
    PieceArrangement result = piece_arrangement::Arrangement(used[0], used[1], tol, widenings, around).Run();
    std::vector<char> inLoop(pieces.size() + outlines.size(), 0);
    for (std::size_t k = 0; k < given.size(); ++k) inLoop[given[k]] = result.inLoop[k];
    result.inLoop = std::move(inLoop);
    for (std::size_t& piece : result.leftPiece) piece = given[piece];
    for (std::size_t& piece : result.markPiece) piece = given[piece];
    std::vector<char> inFaces(outlines.size(), 0);
    for (std::size_t k = usedPieces; k < given.size(); ++k)
        inFaces[given[k] - pieces.size()] = result.outlineInFaces[k - usedPieces];
    result.outlineInFaces = std::move(inFaces);
    return result;
}
