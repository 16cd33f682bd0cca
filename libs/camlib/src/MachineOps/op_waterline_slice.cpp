// The waterline level task: one level's crossings with the net become the
// level's profiles. Runs on a pool worker beside the other levels' tasks; it
// writes only its level and its own lists and reads the net, the drop
// target and the operation's parameters, which nothing changes meanwhile.
#include "camlib/op_waterline.h"

#include "camlib/bend_point_filter.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/clearance_target.h"
#include "camlib/drop_cutter.h"
#include "rv/assert.h"
#include "rv/progress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

namespace {

// A contour steep at more than this share of its points is kept whole.
constexpr double kWholeShare = 0.75;

// The joining distance of the level's chains: the cutter's cutting width at
// the tolerance's depth, and a little more.
double ClosingDistance(const drop_cutter& cutter, double t)
{
    return cutter.WidthAtDepth(t) / std::sqrt(2.0) * std::sqrt(2.0) + 1e-8;
}

// The segment of the net line that a crossing was interpolated on: the
// points before and after it along the line. False when none holds it.
bool FindNetSegment(const rv::cl_net& net, const CLPoint& crossing, CLPoint& first, CLPoint& second)
{
    const bool xLine = crossing.GetTag() == 1 || crossing.GetTag() == 2;
    const auto& lines = xLine ? net.XLines() : net.YLines();
    const double across = xLine ? crossing.y : crossing.x;
    const double origin = xLine ? net.Origin().y : net.Origin().x;
    const long index = std::lround((across - origin) / net.Spacing());
    if (index < 0 || index >= static_cast<long>(lines.size())) return false;
    const std::vector<CLPoint>& line = lines[static_cast<std::size_t>(index)];
    const auto along = [xLine](const CLPoint& p) { return xLine ? p.x : p.y; };
    const float at = along(crossing);
    auto next = std::lower_bound(line.begin(), line.end(), at,
                                 [&](const CLPoint& p, float value) { return along(p) < value; });
    if (next == line.begin() || next == line.end()) return false;
    first = *std::prev(next);
    second = *next;
    return true;
}

// The cutter's height at the point's XY where it is at or above `from`,
// otherwise a height below `from` (never below the floor): the drop starts
// just under it, which lets it pass over every part of the surface lower
// down.
double DropHeightAbove(const ClearanceTarget& target, const Point& p, double from)
{
    float start = static_cast<float>(from);
    if (!(static_cast<double>(start) < from)) start = std::nextafter(start, -std::numeric_limits<float>::infinity());
    CLPoint q(Point(p.x, p.y, std::max(static_cast<double>(start), target.floor)));
    target.dropTarget->Drop(q, target.cutter, false);
    return q.z;
}

// The cutter's height at the point's XY, from the floor.
double DropHeight(const ClearanceTarget& target, const Point& p)
{
    return DropHeightAbove(target, p, target.floor);
}

// Moves a crossing that lies off the level's contour by more than about
// `resolution` onto it. The net interpolates a crossing linearly between two
// of its points; where the surface between them is not straight (a steep
// flank that the net's midpoint test took for a straight gap), the crossing
// can lie well inside the part. The cutter is dropped at a crossing of a
// gap longer than the resolution; one whose height, measured square to the
// gap's slope, misses the level by more than half the resolution is found
// again by halving the gap between a point below the level and one at or
// above it down to the resolution. Returns the slope of the gap (rise over
// run along the line; 0 when unknown), at most the surface's own slope.
double SettleCrossing(CLPoint& c, const rv::cl_net& net, const ClearanceTarget& target, double z, double resolution)
{
    CLPoint p, q;
    if (!FindNetSegment(net, c, p, q)) return 0.0;
    const double gap = Point(p).DistanceXY(Point(q));
    if (!(gap > resolution)) return 0.0;
    const double h = DropHeight(target, Point(c));
    const double slope = std::fabs(static_cast<double>(q.z) - p.z) / gap;
    if (std::fabs(h - z) <= 0.5 * resolution * std::sqrt(1.0 + slope * slope)) return slope;
    Point below(p.z < z ? p : q), above(p.z < z ? q : p);
    double belowZ = below.z, aboveZ = above.z;
    if (h >= z) {
        above = Point(c);
        aboveZ = h;
    } else {
        below = Point(c);
        belowZ = h;
    }
    while (below.DistanceXY(above) > resolution) {
        const Point middle = (below + above) * 0.5;
        const double m = DropHeight(target, middle);
        if (m >= z) {
            above = middle;
            aboveZ = m;
        } else {
            below = middle;
            belowZ = m;
        }
    }
    const double u = aboveZ > belowZ ? (z - belowZ) / (aboveZ - belowZ) : 0.0;
    const Point settled = below + (above - below) * u;
    c.x = static_cast<float>(settled.x);
    c.y = static_cast<float>(settled.y);
    return slope;
}

bool AboveLevel(const ClearanceTarget& target, const Point& p, double z)
{
    return DropHeightAbove(target, p, z) >= z;
}

// A crossing of the level with a net line and the two cells of the net
// whose common edge holds it: cell (c, r) lies between x lines r and r + 1
// and y lines c and c + 1. A cell off the net is -1.
struct NetCrossing {
    std::int64_t cells[2] = {-1, -1};
    // Where it lies on the boundary of each cell, counter-clockwise from the
    // cell's lower left corner: 0..1 along the lower edge, 1..2 up the
    // right, 2..3 back along the upper, 3..4 down the left.
    double around[2] = {0.0, 0.0};
    // Whether the boundary of each cell, followed counter-clockwise, is at
    // or above the level just after the crossing.
    bool aboveAfter[2] = {false, false};
};

std::int64_t CellKey(long column, long row)
{
    return (static_cast<std::int64_t>(row) << 32) | static_cast<std::uint32_t>(column);
}

long ColumnOfCell(std::int64_t key)
{
    return static_cast<long>(static_cast<std::uint32_t>(key & 0xffffffff));
}

long RowOfCell(std::int64_t key)
{
    return static_cast<long>(key >> 32);
}

// The lower left corner of a cell in XY.
Point CornerOfCell(const rv::cl_net& net, std::int64_t key)
{
    const double s = net.Spacing();
    return Point(net.Origin().x + static_cast<double>(ColumnOfCell(key)) * s,
                 net.Origin().y + static_cast<double>(RowOfCell(key)) * s, 0.0);
}

// The crossing of a line of the net with the level at `along` (x on an x
// line, y on a y line) within the span-th cell edge of line `line`, with
// its two cells; `rising` when the line climbs through the level in its own
// direction (+x or +y).
NetCrossing PlaceCrossing(const rv::cl_net& net, bool xLine, long line, long span, double along, bool rising)
{
    const double s = net.Spacing();
    const long rows = static_cast<long>(net.XLines().size()) - 1;
    const long columns = static_cast<long>(net.YLines().size()) - 1;
    const auto inside = [&](long column, long row) {
        return column >= 0 && column < columns && row >= 0 && row < rows ? CellKey(column, row) : std::int64_t{-1};
    };
    const double f = std::clamp((along - (xLine ? net.Origin().x : net.Origin().y)) / s - span, 0.0, 1.0);
    NetCrossing c;
    if (xLine) {
        // Upper edge of the cell below (followed towards -x), lower edge of
        // the cell above (towards +x).
        c.cells[0] = inside(span, line - 1);
        c.around[0] = 3.0 - f;
        c.aboveAfter[0] = !rising;
        c.cells[1] = inside(span, line);
        c.around[1] = f;
        c.aboveAfter[1] = rising;
    } else {
        // Right edge of the cell to the left (towards +y), left edge of the
        // cell to the right (towards -y).
        c.cells[0] = inside(line - 1, span);
        c.around[0] = 1.0 + f;
        c.aboveAfter[0] = rising;
        c.cells[1] = inside(line, span);
        c.around[1] = 4.0 - f;
        c.aboveAfter[1] = !rising;
    }
    return c;
}

// The cells of every crossing of the net's lines with the level z, in the
// order in which rv::cl_net::FindLevelCrossings lists them (the same rule:
// a point is below the level when z is above its height). A crossing
// belongs to the span of the line between two of its points, and that span
// to one cell edge: the column (or row) comes from the span's middle, which
// never lies on a net node.
std::vector<NetCrossing> NetCrossings(const rv::cl_net& net, double z)
{
    std::vector<NetCrossing> out;
    const double s = net.Spacing();
    const Point o = net.Origin();
    for (int pass = 0; pass < 2; ++pass) {
        const bool xLine = pass == 0;
        const auto& lines = xLine ? net.XLines() : net.YLines();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::vector<CLPoint>& line = lines[k];
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                const CLPoint& P = line[i];
                const CLPoint& Q = line[i + 1];
                const bool pBelow = z > P.z, qBelow = z > Q.z;
                if (pBelow == qBelow) continue;
                const CLPoint& S = pBelow ? Q : P;
                const CLPoint& L = pBelow ? P : Q;
                const double u = (z - S.z) / (static_cast<double>(L.z) - S.z);
                const double along = xLine ? S.x + (static_cast<double>(L.x) - S.x) * u
                                           : S.y + (static_cast<double>(L.y) - S.y) * u;
                const double middle =
                    xLine ? 0.5 * (static_cast<double>(P.x) + Q.x) : 0.5 * (static_cast<double>(P.y) + Q.y);
                const long span = static_cast<long>(std::floor((middle - (xLine ? o.x : o.y)) / s));
                out.push_back(PlaceCrossing(net, xLine, static_cast<long>(k), span, along, pBelow));
            }
        }
    }
    return out;
}

// The level's contour as pieces between crossings: inside each cell of the
// net the contour joins the cell's crossings in pairs. Going round the
// cell's boundary the crossings alternate between entering and leaving the
// part; two crossings pair up. Four or more are told apart by the cutter's
// height at the cell's middle: where it stands above the level, the part
// runs through the middle and the contour cuts off the corners below it,
// otherwise the contour goes round the corners above it.
struct ContourLink {
    int other = -1;
    std::int64_t cell = -1;
};

// A crossing seen from one of its cells: the crossings of the level in the
// order of their cells, and round each cell.
struct CellEntry {
    std::int64_t cell;
    double around;
    int index;
    int side;
};

std::vector<CellEntry> EntriesByCell(const std::vector<NetCrossing>& crossings)
{
    std::vector<CellEntry> entries;
    entries.reserve(2 * crossings.size());
    for (std::size_t i = 0; i < crossings.size(); ++i)
        for (int side = 0; side < 2; ++side)
            if (crossings[i].cells[side] >= 0)
                entries.push_back({crossings[i].cells[side], crossings[i].around[side], static_cast<int>(i), side});
    std::sort(entries.begin(), entries.end(), [](const CellEntry& a, const CellEntry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.around < b.around;
    });
    return entries;
}

std::vector<std::array<ContourLink, 2>> LinkCrossings(const std::vector<NetCrossing>& crossings,
                                                      const std::vector<CellEntry>& entries, const rv::cl_net& net,
                                                      const ClearanceTarget& target, double z)
{
    using Entry = CellEntry;
    std::vector<std::array<ContourLink, 2>> links(crossings.size());
    const auto join = [&](const Entry& a, const Entry& b) {
        links[static_cast<std::size_t>(a.index)][static_cast<std::size_t>(a.side)] = {b.index, a.cell};
        links[static_cast<std::size_t>(b.index)][static_cast<std::size_t>(b.side)] = {a.index, a.cell};
    };
    for (std::size_t begin = 0; begin < entries.size();) {
        std::size_t end = begin;
        while (end < entries.size() && entries[end].cell == entries[begin].cell) ++end;
        const std::size_t n = end - begin;
        const auto after = [&](std::size_t k) {
            const Entry& e = entries[begin + k];
            return crossings[static_cast<std::size_t>(e.index)].aboveAfter[e.side];
        };
        if (n == 2) {
            join(entries[begin], entries[begin + 1]);
        } else if (n >= 4 && n % 2 == 0) {
            bool alternating = true;
            for (std::size_t k = 0; k < n; ++k) alternating = alternating && after(k) != after((k + 1) % n);
            if (!alternating) {
                for (std::size_t k = 0; k + 1 < n; k += 2) join(entries[begin + k], entries[begin + k + 1]);
            } else {
                const Point corner = CornerOfCell(net, entries[begin].cell);
                const double s = net.Spacing();
                const double x0 = corner.x, y0 = corner.y;
                // The point of the cell's boundary `a` round it.
                const auto onBoundary = [&](double a) {
                    a = std::fmod(a, 4.0);
                    const double f = a - std::floor(a);
                    switch (static_cast<int>(std::floor(a))) {
                        case 0: return Point(x0 + f * s, y0, 0.0);
                        case 1: return Point(x0 + s, y0 + f * s, 0.0);
                        case 2: return Point(x0 + s - f * s, y0 + s, 0.0);
                        default: return Point(x0, y0 + s - f * s, 0.0);
                    }
                };
                // Which side runs through: with four crossings, the side
                // whose two spans of the boundary join up inside the cell.
                // First the side that stays on its side all along the
                // straight way between its spans' middles, sampled at half
                // the shortest span (a sliver narrower than the cell,
                // crossing it aslant, is crossed by the other side's way);
                // then the side seen halfway between its spans' middles (a
                // slot cutting a corner passes there, not through the
                // cell's middle); when that tells nothing, the side at the
                // cell's middle.
                bool through = false;
                bool known = false;
                if (n == 4) {
                    const auto span = [&](std::size_t k) {
                        const double a = entries[begin + k].around;
                        const double b = k + 1 < n ? entries[begin + k + 1].around : entries[begin].around + 4.0;
                        return std::array<double, 2>{a, b};
                    };
                    const auto spanMiddle = [&](std::size_t k) {
                        const auto [a, b] = span(k);
                        return onBoundary(0.5 * (a + b));
                    };
                    double shortest = 4.0;
                    for (std::size_t k = 0; k < n; ++k) shortest = std::min(shortest, span(k)[1] - span(k)[0]);
                    const double step = std::max(0.5 * shortest * s, s / 16.0);
                    const auto staysOn = [&](std::size_t k) {
                        const Point from = spanMiddle(k), to = spanMiddle(k + 2);
                        const int samples = static_cast<int>(std::ceil(from.DistanceXY(to) / step));
                        for (int m = 1; m < samples; ++m) {
                            const Point p = from + (to - from) * (static_cast<double>(m) / samples);
                            if (AboveLevel(target, p, z) != after(k)) return false;
                        }
                        return true;
                    };
                    const bool stays[2] = {staysOn(0), staysOn(1)};
                    if (stays[0] != stays[1]) {
                        through = stays[0] ? after(0) : after(1);
                        known = true;
                    }
                    for (std::size_t k = 0; k < 2 && !known; ++k) {
                        const bool side = after(k);
                        if (AboveLevel(target, (spanMiddle(k) + spanMiddle(k + 2)) * 0.5, z) == side) {
                            through = side;
                            known = true;
                        }
                    }
                }
                if (!known) through = AboveLevel(target, Point(x0 + 0.5 * s, y0 + 0.5 * s, 0.0), z);
                for (std::size_t k = 0; k < n; ++k)
                    if (after(k) != through) join(entries[begin + k], entries[begin + (k + 1) % n]);
            }
        }
        // An odd count (a net node within rounding of the level) leaves the
        // cell unjoined: its chains end there, marked by the cell alone.
        if (n % 2 == 1)
            for (std::size_t k = 0; k < n; ++k) {
                const Entry& e = entries[begin + k];
                links[static_cast<std::size_t>(e.index)][static_cast<std::size_t>(e.side)].cell = e.cell;
            }
        begin = end;
    }
    return links;
}

// A cell of the net to sample for crossings its lines stepped over: at
// `step` apart, the crossings found getting the slope `normalZ`.
struct MissedLook {
    std::int64_t cell;
    double step;
    double normalZ;
};

// Crossings the net's lines stepped over. A narrow arm of the level's
// region (a slot the cutter just fits, a thin ridge) can pass between two
// points of a line unseen; the contour then seems to turn back inside a
// cell, two neighbouring crossings of one edge paired. The boundary of each
// such cell is sampled at half the arm's width (at least a quarter of the
// tolerance t), and the changes of side that no crossing of the cell
// accounts for, when they come in pairs on an edge, are found by halving
// and added with their cells; the cell beyond that edge is looked at in
// turn. So is every cell under a closed contour smaller than a cell
// (`queue`): a slot may show as a row of such small loops. The crossings
// known round each cell are those of `entries` and those added. Returns
// whether any was added.
bool AddMissedCrossings(std::vector<CLPoint>& points, std::vector<NetCrossing>& places,
                        const std::vector<CellEntry>& entries, const std::vector<std::array<ContourLink, 2>>& links,
                        std::vector<MissedLook> queue, const rv::cl_net& net, const ClearanceTarget& target,
                        double z, double t)
{
    const double s = net.Spacing();
    using Look = MissedLook;
    const auto sideIn = [&](std::size_t i, std::int64_t cell) {
        return places[i].cells[0] == cell ? 0 : places[i].cells[1] == cell ? 1 : -1;
    };
    for (std::size_t i = 0; i < links.size(); ++i) {
        for (std::size_t k = 0; k < 2; ++k) {
            const ContourLink& link = links[i][k];
            if (link.other <= static_cast<int>(i) || link.cell < 0) continue;
            const std::size_t j = static_cast<std::size_t>(link.other);
            const int kj = sideIn(j, link.cell);
            if (kj < 0 ||
                std::floor(places[i].around[k]) != std::floor(places[j].around[static_cast<std::size_t>(kj)]))
                continue;
            const double width = Point(points[i]).DistanceXY(Point(points[j]));
            queue.push_back({link.cell, std::clamp(0.5 * width, 0.25 * t, 0.125 * s),
                             std::min(points[i].GetNormalZ(), points[j].GetNormalZ())});
        }
    }
    if (queue.empty()) return false;

    // Where the crossings lie round a cell: those of the net from the
    // entries, those added here beside.
    std::unordered_map<std::int64_t, std::vector<double>> added;
    const auto known = [&](std::int64_t cell) {
        std::vector<double> out;
        const auto range = std::equal_range(entries.begin(), entries.end(), CellEntry{cell, 0.0, 0, 0},
                                            [](const CellEntry& a, const CellEntry& b) { return a.cell < b.cell; });
        for (auto e = range.first; e != range.second; ++e) out.push_back(e->around);
        if (const auto more = added.find(cell); more != added.end())
            out.insert(out.end(), more->second.begin(), more->second.end());
        return out;
    };

    constexpr std::size_t kMostCells = 4096;
    std::unordered_set<std::int64_t> looked;
    const std::size_t before = places.size();
    while (!queue.empty() && looked.size() < kMostCells) {
        const Look look = queue.back();
        queue.pop_back();
        if (!looked.insert(look.cell).second) continue;
        const long column = ColumnOfCell(look.cell), row = RowOfCell(look.cell);
        const Point lowerLeft = CornerOfCell(net, look.cell);
        const double x0 = lowerLeft.x, y0 = lowerLeft.y;
        const std::array<Point, 4> corner = {Point(x0, y0, 0.0), Point(x0 + s, y0, 0.0), Point(x0 + s, y0 + s, 0.0),
                                             Point(x0, y0 + s, 0.0)};
        const int n = static_cast<int>(std::ceil(s / look.step));
        for (int e = 0; e < 4; ++e) {
            const Point from = corner[static_cast<std::size_t>(e)], to = corner[static_cast<std::size_t>((e + 1) % 4)];
            const auto at = [&](double u) { return from + (to - from) * u; };
            // Changes of side between samples that no crossing explains.
            struct Change {
                double lo, hi;
                bool aboveLo;
            };
            std::vector<Change> changes;
            const std::vector<double> round = known(look.cell);
            bool previous = AboveLevel(target, from, z);
            for (int m = 1; m <= n; ++m) {
                const double lo = static_cast<double>(m - 1) / n, hi = static_cast<double>(m) / n;
                const bool state = AboveLevel(target, at(hi), z);
                if (state != previous) {
                    const bool explained = std::any_of(round.begin(), round.end(), [&](double a) {
                        return a >= e + lo - 1e-9 && a <= e + hi + 1e-9;
                    });
                    if (!explained) changes.push_back({lo, hi, previous});
                }
                previous = state;
            }
            if (changes.empty() || changes.size() % 2 != 0) continue;
            const bool xLine = e % 2 == 0;
            const long line = e == 0 ? row : e == 2 ? row + 1 : e == 1 ? column + 1 : column;
            const long span = xLine ? column : row;
            for (Change c : changes) {
                while ((c.hi - c.lo) * s > 0.01 * t) {
                    const double middle = 0.5 * (c.lo + c.hi);
                    (AboveLevel(target, at(middle), z) == c.aboveLo ? c.lo : c.hi) = middle;
                }
                const Point q = at(0.5 * (c.lo + c.hi));
                // Edges 0 and 1 run in +x and +y, 2 and 3 against.
                const bool rising = e < 2 ? !c.aboveLo : c.aboveLo;
                CLPoint crossing(Point(q.x, q.y, z));
                crossing.SetTag(xLine ? (rising ? 1 : 2) : (rising ? 3 : 4));
                crossing.SetNormalZ(look.normalZ);
                const NetCrossing place = PlaceCrossing(net, xLine, line, span, xLine ? q.x : q.y, rising);
                points.push_back(crossing);
                places.push_back(place);
                for (std::size_t k = 0; k < 2; ++k)
                    if (place.cells[k] >= 0) added[place.cells[k]].push_back(place.around[k]);
                for (const std::int64_t cell : place.cells)
                    if (cell >= 0 && cell != look.cell) queue.push_back({cell, look.step, look.normalZ});
            }
        }
    }
    return places.size() > before;
}

// The XY box of a net cell, grown by `margin`.
struct CellBox {
    double x0, y0, x1, y1;
};

CellBox BoxOfCell(const rv::cl_net& net, std::int64_t key, double margin)
{
    const Point corner = CornerOfCell(net, key);
    const double s = net.Spacing();
    return {corner.x - margin, corner.y - margin, corner.x + s + margin, corner.y + s + margin};
}

// How far from p along the unit XY direction d the box reaches.
double ReachInBox(const CellBox& box, const Point& p, const Point& d)
{
    double reach = std::numeric_limits<double>::infinity();
    if (d.x > 0) reach = std::min(reach, (box.x1 - p.x) / d.x);
    if (d.x < 0) reach = std::min(reach, (box.x0 - p.x) / d.x);
    if (d.y > 0) reach = std::min(reach, (box.y1 - p.y) / d.y);
    if (d.y < 0) reach = std::min(reach, (box.y0 - p.y) / d.y);
    return std::max(0.0, reach);
}

// Adds to `out`, in order, points of the level's contour between the
// crossings a and b of one cell wherever the straight move between them
// strays from the contour by more than half the tolerance t: at the middle
// of the move, the cutter is dropped half a tolerance to either side; when
// both stand on the same side of the level, the contour is looked for along
// the move's normal (doubling the distance, within the cell) and found by
// halving to an eighth of the tolerance; the point found splits the move,
// and both halves are checked again, down to moves of length t.
void RefineBetween(const ClearanceTarget& target, const CellBox& cell, const CLPoint& a, const CLPoint& b, double z,
                   double t, double slope, int depth, ClPointList& out)
{
    const Point pa(a.x, a.y, z), pb(b.x, b.y, z);
    const double length = pa.DistanceXY(pb);
    if (depth <= 0 || !(length > t)) return;
    const Point m = (pa + pb) * 0.5;
    // One drop will do where the surface climbs at least `slope` across
    // the contour (taken as no more than 3: beyond, a gap of the net may
    // span a wall): a height within half a tolerance times it of the level
    // lies within half a tolerance of the contour.
    if (slope > 0.0) {
        const double within = 0.5 * t * std::min(slope, 3.0);
        if (std::fabs(DropHeightAbove(target, m, z - within) - z) <= within) return;
    }
    const Point n(-(pb.y - pa.y) / length, (pb.x - pa.x) / length, 0.0);
    const double near = 0.5 * t;
    const bool plus = AboveLevel(target, m + n * near, z);
    const bool minus = AboveLevel(target, m - n * near, z);
    if (plus != minus) return;

    // The nearest change of side along +n or -n, by doubling steps.
    const double reach[2] = {ReachInBox(cell, m, n), ReachInBox(cell, m, n * -1.0)};
    double same[2] = {near, near};
    double inner = 0.0, outer = 0.0, sign = 0.0;
    for (double step = 2.0 * near; sign == 0.0; step *= 2.0) {
        bool searched = false;
        for (int k = 0; k < 2 && sign == 0.0; ++k) {
            if (same[k] >= reach[k]) continue;
            searched = true;
            const double d = std::min(step, reach[k]);
            const double s = k == 0 ? 1.0 : -1.0;
            if (AboveLevel(target, m + n * (s * d), z) != plus) {
                inner = same[k];
                outer = d;
                sign = s;
            } else {
                same[k] = d;
            }
        }
        if (!searched) return;
    }
    while (outer - inner > 0.125 * t) {
        const double middle = 0.5 * (inner + outer);
        if (AboveLevel(target, m + n * (sign * middle), z) == plus)
            inner = middle;
        else
            outer = middle;
    }
    const Point q = m + n * (sign * 0.5 * (inner + outer));
    CLPoint c(a);
    c.x = static_cast<float>(q.x);
    c.y = static_cast<float>(q.y);
    c.z = static_cast<float>(z);
    c.SetNormalZ(std::min(a.GetNormalZ(), b.GetNormalZ()));
    RefineBetween(target, cell, a, c, z, t, 0.0, depth - 1, out);
    out.push_back(c);
    RefineBetween(target, cell, c, b, z, t, 0.0, depth - 1, out);
}

// How many times a move between two crossings is split at most: only a
// guard, as a move is split down to the tolerance's length. A split finds
// the contour along the normal of the move's middle, which in a narrow bent
// tongue of the level lies on its flank, a little further up each time: such
// a tongue within one cell took more than six splits to reach its tip.
constexpr int kRefineDepth = 16;

// A chain of the level's contour as the crossings it joins: a loop ends
// with its first crossing again. `cells` holds the cell of each move between
// two crossings; `broken` when both ends lie in cells whose crossings did
// not pair up, not where the contour leaves the net or the machining
// regions.
struct Chain {
    std::vector<std::size_t> crossings;
    std::vector<std::int64_t> cells;
    bool broken = false;

    bool Closed() const { return crossings.size() >= 3 && crossings.front() == crossings.back(); }
};

// Follows the links into chains of kept crossings: first from every
// crossing with one link (the chain is open: the contour leaves the net or
// the machining region there), then round every loop left.
std::vector<Chain> FollowChains(std::vector<std::array<ContourLink, 2>> links, const std::vector<char>& kept)
{
    // A chain ends where its next crossing is left out.
    for (std::size_t i = 0; i < links.size(); ++i) {
        for (ContourLink& link : links[i]) {
            if (!kept[i] || (link.other >= 0 && !kept[static_cast<std::size_t>(link.other)])) link = ContourLink{};
        }
    }
    const auto broken = [&](std::size_t i) {
        for (const ContourLink& link : links[i])
            if (link.other < 0 && link.cell >= 0) return true;
        return false;
    };
    const auto degree = [&](std::size_t i) {
        return (links[i][0].other >= 0 ? 1 : 0) + (links[i][1].other >= 0 ? 1 : 0);
    };

    std::vector<char> done(links.size(), 0);
    std::vector<Chain> chains;
    const auto follow = [&](std::size_t first) {
        Chain chain;
        chain.crossings.push_back(first);
        done[first] = 1;
        std::size_t at = first;
        std::int64_t from = -2;
        for (;;) {
            const ContourLink* next = nullptr;
            for (const ContourLink& link : links[at])
                if (link.other >= 0 && link.cell != from) next = &link;
            if (next == nullptr) break;
            const std::size_t to = static_cast<std::size_t>(next->other);
            if (to != first && done[to]) break;
            chain.crossings.push_back(to);
            chain.cells.push_back(next->cell);
            if (to == first) break;
            done[to] = 1;
            from = next->cell;
            at = to;
        }
        chain.broken = broken(first) && broken(at);
        if (chain.crossings.size() > 1) chains.push_back(std::move(chain));
    };
    for (std::size_t i = 0; i < links.size(); ++i)
        if (kept[i] && !done[i] && degree(i) == 1) follow(i);
    for (std::size_t i = 0; i < links.size(); ++i)
        if (kept[i] && !done[i] && degree(i) == 2) follow(i);
    return chains;
}

// The points of a chain, each move between two crossings refined within
// its cell.
ClPointList RefineChain(const Chain& chain, const std::vector<CLPoint>& points, const std::vector<double>& slopes,
                        const rv::cl_net& net, const ClearanceTarget& target, double z, double t, bool refine)
{
    ClPointList out;
    out.push_back(points[chain.crossings.front()]);
    for (std::size_t k = 0; k < chain.cells.size(); ++k) {
        const std::size_t at = chain.crossings[k], to = chain.crossings[k + 1];
        // The contour may bulge a little out of its cell between two
        // crossings where the net's lines just miss it.
        const CellBox cell = BoxOfCell(net, chain.cells[k], std::max(0.5 * t, 0.25 * net.Spacing()));
        if (refine)
            RefineBetween(target, cell, points[at], points[to], z, t, std::min(slopes[at], slopes[to]),
                          kRefineDepth, out);
        out.push_back(points[to]);
    }
    return out;
}

// The cells of the net under each closed chain smaller than a cell, to be
// sampled at half the chain's width (at least a quarter of the tolerance).
std::vector<MissedLook> CellsUnderSmallLoops(const std::vector<Chain>& chains, const std::vector<CLPoint>& points,
                                             const rv::cl_net& net, double t)
{
    std::vector<MissedLook> looks;
    const double s = net.Spacing();
    const long rows = static_cast<long>(net.XLines().size()) - 1;
    const long columns = static_cast<long>(net.YLines().size()) - 1;
    for (const Chain& chain : chains) {
        if (!chain.Closed()) continue;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, normalZ = 1.0;
        for (const std::size_t i : chain.crossings) {
            const CLPoint& q = points[i];
            x0 = std::min(x0, static_cast<double>(q.x));
            y0 = std::min(y0, static_cast<double>(q.y));
            x1 = std::max(x1, static_cast<double>(q.x));
            y1 = std::max(y1, static_cast<double>(q.y));
            normalZ = std::min(normalZ, q.GetNormalZ());
        }
        if (std::max(x1 - x0, y1 - y0) >= s) continue;
        const double step = std::clamp(0.5 * std::min(x1 - x0, y1 - y0), 0.25 * t, 0.125 * s);
        const auto index = [&](double v, double o) { return static_cast<long>(std::floor((v - o) / s)); };
        for (long r = std::max(0L, index(y0, net.Origin().y)); r <= std::min(rows - 1, index(y1, net.Origin().y)); ++r)
            for (long c = std::max(0L, index(x0, net.Origin().x));
                 c <= std::min(columns - 1, index(x1, net.Origin().x)); ++c)
                looks.push_back({CellKey(c, r), step, normalZ});
    }
    return looks;
}
}  // namespace

void rvOpWaterline::SliceLevel(level_t& level) const
{
    RV_ASSERT(net_ != nullptr && clearance_ != nullptr && level.progress != nullptr);
    rv::progress& node = *level.progress;
    if (node.IsCancelled()) return;
    const ClearanceTarget& target = *clearance_;
    const double t = target.spareTolerance;

    ClPointList points;
    net_->FindLevelCrossings(points, level.height);
    node.Reset(4);

    // Each crossing with the cells of the net beside it; those outside the
    // machining regions are left out, the others settled onto the contour.
    std::vector<CLPoint> crossings(points.begin(), points.end());
    points.clear();
    std::vector<NetCrossing> places = NetCrossings(*net_, level.height);
    RV_ASSERT(places.size() == crossings.size());
    const BendPointFilter outside{target.region, &region_, target.frame, box_.max.z};
    std::vector<char> kept(crossings.size(), 0);
    // The slope across the contour at each crossing, where known.
    std::vector<double> slopes(crossings.size(), 0.0);
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        if (outside(crossings[i])) continue;
        kept[i] = 1;
        slopes[i] = SettleCrossing(crossings[i], *net_, target, level.height, t / 5.0);
    }
    if (!node.Step()) return;

    // The contour through the cells. A loop comes out closed; a chain stays
    // open only where the contour leaves the net or the machining regions.
    // Crossings the net's lines stepped over are added before the chains
    // are refined, once.
    std::vector<CellEntry> entries = EntriesByCell(places);
    std::vector<std::array<ContourLink, 2>> links = LinkCrossings(places, entries, *net_, target, level.height);
    std::vector<Chain> chains = FollowChains(links, kept);
    if (refineContours_ &&
        AddMissedCrossings(crossings, places, entries, links, CellsUnderSmallLoops(chains, crossings, *net_, t),
                           *net_, target, level.height, t)) {
        for (std::size_t i = kept.size(); i < crossings.size(); ++i) kept.push_back(outside(crossings[i]) ? 0 : 1);
        slopes.resize(crossings.size(), 0.0);
        entries = EntriesByCell(places);
        chains = FollowChains(LinkCrossings(places, entries, *net_, target, level.height), kept);
    }
    if (!node.Step()) return;

    // Each move between two crossings refined; a chain cut where a cell's
    // crossings did not pair up (a net node within rounding of the level)
    // closes when its ends nearly meet.
    const double closing = ClosingDistance(target.cutter, t);
    std::vector<ClPointList> contours;
    contours.reserve(chains.size());
    for (const Chain& chain : chains) {
        if (node.IsCancelled()) return;
        ClPointList contour = RefineChain(chain, crossings, slopes, *net_, target, level.height, t, refineContours_);
        if (chain.broken && contour.size() > 2) {
            const double gap = Point(contour.front()).Distance(Point(contour.back()));
            if (gap > 0.0 && gap < closing) contour.push_back(contour.front());
        }
        contours.push_back(std::move(contour));
    }
    if (!node.Step()) return;

    std::vector<CPolyline> runs;
    for (ClPointList& contour : contours) {
        if (node.IsCancelled()) return;
        runs.clear();
        SplitSteep(contour, runs, target.cutter.MaxRadius());
        for (CPolyline& run : runs) {
            if (run.Size() == 0) continue;
            auto profile = std::make_shared<profile_t>();
            profile->path = std::move(run);
            level.profiles.push_back(std::move(profile));
        }
    }
    node.Step();
    node.Finish();
}

void rvOpWaterline::SplitSteep(ClPointList& contour, std::vector<CPolyline>& runs, double maxRadius) const
{
    if (contour.size() < 3) return;
    OrientLoop(contour);
    ClPointList::StartNearCorner(contour);

    // A point is steep when the surface there is steeper than the minimum
    // angle; flat points carry the exclusion mark.
    const double steepLimit = std::cos(minAngle_ * std::numbers::pi / 180.0);
    std::size_t steep = 0;
    for (CLPoint& p : contour) {
        const bool isSteep = p.GetNormalZ() < steepLimit;
        p.SetExcluded(!isSteep);
        if (isSteep) ++steep;
    }

    // A flat run shorter than three cutter radii does not interrupt a wall.
    const double shortRun = 3.0 * maxRadius;
    for (auto it = contour.begin(); it != contour.end();) {
        if (!it->IsExcluded()) {
            ++it;
            continue;
        }
        auto end = it;
        double length = 0.0;
        std::size_t count = 0;
        for (Point previous(*it); end != contour.end() && end->IsExcluded(); ++end, ++count) {
            length += previous.Distance(Point(*end));
            previous = Point(*end);
        }
        if (length < shortRun) {
            for (auto p = it; p != end; ++p) p->SetExcluded(false);
            steep += count;
        }
        it = end;
    }

    const bool whole = static_cast<double>(steep) / static_cast<double>(contour.size()) > kWholeShare;
    while (!contour.empty()) {
        if (!whole) {
            while (!contour.empty() && contour.front().IsExcluded()) contour.pop_front();
        }
        auto end = contour.begin();
        while (end != contour.end() && (whole || !end->IsExcluded())) ++end;
        CPolyline run;
        run.Reserve(static_cast<int>(std::distance(contour.begin(), end)));
        for (auto p = contour.begin(); p != end; ++p) run.Add(Point(*p));
        contour.erase(contour.begin(), end);
        runs.push_back(std::move(run));
    }
}

void rvOpWaterline::OrientLoop(ClPointList& contour) const
{
    if (contour.size() < 3) return;
    const ClearanceTarget& target = *clearance_;
    const double probe = GetProbeFactor() * target.spareTolerance;
    int rightHigh = 0;
    int leftHigh = 0;
    auto a = contour.begin();
    auto b = std::next(a);
    for (auto c = std::next(b); c != contour.end(); ++a, ++b, ++c) {
        Point u = Point(*b) - Point(*a);
        Point v = Point(*c) - Point(*b);
        if (!u.TryMakeUnit() || !v.TryMakeUnit()) continue;
        Point n = u + v;
        if (!n.TryMakeUnit()) continue;
        // To the right of the direction of travel.
        const Point offset(n.y * probe, -n.x * probe, 0.0);
        CLPoint right(Point(*b) + offset);
        CLPoint left(Point(*b) - offset);
        right.z = static_cast<float>(target.floor);
        left.z = static_cast<float>(target.floor);
        target.dropTarget->Drop(right, target.cutter, false);
        target.dropTarget->Drop(left, target.cutter, false);
        if (right.z > left.z)
            ++rightHigh;
        else
            ++leftHigh;
    }
    if (leftHigh > rightHigh) contour.Reverse();
}
