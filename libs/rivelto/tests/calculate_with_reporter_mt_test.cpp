// The set-up calculation on a thread of its own, reported to a progress
// reporter from the waiting thread: cancellation from the reporter, the
// texts of failures, and an exception of the work carried back after the
// join instead of ending the process.
#include "rivelto/progress_reporter.h"
#include "rivelto/setup_3axis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "camlib/stock.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/progress.h"
#include "support/mesh_soups.h"
#include "support/recording_setup_fixtures.h"

namespace calculate_with_reporter_mt_test {

namespace {

using camlib::test::RecordingFlatOp;
using Clock = std::chrono::steady_clock;

// Notes every call on the calling thread, and answers Update with the
// answers given in turn (the last one repeated).
class RecordingReporter : public ProgressReporter {
public:
    std::vector<bool> answers = {true};
    std::vector<std::string> calls;
    std::vector<int> updates;
    std::vector<std::wstring> messages;

    bool Update(int value) override
    {
        updates.push_back(value);
        calls.push_back("Update");
        const bool answer = answers[std::min(updates.size(), answers.size()) - 1];
        return answer;
    }
    void Show() override { calls.push_back("Show"); }
    void SetMessage(std::wstring message) override { messages.push_back(std::move(message)); }
    void Start(int minimum, int maximum, std::wstring title) override
    {
        calls.push_back("Start " + std::to_string(minimum) + " " + std::to_string(maximum) + " " +
                        std::string(title.begin(), title.end()));
    }
};

std::shared_ptr<CPolygonModel2> Part()
{
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::Box(Point(5, 5, 0), Point(35, 25, 10))));
    return model;
}

std::shared_ptr<C3AxisSetup> SetupWith(const std::shared_ptr<RecordingFlatOp>& op)
{
    auto setup = MakeC3AxisSetup(L"Top Setup");
    setup->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
    setup->SetFrame(CoordinateFrame::FromOrigin(Point(0, 0, 12)));
    setup->AddOperation(op);
    return setup;
}

TEST(CalculateWithReporter, ReportsTheCalculationUnderItsTitleAndMessages)
{
    auto op = std::make_shared<RecordingFlatOp>();
    // Long enough for a poll to see the operation's step.
    op->rec.action = [](const std::shared_ptr<rv::progress>& node) {
        node->Reset(2);
        node->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    };
    auto reporter = std::make_shared<RecordingReporter>();
    std::wstring error = L"untouched";
    EXPECT_TRUE(SetupWith(op)->CalculateWithReporter(Part(), reporter, error));
    EXPECT_EQ(error, L"untouched");
    ASSERT_GE(reporter->calls.size(), 3u);
    EXPECT_EQ(reporter->calls[0], "Start 0 1000 Calculate Setup");
    EXPECT_EQ(reporter->calls[1], "Show");
    EXPECT_EQ(reporter->calls[2], "Update");
    for (int value : reporter->updates) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 1000);
    }
    EXPECT_NE(std::find(reporter->messages.begin(), reporter->messages.end(), L"Toolpath Operations"),
              reporter->messages.end());
    EXPECT_FALSE(op->IsDirty());
}

TEST(CalculateWithReporter, AReporterThatSaysStopOnItsFirstUpdateCancelsTheCalculation)
{
    auto op = std::make_shared<RecordingFlatOp>();
    // An operation that would run for ten seconds unless cancelled.
    RecordingFlatOp* self = op.get();  // not the shared pointer: the operation keeps its action
    op->rec.action = [self](const std::shared_ptr<rv::progress>& node) {
        for (int i = 0; i < 1000 && !node->IsCancelled(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        self->rec.result = !node->IsCancelled();
    };
    auto reporter = std::make_shared<RecordingReporter>();
    reporter->answers = {false};
    std::wstring error = L"untouched";
    const auto start = Clock::now();
    EXPECT_FALSE(SetupWith(op)->CalculateWithReporter(Part(), reporter, error));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(reporter->updates.size(), 1u);
    EXPECT_EQ(error, L"untouched");
    EXPECT_TRUE(op->IsDirty());
}

TEST(CalculateWithReporter, OutOfMemoryGivesItsThreeLines)
{
    auto op = std::make_shared<RecordingFlatOp>();
    op->rec.action = [](const std::shared_ptr<rv::progress>&) { throw std::bad_alloc(); };
    std::wstring error;
    EXPECT_FALSE(SetupWith(op)->CalculateWithReporter(Part(), std::make_shared<RecordingReporter>(), error));
    EXPECT_EQ(error, C3AxisSetup::OutOfMemoryText());
}

TEST(RunWithProgressReporter, ThrowsTheWorksExceptionAgainAfterTheJoin)
{
    RecordingReporter reporter;
    bool finished = false;
    const auto work = [&]() -> bool {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
        throw std::runtime_error("the work failed");
    };
    EXPECT_THROW(RunWithProgressReporter(reporter, MakeProgress(), L"Work", work), std::runtime_error);
    EXPECT_TRUE(finished);
}

TEST(RunWithProgressReporter, IsTrueOnlyWhenTheWorkAndTheLastAnswerAre)
{
    struct Case {
        const char* name;
        bool work;
        bool answer;
        bool expected;
    };
    const Case cases[] = {
        {"both true", true, true, true},
        {"the work fails", false, true, false},
        {"the reporter says stop", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReporter reporter;
        reporter.answers = {c.answer};
        const std::shared_ptr<rv::progress> node = MakeProgress();
        const bool result = RunWithProgressReporter(reporter, node, L"Work", [&] {
            // Work the reporter stops goes on until it is cancelled, however
            // late the first question comes; a while at most.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            do {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } while (!c.answer && !node->IsCancelled() && std::chrono::steady_clock::now() < deadline);
            return c.work;
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(node->IsCancelled(), !c.answer);
    }
}

}  // namespace

}  // namespace calculate_with_reporter_mt_test
