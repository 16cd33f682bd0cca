// The document states that offer commands: one bit for job type 0 or 1
// (none for the quick flip), one for a polygon model or a relief, none
// without a geometry.
#include "commands/command.h"
#include "commands/command_states.h"

#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"

#include "support/relief_stand_in.h"

#include <gtest/gtest.h>

namespace command_states_test {

namespace {

// The nine rows cross three geometry kinds with three job types. The job bit and the geometry bit
// are independent and ORed together, so a document with no geometry and a quick flip job gives 0.
TEST(DocumentStates, JobTypeAndGeometryKindGiveTheBits)
{
    enum class Kind { None, Polygon, Relief };
    struct Case {
        Kind kind;
        int jobType;
        int states;
    };
    const Case cases[] = {
        {Kind::None, CJob::kThreeAxis, kStateThreeAxisJob},
        {Kind::None, CJob::kTwoSided, kStateTwoSidedJob},
        {Kind::None, CJob::kQuickFlip, 0},
        {Kind::Polygon, CJob::kThreeAxis, kStateThreeAxisJob | kStatePolygonModel},
        {Kind::Polygon, CJob::kTwoSided, kStateTwoSidedJob | kStatePolygonModel},
        {Kind::Polygon, CJob::kQuickFlip, kStatePolygonModel},
        {Kind::Relief, CJob::kThreeAxis, kStateThreeAxisJob | kStateReliefModel},
        {Kind::Relief, CJob::kTwoSided, kStateTwoSidedJob | kStateReliefModel},
        {Kind::Relief, CJob::kQuickFlip, kStateReliefModel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << ", job type " << c.jobType);
        CRiveltoDoc doc;
        switch (c.kind) {
        // The null has to be set: a new document already holds an empty polygon model, which would
        // add its own bit.
        case Kind::None: doc.SetGeometry(nullptr); break;
        case Kind::Polygon: doc.SetGeometry(std::make_shared<CPolygonModel2>()); break;
        case Kind::Relief: doc.SetGeometry(std::make_shared<rivelto::test::ReliefStandIn>()); break;
        }
        auto job = doc.GetJob();
        // A new document's job is already three-axis, so only the other two types need a call.
        if (c.jobType == CJob::kTwoSided) job->CreateTwoSidedSetups();
        if (c.jobType == CJob::kQuickFlip) job->CreateQuickFlipSetups();
        // A job of the wrong type would make the state comparison meaningless, so the test stops
        // here instead of going on to it.
        ASSERT_EQ(job->GetJobType(), c.jobType);
        EXPECT_EQ(DocumentStates(doc), c.states);
    }
}

TEST(DocumentStates, AFreshDocumentHasAnEmptyPolygonModelAndATopJob)
{
    CRiveltoDoc doc;
    // No setter runs before this check, so it pins the starting state that the table above builds
    // on.
    EXPECT_EQ(DocumentStates(doc), kStateThreeAxisJob | kStatePolygonModel);
}

}  // namespace

}  // namespace command_states_test
