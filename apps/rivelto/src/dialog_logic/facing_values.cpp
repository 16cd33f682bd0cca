#include "dialog_logic/facing_values.h"

#include "dialog_logic/stock_block_values.h"

#include "rv/translate.h"

double FacingStepoverPercent(const FacingParameters& block)
{
    return BlockStepoverPercent(block);
}

void SetFacingStepoverPercent(FacingParameters& block, double percent)
{
    SetBlockStepoverPercent(block, percent);
}

std::optional<FieldProblem<FacingField>> CheckFacingValues(const FacingParameters& block, double stepoverPercent,
                                                           bool displayMM)
{
    return CheckBlockValues(block, stepoverPercent, displayMM, block.extraDistance, kDistanceAroundStockLimits,
                            TranslateText("Distance Around Stock"), FacingField::DistanceAroundStock);
}

void ApplyFacingToolChoice(FacingParameters& block, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    ApplyBlockToolChoice(block, std::move(tool), cut);
}
