// The document: its undo stack of fifteen entries without redo, the
// modified state it shares with the job, installing a job and a geometry,
// and the events it sends.
#include "rivelto/document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/undo.h"
#include "support/mesh_soups.h"
#include "support/recording_watcher.h"
#include "support/test_operation.h"

namespace document_test {

namespace {

using rivelto::test::RecordingWatcher;

// Wraps one box mesh, with lo and hi as opposite corners, in a model of a single object. The refit
// cases below expect exactly these two corners back as the stock's bounds.
std::shared_ptr<CPolygonModel2> BoxPart(const Point& lo, const Point& hi)
{
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, rivelto::test::Box(lo, hi)));
    return model;
}

// An entry that notes its number in the log when undone.
std::shared_ptr<undo::rvUndo> Numbered(std::vector<int>& log, int number, bool result = true)
{
    // The log is held by reference, so it must still be alive whenever the entry is undone; the
    // number and the answer are copied. The number is logged before the answer is given, so an
    // entry that fails still leaves its trace.
    return MakeUndoFunction(L"step " + std::to_wstring(number), [&log, number, result] {
        log.push_back(number);
        return result;
    });
}

// A new document holds a real job and a polygon model without objects rather than null pointers;
// the tests below call through GetJob() unchecked on the strength of this.
TEST(CRiveltoDoc, StartsEmptyAndUnmodified)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    ASSERT_NE(doc->GetJob(), nullptr);
    auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsEmpty());
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetToolLibrary().Count(), 0);
    // Compared with a default-constructed material, so the test does not depend on what the
    // default name is.
    EXPECT_EQ(doc->GetMaterial().name, CMaterial().name);
}

TEST(CRiveltoDoc, KeepsTheFifteenNewestUndoEntriesAndUndoesThemNewestFirst)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    std::vector<int> log;
    // Sixteen pushes are one more than the stack holds. The last must still answer true: a full
    // stack drops its oldest entry instead of refusing the new one.
    for (int i = 1; i <= 16; ++i) EXPECT_TRUE(doc->PushUndo(Numbered(log, i)));
    int undone = 0;
    while (doc->Undo()) ++undone;
    EXPECT_EQ(undone, 15);
    std::vector<int> expected;
    // Entry 1 was pushed out, so the log runs 16, 15, ... 2, which is the fifteen counted above.
    for (int i = 16; i >= 2; --i) expected.push_back(i);
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(doc->CanUndo());
}

TEST(CRiveltoDoc, RefusesAnEmptyUndoEntryWithoutATrace)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    RecordingWatcher watcher;
    EXPECT_FALSE(doc->PushUndo(nullptr));
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(watcher.events.empty());
}

struct UndoCase {
    const char* name;
    bool push;           // one entry on the stack before Undo
    bool entryResult;    // what that entry answers
    bool expected;       // Undo's answer
    bool modifiedAfter;  // the document's flag afterwards
    std::vector<std::string> events;
};

TEST(CRiveltoDoc, UndoTakesTheEntryOffWhateverItAnswers)
{
    // The watcher listens from before the push, so the two events cover the push and the undo
    // together; on an empty stack neither ClearModified nor Undo may send any.
    const UndoCase cases[] = {
        {"an empty stack: false, nothing told", false, true, false, false, {}},
        {"an entry that undoes", true, true, true, true, {"document modified", "document modified"}},
        {"an entry that fails is gone all the same", true, false, false, true,
         {"document modified", "document modified"}},
    };
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = std::make_shared<CRiveltoDoc>();
        RecordingWatcher watcher;
        std::vector<int> log;
        if (c.push) doc->PushUndo(Numbered(log, 1, c.entryResult));
        // The push has already set the flag; clearing it here means that what is read after Undo
        // was set by Undo itself.
        doc->ClearModified();
        EXPECT_EQ(doc->Undo(), c.expected);
        EXPECT_FALSE(doc->CanUndo());
        EXPECT_EQ(doc->IsModified(), c.modifiedAfter);
        EXPECT_EQ(watcher.events, c.events);
        // The entry ran exactly once, also when it answered false.
        EXPECT_EQ(log.size(), c.push ? 1u : 0u);
    }
}

TEST(CRiveltoDoc, ClearingTheStackIsAnnouncedAndLeavesTheModifiedFlag)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    std::vector<int> log;
    // Pushed before the watcher exists, so its event is not among those counted below; it is also
    // what sets the modified flag that ClearUndo must leave alone.
    doc->PushUndo(Numbered(log, 1));
    RecordingWatcher watcher;
    doc->ClearUndo();
    doc->ClearUndo();  // already empty: announced again
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"document modified", "document modified"}));
    // Clearing drops the entries without running them.
    EXPECT_TRUE(log.empty());
}

TEST(CRiveltoDoc, AnOperationAddedToTheJobModifiesTheDocument)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    // The change goes through the job alone, so the document's answer has to take in the job's
    // state, and ClearModified has to reset both.
    doc->GetJob()->AddOperation(std::make_shared<camlib::test::TestOperation>());
    EXPECT_TRUE(doc->IsModified());
    doc->ClearModified();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->GetJob()->IsModified());
}

TEST(CRiveltoDoc, AnEmptyGeometryIsInstalledUnannounced)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    RecordingWatcher watcher;
    doc->SetGeometry(nullptr);
    EXPECT_EQ(doc->GetGeometry(), nullptr);
    EXPECT_TRUE(watcher.events.empty());
    doc->SetGeometry(BoxPart(Point(0, 0, 0), Point(1, 1, 1)));
    // The whole list is compared: one event for the real part, and none left over from the null
    // one.
    EXPECT_EQ(watcher.events, std::vector<std::string>{"geometry changed"});
}

struct SetJobCase {
    const char* name;
    Point stockHi;   // the current stock runs from the origin to here
    Point expectLo;  // the new job's stock afterwards
    Point expectHi;
};

TEST(CRiveltoDoc, SetJobCarriesTheStockAndClearanceAndRefitsAFlatStockToThePart)
{
    // One zero extent is enough to count as flat, and then the whole box is replaced, not just the
    // flat axis: (0, 0, 0) to (40, 30, 0) becomes the part's (5, 6, 1) to (25, 16, 9). The solid
    // stock stays although it is larger than the part.
    const SetJobCase cases[] = {
        {"a solid stock is kept", Point(40, 30, 10), Point(0, 0, 0), Point(40, 30, 10)},
        {"a stock flat in z spans the part", Point(40, 30, 0), Point(5, 6, 1), Point(25, 16, 9)},
        {"a stock flat in x spans the part", Point(0, 30, 10), Point(5, 6, 1), Point(25, 16, 9)},
    };
    for (const SetJobCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = std::make_shared<CRiveltoDoc>();
        // The part has to be in place before SetJob, which takes the bounds for a flat stock from
        // it.
        doc->SetGeometry(BoxPart(Point(5, 6, 1), Point(25, 16, 9)));
        doc->GetJob()->SetRetractHeight(3.5);
        doc->GetJob()->SetStock(MakeRectStock(Point(0, 0, 0), c.stockHi));
        RecordingWatcher watcher;

        auto job = MakeJob();
        job->CreateTwoSidedSetups();
        doc->SetJob(job);
        EXPECT_EQ(doc->GetJob(), job);
        EXPECT_EQ(job->GetRetractHeightSetting(), 3.5);
        const BoundingBox box = job->GetStock()->GetBounds();
        EXPECT_EQ(box.min, c.expectLo);
        EXPECT_EQ(box.max, c.expectHi);
        // The same stock object is expected, not an equal box: the second set-up must follow the
        // job's stock.
        EXPECT_EQ(job->GetSetup(1)->GetStock(), job->GetStock());
        ASSERT_FALSE(watcher.stocks.empty());
        // Only the last event is fixed; others may come before it.
        EXPECT_EQ(watcher.events.back(), "stock changed");
        EXPECT_EQ(watcher.stocks.back(), job->GetStock());
    }
}

// Here the job that gives the stock and clearance is also the one that receives them, so neither
// may be reset before it is carried over.
TEST(CRiveltoDoc, SetJobAcceptsTheCurrentJob)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    doc->GetJob()->SetRetractHeight(2.0);
    const auto stock = MakeRectStock(Point(0, 0, 0), Point(10, 10, 10));
    doc->GetJob()->SetStock(stock);
    doc->SetJob(doc->GetJob());
    EXPECT_EQ(doc->GetJob()->GetRetractHeightSetting(), 2.0);
    EXPECT_EQ(doc->GetJob()->GetStock(), stock);
}

// A watcher of the stock that sets the depths as the program's own does:
// the stock's height to every set-up of the document's job, but nothing to
// a job installed whole, whose depths it notes as it finds them.
class DepthFromStock : public CEventWatcher {
public:
    // Keeps a reference without owning the document, which must therefore outlive the watcher.
    explicit DepthFromStock(CRiveltoDoc& doc) : doc_(doc) {}
    void OnStockChanged(std::shared_ptr<CStock> stock) override
    {
        if (stock) doc_.GetJob()->SetMaxDepth(stock->GetBounds().Size().z);
    }
    void OnJobInstalled(std::shared_ptr<CStock>) override
    {
        // Reads the job through the document, so the depths noted also show which job was in place
        // when the event arrived.
        for (const auto& setup : doc_.GetJob()->GetSetups()) installedDepths.push_back(setup->GetMaxDepth());
    }

    std::vector<double> installedDepths;

private:
    CRiveltoDoc& doc_;
};

TEST(CRiveltoDoc, AnInstalledJobKeepsItsSetupDepthsThroughTheStockBroadcast)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    auto job = std::make_shared<CJob>();
    job->CreateTwoSidedSetups();
    // The stock is 30 high while the depths are 12 and 20, so a watcher applying the stock's
    // height would turn both into 30 and be noticed.
    job->SetStockQuietly(MakeRectStock(Point(0, 0, 0), Point(10, 10, 30)));
    job->GetSetup(0)->SetMaxDepth(12.0);
    job->GetSetup(1)->SetMaxDepth(20.0);
    RecordingWatcher watcher;
    DepthFromStock depths(*doc);
    doc->InstallJob(job);
    EXPECT_EQ(doc->GetJob(), job);
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"stock changed"}));
    // Complete when the watchers hear of it, and left as it came.
    EXPECT_EQ(depths.installedDepths, (std::vector<double>{12.0, 20.0}));
    // Read again after the broadcast, since the noted depths show only the moment of the event.
    EXPECT_EQ(job->GetSetup(0)->GetMaxDepth(), 12.0);
    EXPECT_EQ(job->GetSetup(1)->GetMaxDepth(), 20.0);
}

}  // namespace

}  // namespace document_test
