// The cutting surface of parts another program wrote: the sample solids of
// occt-misc, meshed by the STEP reader as a loaded part is, made into the
// surface on the pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "camlib/polygon_geometry.h"
#include "rivelto/polygon_model.h"
#include "rv/coordinate_frame.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "support/step_fixtures.h"
#include "support/surface_fed_one_by_one.h"

namespace step_surface_test {

namespace {

using camlib::test::ExpectSameSurface;
using camlib::test::SurfaceFedOneByOne;

// On pools of one, three and eight workers the surface of each sample part
// is, bit for bit, the one fed object by object: as it lies, and turned over
// for a bottom side, where its undersides face the cutter. The parts bring
// what no generated fixture does: B-spline faces meshed into long slivers,
// cylinders into fans of upright walls, a torus into thousands of small
// triangles.
TEST(StepSurface, APooledSurfaceOfASamplePartIsTheOneOfOneByOneAdds)
{
    const RigidTransform turnedOver =
        CoordinateFrame::FromAxes(Point(0, 0, 0), Point(1, 0, 0), Point(0, -1, 0)).GetTransform();
    for (const char* name : {"linkrods.step", "screw.step"}) {
        const std::string path = std::string(rivelto::test::kStepSamples) + name;
        ASSERT_TRUE(std::filesystem::exists(path)) << "scripts/setup installs occt-misc";
        const auto model = rivelto::test::MeshStepFile(path, false);
        ASSERT_NE(model, nullptr);
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(std::string(name) + (turned ? ", turned over" : ""));
            const auto part = std::dynamic_pointer_cast<polygon_geometry>(model->MakeCAMGeometry());
            ASSERT_NE(part, nullptr);
            if (turned) part->Transform(turnedOver, false);
            const auto expected = SurfaceFedOneByOne(*part, 0.02);
            ASSERT_GT(expected->Triangles().size(), 9000u);
            ASSERT_GT(expected->VerticalFaces().size(), 0u);
            for (const int workers : {1, 3, 8}) {
                SCOPED_TRACE(workers);
                rv::ThreadPool pool(workers);
                const rv::ThreadPoolScope use(pool);
                const auto fed = part->FeedTarget(6.0, 0.0, 0.02, MakeProgress());
                ASSERT_NE(fed, nullptr);
                ExpectSameSurface(*expected, *fed);
                if (HasFatalFailure()) return;
            }
        }
    }
}

}  // namespace

}  // namespace step_surface_test
