// A job opened on the command worker while the view paints: the worker reads
// job files into the document (as opening a job does, the part, the job and
// the material installed at the end) while another thread does what every
// paint does with the document, mirroring its geometry and job into a
// buffer-object scene (the part's triangles and edges, each set-up's
// program zero and maximum depth, the stock and the outlines). Run under
// ThreadSanitizer: whatever the paint reads must never be written by the
// worker without the document's lock once it is installed. With the
// application running, its watchers hear of every job installed on the
// worker (the maximum-depth command among them): they must leave the job,
// whose set-ups keep the depths they were saved with, as it is.
#include "view_core/document_drawing.h"
#include "view_core/scene2.h"

#include "camlib/cam_setup.h"
#include "camlib/machine.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rv/dimension.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/view_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace document_paint_mt_test {

namespace {

// A job of the plate, width mm wide, two-sided or not, as file bytes; a
// depth above 0 is every set-up's (else the stock's height).
std::string PaintRacePlateJob(double width, bool twoSided, double depth = 0.0)
{
    rivelto::test::SquareHolePlate plate;
    plate.width = width;
    auto doc = std::make_shared<CRiveltoDoc>();
    doc->SetGeometry(plate.Model());
    if (twoSided) doc->GetJob()->CreateTwoSidedSetups();
    CRiveltoDoc::ResetJobForGeometry(doc, Dimension::MM(2.54));
    if (depth > 0.0) doc->GetJob()->SetMaxDepth(depth);
    std::string bytes;
    std::wstring error;
    EXPECT_TRUE(WriteJobBytes(doc.get(), bytes, error)) << ToNarrow(error);
    return bytes;
}

TEST(DocumentPaintAcrossThreads, AJobOpenedOnTheWorkerInstallsWhileTheViewPaintsIt)
{
    const std::string files[2] = {PaintRacePlateJob(100.0, false), PaintRacePlateJob(140.0, true)};
    auto doc = std::make_shared<CRiveltoDoc>();
    std::atomic<bool> loading{true};
    std::atomic<int> loads{0};
    std::thread worker([&] {
        for (int round = 0; round < 8; ++round) {
            std::wstring error;
            if (ReadJobBytes(doc.get(), files[round % 2], error)) ++loads;
        }
        loading = false;
    });

    scene2::scene scene;
    DocumentMirror mirror(scene);
    const CMachine machine;
    int paints = 0;
    int emptyPaints = 0;
    while (loading || paints == 0) {
        mirror.DrawGeometry(doc->GetGeometry(), machine);
        mirror.DrawJob(doc->GetJob(), nullptr, false);
        // Each paint shows one part whole and the job's markers.
        emptyPaints += mirror.JobIds().empty();
        ++paints;
    }
    worker.join();
    EXPECT_EQ(emptyPaints, 0) << "of " << paints << " paints";
    EXPECT_EQ(loads, 8);
    // The last job read is on screen: the plate's mesh and edges, the work area.
    mirror.DrawGeometry(doc->GetGeometry(), machine);
    EXPECT_EQ(mirror.GeometryIds().size(), 2u);
    EXPECT_EQ(mirror.WorkAreaIds().size(), 2u);
    EXPECT_EQ(doc->GetJob()->GetSetupCount(), 2u);
}

using DocumentPaintInTheApplication = rivelto::test::AppFixture;

TEST_F(DocumentPaintInTheApplication, AJobOpenedOnTheWorkerKeepsItsDepthsWhileTheViewPaintsIt)
{
    Start();
    CRiveltoDoc* doc = app->GetDocument();
    // Depths well short of the plates' stock height (their thickness).
    constexpr double kDepths[2] = {1.25, 2.5};
    const std::string files[2] = {PaintRacePlateJob(100.0, false, kDepths[0]),
                                  PaintRacePlateJob(140.0, true, kDepths[1])};
    const std::shared_ptr<CJob> before = doc->GetJob();
    std::atomic<bool> loading{true};
    std::atomic<int> loads{0};
    std::thread worker([&] {
        for (int round = 0; round < 8; ++round) {
            std::wstring error;
            if (ReadJobBytes(doc, files[round % 2], error)) ++loads;
        }
        loading = false;
    });

    scene2::scene scene;
    DocumentMirror mirror(scene);
    int paints = 0;
    int otherDepths = 0;
    while (loading || paints == 0) {
        const std::shared_ptr<CJob> job = doc->GetJob();
        mirror.DrawJob(job, nullptr, false);
        // A job read is drawn at a depth saved in a file.
        for (const auto& setup : job->GetSetups()) {
            const double depth = setup->GetMaxDepth();
            otherDepths += job != before && depth != kDepths[0] && depth != kDepths[1];
        }
        ++paints;
    }
    worker.join();
    EXPECT_EQ(otherDepths, 0) << "of " << paints << " paints";
    EXPECT_EQ(loads, 8);
    const std::vector<std::shared_ptr<cam_setup>> setups = doc->GetJob()->GetSetups();
    ASSERT_EQ(setups.size(), 2u);
    for (const auto& setup : setups) EXPECT_EQ(setup->GetMaxDepth(), kDepths[1]);
}

}  // namespace

}  // namespace document_paint_mt_test
