/*
 * Keeps a planar area as spans on parallel rows, and after InitGrid on columns too, with step_
 * between neighbouring lines. An Init method sets the limits and the empty lines, the Add methods
 * append raw spans in any order, and NormalizeSpans turns each line into a clipped, sorted and
 * merged list stamped with its index and coordinate. Invert and Offset normalize first because
 * they rely on that form, and again at the end because the spans they make carry only their two
 * ends.
 */
#include "rv/area_model.h"

#include <algorithm>
#include <cmath>

#include "rv/assert.h"
#include "rv/exception.h"

namespace {

// Capacity set aside per line to save reallocations while spans are appended; it is not a limit.
constexpr std::size_t kSpansPerLine = 100;

std::vector<area_model::span_list> EmptyLines(int count)
{
    std::vector<area_model::span_list> lines(static_cast<std::size_t>(count));
    for (area_model::span_list& line : lines) line.reserve(kSpansPerLine);
    return lines;
}

// Clips, drops what clipping leaves empty, sorts and merges one line.
void NormalizeLine(area_model::span_list& spans, std::uint32_t index, double coord, double lo, double hi)
{
    std::size_t kept = 0;
    for (area_span& sp : spans) {
        // NaN has to go before the clipping: std::max(lo, NaN) gives lo and std::min(hi, NaN)
        // gives hi, so a broken span would become the full line.
        if (std::isnan(sp.s) || std::isnan(sp.e)) continue;
        sp.s = std::max(lo, sp.s);
        sp.e = std::min(hi, sp.e);
        // With limits 0 and 10, a span from 12 to 15 becomes 12 to 10 and is dropped. A span of
        // zero length passes, which AddFrame needs for its side points.
        if (sp.s <= sp.e) spans[kept++] = sp;
    }
    spans.resize(kept);
    std::sort(spans.begin(), spans.end());
    // Merged spans are written back into the same vector; out never passes i, so no unread span is
    // overwritten.
    std::size_t out = 0;
    for (std::size_t i = 0; i < spans.size();) {
        area_span cur = spans[i++];
        cur.start_used = cur.end_used = false;
        cur.line = index;
        cur.coord = static_cast<float>(coord);
        while (i < spans.size() && spans[i].Overlaps(cur, 0)) cur.Merge(spans[i++]);
        spans[out++] = cur;
    }
    spans.resize(out);
}

struct EndPoint {
    double x, y;
};

// Widens every span of every line by the chord of a disc of radius r at
// the line's own and each neighbouring line within reach, collecting the
// spans' end points.
void DilateSpans(std::vector<area_model::span_list>& lines, double r, double step, double lo, double hi, bool rows,
                 std::vector<EndPoint>& ends)
{
    std::vector<area_model::span_list> grown(lines.size());
    const long count = static_cast<long>(lines.size());
    for (long i = 0; i < count; ++i) {
        for (const area_span& sp : lines[static_cast<std::size_t>(i)]) {
            if (rows) {
                ends.push_back({sp.s, sp.coord});
                ends.push_back({sp.e, sp.coord});
            } else {
                ends.push_back({sp.coord, sp.s});
                ends.push_back({sp.coord, sp.e});
            }
            double h = 0;
            // k = 0 is the line itself, and each further k serves the lines k steps above and
            // below until the disc or both sides run out. With r = 5 and step = 3 the chord's
            // half-length is 5 at h = 0 and 4 at h = 3, and h = 6 ends the loop.
            for (long k = 0; r > h && (i + k < count || i - k >= 0); ++k, h += step) {
                const double l = std::sqrt(r * r - h * h);
                const area_span wide(std::max(sp.s - l, lo), std::min(sp.e + l, hi));
                // Holds because the spans were clipped to lo and hi beforehand; widening can then
                // only move the ends apart or stop them at a limit.
                RV_ASSERT(wide.s <= wide.e);
                if (i + k < count) grown[static_cast<std::size_t>(i + k)].push_back(wide);
                // The test k > 0 keeps the line itself from getting the same span twice.
                if (k > 0 && i - k >= 0) grown[static_cast<std::size_t>(i - k)].push_back(wide);
            }
        }
    }
    lines.swap(grown);
}

// The index range [first, last] of lines whose coordinate may lie within
// r of c, clamped to [0, count − 1]; false when it is empty.
bool LineRange(double from, double to, int count, long& first, long& last)
{
    // Clamping is done in double, before the casts, so a far-off value cannot overflow long. From
    // −3 to 2 with 10 lines gives 0 to 2; with no lines hi is at most −1 and the range is empty.
    const double lo = std::max(0.0, from), hi = std::min(static_cast<double>(count) - 1, to);
    if (!(lo <= hi)) return false;
    first = static_cast<long>(lo);
    last = static_cast<long>(hi);
    return true;
}

}  // namespace

bool area_model::InitRows(double xmin, double xmax, int rowCount, double step, double y0)
{
    if (rowCount < 0) return false;
    xmin_ = xmin;
    xmax_ = xmax;
    step_ = step;
    y0_ = y0;
    rows_ = EmptyLines(rowCount);
    return true;
}

bool area_model::InitGrid(double x0, double y0, int nx, int ny, double step)
{
    if (nx < 0 || ny < 0) return false;
    step_ = step;
    x0_ = x0;
    y0_ = y0;
    xmin_ = x0;
    // The last column lies on the limit itself: x0 = 0, nx = 5 and step = 2 give xmax_ = 8. With
    // nx = 0 and a positive step the limits cross, so clipping drops every row span.
    xmax_ = x0 + (nx - 1) * step;
    ymin_ = y0;
    ymax_ = y0 + (ny - 1) * step;
    rows_ = EmptyLines(ny);
    columns_ = EmptyLines(nx);
    return true;
}

void area_model::AddFrame()
{
    if (rows_.empty()) return;
    const int last = RowCount() - 1;
    for (int i = 1; i < last; ++i) {
        // Inner rows touch the frame only at its two sides, so each gets two spans of zero length
        // there. The first and last rows get the full width.
        AddRowSpan(i, xmin_, xmin_);
        AddRowSpan(i, xmax_, xmax_);
    }
    AddRowSpan(0, xmin_, xmax_);
    AddRowSpan(last, xmin_, xmax_);
    NormalizeSpans();
}

void area_model::AddRowSpan(int row, double a, double b)
{
    if (row < 0 || row >= RowCount()) throw rv::Exception("area_model::AddRowSpan(), row index out of range");
    // The NaN or reversed span that bad or outlying ends produce is stored as it is;
    // NormalizeSpans removes it later.
    rows_[static_cast<std::size_t>(row)].emplace_back(std::max(a, xmin_), std::min(b, xmax_));
}

void area_model::AddColumnSpan(int column, double a, double b)
{
    if (column < 0 || column >= ColumnCount())
        throw rv::Exception("area_model::AddColumnSpan(), column index out of range");
    columns_[static_cast<std::size_t>(column)].emplace_back(std::max(a, ymin_), std::min(b, ymax_));
}

void area_model::NormalizeSpans()
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        NormalizeLine(rows_[i], static_cast<std::uint32_t>(i), y0_ + static_cast<double>(i) * step_, xmin_, xmax_);
    for (std::size_t j = 0; j < columns_.size(); ++j)
        NormalizeLine(columns_[j], static_cast<std::uint32_t>(j), x0_ + static_cast<double>(j) * step_, ymin_, ymax_);
}

// Replaces the spans by the gaps between them, which needs them sorted, disjoint and inside lo to
// hi. With limits 0 and 10, the spans 2–4 and 6–10 leave 0–2 and 4–6; an empty line gives one gap
// over the whole range.
void area_model::InvertSpans(span_list& spans, double lo, double hi)
{
    span_list gaps;
    gaps.reserve(spans.size() + 1);
    double prev = lo;
    for (const area_span& sp : spans) {
        if (sp.s - prev > 0) gaps.emplace_back(prev, sp.s);
        prev = sp.e;
    }
    if (hi > prev) gaps.emplace_back(prev, hi);
    spans.swap(gaps);
}

void area_model::Invert()
{
    NormalizeSpans();
    for (span_list& row : rows_) InvertSpans(row, xmin_, xmax_);
    for (span_list& column : columns_) InvertSpans(column, ymin_, ymax_);
    NormalizeSpans();
}

void area_model::Offset(double radius)
{
    NormalizeSpans();
    // Written as negated comparisons so that NaN also returns here, with the spans normalized but
    // not grown.
    if (!(radius > 0) || !(step_ > 0)) return;
    std::size_t spans = 0;
    for (const span_list& row : rows_) spans += row.size();
    for (const span_list& column : columns_) spans += column.size();
    std::vector<EndPoint> ends;
    ends.reserve(2 * spans);
    DilateSpans(rows_, radius, step_, xmin_, xmax_, true, ends);
    DilateSpans(columns_, radius, step_, ymin_, ymax_, false, ends);
    // DilateSpans grows rows only from rows and columns only from columns. The discs carry the
    // growth across: the end of a row span also widens the columns near it, and the other way
    // round.
    for (const EndPoint& p : ends) AddDisc(p.x, p.y, radius);
    NormalizeSpans();
}

void area_model::AddDisc(double cx, double cy, double radius)
{
    if (!(step_ > 0) || !(radius >= 0)) return;
    const double r2 = radius * radius;
    long first = 0, last = 0;
    // The index range has a line to spare on each side against rounding; the exact distance test
    // in the loop decides. With y0_ = 0, step_ = 3, cy = 3 and radius = 5 the range is 0 to 3:
    // rows 0 and 2 get half-width 4, row 1 gets 5, and row 3 at distance 6 is skipped.
    if (LineRange(std::trunc((cy - radius - y0_) / step_ - 1), std::trunc((cy + radius - y0_) / step_ + 1), RowCount(),
                  first, last)) {
        for (long i = first; i <= last; ++i) {
            const double d = std::fabs(cy - (y0_ + static_cast<double>(i) * step_));
            if (d <= radius) {
                const double w = std::sqrt(r2 - d * d);
                // Appended without clipping or merging, so NormalizeSpans must run before the
                // spans are read as a finished line.
                rows_[static_cast<std::size_t>(i)].emplace_back(cx - w, cx + w);
            }
        }
    }
    if (LineRange(std::trunc((cx - radius - x0_) / step_) - 1, std::trunc((cx + radius - x0_) / step_) + 1,
                  ColumnCount(), first, last)) {
        for (long j = first; j <= last; ++j) {
            const double d = std::fabs(cx - (x0_ + static_cast<double>(j) * step_));
            if (d <= radius) {
                const double w = std::sqrt(r2 - d * d);
                columns_[static_cast<std::size_t>(j)].emplace_back(cy - w, cy + w);
            }
        }
    }
}
