// The selections made on the part move with it: after every geometry edit
// (scale, set size, rotate, orient, arrange, replace) the contour and the
// drilling of a plate are calculated again, written through the generic
// millimetre post and read back by rs274; the contour is cut one tool
// radius beside the plate's outline where the plate now is, and the holes
// are drilled where the hole now is. A selection that cannot follow (the
// plate turned on its side or upside down, a different part) is taken out
// with a warning, its toolpath marked, and nothing is cut where the plate
// used to be; undo puts it back.
#include "support/app_fixture.h"
#include "support/build_folders.h"
#include "support/inspect_job.h"
#include "support/recording_platform.h"
#include "support/round_feature_plate.h"
#include "support/rs274_runner.h"
#include "support/stl_fixtures.h"
#include "support/view_input_records.h"

#include "app/preferences.h"
#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/gui_platform.h"
#include "camlib/machine.h"
#include "camlib/op_contour.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "dialog_logic/arrange_target.h"
#include "dialog_logic/geometry_transform_values.h"
#include "output/post_output.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/selection_carry.h"
#include "rivelto/setup_3axis.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "ui/orient_window.h"
#include "ui/view_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace selections_follow_part_test {

namespace {

using rivelto::test::Round;
using rivelto::test::RoundKind;
using rivelto::test::Rs274Call;
using rivelto::test::Rs274Run;

// The warnings the libraries give through the platform.
camlib::test::RecordingPlatform& Warnings()
{
    return camlib::test::InstalledRecordingPlatform();
}

// The plate of the hole tests, 40 × 40 × 10 about the origin, with a
// through hole of 6 mm at (10, 5): asymmetric, so a wrong turn or mirror
// shows.
const Point kHole(10, 5, 0);
constexpr double kHoleDiameter = 6.0;
constexpr double kBreakThrough = 1.0;
constexpr double kRadius = 3.0;  // the contour's Ø6 end mill

std::vector<CFace> PlateWithHole()
{
    return rivelto::test::PlateFaces({Round{RoundKind::Through, kHole.x, kHole.y, kHoleDiameter}});
}

// The plate's outer loop at its bottom (z 0), as the contour picker offers
// it.
const PolygonEdge* BottomOutline(const CPolygonModel2& model)
{
    for (const PolygonEdge& edge : *model.GetObject(0)->GetEdges()) {
        const BoundingBox box = edge.polyline.GetBoundingBox();
        if (box.Size().x > 39.9 && box.Size().y > 39.9 && std::fabs(box.max.z) < 1e-6) return &edge;
    }
    return nullptr;
}

// The id names an edge record of the document's part.
bool IsEdgeOfPart(const CRiveltoDoc& doc, const std::string& id)
{
    const auto part = std::dynamic_pointer_cast<CPolygonModel2>(doc.GetGeometry());
    if (!part) return false;
    for (const CPolygonModel2::ObjectPtr& object : part->GetObjectList()) {
        for (const PolygonEdge& edge : *object->GetEdges()) {
            if (edge.uuid == id) return true;
        }
    }
    return false;
}

// The cuts of one toolpath, in model coordinates.
struct Cuts {
    std::vector<Rs274Call> feeds;  // straight feeds and arcs
    std::vector<Point> drilled;    // the bottoms of the plunges
};

// A program of the job and the program zero it was written from.
struct Program {
    std::string text;
    Point zero;
};

// The cuts of each program, read back by one run of rs274 (each run costs a
// third of a second) over the programs one after the other, each but the
// last without its end and each announced by a "(PROGRAM n)" comment; the
// cuts are split by the toolpaths' title comments and taken to model
// coordinates.
void ReadBack(const std::vector<Program>& programs, std::vector<Cuts>& contourCuts, std::vector<Cuts>& drillCuts)
{
    static const std::regex end(R"(^(N\d+\s*)?M2\s*$)");
    std::string joined;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        joined += "(PROGRAM " + std::to_string(i) + ")\n";
        std::istringstream lines(programs[i].text);
        for (std::string line; std::getline(lines, line);) {
            if (!std::regex_match(line, end)) joined += line + "\n";
        }
    }
    joined += "M2\n";
    const Rs274Run run = rivelto::test::RunRs274(joined);
    ASSERT_TRUE(rivelto::test::RunsCleanly(run)) << run.Describe();

    contourCuts.assign(programs.size(), Cuts());
    drillCuts.assign(programs.size(), Cuts());
    std::size_t program = 0;
    Cuts* into = nullptr;
    for (Rs274Call call : run.calls) {
        if (call.kind == Rs274Call::Kind::Comment) {
            if (call.text.rfind("PROGRAM ", 0) == 0) {
                program = static_cast<std::size_t>(std::stoul(call.text.substr(8)));
                ASSERT_LT(program, programs.size());
                into = nullptr;
            }
            if (call.text.find("Contour") != std::string::npos) into = &contourCuts[program];
            if (call.text.find("Drilling") != std::string::npos) into = &drillCuts[program];
        }
        if (call.kind != Rs274Call::Kind::Feed && call.kind != Rs274Call::Kind::Arc) continue;
        ASSERT_NE(into, nullptr) << "a cut before any toolpath's title";
        call.start = call.start + programs[program].zero;
        call.end = call.end + programs[program].zero;
        into->feeds.push_back(call);
        const bool plunge = std::hypot(call.end.x - call.start.x, call.end.y - call.start.y) < 1e-6 &&
                            call.end.z < call.start.z;
        if (plunge && into == &drillCuts[program]) into->drilled.push_back(call.end);
    }
}

// Distance in XY from p to the closed outline.
double DistanceToOutline(const Point& p, const std::vector<Point>& outline)
{
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point& a = outline[i];
        const Point& b = outline[(i + 1) % outline.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

class SelectionsFollowPart : public rivelto::test::AppFixture {
protected:
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
        SetDisplayMM(app->GetPreferences(), true);
        CMachine mill("test mill 250");
        mill.SetName("Test Mill 250");
        mill.SetTravel(250, 250, 100);
        ASSERT_TRUE(app->SaveMachineDefinition(mill));
        app->SetMachineDefinitionUuid(mill.uuid);
    }

    // The warnings the commands have shown since the plate was given.
    std::vector<std::wstring> CommandWarnings() const
    {
        std::vector<std::wstring> warnings;
        for (const std::wstring& message : ui.Messages())
            if (message.starts_with(L"Warning|")) warnings.push_back(message);
        return warnings;
    }

    // The plate as the part, the stock its box, program zero at the front
    // left of the top; a contour along its bottom outline, outside it, and
    // the drilling of its hole, 1 mm through. No warning yet, nothing to
    // undo.
    void GivePlate()
    {
        Warnings().messages.clear();
        ui.ClearCalls();
        doc->GetJob()->ClearOperations();
        model = rivelto::test::PartModel(PlateWithHole());
        doc->SetGeometry(model);
        doc->GetJob()->SetStock(MakeRectStock(Point(-20, -20, 0), Point(20, 20, 10)));
        doc->GetJob()->SetProgramZero(0, 0, 1);
        doc->GetJob()->SetRetractHeight(5.0);
        // Room round the stock for the contour outside the plate turned 45
        // degrees, whose corners reach beyond it.
        doc->GetJob()->SetMachineMargin(12.0);

        const PolygonEdge* outline = BottomOutline(*model);
        ASSERT_NE(outline, nullptr);
        contour = std::make_shared<rvOpContour>();
        contour->SetTool(rivelto::test::FlatMillMM(1, 2 * kRadius));
        contour->SetFeedrate(Dimension::MM(600));
        contour->SetPlungerate(Dimension::MM(200));
        // The coarsest cutter-location model: neither toolpath reads it.
        contour->SetTolerance(Dimension::MM(0.25));
        ContourSelection picked(outline->polyline);
        picked.uuid = outline->uuid;
        // Outside the plate: inside, it would cut into it.
        picked.flip = true;
        contour->AddContour(picked);
        doc->GetJob()->AddOperation(contour);

        drilling = std::make_shared<rvOpDrilling>();
        drilling->SetTool(rivelto::test::FlatMillMM(2, 5));
        drilling->SetFeedrate(Dimension::MM(100));
        drilling->SetTolerance(Dimension::MM(0.25));
        drilling->AddLocation(DrillLocation{Point2d(kHole.x, kHole.y), -kBreakThrough, DrilledHole::Through});
        drilling->SetBreakThrough(kBreakThrough);
        doc->GetJob()->AddOperation(drilling);
        doc->ClearUndo();
    }

    // The job calculated and written as a program, with the program zero
    // it is written from.
    void Write(Program& program)
    {
        std::wstring error;
        ASSERT_TRUE(doc->GetJob()->Calculate(doc->GetGeometry(), std::make_shared<rv::progress>(), error))
            << ToNarrow(error);
        CPostOutput writer(Dimension::MM(0.01));
        ASSERT_TRUE(writer.LoadPost(ToWide(rivelto::test::PostsFolder() + "/rs274_generic_mm.con")));
        ASSERT_TRUE(writer.OpenMemory());
        auto setup = std::dynamic_pointer_cast<C3AxisSetup>(doc->GetJob()->GetSetup(0));
        ASSERT_NE(setup, nullptr);
        ASSERT_TRUE(setup->Output(writer, doc->GetJob()->GetRetractHeight(), true, false,
                                  std::make_shared<rv::progress>()));
        ASSERT_TRUE(writer.Close());
        program.text = writer.GetText();
        program.zero = doc->GetJob()->GetProgramZero();
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CPolygonModel2> model;
    std::shared_ptr<rvOpContour> contour;
    std::shared_ptr<rvOpDrilling> drilling;
};

// Where an edit takes a point of the plate (millimetres), written out here
// apart from the program's own motions.
using PointMap = std::function<Point(const Point&)>;

// The bottom outline of the plate as it was, and the hole.
const std::vector<Point> kOutline = {Point(-20, -20, 0), Point(20, -20, 0), Point(20, 20, 0), Point(-20, 20, 0)};

struct EditCase {
    const char* why;
    std::function<void(CRivelto&, ScriptedUiHost&)> edit;  // runs the edit's command
    PointMap map;  // where the edit takes the plate's points; empty: the selections cannot follow
};

void ExpectCutsFollow(const Cuts& contourCuts, const Cuts& drillCuts, const PointMap& map)
{
    // The contour: every cut one radius beside the moved outline (the
    // printed precision and the offset's polygon), the deepest at the moved
    // outline's height.
    std::vector<Point> outline;
    for (const Point& p : kOutline) outline.push_back(map(p));
    ASSERT_GE(contourCuts.feeds.size(), 4u);
    double deepest = std::numeric_limits<double>::max();
    for (const Rs274Call& cut : contourCuts.feeds) {
        for (const Point& p : {cut.start, cut.end}) {
            EXPECT_NEAR(DistanceToOutline(p, outline), kRadius, 0.02) << p.x << ", " << p.y << ", " << p.z;
            deepest = std::min(deepest, p.z);
        }
    }
    EXPECT_NEAR(deepest, outline[0].z, 0.002);
    // The hole: one plunge, to the moved hole's bottom less the
    // break-through, which no edit stretches.
    const Point hole = map(Point(kHole.x, kHole.y, 0.0)) - Point(0, 0, kBreakThrough);
    ASSERT_EQ(drillCuts.drilled.size(), 1u);
    EXPECT_NEAR(drillCuts.drilled[0].x, hole.x, 0.002);
    EXPECT_NEAR(drillCuts.drilled[0].y, hole.y, 0.002);
    EXPECT_NEAR(drillCuts.drilled[0].z, hole.z, 0.002);
}

// A half turn about X (the plate upside down) or a quarter turn (on its
// side) cannot be followed by a contour or a hole that is cut from above.
std::function<void(CRivelto&, ScriptedUiHost&)> Rotate(double x, double y, double z)
{
    return [x, y, z](CRivelto& app, ScriptedUiHost& ui) {
        RotateAngles angles;
        angles.x = x;
        angles.y = y;
        angles.z = z;
        ui.AnswerRotateGeometry(angles);
        EXPECT_TRUE(app.ExecuteCommand("RotateGeometry"));
    };
}

std::function<void(CRivelto&, ScriptedUiHost&)> Scale(double x, double y, double z)
{
    return [x, y, z](CRivelto& app, ScriptedUiHost& ui) {
        ui.AnswerScale([x, y, z](ScaleFactors& f) {
            f.uniform = x == y && y == z;
            f.x = x;
            f.y = y;
            f.z = z;
            return true;
        });
        EXPECT_TRUE(app.ExecuteCommand("ScaleGeometry"));
    };
}

std::function<void(CRivelto&, ScriptedUiHost&)> Orient(std::function<void(OrientDialogEvents&)> user)
{
    return [user](CRivelto& app, ScriptedUiHost& ui) {
        ui.AnswerOrient(user);
        EXPECT_TRUE(app.ExecuteCommand("orientgeometry"));
    };
}

// The plate picked in the arrange session, then the keys, the flip when
// asked, and Done.
std::function<void(CRivelto&, ScriptedUiHost&)> Arrange(std::vector<ViewKeyPress> keys, bool flip = false)
{
    return [keys, flip](CRivelto& app, ScriptedUiHost& ui) {
        ui.AnswerArrange([keys, flip](ViewInputTarget& v, dlgArrangeTarget& d) {
            v.OnViewMouse(rivelto::test::PickDown(0, 0, true));
            for (const ViewKeyPress& key : keys) v.OnViewKey(key, true);
            if (flip) d.FlipSelected();
            d.OnDone();
        });
        EXPECT_TRUE(app.ExecuteCommand("arrange"));
    };
}

// The plate's file given again with "replace", its faces moved by offset.
std::function<void(CRivelto&, ScriptedUiHost&)> Replace(Point offset)
{
    return [offset](CRivelto& app, ScriptedUiHost&) {
        std::vector<CFace> faces = PlateWithHole();
        for (CFace& face : faces) {
            face.p1 = Pointf(Point(face.p1) + offset);
            face.p2 = Pointf(Point(face.p2) + offset);
            face.p3 = Pointf(Point(face.p3) + offset);
        }
        json_value params;
        params["data"].SetString(rivelto::test::BinaryStl(faces));
        params["replace"].SetBool(true);
        params["units"].SetString("mm");
        params["no_orient"].SetBool(true);
        EXPECT_TRUE(app.ExecuteCommand("open_stl_file", params));
    };
}

TEST_F(SelectionsFollowPart, EveryEditCutsTheContourAndTheHoleWhereThePartNowIs)
{
    // The stock is the plate's box, so turns about the stock's centre turn
    // about (0, 0, 5); the arrange turn is about the object's box centre,
    // the same point.
    const double c45 = std::cos(std::numbers::pi / 4), s45 = std::sin(std::numbers::pi / 4);
    const EditCase cases[] = {
        {"scale by 2", Scale(2, 2, 2), [](const Point& p) { return Point(2 * p.x, 2 * p.y, 2 * p.z); }},
        {"scale 1.5 x 1 x 0.5", Scale(1.5, 1, 0.5),
         [](const Point& p) { return Point(1.5 * p.x, p.y, 0.5 * p.z); }},
        {"set size Z 10 -> 25",
         [](CRivelto& app, ScriptedUiHost& ui) {
             ui.AnswerButton(2);
             ui.AnswerText(L"25");
             EXPECT_TRUE(app.ExecuteCommand("SetGeometrySize"));
         },
         [](const Point& p) { return Point(2.5 * p.x, 2.5 * p.y, 2.5 * p.z); }},
        // The program's turns are clockwise seen from the axis' tip.
        {"rotate Z 90", Rotate(0, 0, 90), [](const Point& p) { return Point(p.y, -p.x, p.z); }},
        {"rotate Z 90 and X 360", Rotate(360, 0, 90), [](const Point& p) { return Point(p.y, -p.x, p.z); }},
        {"arrange: a step left, one up",
         Arrange({rivelto::test::KeyPress(ViewKeyPress::kLeft), rivelto::test::KeyPress(ViewKeyPress::kUp)}),
         [](const Point& p) { return Point(p.x - 5, p.y + 5, p.z); }},
        // Arranging turns counter-clockwise about the object's box centre.
        {"arrange: z turns 45 degrees", Arrange({rivelto::test::KeyPress('Z', L'Z')}),
         [c45, s45](const Point& p) { return Point(c45 * p.x - s45 * p.y, s45 * p.x + c45 * p.y, p.z); }},
        {"orient: front, then top again",
         Orient([](OrientDialogEvents& e) {
             e.OnFaceChosen(2);
             e.OnFaceChosen(0);
         }),
         [](const Point& p) { return p; }},
        {"replace by the same part", Replace(Point()), [](const Point& p) { return p; }},
    };
    // The plate as it is first, then after each edit.
    std::vector<Program> programs(1);
    GivePlate();
    Write(programs[0]);
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.why);
        GivePlate();
        c.edit(*app, ui);
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_TRUE(contour->IsDirty());
        EXPECT_TRUE(drilling->IsDirty());
        EXPECT_TRUE(Warnings().messages.empty()) << ToNarrow(Warnings().messages.front());
        EXPECT_EQ(CommandWarnings(), std::vector<std::wstring>{});
        // The picker knows the contour again: its id is the moved edge's.
        ASSERT_EQ(contour->GetContours()->size(), 1u);
        EXPECT_TRUE(IsEdgeOfPart(*doc, contour->GetContours()->front().uuid));
        programs.emplace_back();
        Write(programs.back());
        ui.ClearCalls();
    }
    std::vector<Cuts> contourCuts, drillCuts;
    ReadBack(programs, contourCuts, drillCuts);
    ASSERT_EQ(contourCuts.size(), std::size(cases) + 1);
    ExpectCutsFollow(contourCuts[0], drillCuts[0], [](const Point& p) { return p; });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        ExpectCutsFollow(contourCuts[i + 1], drillCuts[i + 1], cases[i].map);
    }
}

TEST_F(SelectionsFollowPart, WhatCannotFollowIsTakenOutWithAWarningAndNothingIsCutWhereThePartWas)
{
    const EditCase cases[] = {
        {"rotate X 180: upside down", Rotate(180, 0, 0), nullptr},
        {"rotate Y 90: on its side", Rotate(0, 90, 0), nullptr},
        {"orient: front", Orient([](OrientDialogEvents& e) { e.OnFaceChosen(2); }), nullptr},
        {"orient: flipped", Orient([](OrientDialogEvents& e) { e.OnFlip(); }), nullptr},
        {"arrange: flipped", Arrange({}, true), nullptr},
        {"replace by the part moved 7 mm", Replace(Point(7, 0, 0)), nullptr},
    };
    std::vector<Program> programs;
    std::vector<bool> undone;
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.why);
        GivePlate();
        c.edit(*app, ui);
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_TRUE(contour->GetContours()->empty());
        EXPECT_TRUE(drilling->GetLocations().empty());
        EXPECT_TRUE(contour->IsDirty());
        EXPECT_TRUE(drilling->IsDirty());
        // Told once, by the command that ran the edit; the document model
        // shows no dialog.
        EXPECT_TRUE(Warnings().messages.empty()) << ToNarrow(Warnings().messages.front());
        const std::vector<std::wstring> told = CommandWarnings();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(L"Warning|"), std::wstring::npos);
        EXPECT_NE(told[0].find(L"1 picked contour(s)"), std::wstring::npos);
        EXPECT_NE(told[0].find(L"1 drilling position(s)"), std::wstring::npos);

        programs.emplace_back();
        Write(programs.back());

        // An undoable edit gives both back where they were.
        undone.push_back(doc->CanUndo());
        if (doc->CanUndo()) {
            ASSERT_TRUE(doc->Undo());
            ASSERT_EQ(contour->GetContours()->size(), 1u);
            ASSERT_EQ(drilling->GetLocations().size(), 1u);
            programs.emplace_back();
            Write(programs.back());
        }
        ui.ClearCalls();
    }
    std::vector<Cuts> contourCuts, drillCuts;
    ReadBack(programs, contourCuts, drillCuts);
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        EXPECT_TRUE(contourCuts[at].feeds.empty());
        EXPECT_TRUE(drillCuts[at].feeds.empty());
        ++at;
        if (undone[i]) {
            ExpectCutsFollow(contourCuts[at], drillCuts[at], [](const Point& p) { return p; });
            ++at;
        }
    }
    EXPECT_EQ(at, programs.size());
}

}  // namespace

}  // namespace selections_follow_part_test
