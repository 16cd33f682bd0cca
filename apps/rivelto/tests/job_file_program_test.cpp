// A job saved and opened again calculates the same program, byte for byte:
// a part read from STL (corners that are arbitrary floats) and a relief made
// from a picture, each finished with a ball mill, the program written
// through the LinuxCNC millimetre configuration.
#include "camlib/op_parallel_finish.h"
#include "camlib/stock.h"
#include "output/post_output.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/binary_stl.h"
#include "rv/dimension.h"
#include "rv/progress.h"
#include "rv/str.h"

#include "support/build_folders.h"
#include "support/parallel_finish_fixtures.h"
#include "support/scratch_dir.h"
#include "support/stl_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace job_file_program_test {

namespace {

using rv::test::ScratchDir;

// A dome of 900 triangles off the grid, squeezed to half its width in y,
// read from binary STL bytes as the STL command reads a file. (The
// calculation traces a mesh part's outline on a map 8000 cells along its
// longer side: a narrower part makes a smaller map.)
std::shared_ptr<CGeometry> PartFromStl()
{
    const Point centre(20.3, 15.7, -1.9);
    std::vector<CFace> dome;
    for (const CFace& f : rivelto::test::SphereFaces(centre, 9.3, 18, 30)) {
        const auto squeeze = [&](const Pointf& p) { return Point(p.x, centre.y + (p.y - centre.y) * 0.5, p.z); };
        const Point a = squeeze(f.p1), b = squeeze(f.p2), c = squeeze(f.p3);
        Point normal = (b - a).Cross(c - a);
        if (!normal.TryMakeUnit()) normal = Point(f.normal);
        dome.emplace_back(a, b, c, normal);
    }
    const std::string bytes = rivelto::test::BinaryStl(dome);
    std::vector<CFace> faces;
    EXPECT_TRUE(ReadBinaryStlBuffer(bytes, faces, kStlTriangleLimit).ok);
    auto model = std::make_shared<CPolygonModel2>();
    model->AddObject(MakePolygonObject(0, std::move(faces)));
    return model;
}

// A picture of soft hills with a hard step, 0.4 mm cells, 4.7 mm high.
std::shared_ptr<CGeometry> ReliefFromPicture()
{
    ReliefPicture picture(60, 45);
    for (int y = 0; y < 45; ++y) {
        for (int x = 0; x < 60; ++x) {
            const double hills = 0.5 + 0.25 * std::sin(x * 0.31) + 0.2 * std::cos(y * 0.23);
            const auto grey = static_cast<unsigned char>(x > 40 ? 250 : std::lround(hills * 255));
            picture.SetPixel(x, y, grey, grey, grey);
        }
    }
    auto relief = std::make_shared<rvReliefModel>();
    EXPECT_TRUE(relief->CreateFromImage(picture, 0.4, 4.7, false, MakeProgress()));
    relief->Translate(Point(1.3, 2.1, 0.0));
    return relief;
}

std::shared_ptr<CRiveltoDoc> FinishingJob(const std::shared_ptr<CGeometry>& part)
{
    auto doc = std::make_shared<CRiveltoDoc>();
    doc->SetGeometry(part);
    Point lo;
    Point hi;
    EXPECT_TRUE(part->GetBounds(lo, hi));
    const auto job = doc->GetJob();
    job->SetStock(MakeRectStock(lo - Point(1, 1, 0.5), hi + Point(1, 1, 0.5)));
    job->SetZeroPoint(Point(lo.x - 1, lo.y - 1, hi.z + 0.5));
    auto finish = std::make_shared<rvOpParallelFinish>();
    finish->SetTool(camlib::test::Ball6());
    finish->SetStepover(Dimension::MM(0.7));
    finish->SetFeedrate(Dimension::MM(1000));
    finish->SetPlungerate(Dimension::MM(300));
    job->AddOperation(finish);
    job->SetTolerance(0.005);
    return doc;
}

// The document's job calculated and written as a program.
std::string Program(CRiveltoDoc& doc)
{
    const auto job = doc.GetJob();
    std::wstring error;
    EXPECT_TRUE(job->Calculate(doc.GetGeometry(), MakeProgress(), error)) << ToNarrow(error);
    CPostOutput out(Dimension::MM(0.01));
    EXPECT_TRUE(out.LoadPost(ToWide(rivelto::test::PostsFolder() + "/rs274_generic_mm.con")));
    EXPECT_TRUE(out.OpenMemory());
    out.SetUnits(1);
    EXPECT_TRUE(job->IndexSetupA(0, &out, MakeProgress()));
    EXPECT_TRUE(out.Close());
    return out.GetText();
}

// The first line where the two programs differ, both versions; empty when
// they are the same.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    if (a == b) return {};
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return a.substr(start, a.find('\n', at) - start) + " | " + b.substr(start, b.find('\n', at) - start);
}

TEST(JobFileProgram, AJobSavedAndOpenedAgainCalculatesTheSameProgram)
{
    struct Case {
        const char* part;
        std::function<std::shared_ptr<CGeometry>()> make;
    };
    const Case cases[] = {
        {"a part read from STL", PartFromStl},
        {"a relief made from a picture", ReliefFromPicture},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const auto doc = FinishingJob(c.make());
        const std::string program = Program(*doc);
        ASSERT_GT(program.size(), 20000u) << "a program with many moves";

        const std::wstring path = ToWide(dir.File("job.rvf"));
        std::wstring error;
        ASSERT_TRUE(SaveJobFile(doc.get(), path, error)) << ToNarrow(error);
        const auto reopened = std::make_shared<CRiveltoDoc>();
        ASSERT_TRUE(LoadJobFile(reopened.get(), path, error)) << ToNarrow(error);
        const std::string again = Program(*reopened);
        EXPECT_EQ(FirstDifference(again, program), "") << again.size() << " and " << program.size() << " bytes";
    }
}

}  // namespace

}  // namespace job_file_program_test
