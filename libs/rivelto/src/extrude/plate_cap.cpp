#include "extrude/plate_cap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <set>
#include <utility>

namespace rivelto_extrude {

namespace {

using Corner = std::pair<float, float>;

// A directed side from corner a to corner b.
std::uint64_t CapSideKey(int a, int b)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// A table from 64-bit keys to ints, open (linear probing) in two flat
// arrays: a cap of a few million triangles holds its sides and corners in
// a fraction of the memory and time of a table of linked nodes. The keys
// kFree and kErased are not keys of sides (two corner numbers that fit an
// int) nor of corners (two finite floats).
class FlatTable {
public:
    explicit FlatTable(std::size_t expected = 0) { Reset(expected); }

    // The value of the key; null when it is not in the table.
    const int* Find(std::uint64_t key) const
    {
        for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) return &values_[i];
            if (keys_[i] == kFree) return nullptr;
        }
    }
    int* Find(std::uint64_t key) { return const_cast<int*>(std::as_const(*this).Find(key)); }
    bool contains(std::uint64_t key) const { return Find(key) != nullptr; }

    // The key's value, and whether it was added now with `value`.
    std::pair<int*, bool> emplace(std::uint64_t key, int value)
    {
        if (int* found = Find(key)) return {found, false};
        if (2 * (used_ + 1) > keys_.size()) Grow();
        std::size_t i = Slot(key);
        while (keys_[i] != kFree && keys_[i] != kErased) i = (i + 1) & mask_;
        if (keys_[i] == kFree) ++used_;
        keys_[i] = key;
        values_[i] = value;
        return {&values_[i], true};
    }
    int& operator[](std::uint64_t key) { return *emplace(key, 0).first; }
    void erase(std::uint64_t key)
    {
        for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
            if (keys_[i] == kFree) return;
            if (keys_[i] == key) {
                keys_[i] = kErased;  // still counted in used_: probes pass it
                return;
            }
        }
    }

private:
    static constexpr std::uint64_t kFree = ~std::uint64_t{0};
    static constexpr std::uint64_t kErased = kFree - 1;

    std::size_t Slot(std::uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    void Reset(std::size_t expected)
    {
        std::size_t size = 16;
        shift_ = 60;
        while (size < 2 * expected + 2) {
            size *= 2;
            --shift_;
        }
        keys_.assign(size, kFree);
        values_.assign(size, 0);
        mask_ = size - 1;
        used_ = 0;
    }
    void Grow()
    {
        std::vector<std::uint64_t> keys = std::move(keys_);
        std::vector<int> values = std::move(values_);
        std::size_t live = 0;
        for (const std::uint64_t key : keys) live += key != kFree && key != kErased;
        Reset(std::max<std::size_t>(2 * live, 8));
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != kFree && keys[i] != kErased) emplace(keys[i], values[i]);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<int> values_;
    std::size_t mask_ = 0;
    int shift_ = 60;
    std::size_t used_ = 0;  // slots that are not free
};

// The triangles that run each directed side, as a table that changes.
using CapSideOwners = FlatTable;

CapSideOwners OwnersOfSides(const std::vector<std::array<int, 3>>& triangles)
{
    CapSideOwners owners(3 * triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (int k = 0; k < 3; ++k)
            owners[CapSideKey(triangles[t][k], triangles[t][(k + 1) % 3])] = static_cast<int>(t);
    return owners;
}

// The triangles that run each directed side of a cap that does not change,
// filed by the side's first corner: for each corner the sides from it, by
// their last corner and then by triangle.
class CapSides {
public:
    CapSides(const std::vector<std::array<int, 3>>& triangles, std::size_t corners) : first_(corners + 1, 0)
    {
        for (const std::array<int, 3>& tri : triangles)
            for (const int c : tri) ++first_[static_cast<std::size_t>(c) + 1];
        for (std::size_t c = 0; c < corners; ++c) first_[c + 1] += first_[c];
        sides_.resize(first_[corners]);
        std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
        for (std::size_t t = 0; t < triangles.size(); ++t)
            for (int k = 0; k < 3; ++k)
                sides_[next[static_cast<std::size_t>(triangles[t][k])]++] = {triangles[t][(k + 1) % 3],
                                                                           static_cast<int>(t)};
        for (std::size_t c = 0; c < corners; ++c)
            std::sort(sides_.begin() + static_cast<std::ptrdiff_t>(first_[c]),
                      sides_.begin() + static_cast<std::ptrdiff_t>(first_[c + 1]));
    }

    // The triangles that run a → b, by increasing number.
    std::pair<const std::pair<int, int>*, const std::pair<int, int>*> Run(int a, int b) const
    {
        const std::pair<int, int>* begin = sides_.data() + first_[static_cast<std::size_t>(a)];
        const std::pair<int, int>* end = sides_.data() + first_[static_cast<std::size_t>(a) + 1];
        const auto from = std::lower_bound(begin, end, std::pair<int, int>(b, std::numeric_limits<int>::min()));
        const auto to = std::upper_bound(from, end, std::pair<int, int>(b, std::numeric_limits<int>::max()));
        return {from, to};
    }
    // The last triangle that runs a → b; −1 for none.
    int Owner(int a, int b) const
    {
        const auto [from, to] = Run(a, b);
        return from == to ? -1 : (to - 1)->second;
    }
    bool Runs(int a, int b) const
    {
        const auto [from, to] = Run(a, b);
        return from != to;
    }

private:
    std::vector<std::size_t> first_;           // by corner, into sides_
    std::vector<std::pair<int, int>> sides_;  // (last corner, triangle)
};

// The z of the normal admesh computes for the facet a, b, c (in a plane of
// constant z): the differences from a in single precision, the first
// product rounded to single precision before the second is subtracted in
// double, the whole rounded to single precision (not where that would
// overflow).
double AdmeshCrossZ(const Corner& a, const Corner& b, const Corner& c)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    const float v1x = b.first - a.first, v1y = b.second - a.second;
    const float v2x = c.first - a.first, v2y = c.second - a.second;
    const double first = static_cast<double>(v1x) * v2y;
    const double z = (std::fabs(first) <= kLargest ? static_cast<float>(first) : first) - static_cast<double>(v2x) * v1y;
    return std::fabs(z) <= kLargest ? static_cast<float>(z) : z;
}

bool CapSound(const Corner& a, const Corner& b, const Corner& c)
{
    return AdmeshCrossZ(a, b, c) >= 1e-12 && AdmeshCrossZ(a, c, b) <= -1e-12;
}

// The step by which SeparateTouchingFans moves a fan's corner, in steps of
// the cap's grid.
constexpr double kFanStepUlps = 4;

// How far SeparateTouchingFans looks for a point of the grid that fits, in
// its steps about the corner.
constexpr int kFanRings = 64;

// How often SeparateTouchingFans looks at the corners again after leaving
// out crumbs.
constexpr int kFanPasses = 8;

// The distance from x to the next larger single-precision number (x ≥ 1).
float SinglePrecisionStep(float x)
{
    return std::nextafter(x, 2 * x) - x;
}

// x on the grid: a multiple of the grid no larger than the largest
// coordinate is a number of single precision, so the rounding is exact.
float OnCapGrid(double x, float grid)
{
    return static_cast<float>(std::round(x / grid) * grid);
}

double CapLengthSquared(const Corner& a, const Corner& b)
{
    const double dx = static_cast<double>(b.first) - a.first, dy = static_cast<double>(b.second) - a.second;
    return dx * dx + dy * dy;
}

// Twice the signed area of the triangle p, q, r in double precision,
// positive counter-clockwise.
double CapCrossZ(const Corner& p, const Corner& q, const Corner& r)
{
    return (static_cast<double>(q.first) - p.first) * (static_cast<double>(r.second) - p.second) -
           (static_cast<double>(r.first) - p.first) * (static_cast<double>(q.second) - p.second);
}

// Drops the marked triangles; the others keep their order.
void DropMarkedTriangles(std::vector<std::array<int, 3>>& triangles, const std::vector<bool>& marked)
{
    std::size_t kept = 0;
    for (std::size_t t = 0; t < triangles.size(); ++t)
        if (!marked[t]) triangles[kept++] = triangles[t];
    triangles.resize(kept);
}

// Whether the triangle has an area and runs counter-clockwise, at the top
// and at the bottom, as a reader of the stored facets finds it: admesh's
// normal of the top facet (a, b, c) is +Z and that of the bottom facet
// (a, c, b) is −Z. admesh takes the differences from the first corner in
// single precision and rounds one product of the cross product to single
// precision before it subtracts the other, so a sliver may turn over for it
// at one height and not at the other; a cross product under 1e-12 gives it
// no normal at all.
bool CapTriangleSound(const PlateCap& cap, const std::array<int, 3>& t)
{
    const auto at = [&cap](int i) -> const Corner& { return cap.corners[static_cast<std::size_t>(i)]; };
    return CapSound(at(t[0]), at(t[1]), at(t[2]));
}

// The mesh while triangles are taken out and put in: a taken triangle stays
// in the list, marked.
class CapEditor {
public:
    explicit CapEditor(PlateCap& cap) : cap_(cap), taken_(cap.triangles.size(), false)
    {
        owners_ = OwnersOfSides(cap.triangles);
    }

    const std::array<int, 3>& operator[](int t) const { return cap_.triangles[static_cast<std::size_t>(t)]; }
    bool Taken(int t) const { return taken_[static_cast<std::size_t>(t)]; }
    int Count() const { return static_cast<int>(cap_.triangles.size()); }

    // The triangle that runs the side from a to b; −1 for none.
    int Owner(int a, int b) const
    {
        const int* t = owners_.Find(CapSideKey(a, b));
        return t ? *t : -1;
    }

    void Take(int t)
    {
        taken_[static_cast<std::size_t>(t)] = true;
        const std::array<int, 3>& tri = (*this)[t];
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t key = CapSideKey(tri[k], tri[(k + 1) % 3]);
            const int* owner = owners_.Find(key);
            if (owner && *owner == t) owners_.erase(key);
        }
    }

    int Put(const std::array<int, 3>& tri)
    {
        const int t = Count();
        cap_.triangles.push_back(tri);
        taken_.push_back(false);
        for (int k = 0; k < 3; ++k) owners_[CapSideKey(tri[k], tri[(k + 1) % 3])] = t;
        return t;
    }

    // Drops the taken triangles; the others keep their order.
    void Finish() { DropMarkedTriangles(cap_.triangles, taken_); }

private:
    PlateCap& cap_;
    std::vector<bool> taken_;
    CapSideOwners owners_;
};

// Where rounding to the grid has joined corners that the tessellator kept
// apart, a sliver may come to lie over a triangle beside it, the two
// running one side the same way: of each such pair the smaller is left out
// (what it covered, the other covers), until no side is run twice.
void LeaveOutFolds(PlateCap& cap)
{
    const auto at = [&cap](int i) -> const Corner& { return cap.corners[static_cast<std::size_t>(i)]; };
    const auto area = [&](const std::array<int, 3>& t) { return std::fabs(CapCrossZ(at(t[0]), at(t[1]), at(t[2]))); };
    for (bool folded = true; folded;) {
        folded = false;
        // Each later triangle on a side against the first one on it.
        const CapSides sides(cap.triangles, cap.corners.size());
        std::vector<bool> drop(cap.triangles.size(), false);
        for (std::size_t t = 0; t < cap.triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const std::size_t other = static_cast<std::size_t>(
                    sides.Run(cap.triangles[t][k], cap.triangles[t][(k + 1) % 3]).first->second);
                if (other == t) continue;
                drop[area(cap.triangles[t]) < area(cap.triangles[other]) ? t : other] = true;
                folded = true;
            }
        DropMarkedTriangles(cap.triangles, drop);
    }
}

}  // namespace

PlateCap MakePlateCap(const std::vector<std::vector<ContourTessellator::Triangle>>& parts)
{
    // The tessellator gives all its triangles one winding, also those of no
    // area that it leaves where a corner lies on another triangle's side:
    // the winding of the whole decides.
    double turn = 0;
    std::size_t count = 0;
    for (const std::vector<ContourTessellator::Triangle>& triangles : parts) {
        count += triangles.size();
        for (const ContourTessellator::Triangle& t : triangles) turn += (t[1] - t[0]).CrossZ(t[2] - t[0]);
    }
    const bool counterClockwise = turn > 0;

    PlateCap cap;
    float largest = 1;
    for (const std::vector<ContourTessellator::Triangle>& triangles : parts)
        for (const ContourTessellator::Triangle& t : triangles)
            for (const Point& p : t)
                largest = std::max({largest, static_cast<float>(std::fabs(p.x)), static_cast<float>(std::fabs(p.y))});
    cap.grid = SinglePrecisionStep(largest);
    // Corners by their coordinates' bits (+0 for −0, as equal corners).
    FlatTable numbers(count / 2 + 16);
    const auto number = [&](const Point& p) {
        const Corner c(OnCapGrid(p.x, cap.grid) + 0.0f, OnCapGrid(p.y, cap.grid) + 0.0f);
        const std::uint64_t key =
            (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(c.first)) << 32) | std::bit_cast<std::uint32_t>(c.second);
        const auto [n, added] = numbers.emplace(key, static_cast<int>(cap.corners.size()));
        if (added) cap.corners.push_back(c);
        return *n;
    };
    cap.triangles.reserve(count);
    for (const std::vector<ContourTessellator::Triangle>& triangles : parts)
        for (const ContourTessellator::Triangle& t : triangles) {
            const int a = number(t[0]);
            const int b = number(counterClockwise ? t[1] : t[2]);
            const int c = number(counterClockwise ? t[2] : t[1]);
            if (a == b || b == c || c == a) continue;
            cap.triangles.push_back({a, b, c});
        }
    LeaveOutFolds(cap);
    return cap;
}

PlateCap MakePlateCap(const std::vector<ContourTessellator::Triangle>& triangles)
{
    std::vector<std::vector<ContourTessellator::Triangle>> parts(1);
    parts[0] = triangles;
    return MakePlateCap(parts);
}

void MendFlatCapTriangles(PlateCap& cap)
{
    std::vector<int> waiting;
    for (std::size_t t = 0; t < cap.triangles.size(); ++t)
        if (!CapTriangleSound(cap, cap.triangles[t])) waiting.push_back(static_cast<int>(t));
    if (waiting.empty()) return;
    CapEditor mesh(cap);

    const auto at = [&cap](int i) -> const Corner& { return cap.corners[static_cast<std::size_t>(i)]; };
    // Each split replaces one flat triangle and one beside it by two; where
    // flat triangles lie side by side the new ones may be flat again, a
    // shorter way along the same line. The bound only guards the loop.
    long budget = 8L * mesh.Count() + 64;
    while (!waiting.empty() && budget-- > 0) {
        const int t = waiting.back();
        waiting.pop_back();
        if (mesh.Taken(t) || CapTriangleSound(cap, mesh[t])) continue;
        const std::array<int, 3> tri = mesh[t];
        int k = 0;  // the longest side runs from tri[k] to tri[k + 1]
        for (int i = 1; i < 3; ++i)
            if (CapLengthSquared(at(tri[i]), at(tri[(i + 1) % 3])) >
                CapLengthSquared(at(tri[k]), at(tri[(k + 1) % 3])))
                k = i;
        const int u = tri[k], w = tri[(k + 1) % 3], m = tri[(k + 2) % 3];
        const int across = mesh.Owner(w, u);
        mesh.Take(t);
        if (across < 0) continue;  // the border now runs u → m → w
        const std::array<int, 3>& other = mesh[across];
        int d = other[0];
        for (int c : other)
            if (c != u && c != w) d = c;
        mesh.Take(across);
        if (d == m) continue;  // the same triangle run both ways: nothing covered
        for (const std::array<int, 3>& split : {std::array<int, 3>{u, d, m}, std::array<int, 3>{d, w, m}}) {
            const int added = mesh.Put(split);
            if (!CapTriangleSound(cap, split)) waiting.push_back(added);
        }
    }
    // What the bound left (never seen) covers nothing: left out.
    for (int t = 0; t < mesh.Count(); ++t)
        if (!mesh.Taken(t) && !CapTriangleSound(cap, mesh[t])) mesh.Take(t);
    mesh.Finish();
    // A needle (two corners a step of the grid apart) split across its long
    // side may leave a sliver over the triangle beside it.
    LeaveOutFolds(cap);
}

namespace {

// The triangles whose side from the corner starts a stretch of the border,
// by corner: more than one where the border passes through the corner more
// than once.
// Only the corners with more than one such triangle are listed, by
// increasing corner, each with its triangles in their order.
std::vector<std::pair<int, std::vector<int>>> FanStarts(const PlateCap& cap, const CapSides& sides)
{
    std::vector<std::pair<int, int>> starts;  // (corner, triangle)
    for (std::size_t t = 0; t < cap.triangles.size(); ++t) {
        const std::array<int, 3>& tri = cap.triangles[t];
        for (int k = 0; k < 3; ++k)
            if (!sides.Runs(tri[(k + 1) % 3], tri[k])) starts.emplace_back(tri[k], static_cast<int>(t));
    }
    std::sort(starts.begin(), starts.end());
    std::vector<std::pair<int, std::vector<int>>> fanStarts;
    for (std::size_t first = 0; first < starts.size();) {
        std::size_t last = first + 1;
        while (last < starts.size() && starts[last].first == starts[first].first) ++last;
        if (last - first > 1) {
            std::vector<int> triangles;
            for (std::size_t i = first; i < last; ++i) triangles.push_back(starts[i].second);
            fanStarts.emplace_back(starts[first].first, std::move(triangles));
        }
        first = last;
    }
    return fanStarts;
}

bool BorderPassesOnce(const std::vector<std::pair<int, std::vector<int>>>& fanStarts)
{
    return fanStarts.empty();
}

// One pass of SeparateTouchingFans; whether it left out a crumb.
bool SeparateFansOnce(PlateCap& cap)
{
    const CapSides sides(cap.triangles, cap.corners.size());
    const auto owner = [&sides](int a, int b) { return sides.Owner(a, b); };
    const std::vector<std::pair<int, std::vector<int>>> fanStarts = FanStarts(cap, sides);
    if (BorderPassesOnce(fanStarts)) return false;
    const auto at = [&cap](int i) { return cap.corners[static_cast<std::size_t>(i)]; };
    const auto slot = [&cap](int t, int corner) {
        const std::array<int, 3>& tri = cap.triangles[static_cast<std::size_t>(t)];
        return tri[0] == corner ? 0 : tri[1] == corner ? 1 : 2;
    };
    // All fans are found on the mesh as it came, then moved one by one.
    struct Fan {
        int corner;
        std::vector<int> triangles;
        int b, a;  // the border runs a → corner → b
    };
    std::vector<Fan> moving;
    std::vector<int> crumbs;
    // A moved corner takes a place of its own: one where a corner already
    // is would join what the triangles keep apart.
    std::set<Corner> occupied(cap.corners.begin(), cap.corners.end());
    for (const auto& [v, starts] : fanStarts) {
        // Walk each fan counter-clockwise from its border side v → b, over
        // the sides into v, to its border side a → v. The first fan stays.
        for (std::size_t f = 1; f < starts.size(); ++f) {
            Fan fan{v, {}, -1, -1};
            int t = starts[f];
            fan.b = cap.triangles[static_cast<std::size_t>(t)][(slot(t, v) + 1) % 3];
            while (t >= 0 && fan.triangles.size() <= cap.triangles.size()) {
                fan.triangles.push_back(t);
                fan.a = cap.triangles[static_cast<std::size_t>(t)][(slot(t, v) + 2) % 3];
                t = owner(v, fan.a);
            }
            moving.push_back(std::move(fan));
        }
    }
    for (const Fan& fan : moving) {
        const int v = fan.corner;
        const Corner here = at(v);
        const auto direction = [&here](const Corner& p) {
            return std::atan2(static_cast<double>(p.second) - here.second, static_cast<double>(p.first) - here.first);
        };
        // The fan turns counter-clockwise from the side to b to the side to
        // a, by angle.
        const double toB = direction(at(fan.b)), toA = direction(at(fan.a));
        double angle = toA - toB;
        while (angle <= 0) angle += 2 * std::numbers::pi;
        while (angle > 2 * std::numbers::pi) angle -= 2 * std::numbers::pi;
        const double middle = toB + angle / 2;
        const auto inside = [&](const Corner& p) {
            const double fromB = std::sin(direction(p) - toB), beforeA = std::sin(toA - direction(p));
            return angle <= std::numbers::pi ? fromB > 0 && beforeA > 0 : fromB > 0 || beforeA > 0;
        };
        const auto fits = [&](const Corner& moved) {
            if (occupied.contains(moved) || !inside(moved)) return false;
            for (int t : fan.triangles) {
                const std::array<int, 3>& tri = cap.triangles[static_cast<std::size_t>(t)];
                const int s = slot(t, v);
                if (!CapSound(s == 0 ? moved : at(tri[0]), s == 1 ? moved : at(tri[1]), s == 2 ? moved : at(tri[2])))
                    return false;
            }
            return true;
        };
        const auto place = [&](const Corner& moved) {
            const int corner = static_cast<int>(cap.corners.size());
            cap.corners.push_back(moved);
            occupied.insert(moved);
            for (int t : fan.triangles) cap.triangles[static_cast<std::size_t>(t)][slot(t, v)] = corner;
        };
        // How far the fan reaches from the corner, and its area.
        double area = 0, reach = 0;
        for (int t : fan.triangles) {
            const std::array<int, 3>& tri = cap.triangles[static_cast<std::size_t>(t)];
            area += CapCrossZ(at(tri[0]), at(tri[1]), at(tri[2])) / 2;
            for (int c : tri) reach = std::max(reach, std::sqrt(CapLengthSquared(here, at(c))));
        }
        // Along the middle of the fan: longer steps for a narrow fan (as far
        // as half its reach, where a needle is wide enough to hold a point
        // of the grid), shorter ones for a small one.
        const double grid = cap.grid;
        std::vector<double> steps = {kFanStepUlps};  // in steps of the grid
        for (double step = 2 * kFanStepUlps; step * grid <= reach / 2; step *= 2) steps.push_back(step);
        for (double step = kFanStepUlps / 2; step >= 1; step /= 2) steps.push_back(step);
        bool placed = false;
        for (const double step : steps) {
            const Corner moved(OnCapGrid(here.first + step * grid * std::cos(middle), cap.grid),
                               OnCapGrid(here.second + step * grid * std::sin(middle), cap.grid));
            if ((placed = fits(moved))) {
                place(moved);
                break;
            }
        }
        // Where the grid has no such point, the nearest of its points that
        // fits, ring by ring about the corner, the one nearest the middle of
        // the fan first.
        for (int ring = 1; !placed && ring <= kFanRings; ++ring) {
            double best = -2;
            Corner chosen;
            for (int i = -ring; i <= ring; ++i)
                for (int j = -ring; j <= ring; ++j) {
                    if (std::max(std::abs(i), std::abs(j)) != ring) continue;
                    const Corner moved(OnCapGrid(here.first + i * grid, cap.grid),
                                       OnCapGrid(here.second + j * grid, cap.grid));
                    const double along = std::cos(direction(moved) - middle);
                    if (along > best && fits(moved)) {
                        best = along;
                        chosen = moved;
                    }
                }
            if ((placed = best > -2)) place(chosen);
        }
        if (placed) continue;
        // A fan that none of those fits is a crumb or a needle the
        // tessellator left where sides nearly meet, narrower on the whole
        // than a few dozen steps of the grid: left out.
        if (area <= reach * kFanRings * grid)
            crumbs.insert(crumbs.end(), fan.triangles.begin(), fan.triangles.end());
    }
    if (crumbs.empty()) return false;
    std::vector<bool> drop(cap.triangles.size(), false);
    for (int t : crumbs) drop[static_cast<std::size_t>(t)] = true;
    DropMarkedTriangles(cap.triangles, drop);
    return true;
}

}  // namespace

bool SeparateTouchingFans(PlateCap& cap)
{
    // A crumb left out may leave another corner where the border passes
    // more than once.
    for (int pass = 0; pass < kFanPasses && SeparateFansOnce(cap); ++pass) {
    }
    return BorderPassesOnce(FanStarts(cap, CapSides(cap.triangles, cap.corners.size())));
}

std::vector<std::array<int, 2>> CapBorder(const PlateCap& cap)
{
    const CapSides sides(cap.triangles, cap.corners.size());
    std::vector<std::array<int, 2>> border;
    for (const std::array<int, 3>& tri : cap.triangles)
        for (int k = 0; k < 3; ++k)
            if (!sides.Runs(tri[(k + 1) % 3], tri[k])) border.push_back({tri[k], tri[(k + 1) % 3]});
    return border;
}

}  // namespace rivelto_extrude
