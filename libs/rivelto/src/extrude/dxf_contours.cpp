#include "rivelto/extrude_2d.h"

#include "extrude/closed_outlines.h"
#include "rivelto/drawing_scale.h"
#include "rv/dxf_reader.h"
#include "rv/polyline_chain.h"
#include "rv/str.h"
#include "rv/translate.h"

namespace {

// Ends within this distance (drawing units) make a polyline closed.
constexpr double kEndsMeetDistance = 1e-5;

// Gaps between the ends of pieces are bridged up to 2^3 = 8 times the base
// tolerance where no closer end meets them.
constexpr int kWidenings = 3;

bool EndsMeet(const CPolyline& polyline)
{
    return polyline.Size() > 0 && polyline.First().Distance(polyline.Last()) <= kEndsMeetDistance;
}

}  // namespace

void rivelto_extrude::AppendOutlines(std::vector<CPolyline>& loops, std::vector<CPolyline>& closed)
{
    for (CPolyline& loop : loops) {
        if (loop.Size() > 1 && EndsMeet(loop)) loop.points_.pop_back();
        closed.push_back(std::move(loop));
    }
    loops.clear();
}

bool LoadDxfContours(const std::string& path, std::vector<CPolyline>& open, std::vector<CPolyline>& closed,
                     bool& metric, bool& unitsKnown, DxfLoadReport* report, ChainReport* left)
{
    DxfReader reader(true);
    const bool read = reader.ReadFile(ToWide(path));
    if (report) {
        report->insertsLeftOut = reader.InsertsLeftOut();
        report->errors = reader.Errors();
        report->refusal = reader.Refusal();
        report->leftOut = reader.LeftOut();
        report->pointLimit = reader.PointLimitError();
        report->unit = Utf8ToWideCopy(reader.UnitName());
    }
    if (!read) return false;
    unitsKnown = reader.UnitsKnown();
    if (unitsKnown) metric = reader.IsMetric();
    // The join tolerance follows the drawing's size, whatever its unit.
    std::vector<DxfBlock> layers = reader.TakeLayers();
    std::vector<const std::vector<CPolyline>*> lists;
    for (const DxfBlock& layer : layers) lists.push_back(&layer.polylines);
    const double tol = DrawingJoinTolerance(DrawingSize(lists));
    if (report) report->joinTolerance = tol;
    std::vector<std::vector<CPolyline>*> thinned;
    for (DxfBlock& layer : layers) thinned.push_back(&layer.polylines);
    const double thinning = ThinPieces(thinned, tol, unitsKnown && reader.IsMetric() ? 1.0 : 25.4);

    // One arrangement of the pieces of all layers: an outline may be drawn
    // on several.
    std::vector<CPolyline> pieces;
    std::vector<CPolyline> loops;
    for (DxfBlock& layer : layers) {
        for (CPolyline& polyline : layer.polylines) {
            (EndsMeet(polyline) ? loops : pieces).push_back(std::move(polyline));
        }
    }
    ChainPolylines(pieces, loops, tol, kWidenings, left, thinning);
    rivelto_extrude::AppendOutlines(loops, closed);
    for (CPolyline& piece : pieces) open.push_back(std::move(piece));
    // Where the first open end lies in the drawing's own coordinates: the
    // reader delivers millimetres or inches.
    if (left) {
        left->firstOpenEnd /= reader.DeliveredScale();
        if (left->otherOpenEnd) *left->otherOpenEnd /= reader.DeliveredScale();
        left->firstGap /= reader.DeliveredScale();
        left->firstOpenFill /= reader.DeliveredScale();
        left->firstOpenFace /= reader.DeliveredScale();
        left->firstOvershoot /= reader.DeliveredScale();
    }
    return true;
}

std::wstring InsertsLeftOutText(int count)
{
    if (count <= 0) return {};
    return TranslateText("Block references (INSERT) are not placed; left out of the part:") + L" " +
           std::to_wstring(count);
}

std::wstring EntitiesLeftOutText(const std::vector<std::wstring>& leftOut)
{
    if (leftOut.empty()) return {};
    std::wstring text =
        TranslateText("Entities that could not be read are left out of the part:") + L" " + std::to_wstring(leftOut.size());
    for (std::size_t i = 0; i < leftOut.size() && i < kMaxNamedEntities; ++i) text += L"\n" + leftOut[i];
    if (leftOut.size() > kMaxNamedEntities)
        text += L"\n" + TranslateText("and more:") + L" " + std::to_wstring(leftOut.size() - kMaxNamedEntities);
    return text;
}

namespace {

// A warning of the drawing's report: what is counted, how many, and where
// the first lies ("the first ... is at (x, y) mm").
std::wstring CountedText(const char* what, int count, const char* first, const Point& at, const DrawingAxes& axes)
{
    if (count <= 0) return {};
    return TranslateText(what) + L" " + std::to_wstring(count) + L"; " + TranslateText(first) + L" " +
           DrawingPointText(at, axes);
}

}  // namespace

std::wstring OpenPiecesText(const ChainReport& left, const DrawingAxes& axes)
{
    std::wstring text = CountedText("Pieces that close no outline are left out of the part:", left.openPieces,
                                    "the first open end is at", left.firstOpenEnd, axes);
    if (!text.empty() && left.otherOpenEnd)
        text += L", " + TranslateText("the other end of its run at") + L" " + DrawingPointText(*left.otherOpenEnd, axes);
    return text;
}

std::wstring NearGapsText(const ChainReport& left, const DrawingAxes& axes)
{
    return CountedText("Pieces that come near closing an outline do not close it; area may be missing from the "
                       "part. Such pieces:",
                       left.nearPieces, "the first gap is at", left.firstGap, axes);
}

std::wstring OpenFillsText(const ChainReport& left, const DrawingAxes& axes)
{
    return CountedText("Lines drawn across a hole leave open which strips between them are material; the part "
                       "keeps them as holes. Such strips:",
                       left.openFills, "the first is at", left.firstOpenFill, axes);
}

std::wstring OvershootsText(const ChainReport& left, const DrawingAxes& axes)
{
    return CountedText("Lines that run a little past an outline, or stop a little short of one, are read as ending "
                       "on it, closing the faces beside them. Such lines:",
                       left.overshoots, "the first face is at", left.firstOvershoot, axes);
}

std::wstring OpenFacesText(const ChainReport& left, const DrawingAxes& axes)
{
    return CountedText("Lines that meet other pieces only where they end leave open whether the faces they bound "
                       "are material; the part takes them as the outlines around them make them. Such faces:",
                       left.openFaces, "the first is at", left.firstOpenFace, axes);
}
