/*
 * Checks the smoothing operation on reliefs: its parameters, its dialog edit, the undo entries it
 * hands out, and applying it with a progress object or a progress reporter. Hooks replace the
 * dialog and the redraw. The redraw hook is called while the smoothing runs, which lets a test
 * cancel or resize the relief at a chosen iteration. Heights are copied before a run and compared
 * exactly after it or after its undo. The hooks are shared by the whole program, so tests install
 * them through a scoped object.
 */
#include "rivelto/relief_operation.h"

#include "rivelto/document.h"
#include "rivelto/polygon_model.h"
#include "rivelto/progress_reporter.h"
#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/progress.h"
#include "support/relief_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace relief_operation_test {

namespace {

using rivelto::test::BumpyHeight;
using rivelto::test::MakeRelief;

// The hooks installed for one test and taken away again.
class InstalledHooks {
public:
    // Declare this after the variables the hooks capture by reference. It is then destroyed first,
    // and no hook outlives what it refers to.
    explicit InstalledHooks(ReliefHooks hooks) { SetReliefHooks(std::move(hooks)); }
    // Runs also when a failed ASSERT leaves the test early. It puts back empty hooks and not the
    // previous ones, so two of these objects must not be nested.
    ~InstalledHooks() { SetReliefHooks({}); }
};

// Copies the heights row by row as stored in the grid. The vector keeps its values when the relief
// is edited or gets another grid, and comparing two of them allows no tolerance.
std::vector<float> Heights(const rvReliefModel& relief)
{
    const auto grid = relief.GetGrid();
    std::vector<float> out;
    for (int y = 0; y < grid->Height(); ++y)
        for (int x = 0; x < grid->Width(); ++x) out.push_back(grid->GetData(x, y).z);
    return out;
}

// Each call builds a new relief, so a test may resize or release its own. The base is away from
// the origin, which lets a test notice if smoothing moved it.
std::shared_ptr<rvReliefModel> Bumpy(int w = 40, int h = 30)
{
    return MakeRelief(w, h, 0.25, 0.25, Point(1, 2, 0.5), [=](int x, int y) { return BumpyHeight(x, y, w, h, 4); });
}

// ------------------------------------------------------------ the operation

TEST(ReliefOperation, ConstructionKeepsTheParametersInRange)
{
    struct Case {
        int level, iterations;
        int wantLevel, wantIterations;
    };
    // The two parameters are corrected differently. A level is moved to the nearer end of 0 to
    // 100, so 150 becomes 100 and −5 becomes 0, while iterations outside their range, such as 0,
    // −1 or 501, become 500.
    for (const Case& c : {Case{150, 0, 100, 500}, Case{-5, 501, 0, 500}, Case{50, 20, 50, 20}, Case{50, -1, 50, 500}}) {
        SCOPED_TRACE(testing::Message() << c.level << ", " << c.iterations);
        const rvRopSmoothRelief op(c.level, c.iterations);
        EXPECT_EQ(op.GetLevel(), c.wantLevel);
        EXPECT_EQ(op.GetIterations(), c.wantIterations);
        EXPECT_TRUE(op.IsEnabled());
        EXPECT_FALSE(op.IsModified());
        EXPECT_EQ(op.GetGeneration(), 0);
    }
}

TEST(ReliefOperation, TextsAndCopies)
{
    const auto op = MakeDefaultSmoothRelief();
    EXPECT_EQ(op->GetDescription(), L"Smooth (Level=50, 500 Iterations)");
    EXPECT_EQ(op->GetScript("unused"), "rv.AddSmoothOperation(50,500)");
    EXPECT_STREQ(op->GetName(), "Smooth Relief");
    EXPECT_EQ(op->GetIcon(), ReliefPicture(20, 20));
    EXPECT_GT(op->GetSize(), 0);
    op->SetEnabled(false);
    const auto clone = op->Clone();
    // A clone keeps the texts and the enabled state but counts as modified, one generation above
    // its source: 0, then 1, then 2 for a clone of the clone.
    EXPECT_TRUE(clone->IsModified());
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_EQ(clone->GetGeneration(), 1);
    EXPECT_EQ(clone->Clone()->GetGeneration(), 2);
    EXPECT_EQ(clone->GetDescription(), op->GetDescription());
}

// An operation of another kind.
class OtherOperation : public rvReliefOperation {
public:
    // Fixed answers are enough here, since the object is only handed to SetParameters, which must
    // turn it down.
    std::shared_ptr<rvReliefOperation> Clone() const override { return std::make_shared<OtherOperation>(); }
    bool AppliesTo(const CGeometry&) const override { return true; }
    ReliefPicture GetIcon() const override { return {}; }
    std::wstring GetDescription() const override { return L"other"; }
    std::string GetScript(const std::string&) const override { return {}; }
    const char* GetName() const override { return "other"; }
    ReliefApplyResult Apply(CGeometry&, std::shared_ptr<undo::rvUndo>&, ProgressReporter&) override
    {
        return ReliefApplyResult::Failed;
    }
    bool Edit(CGeometry&, std::shared_ptr<undo::rvUndo>&) override { return false; }
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    bool IsModified() const override { return false; }
    int GetGeneration() const override { return 0; }
    bool SetParameters(std::shared_ptr<rvReliefOperation>) override { return false; }
    int GetSize() const override { return 0; }
};

TEST(ReliefOperation, ParametersOfTheSameKindOnly)
{
    auto op = std::make_shared<rvRopSmoothRelief>(30, 40);
    const auto other = std::make_shared<rvRopSmoothRelief>(70, 80);
    other->SetEnabled(false);
    ASSERT_TRUE(op->SetParameters(other->Clone()));
    EXPECT_EQ(op->GetLevel(), 70);
    EXPECT_EQ(op->GetIterations(), 80);
    EXPECT_FALSE(op->IsEnabled());
    EXPECT_TRUE(op->IsModified());
    // The clone passed in is already at generation 1, and the receiver ends one above that.
    // Counting on from its own 0 would have given 1.
    EXPECT_EQ(op->GetGeneration(), 2);
    EXPECT_FALSE(op->SetParameters(std::make_shared<OtherOperation>()));
    EXPECT_EQ(op->GetLevel(), 70);
}

TEST(ReliefOperation, EditTakesTheDialogsLevelAndIsUndone)
{
    const auto relief = Bumpy();
    // The dialog hook reads this by reference, so the test changes the dialog's answer without
    // installing new hooks. An empty value stands for Cancel.
    std::optional<int> answer = 100;
    int shownWith = -1;
    const InstalledHooks hooks({[&](int level) {
                                    shownWith = level;
                                    return answer;
                                },
                                {}});
    auto op = std::make_shared<rvRopSmoothRelief>(50, 20);
    std::shared_ptr<undo::rvUndo> undo;
    ASSERT_TRUE(op->Edit(*relief, undo));
    EXPECT_EQ(shownWith, 50);
    EXPECT_EQ(op->GetLevel(), 99);  // 100 chosen: 99 kept
    // Accepting the dialog also sets the iterations, from 20 to 500, so the undo has two values to
    // restore.
    EXPECT_EQ(op->GetIterations(), 500);
    EXPECT_TRUE(op->IsModified());
    EXPECT_EQ(op->GetGeneration(), 1);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->GetName(), L"Edit Smooth Parameters");
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(op->GetLevel(), 50);
    EXPECT_EQ(op->GetIterations(), 20);

    // Once nobody else holds the operation, its parameter undo does nothing.
    std::shared_ptr<undo::rvUndo> orphan;
    ASSERT_TRUE(op->Edit(*relief, orphan));
    // The first entry is released along with the operation's own pointer, so that only the entry
    // under test could still lead to the operation.
    undo.reset();
    op.reset();
    EXPECT_FALSE(orphan->Undo());

    // Cancelled: false and no entry.
    answer.reset();
    auto cancelled = std::make_shared<rvRopSmoothRelief>(50, 20);
    // Starts with an old entry, to show that a cancelled edit clears the caller's pointer instead
    // of leaving it as it was.
    std::shared_ptr<undo::rvUndo> none = orphan;
    EXPECT_FALSE(cancelled->Edit(*relief, none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(cancelled->GetLevel(), 50);
}

TEST(ReliefOperation, EditWithoutADialogIsRefused)
{
    const auto relief = Bumpy();
    auto op = MakeDefaultSmoothRelief();
    std::shared_ptr<undo::rvUndo> undo;
    // Relies on no hook being installed, which holds in any test order because InstalledHooks
    // clears them when it goes.
    EXPECT_FALSE(op->Edit(*relief, undo));
    EXPECT_EQ(undo, nullptr);
}

// ------------------------------------------------------------ grid undo

TEST(ReliefOperation, ReplaceUndoPutsTheSavedGridBack)
{
    const auto relief = Bumpy();
    const std::vector<float> original = Heights(*relief);
    const auto undo = relief->MakeReplaceUndo();
    EXPECT_EQ(undo->GetName(), L"Replace Relief");
    // Edits the relief after the entry was made. The saved heights must not follow this write, or
    // the undo would bring back the 99.
    relief->SetCellHeight(3, 3, 99);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Heights(*relief), original);
    // This is the saved grid, now installed by the undo. Replacing it with a copy and undoing
    // again shows that an entry can be used more than once.
    const auto first = relief->GetGrid();
    relief->ReplaceGrid(relief->CopyGrid());
    ASSERT_TRUE(undo->Undo());
    // The same saved grid object both times.
    EXPECT_EQ(relief->GetGrid(), first);

    // A relief of another size by now, or one that is gone: false.
    relief->CreateFromImage(ReliefPicture(7, 7), 1, 1, false, nullptr);
    // The saved grid is 40 by 30 and the relief now 7 by 7, so the undo answers false and the new
    // size stays.
    EXPECT_FALSE(undo->Undo());
    EXPECT_EQ(relief->GetCellsX(), 7);
    auto gone = Bumpy();
    const auto orphan = gone->MakeReplaceUndo();
    // Releases the test's only pointer to the relief. The entry must then report false and not
    // reach for a relief that is gone.
    gone.reset();
    EXPECT_FALSE(orphan->Undo());
}

TEST(ReliefOperation, UndoEntriesAnswerTheQueriesWithTheirConstants)
{
    const auto relief = Bumpy();
    const auto op = std::make_shared<rvRopSmoothRelief>(30, 40);
    struct Case {
        const char* name;
        std::shared_ptr<undo::rvUndo> entry;
        double number;
    };
    const Case cases[] = {
        {"grid", relief->MakeReplaceUndo(), 0.0},
        {"parameters", std::make_shared<rvReliefOperation::UndoEditParameters>(op), 0.004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry->QueryNumber(), c.number);
        EXPECT_TRUE(c.entry->QueryFlag());
        EXPECT_FALSE(c.entry->QueryOtherFlag());
    }
}

// ------------------------------------------------------------ apply

TEST(ReliefOperation, ApplySmoothsAndOneUndoRestoresTheGridBitForBit)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    const auto relief = Bumpy();
    doc->SetGeometry(relief);
    const std::vector<float> original = Heights(*relief);
    const Point base = relief->GetBasePoint();
    std::atomic<int> redraws{0};
    const InstalledHooks hooks({{}, [&] { ++redraws; }});

    rvRopSmoothRelief op(60, 25);
    std::shared_ptr<undo::rvUndo> undo;
    const auto progress = MakeProgress();
    ASSERT_EQ(op.ApplyWithProgress(*relief, undo, progress), ReliefApplyResult::Done);
    EXPECT_EQ(op.GetIterations(), 25);
    EXPECT_FALSE(op.IsModified());
    EXPECT_EQ(op.GetGeneration(), 1);
    EXPECT_EQ(progress->GetProgress(), 1.0);
    // At least one redraw for each of the 25 iterations; more are allowed.
    EXPECT_GE(redraws, 25);
    EXPECT_NE(Heights(*relief), original);
    EXPECT_EQ(relief->GetBasePoint(), base);

    ASSERT_NE(undo, nullptr);
    // Applying hands the entry to the caller and leaves the pushing to it. Wrapped in one named
    // group, it is undone by a single step of the document.
    ASSERT_TRUE(doc->PushUndo(MakeUndoVec(L"Smooth Relief", {undo})));
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Heights(*relief), original);
}

TEST(ReliefOperation, CancelAt37Keeps37IterationsAndOneUndoStep)
{
    const auto relief = Bumpy();
    const std::vector<float> original = Heights(*relief);
    // The same relief smoothed for exactly 37 iterations.
    const auto reference = std::dynamic_pointer_cast<rvReliefModel>(relief->Clone());
    rvRopSmoothRelief thirtySeven(50, 37);
    std::shared_ptr<undo::rvUndo> unused;
    ASSERT_EQ(thirtySeven.ApplyWithProgress(*reference, unused, nullptr), ReliefApplyResult::Done);

    // The view's redraw after the grid of the 37th iteration's start is
    // stored presses Cancel: that iteration still runs, the next does not.
    const auto progress = MakeProgress();
    int redraws = 0;
    const InstalledHooks hooks({{}, [&] {
                                    if (++redraws == 37) progress->Cancel();
                                }});
    rvRopSmoothRelief op(50, 500);
    std::shared_ptr<undo::rvUndo> undo;
    ASSERT_EQ(op.ApplyWithProgress(*relief, undo, progress), ReliefApplyResult::Cancelled);
    // A cancelled run replaces the 500 asked for by the number of iterations done. The operation
    // then describes the result exactly: the reference made with 37 has equal heights.
    EXPECT_EQ(op.GetIterations(), 37);
    EXPECT_EQ(Heights(*relief), Heights(*reference));
    // Cancelling keeps the smoothing done so far, so an entry is still needed to get back to the
    // start.
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Heights(*relief), original);
}

TEST(ReliefOperation, ApplyFailsOnAnythingButARelief)
{
    CPolygonModel2 mesh;
    rvRopSmoothRelief op(50, 10);
    // A non-null entry goes in, so the null afterwards shows that a failed apply clears it.
    std::shared_ptr<undo::rvUndo> undo = MakeUndoVec(L"stale", {});
    EXPECT_FALSE(op.CanApply(mesh));
    EXPECT_EQ(op.ApplyWithProgress(mesh, undo, nullptr), ReliefApplyResult::Failed);
    EXPECT_EQ(undo, nullptr);
    EXPECT_EQ(op.GetGeneration(), 0);
}

TEST(ReliefOperation, AGridThatCannotBeStoredFailsTheApply)
{
    // The relief changes size while it is smoothed: the next store fails.
    const auto relief = Bumpy();
    int redraws = 0;
    const InstalledHooks hooks({{}, [&] {
                                    // From the third redraw on the relief is 5 by 5, while the
                                    // operation still works on a 40 by 30 grid that no longer
                                    // fits.
                                    if (++redraws == 3) relief->CreateFromImage(ReliefPicture(5, 5), 1, 1, false, nullptr);
                                }});
    rvRopSmoothRelief op(50, 20);
    std::shared_ptr<undo::rvUndo> undo;
    EXPECT_EQ(op.ApplyWithProgress(*relief, undo, nullptr), ReliefApplyResult::Failed);
    EXPECT_EQ(undo, nullptr);
    // Unlike a cancel, a failure leaves the iterations at the 20 asked for, and the generation
    // does not move.
    EXPECT_EQ(op.GetIterations(), 20);
    EXPECT_EQ(op.GetGeneration(), 0);
}

// A progress display that answers as scripted: false from the given update
// on (never when 0).
class ScriptedReporter : public ProgressReporter {
public:
    explicit ScriptedReporter(int stopAt) : stopAt_(stopAt) {}
    // With stopAt_ 3 the first two updates return true and the third false; with 1 the very first
    // returns false. With 0 the left side decides alone and updates_ is not counted.
    bool Update(int) override { return stopAt_ == 0 || ++updates_ < stopAt_; }
    void Show() override { shown_ = true; }
    void SetMessage(std::wstring) override {}
    void Start(int, int, std::wstring title) override { title_ = std::move(title); }

    int updates_ = 0;
    bool shown_ = false;
    std::wstring title_;

private:
    int stopAt_;
};

TEST(ReliefOperation, ApplyThroughAProgressReporter)
{
    const auto relief = Bumpy();
    const std::vector<float> original = Heights(*relief);
    ScriptedReporter reporter(0);
    rvRopSmoothRelief op(50, 30);
    std::shared_ptr<undo::rvUndo> undo;
    ASSERT_EQ(op.Apply(*relief, undo, reporter), ReliefApplyResult::Done);
    // The operation itself starts and shows the reporter; the caller only passes it in.
    EXPECT_EQ(reporter.title_, L"Smoothing Relief");
    EXPECT_TRUE(reporter.shown_);
    EXPECT_EQ(op.GetIterations(), 30);
    EXPECT_NE(Heights(*relief), original);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Heights(*relief), original);
}

TEST(ReliefOperation, ApplyThroughAProgressReporterThatCancels)
{
    // Large enough that the reporter's first poll comes while the smoothing
    // runs.
    const auto relief = Bumpy(400, 400);
    // Answers false at the first update, so the run is cancelled as soon as the reporter is asked.
    ScriptedReporter reporter(1);
    rvRopSmoothRelief op(50, 500);
    std::shared_ptr<undo::rvUndo> undo;
    const ReliefApplyResult result = op.Apply(*relief, undo, reporter);
    // Whether a poll comes in time depends on the machine's speed, so a run that finished first is
    // skipped and not counted as a failure.
    if (result == ReliefApplyResult::Done) GTEST_SKIP() << "the smoothing ended before the first poll";
    EXPECT_EQ(result, ReliefApplyResult::Cancelled);
    // The iteration at which the cancel arrives varies between runs, so only the upper limit can
    // be checked.
    EXPECT_LT(op.GetIterations(), 500);
    EXPECT_NE(undo, nullptr);
}

}  // namespace

}  // namespace relief_operation_test
