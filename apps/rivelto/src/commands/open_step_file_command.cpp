// "open_step_file": the solids of a STEP file become the document's part,
// one polygon object per solid (step/step_reader.h). The file's numbers are
// millimetres, so no units question is asked. The job is reset for the new
// part (or, with "replace", keeps its operations, has its stock refitted
// and keeps only the selections that are on the new part, as one undo
// step; a quick-flip block's fit is judged once the part is oriented);
// then the view is fitted and the orientation command queued.
// Reading and meshing run on the GUI thread, without a busy box.
//
// Parameters (both optional):
//   "filename"  UTF-8 path; the user is asked for a file when it is missing
//               or empty
//   "replace"   true (a boolean): keep the job around the new part
//
// A file that gives no solid (unreadable, not STEP, surfaces only) is the
// error "The file contained no geometry" and leaves the document as it was;
// a STEP file that is damaged or cut short says so instead, with where: the
// first entity that could not be read (#N and the line where it begins), or
// the line where the text stops. A damaged file that gives some of its
// solids is opened with those, and a warning says "N of M solids could not
// be read" (M counts every solid the file's text declares, damaged type
// names and heads included) and names each missing solid by its entity
// number and line. The load report is told beside: how many statements
// Open CASCADE could not read, at which lines, which entities the file
// refers to without holding them and which entity numbers it defines more
// than once, each with the lines of the statements that hold it; a file
// that gives all its solids and has such damage opens with a warning of it.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/fit_after_load.h"
#include "commands/loaded_part.h"
#include "commands/with_value.h"
#include "step/step_reader.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/msf_model.h"
#include "rivelto/polygon_model.h"
#include "rv/dimension.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The error of a STEP file that gave no solid because it is damaged.
constexpr const char* kDamagedStepMessage = "The STEP file is damaged or cut short.";

// The most solids a warning names; the rest are counted.
constexpr std::size_t kMaxNamedSolids = 10;

// "N of M solids could not be read", translated, then a line for each solid
// not brought in: its entity number and line.
std::wstring UnreadSolidsText(const StepSolidCount& solids)
{
    std::wstring text = WithValues(TranslateText("{} of {} solids could not be read"),
                                   {std::to_wstring(solids.notRead), std::to_wstring(solids.inFile)});
    for (std::size_t i = 0; i < solids.missing.size() && i < kMaxNamedSolids; ++i) {
        const StepMissingSolid& solid = solids.missing[i];
        text += L"\n";
        if (solid.number == 0)
            text += WithValue(TranslateText("Solid at line {}"), std::to_wstring(solid.line));
        else if (solid.line > 0)
            text += WithValues(TranslateText("Solid #{} at line {}"),
                               {std::to_wstring(solid.number), std::to_wstring(solid.line)});
        else
            text += WithValue(TranslateText("Solid #{}"), std::to_wstring(solid.number));
        if (solid.headDamaged) text += L" " + TranslateText("(its \"#N =\" is damaged)");
        if (solid.nameDamaged) text += L" " + TranslateText("(its type name is damaged)");
    }
    if (solids.missing.size() > kMaxNamedSolids)
        text += L"\n" + TranslateText("and more:") + L" " + std::to_wstring(solids.missing.size() - kMaxNamedSolids);
    return text;
}

// A count and the first kMaxNamedSolids of a list, each as `name` shows
// it: "{what} {count}; {first}, {second}, ... and more: {n}".
template <class T, class Name>
std::wstring CountedList(const char* what, const std::vector<T>& items, Name name)
{
    if (items.empty()) return {};
    std::wstring text = TranslateText(what) + L" " + std::to_wstring(items.size()) + L";";
    for (std::size_t i = 0; i < items.size() && i < kMaxNamedSolids; ++i) text += (i ? L", " : L" ") + name(items[i]);
    if (items.size() > kMaxNamedSolids)
        text += L" " + TranslateText("and more:") + L" " + std::to_wstring(items.size() - kMaxNamedSolids);
    return text;
}

// Open CASCADE's load report, translated, one line for the statements its
// parser could not read, one for the entities referred to that the file
// does not hold and one for the entity numbers it defines more than once;
// empty when it found none of them.
std::wstring LoadReportText(const StepSolidCount& solids)
{
    // "#N (line L)", "#N (lines L1, L2, L3, ...)": the statements that hold
    // the number, the first few of them.
    const auto entity = [](const StepNumberAt& at) {
        constexpr std::size_t kMostLines = 3;
        std::wstring lines;
        for (std::size_t i = 0; i < at.lines.size() && i < kMostLines; ++i)
            lines += (i ? L", " : L"") + std::to_wstring(at.lines[i]);
        if (at.lines.size() > kMostLines) lines += L", ...";
        if (lines.empty()) return L"#" + std::to_wstring(at.number);
        return L"#" + std::to_wstring(at.number) + L" (" +
               WithValue(TranslateText(at.lines.size() == 1 ? "line {}" : "lines {}"), lines) + L")";
    };
    std::wstring text;
    for (const std::wstring& line :
         {CountedList("Statements of incorrect syntax, not read:", solids.syntaxErrorLines,
                      [](int line) { return WithValue(TranslateText("line {}"), std::to_wstring(line)); }),
          CountedList("Entities referred to that the file does not hold:", solids.missingReferences, entity),
          CountedList("Entity numbers defined more than once:", solids.definedTwice, entity)})
        if (!line.empty()) text += (text.empty() ? L"" : L"\n") + line;
    return text;
}

// Where a damaged file that gave no solid is damaged, translated; empty
// when that is not known.
std::wstring DamagePlaceText(const StepSolidCount& solids)
{
    if (solids.damagedEntity == 0 && solids.damagedLine > 0)
        return WithValue(TranslateText("The first entity that could not be read is at line {}."),
                         std::to_wstring(solids.damagedLine));
    if (solids.damagedEntity != 0 && solids.damagedLine > 0)
        return WithValues(TranslateText("The first entity that could not be read is #{}, at line {}."),
                          {std::to_wstring(solids.damagedEntity), std::to_wstring(solids.damagedLine)});
    if (solids.damagedEntity != 0)
        return WithValue(TranslateText("The first entity that could not be read is #{}."),
                         std::to_wstring(solids.damagedEntity));
    if (solids.cutAtLine > 0)
        return WithValue(TranslateText("The text stops at line {}, before its end."), std::to_wstring(solids.cutAtLine));
    return {};
}

// The error of a file that gave no solid.
Result NoSolidError(const StepSolidCount& solids)
{
    if (!solids.damaged) return Result::Error(kNoGeometryMessage);
    Result result = Result::Error(kDamagedStepMessage);
    for (const std::wstring& line :
         {DamagePlaceText(solids), solids.inFile > 0 ? UnreadSolidsText(solids) : L"", LoadReportText(solids)}) {
        if (line.empty()) continue;
        result.AppendMessage("\n");
        result.AppendMessage(WideToUtf8Copy(line));
    }
    return result;
}

class CCMDOpenStepFile : public CCAMCommand {
public:
    CCMDOpenStepFile() : CCAMCommand(kStateAll, "open_step_file", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        std::string path;
        params.Get("filename").GetString(path, false);
        if (path.empty()) path = WideToUtf8Copy(app->AskOpenFileName(L"Step files (*.step)|*.step"));
        if (path.empty()) return Result::Cancelled();
        bool replace = false;
        params.Get("replace").GetBool(replace, false);

        StepSolidCount solids;
        const std::shared_ptr<CPolygonModel2> model = LoadStepModel(path, &solids);
        if (!model) return NoSolidError(solids);

        InstallLoadedPart(*app, *doc, model, Utf8ToWideCopy(path), replace, true);

        if (AppWindow* window = app->GetMainFrame()) {
            window->RequestFitToWindow();
            window->RequestRedraw();
        }
        // The window lays itself out around the new part before the
        // deferred fit measures it.
        Ui().Yield();
        FitViewAfterLoad(*app, Ui());
        // A damaged file may give only some of its solids: the part is
        // opened with those, and the user is told, as of whatever else
        // Open CASCADE could not read.
        const std::wstring loadReport = LoadReportText(solids);
        if (solids.notRead > 0 || !loadReport.empty()) {
            const std::wstring unread = solids.notRead > 0 ? UnreadSolidsText(solids) : L"";
            app->ShowWarning(unread + (unread.empty() || loadReport.empty() ? L"" : L"\n") + loadReport);
        }
        return Result::Ok();
    }
};

CCMDOpenStepFile theOpenStepFileCommand;

}  // namespace
