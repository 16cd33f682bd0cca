#pragma once
// What the facing and the stock-edge preparation dialogs do alike with
// their parameter blocks (FacingParameters, StockPrepParameters), which
// share the members feedrate, plungerate, rpm, stepover, stepdown, maxDepth
// and tool (millimetres, millimetres per minute). Included only by the two
// kinds' value files (facing_values.cpp, stock_prep_values.cpp); each
// kind's header names its own functions.
#include <memory>
#include <optional>
#include <string>

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"
#include "dialog_logic/toolpath_fields.h"
#include "rv/translate.h"

// The block's stepover as a percentage of its tool's diameter, 1 … 100; 50
// without a tool.
template <class Block>
double BlockStepoverPercent(const Block& block)
{
    return StepoverPercent(block.stepover, block.tool.get(), kBlockPercentWithoutTool);
}

// The percent typed back: that share of the tool's diameter; without a
// tool the stepover stays.
template <class Block>
void SetBlockStepoverPercent(Block& block, double percent)
{
    if (block.tool) block.stepover = StepoverFromPercent(*block.tool, percent);
}

// The checks on OK in the dialogs' order: a tool, RPM, Stepover (the
// percent as typed), Step Down, Feedrate, Plunge Rate, the kind's distance
// field (distanceMM against its limits under its translated name,
// reported as distanceField) and Max Depth. Field has the enumerators Tool,
// RPM, Stepover, StepDown, Feedrate, PlungeRate and MaxDepth.
template <class Field, class Block>
std::optional<FieldProblem<Field>> CheckBlockValues(const Block& block, double stepoverPercent, bool displayMM,
                                                    double distanceMM, const LengthLimits& distanceLimits,
                                                    const std::wstring& distanceName, Field distanceField)
{
    using Problem = FieldProblem<Field>;
    if (!block.tool) return Problem{Field::Tool, NoToolSelectedMessage()};
    if (auto message = CheckRPM(block.rpm)) return Problem{Field::RPM, *message};
    if (auto message = CheckStepoverPercent(stepoverPercent)) return Problem{Field::Stepover, *message};
    if (auto message = CheckStepDown(block.stepdown, displayMM)) return Problem{Field::StepDown, *message};
    if (auto message = CheckFeedrate(block.feedrate, displayMM)) return Problem{Field::Feedrate, *message};
    if (auto message = CheckPlungeRate(block.plungerate, displayMM)) return Problem{Field::PlungeRate, *message};
    if (auto message = CheckLengthLimits(distanceMM, displayMM, distanceLimits, distanceName))
        return Problem{distanceField, *message};
    if (auto message = CheckLengthLimits(block.maxDepth, displayMM, kMaxDepthLimits, TranslateText("Max Depth")))
        return Problem{Field::MaxDepth, *message};
    return std::nullopt;
}

// A tool chosen with "Select Tool": the tool becomes the block's and the
// suggestion replaces the feed rate, plunge rate, step down, spindle speed
// (truncated) and stepover; everything else stays.
template <class Block>
void ApplyBlockToolChoice(Block& block, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    block.tool = std::move(tool);
    block.feedrate = cut.feedrate;
    block.plungerate = cut.plungerate;
    block.stepdown = cut.stepdown;
    block.rpm = TruncatedRPM(cut.rpm);
    block.stepover = cut.stepover;
}
