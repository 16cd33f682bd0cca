#include "step/step_reader.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_UndefinedEntity.hxx>
#include <StepShape_ClosedShell.hxx>
#include <StepShape_SolidModel.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <numeric>
#include <set>
#include <vector>

#include "rivelto/polygon_model.h"
#include "step/occt_signals.h"
#include "step/step_mesh.h"

namespace {

// Whether a type name, as the file spells it, is that of a solid model with
// one or two of its letters damaged.
bool DamagedSolidName(const std::string& name)
{
    for (const std::string solid : {"MANIFOLD_SOLID_BREP", "BREP_WITH_VOIDS", "FACETED_BREP"}) {
        if (name.size() != solid.size()) continue;
        const auto differ = std::inner_product(name.begin(), name.end(), solid.begin(), 0, std::plus<>(),
                                               std::not_equal_to<>());
        if (differ > 0 && differ <= 2) return true;
    }
    return false;
}

// The solids the reader's file declares, and those among them whose
// transfer gave no shape holding a solid; after the roots were transferred.
// A solid model entity declares one. So does an entity whose type Open
// CASCADE does not know or could not read (a damaged name or parameter
// list) when its type name is a solid model's with a letter or two damaged,
// or when it refers to a closed shell that no solid model uses: the solid
// whose name a bad disk damaged (its shell's name perhaps too). Such a solid
// is never read. Each counts once, however many names are damaged.
StepSolidCount StepCountSolids(STEPControl_Reader& reader)
{
    StepSolidCount count;
    const Handle(StepData_StepModel) model = reader.StepModel();
    const Handle(Transfer_TransientProcess) process = reader.WS()->TransferReader()->TransientProcess();
    if (model.IsNull() || process.IsNull()) return count;
    const Interface_Graph& graph = reader.WS()->Graph();
    // The closed shells of the solid model entities Open CASCADE read.
    std::set<const Standard_Transient*> usedShells;
    std::vector<Handle(Standard_Transient)> unread;  // entities of a type not known or not read
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        const Handle(Standard_Transient)& entity = model->Value(i);
        const bool solid = entity->IsKind(STANDARD_TYPE(StepShape_SolidModel));
        if (model->IsUnknownEntity(i) || model->IsErrorEntity(i) ||
            entity->IsKind(STANDARD_TYPE(StepData_UndefinedEntity))) {
            count.damaged = true;
            if (!solid) unread.push_back(entity);
        }
        if (!solid) continue;
        for (Interface_EntityIterator shared = graph.Shareds(entity); shared.More(); shared.Next())
            if (shared.Value()->IsKind(STANDARD_TYPE(StepShape_ClosedShell))) usedShells.insert(shared.Value().get());
        ++count.inFile;
        // A solid whose face could not be read comes out as a shell.
        const TopoDS_Shape shape = TransferBRep::ShapeResult(process, entity);
        if (shape.IsNull() || !TopExp_Explorer(shape, TopAbs_SOLID).More()) {
            ++count.notRead;
            spdlog::info("STEP: solid #{} could not be read", model->IdentLabel(entity));
        }
    }
    // First the solids known by their damaged names, with the shells they
    // hold, then those known by a shell no other solid holds.
    const auto solidName = [](const Handle(Standard_Transient)& entity) {
        const Handle(StepData_UndefinedEntity) undefined = Handle(StepData_UndefinedEntity)::DownCast(entity);
        return !undefined.IsNull() && DamagedSolidName(undefined->StepType());
    };
    for (const Handle(Standard_Transient)& entity : unread) {
        if (!solidName(entity)) continue;
        ++count.inFile;
        ++count.notRead;
        for (Interface_EntityIterator shared = graph.Shareds(entity); shared.More(); shared.Next())
            usedShells.insert(shared.Value().get());
        spdlog::info("STEP: entity #{} of a damaged solid's type could not be read", model->IdentLabel(entity));
    }
    for (const Handle(Standard_Transient)& entity : unread) {
        if (solidName(entity)) continue;
        for (Interface_EntityIterator shared = graph.Shareds(entity); shared.More(); shared.Next()) {
            const Handle(Standard_Transient)& shell = shared.Value();
            if (!shell->IsKind(STANDARD_TYPE(StepShape_ClosedShell)) || usedShells.contains(shell.get())) continue;
            ++count.inFile;
            ++count.notRead;
            usedShells.insert(shell.get());
            spdlog::info("STEP: entity #{} of a type not read holds a closed shell: a solid that could not be read",
                         model->IdentLabel(entity));
            break;
        }
    }
    return count;
}

// Whether the text at path begins as a STEP file ("ISO-10303-21;") and
// whether it reaches its closing "END-ISO-10303-21;" (blanks after it
// aside).
struct StepText {
    bool begins = false;
    bool ends = false;
};

StepText StepTextOf(const std::string& path)
{
    StepText text;
    std::ifstream in(path, std::ios::binary);
    std::string head(64, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    text.begins = head.find("ISO-10303-21;") != std::string::npos;
    constexpr std::streamoff kTail = 256;
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return text;
    in.seekg(std::max<std::streamoff>(0, size - kTail));
    std::string tail(static_cast<std::size_t>(std::min(size, kTail)), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<std::size_t>(in.gcount()));
    while (!tail.empty() && std::isspace(static_cast<unsigned char>(tail.back()))) tail.pop_back();
    const std::string end = "END-ISO-10303-21;";
    text.ends = tail.size() >= end.size() && tail.compare(tail.size() - end.size(), end.size(), end) == 0;
    return text;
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
    std::size_t made = 0;  // distinct solids that became objects
    int status = 0;
    const bool done = RunWithOcctSignals(
        [&] {
            const Handle(TopTools_HSequenceOfShape) shapes = new TopTools_HSequenceOfShape();
            status = StepTransferRoots(path, shapes, &count);
            switch (status) {
            case 0: spdlog::info("Nothing to transfer"); break;
            case IFSelect_RetError: spdlog::info("Not a valid Step file"); break;
            case IFSelect_RetFail: spdlog::info("Reading has failed"); break;
            default:
                spdlog::info("STEP ok");
                made = StepMeshShapes(shapes, model);
                break;
            }
        },
        failure);
    if (!done) {
        spdlog::error("STEP reading failed: {}", failure);
        model.ClearObjects();
        made = 0;
    }
    // The solids missing from the part: those that could not be made, and
    // those lost after (a reading that failed later on, a solid without
    // triangles).
    const int lost = count.inFile - static_cast<int>(std::min(made, static_cast<std::size_t>(count.inFile)));
    count.notRead = std::max(count.notRead, lost);
    // A file that begins as STEP text and fails, or stops before its end,
    // is damaged: not one without geometry.
    const StepText text = StepTextOf(path);
    if (text.begins && (!text.ends || !done || status == IFSelect_RetError || status == IFSelect_RetFail))
        count.damaged = true;
    if (text.begins && !text.ends) spdlog::info("STEP: the file stops before its end");
    if (count.notRead > 0) spdlog::info("STEP: {} of {} solids could not be read", count.notRead, count.inFile);
    if (solids) *solids = count;
}

std::shared_ptr<CPolygonModel2> LoadStepModel(const std::string& path, StepSolidCount* solids)
{
    auto model = std::make_shared<CPolygonModel2>();
    ReadStep(path, *model, solids);
    return model->IsEmpty() ? nullptr : model;
}
