#include "step/step_reader.h"

#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <StepShape_SolidModel.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <spdlog/spdlog.h>

#include "rivelto/polygon_model.h"
#include "step/occt_signals.h"
#include "step/step_mesh.h"

namespace {

// The solid model entities of the reader's file, and those among them whose
// transfer gave no shape holding a solid; after the roots were transferred.
StepSolidCount StepCountSolids(const STEPControl_Reader& reader)
{
    StepSolidCount count;
    const Handle(StepData_StepModel) model = reader.StepModel();
    const Handle(Transfer_TransientProcess) process = reader.WS()->TransferReader()->TransientProcess();
    if (model.IsNull() || process.IsNull()) return count;
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        const Handle(Standard_Transient)& entity = model->Value(i);
        if (!entity->IsKind(STANDARD_TYPE(StepShape_SolidModel))) continue;
        ++count.inFile;
        // A solid whose face could not be read comes out as a shell.
        const TopoDS_Shape shape = TransferBRep::ShapeResult(process, entity);
        if (shape.IsNull() || !TopExp_Explorer(shape, TopAbs_SOLID).More()) {
            ++count.notRead;
            spdlog::info("STEP: solid #{} could not be read", model->IdentLabel(entity));
        }
    }
    return count;
}

}  // namespace

int StepTransferRoots(const std::string& path, const Handle(TopTools_HSequenceOfShape)& shapes,
                      StepSolidCount* solids)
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
    if (solids) *solids = StepCountSolids(reader);
    if (reader.NbShapes() == 0) {
        spdlog::info("STEP: No Shapes Found");
        return 0;
    }
    for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i) shapes->Append(reader.Shape(i));
    return static_cast<int>(IFSelect_RetDone);
}

void ReadStep(const std::string& path, CPolygonModel2& model, StepSolidCount* solids)
{
    // Open CASCADE reports a damaged file or a failed algorithm by
    // exception, and, under its signal guard, an access violation too:
    // whatever was added before stays out.
    std::string failure;
    StepSolidCount count;
    const bool done = RunWithOcctSignals(
        [&] {
            const Handle(TopTools_HSequenceOfShape) shapes = new TopTools_HSequenceOfShape();
            switch (StepTransferRoots(path, shapes, &count)) {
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
    if (count.notRead > 0) spdlog::info("STEP: {} of {} solids could not be read", count.notRead, count.inFile);
    if (solids) *solids = count;
}

std::shared_ptr<CPolygonModel2> LoadStepModel(const std::string& path, StepSolidCount* solids)
{
    auto model = std::make_shared<CPolygonModel2>();
    ReadStep(path, *model, solids);
    return model->IsEmpty() ? nullptr : model;
}
