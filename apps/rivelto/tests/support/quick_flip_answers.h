#pragma once
// The user's answers to "QuickFlip" in the headless tests: Yes to its
// question when it is asked, the block in "Quick Flip Stock", and in "Quick
// Flip Setup" the two tools and the lengths given, the others left as the
// dialog shows them.
#include "dialog_logic/quick_flip.h"
#include "scripted_ui/scripted_ui_host.h"

#include "rivelto/job.h"

#include <memory>
#include <optional>

class CTool;

namespace rivelto::test {

struct QuickFlipAnswers {
    Point block;  // Stock Width, Height and Thickness
    std::shared_ptr<CTool> facingTool;
    std::shared_ptr<CTool> edgeTool;
    // The lengths typed; empty: as the dialog shows them.
    std::optional<double> bottomOffset;
    std::optional<double> facingDepth;
    std::optional<double> edgeDistance;
    std::optional<double> edgeDepth;
};

// Answers the next "QuickFlip" on job as `answers` says, each dialog with
// OK; Yes to the question whether the toolpaths may go, which a job that is
// not a quick flip's yet asks when it has toolpaths.
inline void AnswerQuickFlip(ScriptedUiHost& ui, const CJob& job, const QuickFlipAnswers& answers)
{
    if (!job.IsQuickFlip() && !ToolpathNames(job).empty()) ui.AnswerYesNo(true);
    ui.AnswerFlipStock([block = answers.block](FlipStockValues& values) {
        values.stockSize = block;
        return true;
    });
    ui.AnswerFlipOperations([answers](FlipOpValues& values, const ToolChoiceServices&) {
        if (answers.bottomOffset) values.bottomOffset = *answers.bottomOffset;
        if (answers.facingDepth) values.facingDepth = *answers.facingDepth;
        if (answers.edgeDistance) values.edgeDistance = *answers.edgeDistance;
        if (answers.edgeDepth) values.edgeDepth = *answers.edgeDepth;
        values.facingTool = answers.facingTool;
        values.edgeTool = answers.edgeTool;
        return true;
    });
}

}  // namespace rivelto::test
