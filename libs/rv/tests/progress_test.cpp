/*
 * Tests the progress tree: how a node's fraction comes from its own steps or its children, how a
 * cancel spreads down to descendants and their kill flags, how messages reach a polling reader,
 * and which calls count as activity. Two tables hold lambdas that act on a node; a test loops over
 * each table, builds fresh nodes for a case, runs the lambda and compares the reading. The other
 * tests script sequences whose order matters, because reading a message or taking activity changes
 * what the next such call returns, and a cancel holds until Reset.
 */
#include "rv/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace progress_test {

namespace {

using Node = std::shared_ptr<rv::progress>;

// Fractions are sums and quotients of small integers; a reading may differ
// from the exact value by rounding only.
constexpr double kFractionTolerance = 1e-12;

// One row runs shape on a fresh root node and then compares GetProgress() with expected, so rows
// cannot affect one another.
struct FractionCase {
    const char* name;
    std::function<void(rv::progress&)> shape;
    double expected;
};

const FractionCase kFractionCases[] = {
    {"new node", [](rv::progress&) {}, 0.0},
    {"three children at 1, 0.5 and 0 weigh the same whatever their step counts",
     [](rv::progress& p) {
         // The parent averages its children: (1 + 0.5 + 0) / 3 = 0.5. Weighing by step counts
         // would give 8 / 1013 instead.
         p.CreateChildren(3);
         p.GetChild(0)->Reset(3);
         for (int i = 0; i < 3; ++i) p.GetChild(0)->Step();
         p.GetChild(1)->Reset(10);
         p.GetChild(1)->SetStep(5);
         p.GetChild(2)->Reset(1000);
     },
     0.5},
    {"one child gives exactly its fraction",
     [](rv::progress& p) {
         auto c = p.AddChild();
         c->Reset(4);
         c->Step();
     },
     0.25},
    {"a parent's own steps are ignored while it has children",
     [](rv::progress& p) {
         p.Reset(2);
         // The parent's own count would read 1/2 after the step below; the untouched child's 0 is
         // what shows.
         p.AddChild();
         p.Step();
     },
     0.0},
    {"Finish on a parent with unfinished children",
     [](rv::progress& p) {
         p.CreateChildren(2);
         // Two untouched children would average 0, so a reading of 1 shows that finishing the
         // parent overrides them.
         p.Finish();
     },
     1.0},
    {"SetDone on a parent with unfinished children",
     [](rv::progress& p) {
         p.CreateChildren(2);
         p.SetDone();
     },
     1.0},
    {"a finished node is no longer complete once it gets a new child",
     [](rv::progress& p) {
         p.Finish();
         p.AddChild();
     },
     0.0},
    {"grandchildren count within their parent only",
     [](rv::progress& p) {
         auto a = p.AddChild();
         a->CreateChildren(2);
         // The first child reads (1 + 0) / 2 = 0.5 and its sibling below reads 1, so the root
         // reads 0.75. A flat average over the three leaves would give 2/3.
         a->GetChild(0)->Finish();
         p.AddChild()->SetDone();
     },
     0.75},
    {"CreateChildren drops the old children",
     [](rv::progress& p) {
         p.CreateChildren(2);
         p.GetChild(0)->Finish();
         // Had the finished child survived among the new ones, the reading would be above 0.
         p.CreateChildren(2);
     },
     0.0},
    {"five steps of four leave the node complete", [](rv::progress& p) {
         p.Reset(4);
         for (int i = 0; i < 5; ++i) p.Step();
     },
     1.0},
    {"...with steps done held at four", [](rv::progress& p) {
         p.Reset(4);
         for (int i = 0; i < 5; ++i) p.Step();
         // Stepping back tells a held count from a clamped fraction: from 4 it leaves 3/4, while a
         // count that had run on to 5 would still read 4/4.
         p.Step(-1);
     },
     0.75},
    {"Step(n) adds n", [](rv::progress& p) {
         p.Reset(10);
         p.Step(3);
         p.Step(4);
     },
     0.7},
    {"SetStep above the total", [](rv::progress& p) {
         p.Reset(4);
         p.SetStep(10);
         // SetStep(10) is held at the total of 4, so one step back gives 3/4.
         p.Step(-1);
     },
     0.75},
    {"SetProgress(0.5) of 3 steps counts 1 step done", [](rv::progress& p) {
         p.Reset(3);
         // Half of 3 steps is 1.5, which is cut to 1; the step below makes it 2, hence 2/3 rather
         // than 2.5/3.
         p.SetProgress(0.5);
         p.Step();
     },
     2.0 / 3.0},
    {"SetProgress a hair above 1 stores 1", [](rv::progress& p) { p.SetProgress(1.0 + 5e-9); }, 1.0},
    {"SetProgress keeps a negative value", [](rv::progress& p) { p.SetProgress(-0.25); }, -0.25},
    {"a node of 0 steps is complete once stepped, not 0/0", [](rv::progress& p) {
         p.Reset(0);
         p.Step();
     },
     1.0},
    {"a node of 0 steps, SetStep(0)", [](rv::progress& p) {
         p.Reset(0);
         // With a total of 0, even setting the count to 0 completes the node.
         p.SetStep(0);
     },
     1.0},
    {"a node of 0 steps, Step(5)", [](rv::progress& p) {
         p.Reset(0);
         p.Step(5);
     },
     1.0},
    {"a node of 0 steps among siblings", [](rv::progress& p) {
         p.CreateChildren(2);
         p.GetChild(0)->Reset(0);
         // The empty child counts as 1 and its untouched sibling as 0, so the average is 0.5.
         p.GetChild(0)->Step();
     },
     0.5},
    {"Reset drops the children and the value", [](rv::progress& p) {
         p.CreateChildren(3);
         p.Finish();
         // Clears the finished state along with the children, so the single step below reads 1/2.
         p.Reset(2);
         p.Step();
     },
     0.5},
};

TEST(Progress, FractionOfANode)
{
    for (const auto& c : kFractionCases) {
        SCOPED_TRACE(c.name);
        auto node = MakeProgress();
        c.shape(*node);
        const double got = node->GetProgress();
        // A NaN would fail the comparison below too; this check names 0/0 as the cause.
        EXPECT_FALSE(std::isnan(got));
        EXPECT_NEAR(got, c.expected, kFractionTolerance);
    }
}

TEST(Progress, GetChildClampsPastTheEnd)
{
    auto node = MakeProgress();
    node->CreateChildren(3);
    EXPECT_EQ(node->ChildCount(), 3);
    EXPECT_TRUE(node->HasChildren());
    EXPECT_EQ(node->GetChild(7), node->GetChild(2));
    // Without this, the clamping check above would also pass if the same child came back for any
    // index.
    EXPECT_NE(node->GetChild(1), node->GetChild(2));

    node->SetChildMessage(9, L"last");
    EXPECT_EQ(node->GetChild(2)->GetMessage(), L"last");
    // The two-argument form sets the child's message as well as returning the child.
    EXPECT_EQ(node->GetChild(1, L"middle"), node->GetChild(1));
    EXPECT_EQ(node->GetChild(1)->GetMessage(), L"middle");
    EXPECT_EQ(node->GetChild(0)->GetMessage(), L"");
}

TEST(ProgressDeathTest, MisuseFailsAnAssertion)
{
    // The threadsafe style runs the test binary again for a death check instead of carrying on
    // from a bare fork, so the setup above the check is repeated in the child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto node = MakeProgress();
    // The statement runs in a child process, so node is unchanged here afterwards. The pattern
    // quotes the asserted condition, so rewording that condition in the library breaks the match.
    EXPECT_DEATH(node->GetChild(0), "!children_.empty\\(\\)");
    EXPECT_DEATH(node->SetProgress(1.5), "v <= 1\\+EPSILON");
    // Together with the accepted 1 + 5e-9 in the fraction table, this pins the tolerance between
    // 5e-9 and 2e-8.
    EXPECT_DEATH(node->SetProgress(1.0 + 2e-8), "v <= 1\\+EPSILON");
    node->CreateChildren(3);
    EXPECT_DEATH(node->GetChild(-1), "i >= 0");
    // Unlike the one-argument form, which clamps 7 to the last child, the form with a message
    // rejects an index just past the end.
    EXPECT_DEATH(node->GetChild(3, L"no such child"), "Assertion failed");
}

TEST(Progress, StepsReportCancellation)
{
    auto node = MakeProgress();
    node->Reset(10);
    EXPECT_TRUE(node->Step());
    EXPECT_TRUE(node->Step(2));
    EXPECT_TRUE(node->SetStep(4));
    EXPECT_TRUE(node->SetProgress(0.5));
    EXPECT_FALSE(node->IsDone());
    node->Cancel();
    // Cancelled: the steps still count, but every stepping call says stop.
    EXPECT_FALSE(node->Step());
    EXPECT_FALSE(node->Step(2));
    // SetProgress(0.5) left 5 of 10 steps; the two calls after the cancel add 1 and 2, which makes
    // 8.
    EXPECT_NEAR(node->GetProgress(), 0.8, kFractionTolerance);
    EXPECT_FALSE(node->SetStep(4));
    EXPECT_FALSE(node->SetProgress(0.5));
    // The same value of 0.5 was not done before the cancel, so being cancelled is itself enough to
    // count as done.
    EXPECT_TRUE(node->IsDone());
    EXPECT_THROW(node->CheckCancel(), rv::progress_exception);
}

TEST(Progress, CancelReachesEveryDescendantAndKillFlag)
{
    auto root = MakeProgress();
    auto phase = root->AddChild(L"Phase");
    phase->CreateChildren(3);
    auto grandchild = phase->GetChild(1);
    auto deep = grandchild->AddChild();
    // These handles keep the nodes alive after root drops its children further down, so their
    // state can still be tested.
    const std::vector<Node> tree = {root, phase, phase->GetChild(0), grandchild, phase->GetChild(2), deep};
    // Taken before the cancel, so the cancel has to reach flags that are already handed out.
    const std::vector<std::shared_ptr<rv::kill_flag_t>> flags = {root->GetKillFlag(), grandchild->GetKillFlag(),
                                                                 deep->GetKillFlag()};
    for (const auto& n : tree) EXPECT_FALSE(n->IsCancelled());
    for (const auto& f : flags) EXPECT_FALSE(f->IsKilled());
    EXPECT_NO_THROW(flags[0]->Check());

    root->Cancel();

    for (size_t i = 0; i < tree.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(tree[i]->IsCancelled());
        EXPECT_THROW(tree[i]->CheckCancel(), rv::progress_exception);
    }
    for (const auto& f : flags) {
        EXPECT_TRUE(f->IsKilled());
        EXPECT_THROW(f->Check(), rv::progress_exception);
    }
    // The cancelled subtree stays cancelled as it grows.
    EXPECT_TRUE(phase->AddChild()->IsCancelled());
    EXPECT_TRUE(phase->AddChild(L"late")->IsCancelled());
    // This replaces deep among grandchild's children; the local handle keeps deep alive for the
    // checks that follow.
    grandchild->CreateChildren(2);
    EXPECT_TRUE(grandchild->GetChild(1)->IsCancelled());
    // A kill flag taken after the cancel must not miss it.
    EXPECT_TRUE(deep->GetKillFlag()->IsKilled());

    // Reset clears the root's own flag only; children held elsewhere stay
    // cancelled, and the root's new children start clear.
    root->Reset(5);
    EXPECT_FALSE(root->IsCancelled());
    EXPECT_FALSE(root->HasChildren());
    EXPECT_TRUE(phase->IsCancelled());
    EXPECT_TRUE(deep->IsCancelled());
    EXPECT_FALSE(root->AddChild()->IsCancelled());
    EXPECT_FALSE(root->GetKillFlag()->IsKilled());
}

TEST(Progress, CancelOfASubtreeLeavesItsAncestorsAndSiblings)
{
    auto root = MakeProgress();
    root->CreateChildren(2);
    root->GetChild(1)->AddChild();
    // Cancelling goes down to the child added above, but neither up to the root nor across to the
    // sibling.
    root->GetChild(1)->Cancel();
    EXPECT_FALSE(root->IsCancelled());
    EXPECT_FALSE(root->GetChild(0)->IsCancelled());
    EXPECT_TRUE(root->GetChild(1)->GetChild(0)->IsCancelled());
}

// What the dialog reader does on each poll: pass an empty pointer.
std::shared_ptr<std::wstring> Poll(rv::progress& node)
{
    // Starts null on each call, so a null result means that this poll handed out nothing.
    std::shared_ptr<std::wstring> message;
    node.GetProgress(message);
    return message;
}

TEST(Progress, MessageOfALeafIsHandedOutWhenItsValueMoves)
{
    auto node = MakeProgress();
    EXPECT_EQ(node->GetMessage(), L"");
    EXPECT_EQ(Poll(*node), nullptr);  // first reading: moved from "never read", but no message

    node->SetMessage(L"Loading");
    node->Reset(4);
    // The value is 0 as at the first poll, yet the message comes out: setting a message and
    // resetting counts as a move.
    auto first = Poll(*node);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, L"Loading");
    EXPECT_EQ(Poll(*node), nullptr);  // unchanged value: nothing handed out

    node->Step();
    EXPECT_EQ(Poll(*node), first);  // the same string object: the reader need not redraw it
    node->SetMessage(L"Saving");
    node->Step();
    auto second = Poll(*node);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(*second, L"Saving");
    EXPECT_EQ(*first, L"Loading");  // the old string is untouched
}

TEST(Progress, ChildSharesItsParentsMessageUntilEitherSetsOne)
{
    auto root = MakeProgress();
    root->SetMessage(L"Calculating");
    // A child made without a message takes over the parent's current one.
    auto shared = root->AddChild();
    auto own = root->AddChild(L"Own");
    EXPECT_EQ(shared->GetMessage(), L"Calculating");
    EXPECT_EQ(own->GetMessage(), L"Own");

    // Gives the root a new string instead of editing the shared one, so the child keeps the old
    // text.
    root->SetMessage(L"Renamed");
    EXPECT_EQ(shared->GetMessage(), L"Calculating");
    // Stepped before its sibling on purpose: its message still wins below, so position in the tree
    // decides, not the time of the step.
    own->Step();
    shared->Step();
    // Both leaves moved: the last in depth-first order wins, and the parent
    // never hands out its own pointer while it has children.
    auto m = Poll(*root);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(*m, L"Own");

    // Only the sharing child moved: it hands out the parent's old text.
    shared->Step(-1);
    m = Poll(*root);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(*m, L"Calculating");
    EXPECT_EQ(Poll(*root), nullptr);
}

// Which operations on a grandchild count as activity for TakeActivity on the root.
struct ActivityCase {
    const char* name;
    // Receives the grandchild and a kill flag taken from it; either one may be the source of the
    // activity.
    std::function<void(rv::progress&, rv::kill_flag_t&)> act;
    bool active;
};

// Cancellation tests, steps and Finish leave a mark. SetProgress leaves none although it returns
// the cancel state like SetStep, and SetDone differs from Finish in the same way.
const ActivityCase kActivityCases[] = {
    {"nothing", [](rv::progress&, rv::kill_flag_t&) {}, false},
    {"IsCancelled", [](rv::progress& p, rv::kill_flag_t&) { p.IsCancelled(); }, true},
    {"CheckCancel", [](rv::progress& p, rv::kill_flag_t&) { p.CheckCancel(); }, true},
    {"Step", [](rv::progress& p, rv::kill_flag_t&) { p.Step(); }, true},
    {"Step(n)", [](rv::progress& p, rv::kill_flag_t&) { p.Step(3); }, true},
    {"SetStep", [](rv::progress& p, rv::kill_flag_t&) { p.SetStep(2); }, true},
    {"Finish", [](rv::progress& p, rv::kill_flag_t&) { p.Finish(); }, true},
    {"kill flag IsKilled", [](rv::progress&, rv::kill_flag_t& f) { f.IsKilled(); }, true},
    {"kill flag Check", [](rv::progress&, rv::kill_flag_t& f) { f.Check(); }, true},
    {"SetProgress", [](rv::progress& p, rv::kill_flag_t&) { p.SetProgress(0.5); }, false},
    {"SetDone", [](rv::progress& p, rv::kill_flag_t&) { p.SetDone(); }, false},
    {"SetMessage", [](rv::progress& p, rv::kill_flag_t&) { p.SetMessage(L"x"); }, false},
    {"GetProgress", [](rv::progress& p, rv::kill_flag_t&) { p.GetProgress(); }, false},
};

TEST(Progress, TakeActivitySeesTheWholeSubtreeOnce)
{
    for (const auto& c : kActivityCases) {
        SCOPED_TRACE(c.name);
        auto root = MakeProgress();
        auto grandchild = root->AddChild()->AddChild();
        // Gives the grandchild room for the cases that step by 3 or set step 2.
        grandchild->Reset(10);
        auto flag = grandchild->GetKillFlag();
        // Building the tree, Reset and GetKillFlag must leave no mark, or the rows that expect
        // false would fail.
        EXPECT_FALSE(root->TakeActivity());
        c.act(*grandchild, *flag);
        EXPECT_EQ(root->TakeActivity(), c.active);
        // Taking the activity clears it in the whole subtree, so a second call finds nothing.
        EXPECT_FALSE(root->TakeActivity());
    }
}

TEST(KillFlag, TakeCheckedReportsTestsSinceTheLastCall)
{
    rv::kill_flag_t flag;
    EXPECT_FALSE(flag.TakeChecked());
    // The test returns false but still leaves the mark that TakeChecked picks up next.
    EXPECT_FALSE(flag.IsKilled());
    EXPECT_TRUE(flag.TakeChecked());
    EXPECT_FALSE(flag.TakeChecked());
    flag.Kill();
    EXPECT_FALSE(flag.TakeChecked());  // killing is not checking
    EXPECT_THROW(flag.Check(), rv::progress_exception);
    // Throwing from Check does not use up the kill; the flag stays set.
    EXPECT_TRUE(flag.IsKilled());
}

}  // namespace

}  // namespace progress_test
