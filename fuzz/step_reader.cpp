// STEP text of any content, read and transferred as the STEP reader does
// (StepTransferRoots) under Open CASCADE's signal guard, as ReadStep runs
// it: the process never ends on a damaged file; the transfer ends with one
// of the reader's statuses, shapes exactly when it says done, and a count of
// the solids it could not read that is no more than the file holds, or with
// a failure that names itself. The load report and the missing solids
// name statements of the text, each at the line where it begins; the scan
// of the text finds each of its statements, damaged heads among them,
// within the text and again by its line; the copy of the text Open CASCADE
// reads defines each number once and keeps every statement at its line.
//
// Meshing is left out: a damaged number makes a part of any size, and the
// fixed deflection of 0.0025 mm would mesh a part kilometres long for days,
// which says nothing about reading.
//
// The seeds are faces of Debian's occt-misc sample screw.step, each cut out
// with the product, the solid and the shell above it (the shell keeping that
// face alone) and every entity the face refers to; the dictionary holds the
// file's sections and the entity names and enumerations the reader meets.
#include "step/occt_signals.h"
#include "step/step_mesh.h"
#include "step/step_text_scan.h"

#include "fuzz_input_file.h"
#include "fuzz_script.h"

#include <IFSelect_ReturnStatus.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <string>
#include <string_view>

// Open CASCADE keeps objects for the whole process, and a fault in it
// leaves its half-built ones behind (the jump to the guard runs no
// destructor): what its libraries allocated is no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libTK\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader's load and transfer checks go to standard output.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    spdlog::set_level(spdlog::level::warn);

    const std::string& path = FuzzInputFile(data, size);
    const Handle(TopTools_HSequenceOfShape) shapes = new TopTools_HSequenceOfShape();
    int status = -1;
    StepSolidCount solids;
    std::string failure;
    if (RunWithOcctSignals([&] { status = StepTransferRoots(path, shapes, &solids); }, failure)) {
        FuzzCheck(status >= 0 && status <= IFSelect_RetStop);
        FuzzCheck((status == IFSelect_RetDone) == !shapes->IsEmpty());
        FuzzCheck(solids.notRead >= 0 && solids.notRead <= solids.inFile);
    } else {
        FuzzCheck(!failure.empty());
    }
    // The scan of the text: every statement lies within the text and is
    // found again by its line and its number.
    const StepTextScan scan = ScanStepText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const StepTextStatement& statement : scan.statements) {
        FuzzCheck(statement.begin <= statement.end && statement.end <= size);
        FuzzCheck(statement.line >= 1 && statement.line <= scan.lines);
        const StepTextStatement* found = scan.StatementAt(statement.line);
        FuzzCheck(found != nullptr && found->line == statement.line);
        if (statement.number != 0) FuzzCheck(scan.Find(statement.number) != nullptr);
    }
    // The copy Open CASCADE reads defines each number once, and holds the
    // text's statements at their lines, the doubled ones among them.
    const StepSingleNumbers single = SingleNumbers(std::string_view(reinterpret_cast<const char*>(data), size), scan);
    if (!single.text.empty()) {
        const StepTextScan copy = ScanStepText(single.text);
        FuzzCheck(copy.statements.size() == scan.statements.size());
        for (std::size_t i = 0; i < copy.statements.size() && i < scan.statements.size(); ++i) {
            FuzzCheck(copy.statements[i].line == scan.statements[i].line);
            FuzzCheck(copy.statements[i].number == single.LabelOf(scan, i));
        }
        for (std::size_t i = 1; i < copy.byNumber.size(); ++i)
            FuzzCheck(copy.statements[copy.byNumber[i]].number != copy.statements[copy.byNumber[i - 1]].number);
    }
    // The report names statements of the text: where each begins.
    const auto aStatementBegins = [&](int line) {
        const StepTextStatement* statement = scan.StatementAt(line);
        return statement != nullptr && statement->line == line;
    };
    for (const int line : solids.syntaxErrorLines) FuzzCheck(aStatementBegins(line));
    for (const std::vector<StepNumberAt>* list : {&solids.missingReferences, &solids.definedTwice})
        for (const StepNumberAt& at : *list) {
            FuzzCheck(!at.lines.empty());
            for (const int line : at.lines) FuzzCheck(aStatementBegins(line));
        }
    for (const StepMissingSolid& solid : solids.missing) FuzzCheck(solid.line == 0 || aStatementBegins(solid.line));
    return 0;
}
