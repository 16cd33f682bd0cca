#pragma once
// Documents whose job file holds every member, for the tests of the job
// file. Lengths in mm.
#include <memory>

class CRiveltoDoc;

namespace rivelto::test {

// A material name that needs escaping in JSON (a quote, a tab, letters
// beyond ASCII).
inline const char* const kMaterialName = "Oak \"quarter\"\tsawn \xC3\x98rsted \xE2\x80\x93 \xE6\x9C\xA8";

// A document with every member of the file in use: a part (a 30 × 20 × 10
// box from (5, 5, 0)) with a holding tab, outlines, a job of the given type
// (CJob::kThreeAxis, kTwoSided or kQuickFlip) on the stock (0, 0, 0) to
// (40, 30, 12) with a facing and a stock-edge operation, settings and a
// material named kMaterialName. A quick-flip job's bottom set-up has its own
// stock, zero, depth and facing. The part is as freshly built from its
// triangles, never yet through the file: the first save is the one under
// test.
std::shared_ptr<CRiveltoDoc> FullDocument(int jobType);

// FullDocument(CJob::kQuickFlip) with every kind of toolpath the program
// has, each with a tool and one of each list its kind keeps (a picked
// contour, a drill location), and a tool as before an edit; the bottom
// set-up keeps its own toolpath alone (its list is written whole).
std::shared_ptr<CRiveltoDoc> EveryToolpathDocument();

}  // namespace rivelto::test
