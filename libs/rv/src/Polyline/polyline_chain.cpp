// Joining open polylines into closed outlines.
#include "rv/polyline_chain.h"

#include <set>

#include "rv/polyline.h"
#include "rv/polyline_arrangement.h"
#include "rv/polyline_duplicates.h"

// Sorts the input by whether its ends meet, lets ArrangePieces turn the rest into loops and
// leftovers, then thins both lists and drops repeated outlines. On return open holds just the
// leftovers; empty polylines are gone. A null report skips the diagnostics.
void ChainPolylines(std::vector<CPolyline>& open, std::vector<CPolyline>& closed, double tol, int widenings,
                    ChainReport* report, double thinning, int around)
{
    // The negated test also catches NaN; a tol of 0.5 then gives 0.1.
    if (!(thinning > 0)) thinning = tol / 5.0;
    std::vector<CPolyline> pieces;
    for (CPolyline& p : open) {
        if (p.Size() == 0) continue;
        if (p.First() == p.Last()) closed.push_back(std::move(p));
        else pieces.push_back(std::move(p));
    }
    // The closed outlines that pieces end on are resolved with them; the
    // others stay as they are.
    PieceArrangement arrangement = ArrangePieces(pieces, tol, widenings, closed, around);
    // outlineInFaces follows the order closed had in the call above, so the filter must index that
    // same list.
    std::vector<CPolyline> outlines = std::move(closed);
    closed.clear();
    for (std::size_t i = 0; i < outlines.size(); ++i)
        if (!arrangement.outlineInFaces[i]) closed.push_back(std::move(outlines[i]));
    // Loops go last: RemoveRepeatedOutlines keeps the earlier of two copies, so an existing
    // outline outlasts a loop repeating it.
    for (CPolyline& loop : arrangement.loops) closed.push_back(std::move(loop));
    open = std::move(arrangement.left);
    if (report) {
        std::set<std::size_t> leftOut;
        // Several leftovers of one piece count once, and a piece partly used in a loop not at all.
        for (const std::size_t piece : arrangement.leftPiece)
            if (!arrangement.inLoop[piece]) leftOut.insert(piece);
        report->openPieces = static_cast<int>(leftOut.size());
        report->firstOpenEnd = arrangement.firstOpenEnd;
        report->otherOpenEnd = arrangement.otherOpenEnd;
        report->nearPieces = arrangement.nearPieces;
        report->firstGap = arrangement.firstGap;
        report->openFills = arrangement.openFills;
        report->firstOpenFill = arrangement.firstOpenFill;
        report->openFaces = arrangement.openFaces;
        report->firstOpenFace = arrangement.firstOpenFace;
        report->wideJoins = arrangement.wideJoins;
        report->firstWideJoin = arrangement.firstWideJoin;
        report->overshoots = arrangement.overshoots;
        report->firstOvershoot = arrangement.firstOvershoot;
        report->marks = std::move(arrangement.marks);
        for (CPolyline& mark : report->marks) mark.Reduce(thinning);
    }
    for (CPolyline& p : open) p.Reduce(thinning);
    for (CPolyline& p : closed) p.Reduce(thinning);
    RemoveRepeatedOutlines(closed, tol);
}
