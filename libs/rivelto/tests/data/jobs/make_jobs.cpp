// Saves job files with the program as it stood (run against the old tree's
// libraries, its scripted UI host answering the commands' dialogs).
#include "support/app_fixture.h"
#include "support/flat_tool.h"
#include "app/preferences.h"

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/drill_group.h"
#include "camlib/feeds_speeds.h"
#include "camlib/hole.h"
#include "camlib/moves_only_output.h"
#include "rv/progress.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "dialog_logic/contour_values.h"
#include "dialog_logic/cutout_values.h"
#include "dialog_logic/facing_values.h"
#include "dialog_logic/finish_values.h"
#include "dialog_logic/parallel_finish_values.h"
#include "dialog_logic/pencil_values.h"
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/rough_values.h"
#include "dialog_logic/stock_prep_values.h"
#include "dialog_logic/toolpath_fields.h"
#include "dialog_logic/waterline_values.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Builds a drilled plate as a triangle mesh, loads it into the app and drives the app's toolpath
// commands, so that each test ends with a saved job file and a table of cutting moves beside it.
// Oriented, Quad, CellBorder and Plate make the mesh, and Maker's SetUp puts it into the document
// with a stock of the same size. The helpers script a dialog's answer first and run its command
// second, because the answer must be waiting when the dialog opens. Each test settles the job type
// before it adds toolpaths, and calls Save last.
CFace Oriented(const Point& a, const Point& b, const Point& c, const Point& outside)
{
    Point n = (a - c).Cross(b - c);
    // Swapping two corners negates the normal, so the second call passes this test and the
    // recursion goes one level deep at most.
    if (n.Dot(outside) < 0.0) return Oriented(b, a, c, outside);
    n.TryMakeUnit();
    return CFace(a, b, c, n);
}
// Splits the quad along the diagonal a-c, so the corners must follow one another round its
// outline. Either direction will do, since Oriented turns each triangle to face o.
void Quad(std::vector<CFace>& out, const Point& a, const Point& b, const Point& c, const Point& d, const Point& o)
{
    out.push_back(Oriented(a, b, c, o));
    out.push_back(Oriented(a, c, d, o));
}
// Puts `sides` points on a square's border, point k in the same direction from the centre as
// corner k of the hole polygon, so Plate can join the two rings index by index. `sides` must be a
// positive multiple of 8, or no point falls on the square's corners.
std::vector<Point> CellBorder(double cx, double cy, double half, int sides, double z)
{
    const int e = sides / 8;
    const double step = 2.0 * std::numbers::pi / sides;
    // Distances along one side, from corner to corner, stored with index 0 meaning -e. For half 10
    // and 16 sides, e is 2 and the entries are -10, -4.142, 0, 4.142, 10; the middle one keeps its
    // initial zero.
    std::vector<double> offset(static_cast<std::size_t>(2 * e + 1));
    for (int j = 1; j < e; ++j) {
        // Both signs come from one tangent, so the right side of a cell and the left side of its
        // neighbour get the same Y values and their vertices meet.
        const double v = half * std::tan(j * step);
        offset[static_cast<std::size_t>(e + j)] = v;
        offset[static_cast<std::size_t>(e - j)] = -v;
    }
    // The corners are set to half itself, not to a rounded tangent of 45 degrees, so they lie
    // exactly on the square.
    offset[0] = -half;
    offset[static_cast<std::size_t>(2 * e)] = half;
    auto off = [&](int j) { return offset[static_cast<std::size_t>(j + e)]; };
    std::vector<Point> border;
    for (int k = 0; k < sides; ++k) {
        // Sides count anticlockwise from +X, each starting at its own first corner. With 16 sides,
        // k = 14, 15, 0, 1 give side 0 and k = 2 to 5 give side 1.
        const int s = ((k + e) % sides) / (2 * e);
        int j = k - 2 * e * s;
        // Side 0 straddles the start of the count, so its points before the wrap need a negative
        // j: k = 14 of 16 becomes -2, the lower right corner.
        if (s == 0 && k > sides / 2) j = k - sides;
        switch (s) {
            case 0: border.emplace_back(cx + half, cy + off(j), z); break;
            case 1: border.emplace_back(cx - off(j), cy + half, z); break;
            case 2: border.emplace_back(cx - half, cy - off(j), z); break;
            default: border.emplace_back(cx + off(j), cy - half, z); break;
        }
    }
    return border;
}

// One hole and the height of its floor above the plate's underside, not its depth: bottomZ 6 in a
// plate 10 thick is a blind hole 4 deep, open at the top.
struct Cell {
    double radius;
    double bottomZ;  // 0: through
};

// A plate of square cells in a row along X, each with one hole at its centre.
std::vector<CFace> Plate(double cell, double thickness, int sides, const std::vector<Cell>& cells)
{
    std::vector<CFace> faces;
    const Point up(0, 0, 1), down(0, 0, -1);
    const int e = sides / 8;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const double hx = cell * (static_cast<double>(c) + 0.5), hy = cell / 2.0, r = cells[c].radius;
        const double zb = cells[c].bottomZ;
        const std::vector<Point> top = CellBorder(hx, hy, cell / 2.0, sides, thickness);
        const std::vector<Point> bottom = CellBorder(hx, hy, cell / 2.0, sides, 0.0);
        // Each step adds one sector: the top face between rim and border, the hole wall, the
        // underside, and the outer wall where the cell has one.
        for (int k = 0; k < sides; ++k) {
            // The last sector wraps to angle 0 itself rather than a full turn, so its vertices are
            // the very ones the first sector began with.
            const int n = (k + 1) % sides;
            const auto K = static_cast<std::size_t>(k), N = static_cast<std::size_t>(n);
            const double a0 = 2.0 * std::numbers::pi * k / sides, a1 = 2.0 * std::numbers::pi * n / sides;
            const Point r0(hx + r * std::cos(a0), hy + r * std::sin(a0), 0.0);
            const Point r1(hx + r * std::cos(a1), hy + r * std::sin(a1), 0.0);
            const Point lift(0, 0, thickness), floor(0, 0, zb);
            Quad(faces, r0 + lift, top[K], top[N], r1 + lift, up);
            // Points from the wall facet to the hole's axis, because the empty side of a hole wall
            // is the inside of the hole.
            const Point inward = Point(hx, hy, 0.0) - (r0 + r1) / 2.0;
            if (zb == 0.0) {
                Quad(faces, r0, bottom[K], bottom[N], r1, down);
                Quad(faces, r0, r1, r1 + lift, r0 + lift, inward);
            } else {
                // A blind hole leaves the underside closed, so it is a fan from the centre to the
                // border, with a second fan for the hole's floor.
                faces.push_back(Oriented(Point(hx, hy, 0.0), bottom[K], bottom[N], down));
                faces.push_back(Oriented(Point(hx, hy, zb), r0 + floor, r1 + floor, up));
                Quad(faces, r0 + floor, r1 + floor, r1 + lift, r0 + lift, inward);
            }
            const int side = ((k + e) % sides) / (2 * e);
            // No wall where two cells touch, or the plate would have partitions inside. Only the
            // first cell's -X side and the last cell's +X side are built. The side formula must
            // match the one in CellBorder.
            if ((side == 0 && c + 1 < cells.size()) || (side == 2 && c > 0)) continue;
            const Point out = side == 0 ? Point(1, 0, 0) : side == 1 ? Point(0, 1, 0) : side == 2 ? Point(-1, 0, 0)
                                                                                              : Point(0, -1, 0);
            Quad(faces, bottom[K], bottom[N], top[N], top[K], out);
        }
    }
    return faces;
}

// The plate comes out 60 x 20 x 10, with holes of diameter 6, 5 and 4 at X 10, 30 and 50. Drill
// looks for the diameter 5 and EveryKind for the widest rim, so changing these sizes affects both.
constexpr double kCell = 20.0, kThickness = 10.0;
const std::vector<Cell> kCells = {{3.0, 0.0}, {2.5, 0.0}, {2.0, 6.0}};

// Counts the moves that cut: feeds, plunges, drilling plunges and arcs.
class CuttingMoves : public MovesOnlyOutput {
public:
    // Goes up by one for each call, whatever the length of the move, and is not reset; Save uses a
    // new object for each toolpath.
    int count = 0;
    void Retract() override {}
    void Plunge(double) override { ++count; }
    void Drill(double) override { ++count; }
    void Rapid(const Point&) override {}
    void RapidXY(const Point&) override {}
    void RapidZ(double) override {}
    void Feed(const Point&) override { ++count; }
    void ArcXY(const Point&, const Point&, const Point&, bool) override { ++count; }
};

class Maker : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        SetDisplayMM(app->GetPreferences(), true);
        doc = app->GetDocument();
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, Plate(kCell, kThickness, 16, kCells)));
        doc->SetGeometry(model);
        job = doc->GetJob();
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(3 * kCell, kCell, kThickness)));
    }
    void Save(const char* name)
    {
        const char* out = std::getenv("OLDJOB_OUT");
        // Checked before the path is put together, since a std::string cannot be made from a null
        // pointer.
        ASSERT_NE(out, nullptr);
        std::wstring error;
        // Written before Calculate runs, so the file holds the job as the commands left it.
        ASSERT_TRUE(SaveJobFile(doc, ToWide(std::string(out) + "/" + name), error)) << ToNarrow(error);
        for (const auto& m : ui.Messages()) std::printf("message: %s\n", ToNarrow(m).c_str());
        for (const auto& m : ui.ScriptErrors()) std::printf("script error: %s\n", m.c_str());
        // As the program calculates it: which toolpaths have cutting moves,
        // which are left out and why.
        EXPECT_TRUE(job->Calculate(doc->GetGeometry(), MakeProgress(), error)) << ToNarrow(error);
        // One line a toolpath: set-up, name, cutting moves, why left out.
        FILE* table = std::fopen((std::string(out) + "/" + name + ".calculated.txt").c_str(), "w");
        ASSERT_NE(table, nullptr);
        for (unsigned s = 0; s < job->GetSetupCount(); ++s) {
            const auto setup = job->GetSetup(static_cast<int>(s));
            for (const auto& op : setup->GetOperations()) {
                CuttingMoves moves;
                op->Output(&moves, MakeProgress());
                std::printf("setup %u: %s: %d cutting moves; left out: '%s'\n", s, ToNarrow(op->GetName()).c_str(),
                            moves.count, ToNarrow(setup->WhyLeftOut(*op)).c_str());
                // Tab-separated, in a file named after the job file, such as
                // every_kind_flip.rvf.calculated.txt.
                std::fprintf(table, "%u\t%s\t%d\t%s\n", s, ToNarrow(op->GetName()).c_str(), moves.count,
                             ToNarrow(setup->WhyLeftOut(*op)).c_str());
            }
        }
        std::fclose(table);
    }
    void QuickFlip()
    {
        ui.AnswerYesNo(true);
        ui.AnswerFlipStock([](FlipStockValues& values) {
            // 64 x 24 x 12: 4 more than the plate in X and Y and 2 more in Z.
            values.stockSize = Point(3 * kCell + 4, kCell + 4, kThickness + 2);
            return true;
        });
        ui.AnswerFlipOperations([](FlipOpValues& values, const ToolChoiceServices&) {
            values.facingTool = rivelto::test::FlatMM(1, 12.0);
            values.edgeTool = rivelto::test::FlatMM(2, 6.0);
            values.edgeDistance = 1.0;
            values.facingDepth = 1.0;
            values.bottomOffset = 1.0;
            return true;
        });
        ASSERT_TRUE(app->ExecuteCommand("QuickFlip"));
    }
    // "drill" with every hole; `through` is the break-through typed for the
    // drill of the Ø5 holes.
    void Drill(double through)
    {
        ui.AnswerHoleList([](std::vector<hole>& holes) {
            for (const hole& h : holes)
                std::printf("hole at %.3f %.3f d %.3f z %.3f..%.3f type %d\n", h.p.x, h.p.y, h.diameter, h.zmin,
                            h.zmax, static_cast<int>(h.type));
            return true;
        });
        ui.AnswerDrillList([through](std::vector<drill_group>& groups) {
            for (drill_group& g : groups) {
                std::printf("group d %.3f spot %d breakThru %.3f holes %zu\n", g.diameter, g.spot, g.breakThru,
                            g.holes.size());
                // Spot groups and the other diameters keep the break-through the dialog proposed.
                // The diameter is a computed double, hence the tolerance.
                if (!g.spot && std::abs(g.diameter - 5.0) < 0.01) g.breakThru = through;
            }
            return true;
        });
        ASSERT_TRUE(app->ExecuteCommand("drill"));
    }
    // Gives the dialog a 6 mm flat tool only when it opens without one, passing the tool's cut
    // values along with it. It is static so that the captureless dialog answers can call it.
    template <class V, class Apply>
    static void Tool(V& values, const ToolChoiceServices& tools, Apply apply)
    {
        if (!values.tool) {
            const auto tool = rivelto::test::FlatMM(3, 6.0);
            apply(values, tool, tools.cutValues(tool));
        }
    }
    // Adds one toolpath of each kind the job takes, then the drilling. Most commands are checked
    // with EXPECT, so one that fails is reported and the rest still run.
    void EveryKind()
    {
        ui.AnswerRoughDialog([](RoughDialogValues& v, const ToolChoiceServices& t) {
            Tool(v, t, ApplyRoughToolChoice);
            return true;
        });
        EXPECT_TRUE(app->ExecuteCommand("roughing_toolpath"));
        ui.AnswerFinishDialog([](FinishDialogValues& v, const ToolChoiceServices& t) {
            Tool(v, t, ApplyFinishToolChoice);
            return true;
        });
        EXPECT_TRUE(app->ExecuteCommand("finishing3d_toolpath"));
        ui.AnswerParallelDialog([](ParallelDialogValues& v, const ToolChoiceServices& t) {
            Tool(v, t, ApplyParallelToolChoice);
            return true;
        });
        EXPECT_TRUE(app->ExecuteCommand("parallel_finish_toolpath"));
        ui.AnswerWaterlineDialog([](WaterlineDialogValues& v, const ToolChoiceServices& t) {
            Tool(v, t, ApplyWaterlineToolChoice);
            return true;
        });
        EXPECT_TRUE(app->ExecuteCommand("waterline_finish_toolpath"));
        ui.AnswerPencilDialog([](PencilDialogValues& v, const ToolChoiceServices& t) {
            Tool(v, t, ApplyPencilToolChoice);
            return true;
        });
        EXPECT_TRUE(app->ExecuteCommand("pencil_finish_toolpath"));
        ui.AnswerCutoutDialog([](CutoutDialogValues& v, const ToolChoiceServices& t) {
            Tool(v, t, ApplyCutoutToolChoice);
            return true;
        });
        EXPECT_TRUE(app->ExecuteCommand("cutout_toolpath"));
        // A quick flip is given its facing tool in QuickFlip's own dialog, so facing and stock
        // preparation are left to the other job types.
        if (job->GetJobType() != CJob::kQuickFlip) {
            ui.AnswerFacingDialog([](FacingDialogValues& v, const ToolChoiceServices& t) {
                // The tool sits inside `parameters` here, so the Tool helper, which looks for
                // values.tool, does not fit.
                if (!v.parameters.tool) {
                    const auto tool = rivelto::test::FlatMM(4, 12.0);
                    ApplyFacingToolChoice(v.parameters, tool, t.cutValues(tool));
                }
                return true;
            });
            EXPECT_TRUE(app->ExecuteCommand("facing_toolpath"));
            ui.AnswerStockPrepDialog([](StockPrepDialogValues& v, const ToolChoiceServices& t) {
                if (!v.parameters.tool) {
                    const auto tool = rivelto::test::FlatMM(5, 6.0);
                    ApplyStockPrepToolChoice(v.parameters, tool, t.cutValues(tool));
                }
                return true;
            });
            EXPECT_TRUE(app->ExecuteCommand("StockPrepToolpath"));
        }
        const auto edges = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry())->GetObject(0)->GetEdges();
        ASSERT_TRUE(edges && !edges->empty());
        std::printf("edges: %zu\n", edges->size());
        // Both kinds take two rounds of the dialog: the first answer leaves it to pick, the loop
        // is handed over as if picked, and the second answer accepts.
        for (const char* kind : {"toolpath_contour", "toolpath_pocket"}) {
            ui.AnswerContourDialog([](ContourDialogValues& v, const ToolChoiceServices& t) {
                Tool(v, t, ApplyContourToolChoice);
                // The pocket inside a Ø6 hole: a tool that fits in it.
                if (v.isPocket) {
                    const auto narrow = rivelto::test::FlatMM(6, 3.0);
                    ApplyContourToolChoice(v, narrow, t.cutValues(narrow));
                }
                return ContourDialogEnd::Pick;
            });
            ASSERT_TRUE(app->ExecuteCommand(kind));
            const bool outline = std::string(kind) == "toolpath_contour";
            // The contour: the widest edge (the plate's outline); the pocket:
            // the widest hole's rim at the top.
            const PolygonEdge* pick = nullptr;
            double best = -1.0;
            for (const PolygonEdge& edge : *edges) {
                BoundingBox box;
                for (int i = 0; i < edge.polyline.Size(); ++i) box.Extend(edge.polyline[i].x, edge.polyline[i].y, edge.polyline[i].z);
                const double w = box.Size().x;
                // For the pocket, this drops edges that reach below the top face and those wider
                // than 10. Of the top rims, 6, 5 and 4 wide, the 6 then wins.
                if (!outline && (box.min.z < kThickness - 0.01 || w > 10.0)) continue;
                // Strictly wider, so the first of equal edges is kept; the plate's outline is 60
                // wide at the top and at the bottom alike.
                if (w > best) {
                    best = w;
                    pick = &edge;
                }
            }
            ASSERT_NE(pick, nullptr);
            CPolylinef loop = pick->polyline;
            ContourSelection chosen(loop);
            // The selection is built from the points alone, so the edge's uuid has to be copied
            // over separately.
            chosen.uuid = pick->uuid;
            // Replaces the Pick answer before the pick is finished, ready for the dialog's return.
            ui.AnswerContourDialog([](ContourDialogValues&, const ToolChoiceServices&) { return ContourDialogEnd::Ok; });
            EXPECT_TRUE(ui.FinishContourPick({chosen}, true));
            ui.RunPendingCalls();
        }
        Drill(0.0);
    }

    // Both are taken in SetUp. EveryKind reads the job type through `job` after the type was
    // changed by a command, so it relies on the document keeping the same job object.
    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CJob> job;
};

// The only job with a break-through: 1.5 on the 5 mm holes. The flip comes first, so drilling and
// roughing are added to the set-ups it made.
TEST_F(Maker, QuickFlipDrilledPlate)
{
    QuickFlip();
    Drill(1.5);
    ui.AnswerRoughDialog([](RoughDialogValues& v, const ToolChoiceServices& t) {
        Tool(v, t, ApplyRoughToolChoice);
        return true;
    });
    EXPECT_TRUE(app->ExecuteCommand("roughing_toolpath"));
    Save("quick_flip_drilled_plate.rvf");
}

TEST_F(Maker, EveryKindThreeAxis)
{
    ui.AnswerJobType(UiHost::JobTypeChoice::ThreeAxis);
    EXPECT_TRUE(app->ExecuteCommand("SetJobType"));
    EveryKind();
    Save("every_kind_three_axis.rvf");
}

TEST_F(Maker, EveryKindFlip)
{
    ui.AnswerJobType(UiHost::JobTypeChoice::Flip);
    EXPECT_TRUE(app->ExecuteCommand("SetJobType"));
    EveryKind();
    Save("every_kind_flip.rvf");
}

// No SetJobType here: the QuickFlip command sets the type, which EveryKind then reads to decide
// which kinds to add.
TEST_F(Maker, EveryKindQuickFlip)
{
    QuickFlip();
    EveryKind();
    Save("every_kind_quick_flip.rvf");
}

}  // namespace
