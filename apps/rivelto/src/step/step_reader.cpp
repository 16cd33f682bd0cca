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
#include <sstream>
#include <unordered_map>
#include <unordered_set>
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
    struct Unread {
        int label = 0;
        bool nameDamaged = false;
    };
    std::vector<Unread> unread;
    bool damaged = false;
    // The labels of the entities that could not be read (of a type not
    // known, or with a parameter not read), in the order of the model.
    std::vector<int> damagedEntities;
    // The entity numbers of the model, each as often as the file defines
    // it, in the order of the file: what Open CASCADE read.
    std::vector<int> labels;
};

// The entities Open CASCADE read from the file (its model's labels), and
// whether it found the file damaged (its global check failed).
void ReadHeld(const StepData_StepModel& model, FoundSolids& found)
{
    for (Standard_Integer i = 1; i <= model.NbEntities(); ++i) found.labels.push_back(model.IdentLabel(model.Value(i)));
    const Handle(Interface_Check)& check = model.GlobalCheck();
    if (!check.IsNull() && check->HasFailed()) found.damaged = true;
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
    if (model.IsNull() || model->NbEntities() == 0) return;
    // Without a transfer (a reading that failed), no solid gave a shape.
    const Handle(Transfer_TransientProcess) process = reader.WS()->TransferReader()->TransientProcess();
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
        const TopoDS_Shape shape = process.IsNull() ? TopoDS_Shape() : TransferBRep::ShapeResult(process, entity);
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
        count.unread.push_back({model->IdentLabel(entity), true});
        for (Interface_EntityIterator shared = graph.Shareds(entity); shared.More(); shared.Next())
            usedShells.insert(shared.Value().get());
        spdlog::info("STEP: entity #{} of a damaged solid's type could not be read", model->IdentLabel(entity));
    }
    for (const Handle(Standard_Transient)& entity : unread) {
        if (solidName(entity)) continue;
        for (Interface_EntityIterator shared = graph.Shareds(entity); shared.More(); shared.Next()) {
            const Handle(Standard_Transient)& shell = shared.Value();
            if (!shell->IsKind(STANDARD_TYPE(StepShape_ClosedShell)) || usedShells.contains(shell.get())) continue;
            count.unread.push_back({model->IdentLabel(entity), false});
            usedShells.insert(shell.get());
            spdlog::info("STEP: entity #{} of a type not read holds a closed shell: a solid that could not be read",
                         model->IdentLabel(entity));
            break;
        }
    }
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

// A STEP file's text, its statements, and the copy Open CASCADE reads,
// in which each entity number is defined once.
struct StepFile {
    std::string content;
    StepTextScan scan;
    StepSingleNumbers single;

    explicit StepFile(const std::string& path)
        : content(FileText(path)), scan(ScanStepText(content)), single(SingleNumbers(content, scan))
    {
    }
};

// Transfers every root of the file into shapes (see StepTransferRoots) and
// finds its solids. Open CASCADE reads the file itself, or where the file
// defines a number more than once the copy that defines each once: its
// entity numbers (labels) are the copy's.
int TransferRoots(const std::string& path, const StepFile& file, const Handle(TopTools_HSequenceOfShape)& shapes,
                  FoundSolids* found)
{
    STEPControl_Reader reader;
    std::istringstream copy(file.single.text);
    const IFSelect_ReturnStatus status =
        file.single.text.empty() ? reader.ReadFile(path.c_str()) : reader.ReadStream(path.c_str(), copy);
    if (found && !reader.StepModel().IsNull()) ReadHeld(*reader.StepModel(), *found);
    if (status != IFSelect_RetDone) {
        if (found) StepFindSolids(reader, *found);
        return static_cast<int>(status);
    }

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

// A statement Open CASCADE's parser could not read, as the text shows it.
struct SyntaxPlace {
    int line = 0;                                  // where the statement begins
    const StepTextStatement* statement = nullptr;
    int number = 0;                                // its #N; 0 when not known
    // Named as incorrect syntax: Open CASCADE read other statements (of a
    // file it read nothing of, a cut short one, no statement is named).
    bool named = true;
};

// The number of a statement whose head "#N =" is damaged: the one missing
// reference (`missing`, in increasing order) whose number lies between
// those of the nearest statements around it that have theirs (entity
// numbers grow through the file as writers write them; see
// NeighbourNumbers); 0 when no reference, or more than one, does.
int NumberOfDamagedHead(const StepTextScan& scan, const StepTextStatement& statement, const std::vector<int>& missing)
{
    const auto [before, around] = scan.NeighbourNumbers(static_cast<std::size_t>(&statement - scan.statements.data()));
    const int after = around != 0 ? around : std::numeric_limits<int>::max();
    const auto first = std::upper_bound(missing.begin(), missing.end(), before);
    const auto last = std::lower_bound(missing.begin(), missing.end(), after);
    return last - first == 1 ? *first : 0;
}

// The numbers of the report's list, in increasing order.
std::vector<int> NumbersOf(const std::vector<StepNumberAt>& list)
{
    std::vector<int> numbers;
    for (const StepNumberAt& at : list) numbers.push_back(at.number);
    return numbers;
}

// Adds the line to the entry of `number` in the list kept by number.
void AddLine(std::map<int, std::vector<int>>& byNumber, int number, int line)
{
    std::vector<int>& lines = byNumber[number];
    if (lines.empty() || lines.back() != line) lines.push_back(line);
}

std::vector<StepNumberAt> ListOf(const std::map<int, std::vector<int>>& byNumber)
{
    std::vector<StepNumberAt> list;
    for (const auto& [number, lines] : byNumber) list.push_back({number, lines});
    return list;
}

// The load report, from what Open CASCADE read (the entity numbers of its
// model) and the statements of the text it was read from: the statements
// it read none of, or that break the grammar (incorrect syntax, named at
// the line where each begins, in the order of the file), the entities that
// the statements it read refer to and that it holds none of (each with the
// lines of the statements that refer to it), and the numbers the text
// defines more than once (each with the lines of the statements that lost
// it to another: those that define it again).
std::vector<SyntaxPlace> ReportLoad(const StepFile& file, const FoundSolids& found, StepSolidCount& count)
{
    const StepTextScan& scan = file.scan;
    std::unordered_map<int, int> held;  // entity number to how often Open CASCADE holds it
    for (const int label : found.labels) ++held[label];
    std::map<int, std::vector<int>> missing, twice;
    for (const StepSingleNumbers::Doubled& doubled : file.single.doubled) {
        const StepTextStatement& statement = scan.statements[doubled.statement];
        if (!doubled.kept) AddLine(twice, statement.number, statement.line);
    }
    std::vector<const StepTextStatement*> notRead;
    for (std::size_t i = 0; i < scan.statements.size(); ++i) {
        const StepTextStatement& statement = scan.statements[i];
        const int label = file.single.LabelOf(scan, i);
        const auto it = label != 0 ? held.find(label) : held.end();
        if (it == held.end() || !statement.wellFormed) notRead.push_back(&statement);
        if (it == held.end()) continue;
        // A number Open CASCADE read twice all the same (where it found a
        // head the text's scan did not).
        if (it->second > 1) AddLine(twice, statement.number, statement.line);
        for (const int number : ReferencesOf(file.content, statement))
            if (!held.contains(number)) AddLine(missing, number, statement.line);
    }
    count.missingReferences = ListOf(missing);
    count.definedTwice = ListOf(twice);
    const std::vector<int> missingNumbers = NumbersOf(count.missingReferences);
    const bool readSome = !found.labels.empty();
    std::vector<SyntaxPlace> places;
    for (const StepTextStatement* statement : notRead) {
        const int number = statement->number != 0 ? statement->number
                                                   : NumberOfDamagedHead(scan, *statement, missingNumbers);
        places.push_back({statement->line, statement, number, readSome});
        if (readSome && (count.syntaxErrorLines.empty() || count.syntaxErrorLines.back() != statement->line))
            count.syntaxErrorLines.push_back(statement->line);
    }
    if (!count.syntaxErrorLines.empty() || !missing.empty() || !twice.empty()) count.damaged = true;
    return places;
}

// The first place of the damage: the first statement Open CASCADE's parser
// could not read, the first entity it could not read that does not merely
// refer to a missing one, or the first whose type name is no keyword,
// whichever begins first in the file; an entity the text does not show
// only when there is no other. The count's missing references are known.
void FindFirstDamage(const StepFile& file, const FoundSolids& found, const std::vector<SyntaxPlace>& places,
                     StepSolidCount& count)
{
    const std::vector<int> missing = NumbersOf(count.missingReferences);
    std::vector<StepTextEntity> candidates;  // number and line; either may be 0
    if (!places.empty() && places.front().named) candidates.push_back({places.front().number, places.front().line});
    for (const int label : found.damagedEntities) {
        const StepTextStatement* statement = file.single.StatementOf(file.scan, label);
        if (!statement || !RefersToAny(file.content, *statement, missing))
            candidates.push_back({statement ? statement->number : label, statement ? statement->line : 0});
    }
    if (file.scan.firstBadName.number != 0) candidates.push_back(file.scan.firstBadName);
    const auto first = std::min_element(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        // A known line before an unknown one, then the earlier line.
        return (a.line > 0) != (b.line > 0) ? a.line > 0 : a.line < b.line;
    });
    if (first == candidates.end()) return;
    count.damagedEntity = first->number;
    count.damagedLine = first->line;
}

// The solids of the file, as Open CASCADE read them: its solid model
// entities, brought in when their transfer gave solids and every one became
// an object (`made`, the TShapes of the solids meshed); the entities of a
// solid it could not read (a damaged type name, or a type not read that
// holds a closed shell no solid uses); and, of the statements its parser
// read nothing of, those the text shows as a solid's (a damaged head, a
// type name damaged beyond reading). Each counts once, in the order of the
// file; the missing ones are named with their numbers and lines in the
// file (a solid that lost its number to another statement among them).
void JudgeSolids(const StepFile& file, const FoundSolids& found, const std::vector<SyntaxPlace>& places,
                 const std::set<const void*>& made, StepSolidCount& count)
{
    std::set<int> declared;  // by the number Open CASCADE knows it by
    count.inFile = 0;
    count.missing.clear();
    const auto add = [&](int label, const StepMissingSolid& solid, bool brought) {
        if (label != 0 && !declared.insert(label).second) return;
        ++count.inFile;
        if (!brought) count.missing.push_back(solid);
        if (solid.nameDamaged) count.damaged = true;
    };
    const auto held = [&](int label, bool nameDamaged) {
        const StepTextStatement* statement = file.single.StatementOf(file.scan, label);
        return StepMissingSolid{statement ? statement->number : label, statement ? statement->line : 0, nameDamaged};
    };
    for (const FoundSolids::Entity& entity : found.entities) {
        bool all = !entity.solids.empty();
        for (const TopoDS_Shape& solid : entity.solids) all = all && made.contains(solid.TShape().get());
        add(entity.label, held(entity.label, false), all);
    }
    for (const FoundSolids::Unread& unread : found.unread)
        add(unread.label, held(unread.label, unread.nameDamaged), false);
    const std::unordered_set<int> labels(found.labels.begin(), found.labels.end());
    for (const SyntaxPlace& place : places) {
        const StepTextStatement& statement = *place.statement;
        const auto at = static_cast<std::size_t>(&statement - file.scan.statements.data());
        const int label = statement.number != 0 ? file.single.LabelOf(file.scan, at) : place.number;
        if (!statement.solid || (statement.number != 0 && labels.contains(label))) continue;
        add(label, {place.number, place.line, statement.nameDamaged, statement.number == 0}, false);
    }
    std::sort(count.missing.begin(), count.missing.end(),
              [](const StepMissingSolid& a, const StepMissingSolid& b) { return a.line < b.line; });
    count.notRead = static_cast<int>(count.missing.size());
}

// The count of the file's solids and the load report, from what Open
// CASCADE read and the text it read it from, judged by what became objects
// (`made`); `status` is the reading's, `done` false when it failed by an
// exception.
StepSolidCount Judge(const StepFile& file, const FoundSolids& found, const std::set<const void*>& made, int status,
                     bool done)
{
    StepSolidCount count;
    count.damaged = found.damaged;
    const std::vector<SyntaxPlace> places = ReportLoad(file, found, count);
    for (const int line : count.syntaxErrorLines)
        spdlog::info("STEP: incorrect syntax in the statement at line {}", line);
    JudgeSolids(file, found, places, made, count);
    for (const StepMissingSolid& solid : count.missing)
        spdlog::info("STEP: solid #{} (line {}) was not brought in", solid.number, solid.line);
    // A file that begins as STEP text and fails, or stops before its end,
    // is damaged: not one without geometry.
    const StepText text = StepTextOf(file.content);
    if (text.begins && (!text.ends || !done || status == IFSelect_RetError || status == IFSelect_RetFail))
        count.damaged = true;
    if (text.begins && !text.ends) {
        spdlog::info("STEP: the file stops before its end");
        count.cutAtLine = file.scan.lines;
    }
    FindFirstDamage(file, found, places, count);
    if (count.damagedEntity != 0 || count.damagedLine != 0) count.damaged = true;
    if (count.notRead > 0) spdlog::info("STEP: {} of {} solids could not be read", count.notRead, count.inFile);
    return count;
}

}  // namespace

int StepTransferRoots(const std::string& path, const Handle(TopTools_HSequenceOfShape)& shapes,
                      StepSolidCount* solids)
{
    const StepFile file(path);
    FoundSolids found;
    const int status = TransferRoots(path, file, shapes, solids ? &found : nullptr);
    if (solids) {
        // Every solid a transfer gave counts as made.
        std::set<const void*> made;
        for (const FoundSolids::Entity& entity : found.entities)
            for (const TopoDS_Shape& solid : entity.solids) made.insert(solid.TShape().get());
        *solids = Judge(file, found, made, status, true);
    }
    return status;
}

void ReadStep(const std::string& path, CPolygonModel2& model, StepSolidCount* solids)
{
    // Open CASCADE reports a damaged file or a failed algorithm by
    // exception, and, under its signal guard, an access violation too:
    // whatever was added before stays out.
    const StepFile file(path);
    std::string failure;
    FoundSolids found;
    std::set<const void*> made;  // the solids that became objects
    int status = 0;
    const bool done = RunWithOcctSignals(
        [&] {
            const Handle(TopTools_HSequenceOfShape) shapes = new TopTools_HSequenceOfShape();
            status = TransferRoots(path, file, shapes, &found);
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
    const StepSolidCount count = Judge(file, found, made, status, done);
    if (solids) *solids = count;
}

std::shared_ptr<CPolygonModel2> LoadStepModel(const std::string& path, StepSolidCount* solids)
{
    auto model = std::make_shared<CPolygonModel2>();
    ReadStep(path, *model, solids);
    return model->IsEmpty() ? nullptr : model;
}
