#include "step/step_reader.h"

#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <spdlog/spdlog.h>

#include "rivelto/polygon_model.h"
#include "step/occt_signals.h"
#include "step/step_mesh.h"

int StepTransferRoots(const std::string& path, const Handle(TopTools_HSequenceOfShape)& shapes)
{
    STEPControl_Reader reader;
    const IFSelect_ReturnStatus status = reader.ReadFile(path.c_str());
    if (status != IFSelect_RetDone) return static_cast<int>(status);

    reader.WS()->TransferReader()->TransientProcess()->SetTraceLevel(2);
    reader.PrintCheckLoad(false, IFSelect_ItemsByEntity);
    reader.PrintCheckLoad(false, IFSelect_ListByItem);
    reader.PrintCheckTransfer(false, IFSelect_ItemsByEntity);

    for (Standard_Integer root = 1; root <= reader.NbRootsForTransfer(); ++root) {
        spdlog::info("STEP Transferring Root: {}", root);
        reader.TransferRoot(root);
    }
    if (reader.NbShapes() == 0) {
        spdlog::info("STEP: No Shapes Found");
        return 0;
    }
    for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i) shapes->Append(reader.Shape(i));
    return static_cast<int>(IFSelect_RetDone);
}

void ReadStep(const std::string& path, CPolygonModel2& model)
{
    // Open CASCADE reports a damaged file or a failed algorithm by
    // exception, and, under its signal guard, an access violation too:
    // whatever was added before stays out.
    std::string failure;
    const bool done = RunWithOcctSignals(
        [&] {
            const Handle(TopTools_HSequenceOfShape) shapes = new TopTools_HSequenceOfShape();
            switch (StepTransferRoots(path, shapes)) {
            case 0: spdlog::info("Nothing to transfer"); break;
            case IFSelect_RetError: spdlog::info("Not a valid Step file"); break;
            case IFSelect_RetFail: spdlog::info("Reading has failed"); break;
            default:
                spdlog::info("STEP ok");
                StepMeshShapes(shapes, model);
                break;
            }
        },
        failure);
    if (!done) {
        spdlog::error("STEP reading failed: {}", failure);
        model.ClearObjects();
    }
}

std::shared_ptr<CPolygonModel2> LoadStepModel(const std::string& path)
{
    auto model = std::make_shared<CPolygonModel2>();
    ReadStep(path, *model);
    return model->IsEmpty() ? nullptr : model;
}
