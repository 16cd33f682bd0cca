/*
 * Exercises what CGeometry itself supplies: ids, change stamps, the bounds refresh and the edit
 * wrappers that notify. A scripted subclass gives every edit a preset answer and counts the calls
 * that reach it, while a watcher counts the broadcasts. Comparing the two counts separates an edit
 * that was attempted from one that was announced. The watcher is never handed to the geometry, so
 * a test only has to construct it before the edits it is to observe.
 */
#include "rivelto/geometry.h"

#include "rivelto/event_watcher.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <memory>

namespace geometry_test {

namespace {

// A geometry whose edits succeed or are refused as the test says; it
// records the calls so that a wrapper is seen to reach its operation.
class ScriptedGeometry : public CGeometry {
public:
    explicit ScriptedGeometry(bool accept) : accept_(accept) {}
    // Clone() copies through this constructor, so CGeometry's own copying is what the id and stamp
    // test examines. The counters and accept_ are copied along.
    ScriptedGeometry(const ScriptedGeometry&) = default;

    bool Is2D() const override { return false; }
    void Transform(const RigidTransform&, bool) override {}
    std::shared_ptr<CGeometry> Clone() const override { return std::make_shared<ScriptedGeometry>(*this); }
    bool IsTriangleModel() const override { return false; }
    BoundingBox GetBoundsFiltered(bool) const override { return {}; }
    BoundingBox GetBoundsInFrame(const RigidTransform&, bool) const override { return {}; }
    std::shared_ptr<rv::cl_geometry> BuildCLGeometry(double, double, double,
                                                     const std::shared_ptr<rv::progress>&) const override
    {
        return nullptr;
    }
    std::shared_ptr<CAMGeometry> MakeCAMGeometry() const override { return nullptr; }
    bool IsEmpty() const override { return true; }
    json_value ToJSON(double) const override { return {}; }
    bool GetBounds(Point& min, Point& max) override
    {
        // Counts the call so that RefreshBounds can be seen to ask the model. The answer is true
        // whatever accept_ holds, with both corners set to a default Point.
        ++boundsCalls;
        min = max = Point();
        return true;
    }
    bool Translate(const Point&) override { return Edit(); }
    bool RotateX(const Point&, double) override { return Edit(); }
    bool RotateY(const Point&, double) override { return Edit(); }
    bool RotateZ(const Point&, double) override { return Edit(); }
    bool Scale(double, double, double) override { return Edit(); }

    int edits = 0;
    int boundsCalls = 0;

private:
    // Counts before answering, so a refused edit still shows that its wrapper reached the
    // operation.
    bool Edit()
    {
        ++edits;
        return accept_;
    }
    bool accept_;
};

class CountingWatcher : public CEventWatcher {
public:
    void OnGeometryChanged() override { ++changes; }
    int changes = 0;
};

TEST(GeometryTest, CopiesHaveTheirOwnIdAndStamp)
{
    ScriptedGeometry source(true);
    // Moves the source's stamp on first, so the clone is taken from a geometry that has already
    // changed.
    source.MarkChanged();
    const std::shared_ptr<CGeometry> clone = source.Clone();
    EXPECT_NE(clone->GetId(), source.GetId());
    EXPECT_NE(clone->GetChangeCount().GetId(), source.GetChangeCount().GetId());
    EXPECT_FALSE(clone->GetChangeCount().Matches(source.GetChangeCount()));
    EXPECT_EQ(source.GetId().size(), 64u);  // a unique id
}

TEST(GeometryTest, SnapshotStaysWhileTheLiveStampCounts)
{
    ScriptedGeometry geometry(true);
    const ChangeCount snapshot = geometry.GetChangeCount();
    EXPECT_TRUE(snapshot.IsLocked());
    // The starting count is read, not assumed: from a start of 7 the two marks return 8 and 9,
    // while the snapshot still says 7.
    const int start = snapshot.GetCount();
    EXPECT_EQ(geometry.MarkChanged(), start + 1);
    EXPECT_EQ(geometry.MarkChanged(), start + 2);
    EXPECT_EQ(snapshot.GetCount(), start);
    EXPECT_FALSE(snapshot.Matches(geometry.GetChangeCount()));
    EXPECT_EQ(geometry.GetChangeCount().GetCount(), start + 2);
}

TEST(GeometryTest, RefreshBoundsCountsAChangeAndAsksTheModel)
{
    ScriptedGeometry geometry(true);
    const int before = geometry.GetChangeCount().GetCount();
    EXPECT_TRUE(geometry.RefreshBounds());
    EXPECT_EQ(geometry.GetChangeCount().GetCount(), before + 1);
    EXPECT_EQ(geometry.boundsCalls, 1);
}

TEST(GeometryTest, NotifyingEditsBroadcastOnlyWhatSucceeded)
{
    struct Case {
        const char* name;
        bool accept;
        int broadcasts;  // per edit
    };
    const Case cases[] = {{"accepted", true, 1}, {"refused", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new geometry and watcher for each case start both counters at zero. Five edits then
        // give 5 * 1 = 5 broadcasts when accepted and 5 * 0 = 0 when refused, with edits at 5 both
        // times.
        ScriptedGeometry geometry(c.accept);
        CountingWatcher watcher;
        EXPECT_EQ(geometry.TranslateAndNotify(Point(1, 0, 0)), c.accept);
        EXPECT_EQ(geometry.RotateXAndNotify(Point(), 90), c.accept);
        EXPECT_EQ(geometry.RotateYAndNotify(Point(), 90), c.accept);
        EXPECT_EQ(geometry.RotateZAndNotify(Point(), 90), c.accept);
        EXPECT_EQ(geometry.ScaleAndNotify(2, 2, 2), c.accept);
        EXPECT_EQ(geometry.edits, 5);
        EXPECT_EQ(watcher.changes, 5 * c.broadcasts);
    }
}

TEST(GeometryTest, PlainEditsAnnounceNothing)
{
    // Edits are accepted here, so the silence cannot come from a refusal.
    ScriptedGeometry geometry(true);
    CountingWatcher watcher;
    EXPECT_TRUE(geometry.Translate(Point(1, 0, 0)));
    EXPECT_TRUE(geometry.RotateZ(Point(), 45));
    EXPECT_EQ(watcher.changes, 0);
}

}  // namespace

}  // namespace geometry_test
