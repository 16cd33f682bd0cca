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
// first entity that could not be read (#N and its line), or the line where
// the text stops. A damaged file that gives some of its solids is opened
// with those, and a warning says "N of M solids could not be read" (M counts
// every solid the file's text declares, damaged type names included) and
// names each missing solid by its entity number and line.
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
        text += solid.line > 0 ? WithValues(TranslateText("Solid #{} at line {}"),
                                            {std::to_wstring(solid.number), std::to_wstring(solid.line)})
                               : WithValue(TranslateText("Solid #{}"), std::to_wstring(solid.number));
        if (solid.nameDamaged) text += L" " + TranslateText("(its type name is damaged)");
    }
    if (solids.missing.size() > kMaxNamedSolids)
        text += L"\n" + TranslateText("and more:") + L" " + std::to_wstring(solids.missing.size() - kMaxNamedSolids);
    return text;
}

// Where a damaged file that gave no solid is damaged, translated; empty
// when that is not known.
std::wstring DamagePlaceText(const StepSolidCount& solids)
{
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
    for (const std::wstring& line : {DamagePlaceText(solids), solids.inFile > 0 ? UnreadSolidsText(solids) : L""}) {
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
        // opened with those, and the user is told.
        if (solids.notRead > 0) app->ShowWarning(UnreadSolidsText(solids));
        return Result::Ok();
    }
};

CCMDOpenStepFile theOpenStepFileCommand;

}  // namespace
