#include "step/step_reader.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Check.hxx>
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
#include <charconv>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>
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
    // The labels of the entities that could not be read (of a type not
    // known, or with a parameter not read), in the order of the model.
    std::vector<int> damagedEntities;
    // Open CASCADE's load report: the lines where its parser met text it
    // could not read (as it counts them), and the entities the file refers
    // to without holding them.
    std::vector<int> syntaxLines;
    std::vector<int> unresolved;
    std::vector<int> definedTwice;  // entity numbers the file defines more than once
};

// The number right after the last `key` in text; -1 when the key or the
// number is missing.
int NumberAfter(std::string_view text, std::string_view key)
{
    std::size_t at = text.rfind(key);
    if (at == std::string_view::npos) return -1;
    at += key.size();
    int number = -1;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), number);
    return error == std::errc() && end != text.data() + at ? number : -1;
}

// Reads the load report from the model's global check: its fails come in
// an original form that names the kind ("Undefined Parsing", "Unresolved
// Reference", "Ident defined SEVERAL TIMES : #%d") and a final one that
// names the place ("Undefined Parsing: Line 1757: Incorrect syntax: ...",
// "Unresolved Reference, Ent.Id.#-3 Param.n0 2 (Id.#1291)" or "...,
// Ent.n0 1290 (Id.#1290) Param.n0 2 (Id.#1291)": the last identifier is
// the missing one; "Ident defined SEVERAL TIMES : #1292").
void ReadLoadReport(const StepData_StepModel& model, FoundSolids& found)
{
    const Handle(Interface_Check)& check = model.GlobalCheck();
    if (check.IsNull()) return;
    for (Standard_Integer i = 1; i <= check->NbFails(); ++i) {
        const std::string_view kind = check->CFail(i, Standard_False);
        const std::string_view text = check->CFail(i, Standard_True);
        if (kind == "Undefined Parsing") {
            const int line = NumberAfter(text, "Line ");
            if (line > 0) found.syntaxLines.push_back(line);
        } else if (kind == "Unresolved Reference") {
            const int number = NumberAfter(text, "(Id.#");
            if (number >= 0) found.unresolved.push_back(number);
        } else if (kind.starts_with("Ident defined SEVERAL TIMES")) {
            const int number = NumberAfter(text, "#");
            if (number >= 0) found.definedTwice.push_back(number);
        }
        found.damaged = true;
    }
}

// The solids Open CASCADE finds in the reader's file, each with the solids
// its transfer gave; after the roots were transferred. A solid model entity
// declares one. So does an entity whose type Open
// CASCADE does not know or could not read (a damaged name or parameter
// list) when its type name is a solid model's with a letter or two damaged,
// or when it refers to a closed shell that no solid model uses: the solid
// whose name a bad disk damaged (its shell's name perhaps too). Such a solid
// is never read. Each counts once, however many names are damaged.
void StepFindSolids(STEPControl_Reader& reader, FoundSolids& count)
{
    const Handle(StepData_StepModel) model = reader.StepModel();
    const Handle(Transfer_TransientProcess) process = reader.WS()->TransferReader()->TransientProcess();
    if (model.IsNull() || process.IsNull()) return;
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
            count.damagedEntities.push_back(model->IdentLabel(entity));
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
    if (found && !reader.StepModel().IsNull()) ReadLoadReport(*reader.StepModel(), *found);
    if (status != IFSelect_RetDone) return static_cast<int>(status);

    reader.WS()->TransferReader()->TransientProcess()->SetTraceLevel(2);
    reader.PrintCheckLoad(false, IFSelect_ItemsByEntity);
    reader.PrintCheckLoad(false, IFSelect_ListByItem);
    reader.PrintCheckTransfer(false, IFSelect_ItemsByEntity);

    for (Standard_Integer root = 1; root <= reader.NbRootsForTransfer(); ++root) {
        spdlog::info("STEP Transferring Root: {}", root);
        reader.TransferRoot(root);
    }
    if (found) StepFindSolids(reader, *found);
    if (reader.NbShapes() == 0) {
        spdlog::info("STEP: No Shapes Found");
        return 0;
    }
    for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i) shapes->Append(reader.Shape(i));
    return static_cast<int>(IFSelect_RetDone);
}

// The numbers in increasing order, each once.
std::vector<int> SortedOnce(std::vector<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Open CASCADE's parser (7.6) names the line after the one that holds the
// text it could not read.
constexpr int kParserLineOffset = 1;

// A statement Open CASCADE's parser could not read, as the text shows it.
struct SyntaxPlace {
    int line = 0;                                  // where the statement begins
    const StepTextStatement* statement = nullptr;  // null when the text holds none there
    int number = 0;                                // its #N; 0 when not known
};

// The number of a statement whose head "#N =" is damaged: the one missing
// reference (`missing`, in increasing order) whose number lies between
// those of the nearest statements around it that have theirs (entity
// numbers grow through the file as writers write them; the search stops
// after kNeighbours statements each way); 0 when no reference, or more
// than one, does.
int NumberOfDamagedHead(const StepTextScan& scan, const StepTextStatement& statement, const std::vector<int>& missing)
{
    constexpr std::size_t kNeighbours = 16;
    const std::size_t at = static_cast<std::size_t>(&statement - scan.statements.data());
    int before = 0, after = std::numeric_limits<int>::max();
    for (std::size_t k = at; k-- > 0 && at - k <= kNeighbours;)
        if (scan.statements[k].number != 0) {
            before = scan.statements[k].number;
            break;
        }
    for (std::size_t k = at + 1; k < scan.statements.size() && k - at <= kNeighbours; ++k)
        if (scan.statements[k].number != 0) {
            after = scan.statements[k].number;
            break;
        }
    const auto first = std::upper_bound(missing.begin(), missing.end(), before);
    const auto last = std::lower_bound(missing.begin(), missing.end(), after);
    return last - first == 1 ? *first : 0;
}

// The statements of the parser's report, once each, in the order of the
// file; `missing` holds the missing references in increasing order.
std::vector<SyntaxPlace> SyntaxPlaces(const StepTextScan& scan, const FoundSolids& found,
                                      const std::vector<int>& missing)
{
    std::vector<SyntaxPlace> places;
    for (const int reported : found.syntaxLines) {
        SyntaxPlace place;
        place.line = std::max(1, reported - kParserLineOffset);
        place.statement = scan.StatementAt(place.line);
        if (place.statement) {
            place.line = place.statement->line;
            place.number = place.statement->number != 0
                               ? place.statement->number
                               : NumberOfDamagedHead(scan, *place.statement, missing);
        }
        places.push_back(place);
    }
    std::sort(places.begin(), places.end(), [](const SyntaxPlace& a, const SyntaxPlace& b) { return a.line < b.line; });
    places.erase(std::unique(places.begin(), places.end(),
                             [](const SyntaxPlace& a, const SyntaxPlace& b) { return a.line == b.line; }),
                 places.end());
    return places;
}

// The first place of the damage: the first statement Open CASCADE's parser
// could not read, the first entity it could not read that does not merely
// refer to a missing one, or the first whose type name is no keyword,
// whichever begins first in the file; an entity the text does not show
// only when there is no other. The count's missing references are known.
void FindFirstDamage(std::string_view text, const StepTextScan& scan, const FoundSolids& found,
                     const std::vector<SyntaxPlace>& places, StepSolidCount& count)
{
    std::vector<StepTextEntity> candidates;  // number and line; either may be 0
    if (!places.empty()) candidates.push_back({places.front().number, places.front().line});
    for (const int label : found.damagedEntities) {
        const StepTextStatement* statement = scan.Find(label);
        if (!statement || !RefersToAny(text, *statement, count.missingReferences))
            candidates.push_back({label, statement ? statement->line : 0});
    }
    if (scan.firstBadName.number != 0) candidates.push_back(scan.firstBadName);
    const auto first = std::min_element(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        // A known line before an unknown one, then the earlier line.
        return (a.line > 0) != (b.line > 0) ? a.line > 0 : a.line < b.line;
    });
    if (first == candidates.end()) return;
    count.damagedEntity = first->number;
    count.damagedLine = first->line;
}

// The solids of the text, and those Open CASCADE alone knew of, judged by
// what became objects (`made`, the TShapes of the solids meshed): a solid is
// brought in when its transfer gave solids and every one became an object.
void JudgeSolids(const StepTextScan& scan, const FoundSolids& found, const std::vector<SyntaxPlace>& places,
                 const std::set<const void*>& made, StepSolidCount& count)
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
    // Solids whose head the parser could not read, so that Open CASCADE
    // holds no entity of theirs.
    for (const SyntaxPlace& place : places) {
        if (!place.statement || place.statement->number != 0 || !place.statement->solid) continue;
        if (place.number != 0 && !declared.insert(place.number).second) continue;
        ++count.inFile;
        count.missing.push_back({place.number, place.line, place.statement->nameDamaged, true});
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
    count.missingReferences = SortedOnce(found.unresolved);
    count.definedTwice = SortedOnce(found.definedTwice);
    const std::vector<SyntaxPlace> places = SyntaxPlaces(scan, found, count.missingReferences);
    for (const SyntaxPlace& place : places) {
        count.syntaxErrorLines.push_back(place.line);
        spdlog::info("STEP: incorrect syntax in the statement at line {}", place.line);
    }
    JudgeSolids(scan, found, places, made, count);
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
    FindFirstDamage(content, scan, found, places, count);
    if (count.damagedEntity != 0 || count.damagedLine != 0) count.damaged = true;
    if (count.notRead > 0) spdlog::info("STEP: {} of {} solids could not be read", count.notRead, count.inFile);
    if (solids) *solids = count;
}

std::shared_ptr<CPolygonModel2> LoadStepModel(const std::string& path, StepSolidCount* solids)
{
    auto model = std::make_shared<CPolygonModel2>();
    ReadStep(path, *model, solids);
    return model->IsEmpty() ? nullptr : model;
}
