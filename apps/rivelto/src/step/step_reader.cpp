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
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "rivelto/polygon_model.h"
#include "step/occt_signals.h"
#include "step/step_mesh.h"
#include "step/step_text_scan.h"

namespace {

// Whether a type name, as the file spells it, is that of a solid model with
// one or two of its letters damaged (changed, added or left out).
bool DamagedSolidName(const std::string& name)
{
    bool damaged = false;
    return IsSolidTypeName(name, damaged) && damaged;
}

// The solids Open CASCADE found in the reader's file, after the roots were
// transferred.
struct FoundSolids {
    // A solid model entity with the solids its transfer gave (none when it
    // could not be made).
    struct Entity {
        int label = 0;
        std::vector<TopoDS_Shape> solids;
    };
    std::vector<Entity> entities;
    // Entities of a solid never read: a damaged solid type name, or an
    // unread type holding a closed shell no solid uses.
    std::vector<int> unread;
    bool damaged = false;
    int firstDamaged = 0;  // the label of the first entity that could not be read; 0 for none
};

// The solids Open CASCADE finds in the reader's file, each with the solids
// its transfer gave; after the roots were transferred. A solid model entity
// declares one. So does an entity whose type Open
// CASCADE does not know or could not read (a damaged name or parameter
// list) when its type name is a solid model's with a letter or two damaged,
// or when it refers to a closed shell that no solid model uses: the solid
// whose name a bad disk damaged (its shell's name perhaps too). Such a solid
// is never read. Each counts once, however many names are damaged.
FoundSolids StepFindSolids(STEPControl_Reader& reader)
{
    FoundSolids count;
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
            if (count.firstDamaged == 0) count.firstDamaged = model->IdentLabel(entity);
            if (!solid) unread.push_back(entity);
        }
        if (!solid) continue;
        for (Interface_EntityIterator shared = graph.Shareds(entity); shared.More(); shared.Next())
            if (shared.Value()->IsKind(STANDARD_TYPE(StepShape_ClosedShell))) usedShells.insert(shared.Value().get());
        FoundSolids::Entity found;
        found.label = model->IdentLabel(entity);
        // A solid whose face could not be read comes out as a shell.
        const TopoDS_Shape shape = TransferBRep::ShapeResult(process, entity);
        if (!shape.IsNull())
            for (TopExp_Explorer solids(shape, TopAbs_SOLID); solids.More(); solids.Next())
                found.solids.push_back(solids.Current());
        if (found.solids.empty()) spdlog::info("STEP: solid #{} could not be read", found.label);
        count.entities.push_back(std::move(found));
    }
    // First the solids known by their damaged names, with the shells they
    // hold, then those known by a shell no other solid holds.
    const auto solidName = [](const Handle(Standard_Transient)& entity) {
        const Handle(StepData_UndefinedEntity) undefined = Handle(StepData_UndefinedEntity)::DownCast(entity);
        return !undefined.IsNull() && DamagedSolidName(undefined->StepType());
    };
    for (const Handle(Standard_Transient)& entity : unread) {
        if (!solidName(entity)) continue;
        count.unread.push_back(model->IdentLabel(entity));
        for (Interface_EntityIterator shared = graph.Shareds(entity); shared.More(); shared.Next())
            usedShells.insert(shared.Value().get());
        spdlog::info("STEP: entity #{} of a damaged solid's type could not be read", model->IdentLabel(entity));
    }
    for (const Handle(Standard_Transient)& entity : unread) {
        if (solidName(entity)) continue;
        for (Interface_EntityIterator shared = graph.Shareds(entity); shared.More(); shared.Next()) {
            const Handle(Standard_Transient)& shell = shared.Value();
            if (!shell->IsKind(STANDARD_TYPE(StepShape_ClosedShell)) || usedShells.contains(shell.get())) continue;
            count.unread.push_back(model->IdentLabel(entity));
            usedShells.insert(shell.get());
            spdlog::info("STEP: entity #{} of a type not read holds a closed shell: a solid that could not be read",
                         model->IdentLabel(entity));
            break;
        }
    }
    return count;
}

// The count of what Open CASCADE found alone.
StepSolidCount CountOf(const FoundSolids& found)
{
    StepSolidCount count;
    count.damaged = found.damaged;
    count.inFile = static_cast<int>(found.entities.size() + found.unread.size());
    count.notRead = static_cast<int>(found.unread.size());
    for (const FoundSolids::Entity& entity : found.entities) count.notRead += entity.solids.empty() ? 1 : 0;
    return count;
}

// Whether a STEP text begins as one ("ISO-10303-21;" in its first 64
// bytes) and whether it reaches its closing "END-ISO-10303-21;" (blanks
// after it aside).
struct StepText {
    bool begins = false;
    bool ends = false;
};

StepText StepTextOf(std::string_view content)
{
    StepText text;
    text.begins = content.substr(0, 64).find("ISO-10303-21;") != std::string_view::npos;
    while (!content.empty() && std::isspace(static_cast<unsigned char>(content.back()))) content.remove_suffix(1);
    text.ends = content.ends_with("END-ISO-10303-21;");
    return text;
}

// The file's bytes; empty when it cannot be read.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Transfers every root of the file into shapes (see StepTransferRoots) and
// finds its solids.
int TransferRoots(const std::string& path, const Handle(TopTools_HSequenceOfShape)& shapes, FoundSolids* found)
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
    if (found) *found = StepFindSolids(reader);
    if (reader.NbShapes() == 0) {
        spdlog::info("STEP: No Shapes Found");
        return 0;
    }
    for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i) shapes->Append(reader.Shape(i));
    return static_cast<int>(IFSelect_RetDone);
}

// The solids of the text, and those Open CASCADE alone knew of, judged by
// what became objects (`made`, the TShapes of the solids meshed): a solid is
// brought in when its transfer gave solids and every one became an object.
void JudgeSolids(const StepTextScan& scan, const FoundSolids& found, const std::set<const void*>& made,
                 StepSolidCount& count)
{
    std::map<int, bool> brought;  // by entity number, for Open CASCADE's solid entities
    for (const FoundSolids::Entity& entity : found.entities) {
        bool all = !entity.solids.empty();
        for (const TopoDS_Shape& solid : entity.solids) all = all && made.contains(solid.TShape().get());
        brought[entity.label] = all;
    }
    std::set<int> declared;
    count.inFile = 0;
    count.missing.clear();
    for (std::size_t i = 0; i < scan.solids.size(); ++i) {
        const StepTextEntity& solid = scan.solids[i];
        if (!declared.insert(solid.number).second) continue;
        ++count.inFile;
        const auto it = brought.find(solid.number);
        if (it == brought.end() || !it->second)
            count.missing.push_back({solid.number, solid.line, static_cast<bool>(scan.solidNameDamaged[i])});
        if (scan.solidNameDamaged[i]) count.damaged = true;
    }
    // What the text did not show as a solid: an unread entity holding a
    // shell no solid uses, a solid the scan could not make out.
    for (const int label : found.unread) {
        if (!declared.insert(label).second) continue;
        ++count.inFile;
        count.missing.push_back({label, scan.LineOf(label), false});
    }
    for (const auto& [label, all] : brought) {
        if (!declared.insert(label).second) continue;
        ++count.inFile;
        if (!all) count.missing.push_back({label, scan.LineOf(label), false});
    }
    std::sort(count.missing.begin(), count.missing.end(),
              [](const StepMissingSolid& a, const StepMissingSolid& b) { return a.line < b.line; });
    count.notRead = static_cast<int>(count.missing.size());
}

}  // namespace

int StepTransferRoots(const std::string& path, const Handle(TopTools_HSequenceOfShape)& shapes,
                      StepSolidCount* solids)
{
    FoundSolids found;
    const int status = TransferRoots(path, shapes, solids ? &found : nullptr);
    if (solids) *solids = CountOf(found);
    return status;
}

void ReadStep(const std::string& path, CPolygonModel2& model, StepSolidCount* solids)
{
    // Open CASCADE reports a damaged file or a failed algorithm by
    // exception, and, under its signal guard, an access violation too:
    // whatever was added before stays out.
    std::string failure;
    FoundSolids found;
    std::set<const void*> made;  // the solids that became objects
    int status = 0;
    const bool done = RunWithOcctSignals(
        [&] {
            const Handle(TopTools_HSequenceOfShape) shapes = new TopTools_HSequenceOfShape();
            status = TransferRoots(path, shapes, &found);
            switch (status) {
            case 0: spdlog::info("Nothing to transfer"); break;
            case IFSelect_RetError: spdlog::info("Not a valid Step file"); break;
            case IFSelect_RetFail: spdlog::info("Reading has failed"); break;
            default:
                spdlog::info("STEP ok");
                StepMeshShapes(shapes, model, true, &made);
                break;
            }
        },
        failure);
    if (!done) {
        spdlog::error("STEP reading failed: {}", failure);
        model.ClearObjects();
        made.clear();
    }
    // The solids are counted from the file's own text, so that a solid
    // whose name is damaged beyond Open CASCADE's reading still counts.
    const std::string content = FileText(path);
    const StepTextScan scan = ScanStepText(content);
    StepSolidCount count;
    count.damaged = found.damaged;
    JudgeSolids(scan, found, made, count);
    for (const StepMissingSolid& solid : count.missing)
        spdlog::info("STEP: solid #{} (line {}) was not brought in", solid.number, solid.line);
    // A file that begins as STEP text and fails, or stops before its end,
    // is damaged: not one without geometry.
    const StepText text = StepTextOf(content);
    if (text.begins && (!text.ends || !done || status == IFSelect_RetError || status == IFSelect_RetFail))
        count.damaged = true;
    if (text.begins && !text.ends) {
        spdlog::info("STEP: the file stops before its end");
        count.cutAtLine = scan.lines;
    }
    // The first place of the damage: the first entity Open CASCADE could not
    // read, or one whose type name is no keyword, whichever comes first.
    count.damagedEntity = found.firstDamaged;
    count.damagedLine = scan.LineOf(found.firstDamaged);
    const StepTextEntity& bad = scan.firstBadName;
    if (bad.number != 0 && (count.damagedEntity == 0 || count.damagedLine == 0 || bad.line < count.damagedLine)) {
        count.damagedEntity = bad.number;
        count.damagedLine = bad.line;
    }
    if (count.damagedEntity != 0) count.damaged = true;
    if (count.notRead > 0) spdlog::info("STEP: {} of {} solids could not be read", count.notRead, count.inFile);
    if (solids) *solids = count;
}

std::shared_ptr<CPolygonModel2> LoadStepModel(const std::string& path, StepSolidCount* solids)
{
    auto model = std::make_shared<CPolygonModel2>();
    ReadStep(path, *model, solids);
    return model->IsEmpty() ? nullptr : model;
}
