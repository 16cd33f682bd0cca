#include "support/bench_job.h"

#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <ctime>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace rivelto::bench {

std::vector<CFace> HeightField(int cellsX, int cellsY, double length, double width,
                               const std::function<double(double, double)>& height)
{
    const double dx = length / cellsX, dy = width / cellsY;
    const auto at = [&](int i, int j) { return Point(i * dx, j * dy, height(i * dx, j * dy)); };
    std::vector<CFace> faces;
    faces.reserve(2 * static_cast<std::size_t>(cellsX) * static_cast<std::size_t>(cellsY));
    const auto add = [&](const Point& a, const Point& b, const Point& c) {
        Point n = (b - a).Cross(c - a);
        if (n.TryMakeUnit()) faces.emplace_back(a, b, c, n);
    };
    for (int j = 0; j < cellsY; ++j) {
        for (int i = 0; i < cellsX; ++i) {
            add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return faces;
}

std::shared_ptr<polygon_geometry> PartOf(const std::vector<CFace>& faces)
{
    auto part = std::make_shared<polygon_geometry>();
    part->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(rvIndexedPolygonObject::Build(faces, MeshKind::Part)));
    return part;
}

std::shared_ptr<CTool> EndMill(double diameter, bool ball)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(diameter);
    tool->SetShaftDiameter(diameter);
    if (ball) tool->SetCornerRadius(diameter / 2.0);
    tool->SetFluteLength(45.0);
    tool->SetOverallLength(75.0);
    return tool;
}

std::shared_ptr<CMachineOp> FacingTheTop(double tolerance)
{
    auto op = std::make_shared<rvOpFace>();
    FacingParameters p;
    p.tool = EndMill(6.0, false);
    p.feedrate = 1500.0;
    p.plungerate = 400.0;
    p.tolerance = tolerance;
    p.stepover = 3.0;
    p.stepdown = 1.0;
    p.maxDepth = 1.0;
    op->SetParameters(p);
    return op;
}

void FillSetup(cam_setup& setup, const BoundingBox& block, const std::vector<std::shared_ptr<CMachineOp>>& ops)
{
    setup.SetStock(MakeRectStockFromBox(block));
    setup.SetMaxDepth(block.Max().z);
    for (const auto& op : ops) setup.AddOperation(op);
}

void CalculateOrAbort(cam_setup& setup, std::shared_ptr<CAMGeometry> part)
{
    int code = -1;
    std::wstring message;
    if (!setup.Calculate(std::move(part), MakeProgress(), &code, &message)) {
        std::fprintf(stderr, "the calculation failed: %s\n", WideToUtf8Copy(message).c_str());
        std::abort();
    }
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double StatusMegabytes(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;  // kB
    }
    return 0.0;
}

void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace rivelto::bench
