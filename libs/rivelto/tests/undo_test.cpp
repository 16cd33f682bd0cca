// The general undo entries: a function, and a list undone last first that
// stops at the first failure.
#include "rivelto/undo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace undo_test {

namespace {

// An entry that notes its name in the shared log when undone and answers
// with result.
std::shared_ptr<undo::rvUndo> Logged(std::vector<std::string>& log, std::string name, bool result = true)
{
    return MakeUndoFunction(L"step", [&log, name, result] {
        log.push_back(name);
        return result;
    });
}

TEST(UndoFunction, RunsItsFunctionOnEveryRequestAndKeepsItsTitle)
{
    int runs = 0;
    auto entry = MakeUndoFunction(L"Scale Geometry", [&runs] { return ++runs == 1; });
    EXPECT_TRUE(entry->Undo());
    EXPECT_FALSE(entry->Undo());  // its own answer, run again
    EXPECT_EQ(runs, 2);
    entry->SetName(L"Other");
    EXPECT_EQ(entry->GetName(), L"Scale Geometry");
}

struct VecCase {
    const char* name;
    std::vector<bool> results;          // of A, B, C as given
    bool withEmpty;                     // an empty pointer between B and C
    std::vector<std::string> expected;  // the undo order seen
    bool answer;
};

TEST(UndoVec, UndoesTheLastGivenFirstAndStopsAtAFalse)
{
    const VecCase cases[] = {
        {"all succeed: C, B, A", {true, true, true}, false, {"C", "B", "A"}, true},
        {"B fails: A is not run", {true, false, true}, false, {"C", "B"}, false},
        {"C fails: nothing else is run", {true, true, false}, false, {"C"}, false},
        {"an empty entry is skipped", {true, true, true}, true, {"C", "B", "A"}, true},
    };
    for (const VecCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        std::vector<std::shared_ptr<undo::rvUndo>> entries = {Logged(log, "A", c.results[0]),
                                                              Logged(log, "B", c.results[1])};
        if (c.withEmpty) entries.push_back(nullptr);
        entries.push_back(Logged(log, "C", c.results[2]));
        auto vec = MakeUndoVec(L"Rotate", entries);
        EXPECT_EQ(vec->Undo(), c.answer);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(UndoVec, AnEmptyListUndoesAndTheTitleStays)
{
    auto vec = MakeUndoVec(L"Rotate", {});
    EXPECT_TRUE(vec->Undo());
    vec->SetName(L"Other");
    EXPECT_EQ(vec->GetName(), L"Rotate");
}

TEST(UndoVec, KeepsItsEntriesAlive)
{
    std::vector<std::string> log;
    std::shared_ptr<undo::rvUndo> vec;
    {
        auto entry = Logged(log, "A");
        vec = MakeUndoVec(L"Rotate", {entry});
    }
    EXPECT_TRUE(vec->Undo());
    EXPECT_EQ(log, std::vector<std::string>{"A"});
}

TEST(UndoEntry, GeneralKindsAnswerTheQueriesWithTheirConstants)
{
    struct Case {
        const char* name;
        std::shared_ptr<undo::rvUndo> entry;
    };
    const Case cases[] = {
        {"function", MakeUndoFunction(L"Scale Geometry", [] { return false; })},
        {"list", MakeUndoVec(L"Rotate", {MakeUndoFunction(L"x", [] { return false; })})},
        {"empty list", MakeUndoVec(L"Rotate", {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry->QueryNumber(), 0.0);
        EXPECT_TRUE(c.entry->QueryFlag());
        EXPECT_FALSE(c.entry->QueryOtherFlag());
        c.entry->Undo();  // the queries do not depend on what undo did
        EXPECT_EQ(c.entry->QueryNumber(), 0.0);
        EXPECT_TRUE(c.entry->QueryFlag());
        EXPECT_FALSE(c.entry->QueryOtherFlag());
    }
}

TEST(UndoStack, UndoesTheNewestAndDropsItEvenWhenItFails)
{
    std::vector<std::string> log;
    undo::UndoStack stack;
    EXPECT_FALSE(stack.CanUndo());
    stack.Push(Logged(log, "A"));
    stack.Push(Logged(log, "B", false));
    ASSERT_TRUE(stack.CanUndo());
    EXPECT_FALSE(stack.Undo());  // B answers false and is gone all the same
    ASSERT_TRUE(stack.CanUndo());
    EXPECT_TRUE(stack.Undo());
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));

    // A stack that held only a failing entry is empty after its undo.
    stack.Push(Logged(log, "C", false));
    EXPECT_FALSE(stack.Undo());
    EXPECT_FALSE(stack.CanUndo());

    stack.Push(Logged(log, "D"));
    stack.Push(Logged(log, "E"));
    stack.Clear();
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(log.size(), 3u) << "cleared entries are not undone";
}

TEST(UndoStack, PushesAndUndoesFromSeveralThreads)
{
    // Four threads each push 200 entries and undo 100 of the newest; every
    // undo runs exactly one entry and nothing is lost or run twice.
    constexpr int kThreads = 4;
    constexpr int kPushes = 200;
    undo::UndoStack stack;
    std::atomic<int> undone{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPushes; ++i) {
                stack.Push(MakeUndoFunction(L"step", [&undone] {
                    ++undone;
                    return true;
                }));
                if (i % 2 == 1) {
                    EXPECT_TRUE(stack.Undo());  // at least this thread's push is there
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(undone.load(), kThreads * kPushes / 2);
    int left = 0;
    while (stack.CanUndo()) {
        EXPECT_TRUE(stack.Undo());
        ++left;
    }
    EXPECT_EQ(left, kThreads * kPushes / 2);
    EXPECT_EQ(undone.load(), kThreads * kPushes);
}

}  // namespace

}  // namespace undo_test
