/*
 * Checks the watcher list and its broadcasts through watchers that write down what they hear. A
 * Recorder is listed from its construction on, with no explicit call, and each broadcast that
 * reaches it appends an entry to the global g_log, so one vector shows both who was called and in
 * what order. The tests then compare that log, or the list itself, with what registering,
 * unregistering and destruction should leave. Since the log is shared, the fixture empties it
 * before each test.
 */
#include "rivelto/event_watcher.h"

#include "camlib/stock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace event_watcher_test {

namespace {

// Every event a watcher receives, in order, as "name:watcher".
std::vector<std::string> g_log;

class Recorder : public CEventWatcher {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void OnFileLoaded() override { g_log.push_back("file:" + name_); }
    void OnGeometryChanged() override { g_log.push_back("geometry:" + name_); }
    void OnStockChanged(std::shared_ptr<CStock> stock) override
    {
        // The null test has to come before the move below, which leaves the parameter empty.
        g_log.push_back(std::string(stock ? "stock:" : "nostock:") + name_);
        lastStock = std::move(stock);
    }
    void OnDocumentModified(CRiveltoDoc* document) override
    {
        g_log.push_back("modified:" + name_);
        lastDocument = document;
    }

    std::shared_ptr<CStock> lastStock;
    CRiveltoDoc* lastDocument = nullptr;

private:
    std::string name_;
};

// A watcher that overrides nothing: the defaults do nothing.
class Silent : public CEventWatcher {};

// Counts entries instead of looking for one, so a double registration would show as 2. It compares
// addresses without dereferencing w, which lets a test ask about a watcher already destroyed. It
// locks the list's mutex itself, so the caller must not hold it.
std::size_t Listed(const CEventWatcher* w)
{
    std::lock_guard<std::mutex> guard(GetWatcherListMutex());
    const auto& list = GetWatcherList();
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), w));
}

class EventWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

TEST_F(EventWatcherTest, BroadcastWithoutWatchersDoesNothing)
{
    // Compared with the size afterwards, not with zero, so the test does not depend on the list
    // being empty.
    const std::size_t before = GetWatcherList().size();
    BroadcastFileLoaded();
    BroadcastGeometryChanged();
    BroadcastStockChanged(nullptr);
    BroadcastDocumentModified(nullptr);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(GetWatcherList().size(), before);
}

TEST_F(EventWatcherTest, WatchersHearEveryEventInRegistrationOrder)
{
    Recorder a("a");
    Recorder b("b");
    // Listed like the other two but logs nothing, hence six entries below for three events.
    Silent quiet;
    EXPECT_TRUE(a.IsEnabled());
    BroadcastFileLoaded();
    BroadcastGeometryChanged();
    auto* document = reinterpret_cast<CRiveltoDoc*>(&a);  // only the pointer value travels
    BroadcastDocumentModified(document);
    const std::vector<std::string> expected = {"file:a",     "file:b",     "geometry:a",
                                               "geometry:b", "modified:a", "modified:b"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(a.lastDocument, document);
    EXPECT_EQ(b.lastDocument, document);
}

TEST_F(EventWatcherTest, StockEventGivesEachWatcherItsOwnPointerEvenWhenEmpty)
{
    Recorder a("a");
    Recorder b("b");
    const std::shared_ptr<CStock> stock = MakeRectStock(Point(0, 0, 0), Point(10, 10, 5));
    BroadcastStockChanged(stock);
    EXPECT_EQ(a.lastStock, stock);
    EXPECT_EQ(b.lastStock, stock);
    EXPECT_EQ(stock.use_count(), 3);  // the caller's and one per watcher

    // An empty pointer is still delivered: it replaces the stock each watcher kept and is logged
    // as "nostock".
    BroadcastStockChanged(nullptr);
    EXPECT_EQ(a.lastStock, nullptr);
    EXPECT_EQ(b.lastStock, nullptr);
    const std::vector<std::string> expected = {"stock:a", "stock:b", "nostock:a", "nostock:b"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(EventWatcherTest, RegisteringTwiceKeepsOneEntry)
{
    Recorder a("a");
    // The second registration, as the constructor already made the first.
    RegisterWatcher(&a);
    EXPECT_EQ(Listed(&a), 1u);
    BroadcastFileLoaded();
    EXPECT_EQ(g_log, std::vector<std::string>{"file:a"});
}

TEST_F(EventWatcherTest, DestroyedWatcherLeavesTheListAndHearsNothing)
{
    Recorder kept("kept");
    const CEventWatcher* gone = nullptr;
    {
        // The inner block ends this watcher's life before the broadcast, while kept lives on.
        Recorder temporary("temporary");
        gone = &temporary;
        EXPECT_EQ(Listed(gone), 1u);
    }
    EXPECT_EQ(Listed(gone), 0u);
    BroadcastGeometryChanged();
    EXPECT_EQ(g_log, std::vector<std::string>{"geometry:kept"});
}

TEST_F(EventWatcherTest, UnregisteredWatcherIsDisabledAndSkipped)
{
    Recorder a("a");
    Recorder b("b");
    UnregisterWatcher(&a);
    EXPECT_FALSE(a.IsEnabled());
    EXPECT_EQ(Listed(&a), 0u);
    BroadcastFileLoaded();
    EXPECT_EQ(g_log, std::vector<std::string>{"file:b"});
    RegisterWatcher(&a);  // back at the end of the list
    BroadcastFileLoaded();
    // The log is not cleared in between: the first "file:b" is from the broadcast while a was out,
    // the other two from the second.
    const std::vector<std::string> expected = {"file:b", "file:b", "file:a"};
    EXPECT_EQ(g_log, expected);
}

}  // namespace

}  // namespace event_watcher_test
