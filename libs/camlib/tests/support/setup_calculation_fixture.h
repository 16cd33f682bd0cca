#pragma once
// A set-up ready to calculate: stock 0..20 in x and y and 0..10 in z,
// maximum depth 6 mm, and a part whose mesh and outline are the square
// 2..18 (mesh 0..8 high). Operations are the recording doubles, made through
// the registry like any operation kind.
#include "camlib/cam_setup.h"
#include "camlib/machine_op_registry.h"
#include "camlib/stock.h"
#include "rv/progress.h"
#include "support/mesh_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/recording_setup_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace camlib::test {

class SetupCalculation : public ::testing::Test {
protected:
    SetupCalculation() : setup(L"Top Setup")
    {
        // A second registration replaces the first: registering per test
        // keeps the doubles in place whatever ran before.
        RegisterMachineOp(RecordingSurfaceOp::kKey, [] { return std::make_shared<RecordingSurfaceOp>(); });
        RegisterMachineOp(RecordingFlatOp::kKey, [] { return std::make_shared<RecordingFlatOp>(); });
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(20, 20, 10)));
        setup.SetMaxDepth(6.0);
        part->mesh.AddMesh(BoxMesh(Point(2, 2, 0), Point(18, 18, 8), false));
        part->outline.push_back(CPolyline2d(Rect2d(2, 2, 18, 18)));
    }

    std::shared_ptr<RecordingSurfaceOp> AddSurfaceOp()
    {
        auto op = std::dynamic_pointer_cast<RecordingSurfaceOp>(CreateMachineOp(RecordingSurfaceOp::kKey));
        setup.AddOperation(op);
        return op;
    }
    std::shared_ptr<RecordingFlatOp> AddFlatOp()
    {
        auto op = std::dynamic_pointer_cast<RecordingFlatOp>(CreateMachineOp(RecordingFlatOp::kKey));
        setup.AddOperation(op);
        return op;
    }
    bool Run()
    {
        code = -1;
        message.clear();
        return setup.Calculate(part, progress, &code, &message);
    }
    // The message as narrow text, for failure output.
    std::string Why() const { return std::string(message.begin(), message.end()); }

    cam_setup setup;
    std::shared_ptr<OutlinedPart> part = std::make_shared<OutlinedPart>();
    std::shared_ptr<rv::progress> progress = MakeProgress();
    int code = -1;
    std::wstring message;
};

}  // namespace camlib::test
