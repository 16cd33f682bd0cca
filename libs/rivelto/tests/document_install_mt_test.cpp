// A job file read on one thread installs its part, job and material in the
// document while another thread reads them as the view's drawing does (the
// part's triangles, the job's stock and set-ups, the material) over and
// over. Run under ThreadSanitizer too: the document's fields are read and
// replaced under its lock, and what a reader holds stays whole.
#include "rivelto/document.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/dimension.h"
#include "rv/face.h"
#include "rv/str.h"
#include "support/mesh_soups.h"

namespace document_install_mt_test {

namespace {

// A wavy sheet of nx x ny cells, 0.5 mm apart, at height z0.
std::shared_ptr<CRiveltoDoc> SheetDocument(int nx, int ny, double z0)
{
    const auto at = [z0](int i, int j) { return Point(0.5 * i, 0.5 * j, z0 + std::sin(0.3 * i) * std::cos(0.2 * j)); };
    const std::vector<CFace> faces = rivelto::test::GridSheet(nx, ny, at);
    auto doc = std::make_shared<CRiveltoDoc>();
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, faces));
    doc->SetGeometry(model);
    CRiveltoDoc::ResetJobForGeometry(doc, Dimension::MM(2.54));
    return doc;
}

TEST(DocumentAcrossThreads, AJobReadOnAWorkerInstallsWhileTheDrawingReadsTheDocument)
{
    // Two jobs of different parts, opened in turn.
    std::string files[2];
    for (int k = 0; k < 2; ++k) {
        std::wstring error;
        ASSERT_TRUE(WriteJobBytes(SheetDocument(20 + 10 * k, 30, 5.0 * k).get(), files[k], error)) << ToNarrow(error);
    }
    auto doc = std::make_shared<CRiveltoDoc>();
    std::atomic<bool> reading{true};
    std::atomic<int> loads{0};
    std::thread worker([&] {
        for (int round = 0; round < 6; ++round) {
            std::wstring error;
            if (ReadJobBytes(doc.get(), files[round % 2], error)) ++loads;
        }
        reading = false;
    });
    // What a paint reads: the part's triangles, the job's stock and set-ups.
    int draws = 0;
    while (reading || draws == 0) {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        const std::shared_ptr<CJob> job = doc->GetJob();
        if (const auto model = std::dynamic_pointer_cast<CPolygonModel2>(geometry)) {
            int triangles = 0;
            for (const auto& object : model->GetObjectList()) triangles += object->TriangleCount();
            EXPECT_TRUE(triangles == 0 || triangles == 1200 || triangles == 1800) << triangles;
        }
        EXPECT_TRUE(job->GetStock() != nullptr);
        EXPECT_GE(job->GetSetupCount(), 1u);
        doc->GetMaterial();
        ++draws;
    }
    worker.join();
    EXPECT_EQ(loads, 6);
    EXPECT_GT(draws, 0);
}

}  // namespace

}  // namespace document_install_mt_test
