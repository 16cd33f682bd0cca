// "RotateGeometry", "ScaleGeometry" and "SetGeometrySize" with scripted
// dialogs, judged by the job file's text: each edit is one undo step that
// gives back the text before it byte for byte (the part as it was, never
// turned or scaled back), the same edit made again gives the same text, and
// every operation is marked after the edit and after its undo. Then the
// commands' own refusals and questions.
#include "support/app_fixture.h"
#include "support/job_text.h"
#include "support/posted_program.h"
#include "support/real_like_parts.h"
#include "support/setup_job.h"
#include "support/waterline_fixtures.h"
#include "support/small_relief.h"
#include "support/stl_fixtures.h"

#include "app/preferences.h"
#include "camlib/machine.h"
#include "camlib/op_face.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/stock.h"
#include "commands/command_registry.h"
#include "dialog_logic/geometry_transform_values.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace geometry_transform_commands_test {

namespace {

using rivelto::test::BoxFaces;
using rivelto::test::JobText;

// The text with the ids of the drawable edges left out: a part that moved
// finds its edges again and gives each a fresh id.
std::string WithoutEdgeIds(const std::string& text)
{
    // Only an id made wholly of lower-case hex digits matches; an id with a hyphen or another
    // letter stays in the text and is compared. The member itself stays with an empty value, so an
    // edge too many or too few still shows.
    static const std::regex id(R"("uuid":"[0-9a-f]+")");
    return std::regex_replace(text, id, R"("uuid":"")");
}

// Empty when the texts agree: the same characters between numbers and each
// number within tolerance; else where they first part. With a tolerance the
// edges' ids are left out.
std::string TextDifference(std::string a, std::string b, double tolerance)
{
    // Both texts are taken by value, so they can be replaced here. The character positions
    // reported later then count in the shortened text. With a tolerance of 0 the ids are compared
    // like the rest.
    if (tolerance > 0.0) {
        a = WithoutEdgeIds(a);
        b = WithoutEdgeIds(b);
    }
    // This matches digits wherever they stand, in names as well: "x12" is the text "x" and the
    // number 12. Such numbers fall under the tolerance too.
    static const std::regex number(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");
    // The iterators point into a and b, so neither string may change from here on.
    std::sregex_iterator ia(a.begin(), a.end(), number);
    std::sregex_iterator ib(b.begin(), b.end(), number);
    const std::sregex_iterator end;
    // These mark the end of the previous number in each text. They are kept apart because equal
    // numbers may be written with different lengths.
    std::size_t lastA = 0;
    std::size_t lastB = 0;
    for (; ia != end && ib != end; ++ia, ++ib) {
        const std::size_t atA = static_cast<std::size_t>(ia->position());
        const std::size_t atB = static_cast<std::size_t>(ib->position());
        // The text between two numbers has to agree exactly. For "[1.50,2]" and "[1.5,2]" the
        // first pieces are "[" and "[", then the ends move to 5 and 4, and the next pieces are
        // both ",".
        if (a.compare(lastA, atA - lastA, b, lastB, atB - lastB) != 0)
            return "text differs before character " + std::to_string(atA) + ": " + a.substr(lastA, atA - lastA);
        const double x = std::strtod(ia->str().c_str(), nullptr);
        const double y = std::strtod(ib->str().c_str(), nullptr);
        // Equality is tested first because two numbers that overflow to infinity have a difference
        // that is not a number, which no tolerance would accept.
        if (!(x == y || std::fabs(x - y) <= tolerance))
            return "number at character " + std::to_string(atA) + ": " + ia->str() + " against " + ib->str();
        lastA = atA + ia->str().size();
        lastB = atB + ib->str().size();
    }
    // The loop stops as soon as either text runs out of numbers, so one that still has some left
    // is found here.
    if (ia != end || ib != end) return "the texts hold different counts of numbers";
    // What follows the last number is compared here. When neither text holds a number both marks
    // are still 0, and this compares the whole texts.
    if (a.compare(lastA, std::string::npos, b, lastB, std::string::npos) != 0) return "the texts end differently";
    // Empty means equal in value, not in bytes, as 1.50 and 1.5 pass even at tolerance 0. That is
    // why the undo checks compare the strings with == and use this function only to say where they
    // part.
    return {};
}

// The tests prepare a document, clear its undo steps, run a command with queued answers and
// compare the job's text before and after. The members are public because the case tables hold
// lambdas that take a GeometryTransform&; a test class derived from this one could not reach
// protected members through such a reference.
class GeometryTransform : public rivelto::test::AppFixture {
public:
    void SetUp() override
    {
        Start();
        doc = app->GetDocument();
        SetDisplayMM(app->GetPreferences(), true);
        // A mill of 250 × 250 × 100 mm of travel.
        CMachine mill("test mill 250");
        mill.SetName("Test Mill 250");
        mill.SetTravel(250, 250, 100);
        // The definition is stored before its uuid is selected, so that the selection names a
        // machine that exists. Its 250 mm of travel are what the test of parts too large for the
        // machine counts on.
        ASSERT_TRUE(app->SaveMachineDefinition(mill));
        app->SetMachineDefinitionUuid(mill.uuid);
    }

    // The part a box from lo to hi, the stock fitted to it, zero at (0, 0, 1),
    // one facing operation.
    void GiveBox(const Point& lo, const Point& hi)
    {
        auto model = std::make_shared<CPolygonModel2>();
        model->AddObject(MakePolygonObject(0, BoxFaces(lo, hi)));
        doc->SetGeometry(model);
        // The stock is the box itself with no margin, so part and stock have the same centre and
        // size before the edit.
        doc->GetJob()->SetStock(MakeRectStock(lo, hi));
        // These are codes, not millimetres: 0, 0, 1 means the front left corner at the stock's
        // top. GetProgramZeroCodes reads them back in a test below.
        doc->GetJob()->SetProgramZero(0, 0, 1);
        AddOperation();
    }
    void AddOperation()
    {
        // The member always points to the operation added last, so the IsDirty checks speak of the
        // one belonging to the current case.
        op = std::make_shared<rvOpFace>();
        doc->GetJob()->AddOperation(op);
        // This has to come last in the preparation: the tests take CanUndo as proof of a step made
        // by the command.
        doc->ClearUndo();
    }

    CRiveltoDoc* doc = nullptr;
    std::shared_ptr<CMachineOp> op;
};

TEST_F(GeometryTransform, RegisteredAsExclusiveCommandsWithTheirStates)
{
    struct Case {
        const char* name;
        int mask;
    };
    // The two masks differ in a single bit, 16: the two turning commands lack it, the scaling and
    // sizing commands have it.
    const Case cases[] = {{"RotateGeometry", 15}, {"ScaleGeometry", 31}, {"SetGeometrySize", 31},
                          {"orientgeometry", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCAMCommand* command = FindCommand(c.name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetStateMask(), c.mask);
        EXPECT_FALSE(command->GetConcurrent());
    }
}

TEST_F(GeometryTransform, EachEditIsOneUndoStepThatGivesBackTheJobText)
{
    struct Case {
        const char* why;
        std::function<void(GeometryTransform&)> give;    // the document before the edit
        const char* command;
        // This is called twice for each case, for the edit and for making it again, so it has to
        // queue a full set of answers every time.
        std::function<void(ScriptedUiHost&)> answers;    // the user's answers to one run
        double tolerance;  // per number of the text made again (mm), edge ids aside when not 0
    };
    // AddOperation is needed here as well: it sets the op that the loop below marks clean, and it
    // clears the undo steps.
    const auto setupJob = [](GeometryTransform& t) {
        rivelto::test::GiveSetupJob(*t.doc);
        t.AddOperation();
    };
    // This replaces the corner zero that GiveBox sets with the centre in X and Y, still at the
    // top, so the scaling has a zero to keep in the middle.
    const auto centredZero = [](GeometryTransform& t) {
        t.GiveBox(Point(0, 0, 0), Point(40, 30, 10));
        t.doc->GetJob()->SetProgramZero(2, 2, 1);
    };
    // The arguments come as X, then Z, although the command turns about Z first: rotate(30, 45) is
    // Z 45 and then X 30. They are captured by value because the returned function outlives this
    // call.
    const auto rotate = [](double x, double z) {
        return [x, z](ScriptedUiHost& ui) {
            RotateAngles angles;
            angles.x = x;
            angles.z = z;
            ui.AnswerRotateGeometry(angles);
        };
    };
    // The uniform flag follows from the factors: 2, 2, 2 sets it and 3, 1, 1 does not.
    const auto scale = [](double x, double y, double z) {
        return [x, y, z](ScriptedUiHost& ui) {
            ui.AnswerScale([x, y, z](ScaleFactors& f) {
                f.uniform = x == y && y == z;
                f.x = x;
                f.y = y;
                f.z = z;
                return true;
            });
        };
    };
    // A tolerance of 0.0 also keeps the edge ids in the comparison, while 1e-5 leaves them out.
    // Scaling by 2 can be held to the stricter rule, since doubling a binary floating-point number
    // is exact.
    const Case cases[] = {
        {"rotate X 90 about the stock's centre", setupJob, "RotateGeometry", rotate(90, 0), 1e-5},
        {"rotate Z 45, then X 30", setupJob, "RotateGeometry", rotate(30, 45), 1e-5},
        {"a half turn about Z keeps the stock",
         [](GeometryTransform& t) { t.GiveBox(Point(0, 0, 0), Point(40, 30, 10)); }, "RotateGeometry",
         rotate(0, 180), 1e-5},
        {"scale by 2: exact", [](GeometryTransform& t) { t.GiveBox(Point(0, 0, 0), Point(40, 30, 10)); },
         "ScaleGeometry", scale(2, 2, 2), 0.0},
        {"scale 3 x 1 x 1 with program zero centred", centredZero, "ScaleGeometry", scale(3, 1, 1), 1e-5},
        {"size Z 10 -> 20", [](GeometryTransform& t) { t.GiveBox(Point(0, 0, 0), Point(40, 30, 10)); },
         "SetGeometrySize",
         [](ScriptedUiHost& ui) {
             // The answers are queued in the order the command asks: first the axis, where button
             // 2 is Z, then the new size.
             ui.AnswerButton(2);
             ui.AnswerText(L"20");
         },
         1e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.give(*this);
        const std::string before = JobText(doc);
        // Marked clean so that the dirty flag seen afterwards was set by the edit; it is cleared
        // once more before the undo for the same reason.
        op->MarkClean();

        c.answers(ui);
        EXPECT_TRUE(app->ExecuteCommand(c.command));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        const std::string edited = JobText(doc);
        EXPECT_NE(edited, before);
        EXPECT_TRUE(op->IsDirty()) << "after the edit";
        ASSERT_TRUE(doc->CanUndo());

        op->MarkClean();
        ASSERT_TRUE(doc->Undo());
        // The undo steps were cleared during the preparation, so an empty list after one undo
        // proves that the edit made exactly one.
        EXPECT_FALSE(doc->CanUndo()) << "one step";
        EXPECT_TRUE(op->IsDirty()) << "after the undo";
        const std::string undone = JobText(doc);
        // The strings are compared with == so that a failure names the first difference and does
        // not print two whole job files.
        EXPECT_TRUE(undone == before) << "byte for byte: " << TextDifference(undone, before, 0.0);

        // The first run used up its answers, so they are queued again. The edit now starts from
        // the undone document and has to lead to the same text.
        c.answers(ui);
        EXPECT_TRUE(app->ExecuteCommand(c.command));
        EXPECT_EQ(TextDifference(JobText(doc), edited, c.tolerance), "") << "made again";
        EXPECT_TRUE(ui.ScriptErrors().empty());
        ui.ClearCalls();
    }
}

// A terrain sheet of 24,200 triangles (open edges, ridges, bumps one mesh
// cell wide) with a parallel finish: Rotate, Z 37° then X 12° about the
// stock's centre, and its Undo give back the very part and its program byte
// for byte. A part turned back by arithmetic lies about 1e-14 mm off, which
// re-routes the cutter where a drop meets an edge.
TEST_F(GeometryTransform, UndoOfARotationGivesBackTheVeryPartAndItsProgramOfATerrain)
{
    // The sheet is 60 mm square with cells of 60 / 110 mm: 110 * 110 cells of two triangles each
    // make 24,200.
    const camlib::test::FinishPart terrain = camlib::test::TerrainSheet(7, {0, 0, 60, 60, 60.0 / 110});
    std::vector<CFace> faces;
    for (const auto& t : terrain.triangles) {
        // The normal follows the order of the corners, and dividing by its length needs a triangle
        // with some area: one with its corners in a line would give a length of 0.
        const Point normal = (t[1] - t[0]).Cross(t[2] - t[0]);
        faces.emplace_back(t[0], t[1], t[2], normal / normal.Length());
    }
    // The pointer is kept so that the undo can be judged by identity: it has to bring back this
    // object and not an equal copy.
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, std::move(faces)));
    doc->SetGeometry(model);
    doc->GetJob()->SetStock(MakeRectStockFromBox(terrain.stock));
    doc->GetJob()->SetProgramZero(0, 0, 1);
    auto finish = std::make_shared<rvOpParallelFinish>();
    finish->SetTool(camlib::test::MillimetreTool(3.0, 1.5));
    finish->SetStepover(Dimension::MM(2.0));
    // Rates the millimetre configuration writes as they are (its whole
    // millimetres per minute would refuse the default 1 inch per minute).
    finish->SetFeedrate(Dimension::MM(800));
    finish->SetPlungerate(Dimension::MM(200));
    doc->GetJob()->AddOperation(finish);
    // This test adds its operation without the fixture's AddOperation, so the undo steps have to
    // be cleared by hand.
    doc->ClearUndo();
    // This calculates the job and posts set-up 0 at each call. It uses EXPECT and not ASSERT,
    // because ASSERT returns without a value and cannot stand in a function that returns a string.
    const auto programs = [this] {
        std::wstring error;
        EXPECT_TRUE(doc->GetJob()->Calculate(doc->GetGeometry(), std::make_shared<rv::progress>(), error))
            << ToNarrow(error);
        const rivelto::test::PostedProgram posted =
            rivelto::test::PostJobSetup("rs274_generic_mm.con", *doc->GetJob(), 0);
        EXPECT_TRUE(posted.ok) << posted.error;
        return posted.text;
    };
    const std::string before = programs();
    // A program of more than 1000 lines makes sure that the comparison at the end is not between
    // two empty or nearly empty texts.
    ASSERT_GT(std::count(before.begin(), before.end(), '\n'), 1000) << "a program of cuts";
    // Taken after the first calculation and compared before the second, so both texts describe the
    // job in the same state.
    const std::string text = JobText(doc);

    RotateAngles angles;
    angles.z = 37;
    angles.x = 12;
    ui.AnswerRotateGeometry(angles);
    ASSERT_TRUE(app->ExecuteCommand("RotateGeometry"));
    // The rotation has to put another model into the document and leave the old one alone. Were it
    // turned in place, the identity check after the undo would pass with a changed part.
    ASSERT_NE(doc->GetGeometry(), model);
    ASSERT_TRUE(doc->Undo());

    EXPECT_EQ(doc->GetGeometry(), model) << "the very part";
    EXPECT_TRUE(JobText(doc) == text) << "the job file's text byte for byte";
    const std::string after = programs();
    EXPECT_TRUE(after == before) << "the program byte for byte";
}

// A zero at a point of the user's own cannot follow a new size: it goes to
// the front left corner of the top, and the command says so once.
TEST_F(GeometryTransform, AZeroAtAPointOfTheUsersOwnIsToldOnceWhereItWent)
{
    struct Case {
        const char* command;
        std::function<void(ScriptedUiHost&)> answers;
    } cases[] = {
        {"ScaleGeometry",
         [](ScriptedUiHost& ui) {
             ui.AnswerScale([](ScaleFactors& f) {
                 f.uniform = true;
                 f.x = f.y = f.z = 2.0;
                 return true;
             });
         }},
        {"SetGeometrySize",
         [](ScriptedUiHost& ui) {
             ui.AnswerButton(2);
             ui.AnswerText(L"20");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        GiveBox(Point(0, 0, 0), Point(40, 30, 10));
        // This comes after GiveBox, which sets the zero by its codes; the point of the user's own
        // has to be the last one set.
        doc->GetJob()->SetZeroPoint(Point(3, 4, 2));
        ui.ClearCalls();
        c.answers(ui);
        EXPECT_TRUE(app->ExecuteCommand(c.command));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        // The start value -1 differs from the expected codes 0 and 1, so a code that was not
        // filled in shows up.
        int x = -1, y = -1, z = -1;
        doc->GetJob()->GetProgramZeroCodes(x, y, z);
        EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{0, 0, 1}));
        // The complete list is compared, so the warning given twice, or joined by another message,
        // fails.
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Warning|Program zero lay at a point of your own, which does "
                                                           L"not follow the part's new size or place: it is now at the "
                                                           L"front left corner of the stock, Z 0 at its top (SW Corner, "
                                                           L"Top Z)."});
    }
}

TEST_F(GeometryTransform, ACancelledDialogOrPromptLeavesTheJobTextAsItWas)
{
    struct Case {
        const char* command;
        std::function<void(ScriptedUiHost&)> answers;
    };
    // Besides the three kinds of Cancel there is a rotation accepted with all angles 0, which has
    // to leave the text alone in the same way.
    const Case cases[] = {
        {"RotateGeometry", [](ScriptedUiHost& ui) { ui.AnswerRotateGeometry(std::nullopt); }},
        {"ScaleGeometry", [](ScriptedUiHost& ui) { ui.AnswerScale([](ScaleFactors& f) {
             f.x = 5;
             return false;
         }); }},
        {"SetGeometrySize",
         [](ScriptedUiHost& ui) {
             // The axis is answered and only the question for the size is cancelled, so the
             // command has already begun when it has to give up.
             ui.AnswerButton(0);
             ui.AnswerTextCancel();
         }},
        {"RotateGeometry", [](ScriptedUiHost& ui) { ui.AnswerRotateGeometry(RotateAngles{}); }},
    };
    // One box serves all the cases: as none of them may change anything, each starts from the same
    // document.
    GiveBox(Point(0, 0, 0), Point(40, 30, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string before = JobText(doc);
        c.answers(ui);
        // The result is not judged here, because the rotation by zero angles returns true, as the
        // next test shows.
        app->ExecuteCommand(c.command);
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_TRUE(JobText(doc) == before);
        EXPECT_FALSE(doc->CanUndo());
    }
}

TEST_F(GeometryTransform, AllAnglesZeroChangeNothingButStillMarkTheToolpaths)
{
    GiveBox(Point(0, 0, 0), Point(40, 30, 10));
    // Without this the flag could still be set from adding the operation, and the last check would
    // prove nothing.
    op->MarkClean();
    ui.AnswerRotateGeometry(RotateAngles{});
    EXPECT_TRUE(app->ExecuteCommand("RotateGeometry"));
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(op->IsDirty());
}

TEST_F(GeometryTransform, RotationsTurnAboutTheStockCentreZFirst)
{
    // A 40 × 20 × 10 part: Z 90 makes it 20 × 40, then X 90 stands its 40
    // upright: 20 × 10 × 40 about the centre (20, 10, 5).
    GiveBox(Point(0, 0, 0), Point(40, 20, 10));
    // The size tells the order of the turns: X first would give 40 × 10 × 20 and then, after Z, 10
    // × 40 × 20 in place of 20 × 10 × 40.
    RotateAngles angles;
    angles.x = 90;
    angles.z = 90;
    ui.AnswerRotateGeometry(angles);
    EXPECT_TRUE(app->ExecuteCommand("RotateGeometry"));
    const BoundingBox box = doc->GetGeometry()->GetBoundsFiltered(true);
    const Point size = box.Size();
    EXPECT_NEAR(size.x, 20, 1e-4);
    EXPECT_NEAR(size.y, 10, 1e-4);
    EXPECT_NEAR(size.z, 40, 1e-4);
    // The centre stays where it was while the part grows around it: X now runs from 10 to 30 and Z
    // from -15 to 25, with their middles still at 20 and 5.
    EXPECT_NEAR((box.min.x + box.max.x) / 2, 20, 1e-4);
    EXPECT_NEAR((box.min.z + box.max.z) / 2, 5, 1e-4);
    // Compared exactly, without a tolerance, so the stock's height has to be the turned part's own
    // height.
    EXPECT_EQ(doc->GetJob()->GetStock()->GetBounds().Size().z, box.Size().z) << "stock fitted";
}

TEST_F(GeometryTransform, RefusalsComeWithTheirMessages)
{
    struct Case {
        const char* why;
        const char* command;
        std::function<void(GeometryTransform&)> give;
        std::function<void(ScriptedUiHost&)> answers;
        std::wstring message;
    };
    // Both corners lie at Z 0, so the box has no height. Any factor times 0 is still 0, and no new
    // size can be reached along Z.
    const auto flat = [](GeometryTransform& t) { t.GiveBox(Point(0, 0, 0), Point(40, 30, 0)); };
    const auto empty = [](GeometryTransform& t) { t.doc->SetGeometry(std::make_shared<CPolygonModel2>()); };
    const auto relief = [](GeometryTransform& t) { t.doc->SetGeometry(rivelto::test::MakeSmallRelief()); };
    const Case cases[] = {
        {"no part to rotate", "RotateGeometry", empty, nullptr, L"Error|No file loaded."},
        {"a relief cannot be turned", "RotateGeometry", relief, nullptr,
         L"Error|Only a polygon model can be rotated; a relief cannot."},
        {"nor oriented", "orientgeometry", relief, nullptr, L"Error|No file loaded."},
        {"no part to scale", "ScaleGeometry", empty, nullptr, L"Error|No file loaded."},
        {"no part to size", "SetGeometrySize", empty, nullptr, L"Error|No file loaded."},
        {"a flat part has no height to size", "SetGeometrySize", flat,
         [](ScriptedUiHost& ui) { ui.AnswerButton(2); },
         L"Error|The geometry has no extent along this axis, so its size cannot be set there."},
        {"closing the axis question means Z: still flat", "SetGeometrySize", flat,
         [](ScriptedUiHost& ui) { ui.AnswerButton(-1); },
         L"Error|The geometry has no extent along this axis, so its size cannot be set there."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.give(*this);
        const std::string before = JobText(doc);
        // A case without answers is refused before the command asks anything. Calling an empty
        // std::function would throw, hence the test.
        if (c.answers) c.answers(ui);
        // This drops the recorded calls and messages but not the answers just queued: the two flat
        // cases still need theirs.
        ui.ClearCalls();
        EXPECT_FALSE(app->ExecuteCommand(c.command));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_TRUE(JobText(doc) == before);
        EXPECT_FALSE(doc->CanUndo());
    }
}

TEST_F(GeometryTransform, SizeKeepsTheProportionsAndAsksInTheDisplayUnits)
{
    GiveBox(Point(0, 0, 0), Point(40, 30, 10));
    ui.AnswerButton(2);
    ui.AnswerText(L"20");
    EXPECT_TRUE(app->ExecuteCommand("SetGeometrySize"));
    const auto buttons = ui.CallsOf(UiCallKind::Buttons);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].caption, L"Set Geometry Size");
    EXPECT_EQ(buttons[0].text, L"Select axis to set");
    EXPECT_EQ(buttons[0].choices, (std::vector<std::wstring>{L"X", L"Y", L"Z"}));
    const auto prompts = ui.CallsOf(UiCallKind::Text);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, L"Set new size (Z) (mm)");
    EXPECT_EQ(prompts[0].caption, L"Set Geometry Size");
    // The prompt starts with the present size along the chosen axis, in display units and with
    // three decimals.
    EXPECT_EQ(prompts[0].initial, L"10.000");
    // The new height of 20 over the old 10 gives a factor of 2, which is applied to all three
    // axes: 40 becomes 80 and 30 becomes 60.
    const Point size = doc->GetGeometry()->GetBoundsFiltered(true).Size();
    EXPECT_NEAR(size.x, 80, 1e-4);
    EXPECT_NEAR(size.y, 60, 1e-4);
    EXPECT_NEAR(size.z, 20, 1e-4);
}

TEST_F(GeometryTransform, SizeLimitsOfTheDisplayUnits)
{
    struct Case {
        const char* why;
        bool displayMM;
        const wchar_t* typed;
        bool accepted;
        double heightMM;  // afterwards
    };
    // Each display unit has limits of its own, not one pair converted: 0.01 to 10000 mm, and 0.001
    // to 1000 inches, which are 0.0254 to 25400 mm. A size outside them is moved to the nearer
    // limit and still accepted.
    const Case cases[] = {
        {"the smallest millimetre size", true, L"0.01", true, 0.01},
        {"below it: brought up to it", true, L"0.009", true, 0.01},
        {"the largest millimetre size", true, L"10000", true, 10000},
        {"above it: brought down to it", true, L"10000.1", true, 10000},
        {"the smallest inch size", false, L"0.001", true, 0.0254},
        {"below it: brought up to it", false, L"0.0009", true, 0.0254},
        {"the largest inch size", false, L"1000", true, 25400},
        {"above it: brought down to it", false, L"1000.5", true, 25400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new box for each case, so the factor is counted from a height of 10 and not from the
        // size the case before left behind.
        GiveBox(Point(0, 0, 0), Point(40, 30, 10));
        SetDisplayMM(app->GetPreferences(), c.displayMM);
        ui.AnswerButton(2);
        ui.AnswerText(c.typed);
        EXPECT_EQ(app->ExecuteCommand("SetGeometrySize"), c.accepted);
        // The tolerance grows with the size, because the heights span more than six powers of ten:
        // it is 1e-8 mm at 0.01 mm and 0.0254 mm at 25400 mm.
        EXPECT_NEAR(doc->GetGeometry()->GetBoundsFiltered(true).Size().z, c.heightMM, c.heightMM * 1e-6);
        EXPECT_EQ(doc->CanUndo(), c.accepted);
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

TEST_F(GeometryTransform, APartLargerThanTheMachineIsWarnedAbout)
{
    struct Case {
        const char* why;
        double factor;
        std::vector<bool> answers;  // to the warnings, in order
        bool scaled;
    };
    const Case cases[] = {
        {"2.5 makes 250 mm: exactly the travel, no warning", 2.5, {}, true},
        {"3 makes 300 mm: Yes scales", 3, {true}, true},
        {"No shows the dialog again; then Cancel", 3, {false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Only X can pass the machine's travel here: at a factor of 3 the part measures 300 × 240
        // × 60 against 250 × 250 × 100.
        GiveBox(Point(0, 0, 0), Point(100, 80, 20));
        ui.ClearCalls();
        ui.AnswerScale([&c](ScaleFactors& f) {
            f.x = f.y = f.z = c.factor;
            return true;
        });
        for (bool yes : c.answers) ui.AnswerYesNo(yes);
        // After a No the scale dialog opens a second time, so a second answer has to be waiting to
        // close it.
        if (!c.scaled) ui.AnswerScale([](ScaleFactors&) { return false; });
        EXPECT_EQ(app->ExecuteCommand("ScaleGeometry"), c.scaled);
        EXPECT_TRUE(ui.ScriptErrors().empty());
        const auto warnings = ui.CallsOf(UiCallKind::YesNo);
        ASSERT_EQ(warnings.size(), c.answers.size());
        for (const UiCall& w : warnings) {
            EXPECT_EQ(w.caption, L"Warning");
            EXPECT_EQ(w.text, L"The geometry will be larger than your machine.  Continue?");
        }
        const auto shown = ui.CallsOf(UiCallKind::ScaleDialog);
        ASSERT_EQ(shown.size(), c.scaled ? 1u : 2u);
        if (!c.scaled) {
            // The reopened dialog shows the factors the user entered, with four decimals, and does
            // not fall back to its starting values.
            EXPECT_EQ(shown[1].choices, (std::vector<std::wstring>{L"3.0000", L"3.0000", L"3.0000"}))
                << "the factors just entered";
        }
        const double width = doc->GetGeometry()->GetBoundsFiltered(true).Size().x;
        // A refused scaling leaves the width at 100; an accepted one gives 100 times the factor,
        // so 250 or 300.
        EXPECT_NEAR(width, c.scaled ? 100 * c.factor : 100, 1e-3);
        doc->ClearUndo();
    }
}

TEST_F(GeometryTransform, TheScaleDialogRefusesFactorsThatAreNotAboveZero)
{
    struct Case {
        const char* why;
        double x, y, z;
    };
    // The last two need more than a test for "zero or below": a comparison with not-a-number is
    // false whichever way it is written with < or >, and infinity is above zero.
    const Case cases[] = {
        {"zero", 0, 1, 1},
        {"negative", 1, -1, 1},
        {"not a number", 1, 1, std::nan("")},
        {"infinite", INFINITY, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GiveBox(Point(0, 0, 0), Point(40, 30, 10));
        const std::string before = JobText(doc);
        ui.ClearCalls();
        ui.AnswerScale([&c](ScaleFactors& f) {
            // The factors are entered as separate ones, so that a bad value in Y or Z is judged as
            // well as one in X.
            f.uniform = false;
            f.x = c.x;
            f.y = c.y;
            f.z = c.z;
            return true;
        });
        ui.AnswerScale([](ScaleFactors&) { return false; });  // the dialog stayed: Cancel
        EXPECT_FALSE(app->ExecuteCommand("ScaleGeometry"));
        EXPECT_TRUE(ui.ScriptErrors().empty());
        EXPECT_EQ(ui.Messages(),
                  std::vector<std::wstring>{L"Error|Every scale factor must be a number greater than zero."});
        EXPECT_TRUE(JobText(doc) == before);
    }
}

}  // namespace

}  // namespace geometry_transform_commands_test
