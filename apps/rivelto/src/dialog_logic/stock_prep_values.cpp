#include "dialog_logic/stock_prep_values.h"

#include "dialog_logic/stock_block_values.h"

#include "rv/translate.h"

double StockPrepStepoverPercent(const StockPrepParameters& block)
{
    return BlockStepoverPercent(block);
}

void SetStockPrepStepoverPercent(StockPrepParameters& block, double percent)
{
    SetBlockStepoverPercent(block, percent);
}

void SetDistanceToRemove(StockPrepParameters& block, double mm)
{
    block.xMargin = mm;
    block.yMargin = mm;
}

std::optional<FieldProblem<StockPrepField>> CheckStockPrepValues(const StockPrepParameters& block,
                                                                 double stepoverPercent, bool displayMM)
{
    return CheckBlockValues(block, stepoverPercent, displayMM, block.xMargin, kDistanceToRemoveLimits,
                            TranslateText("Distance to Remove"), StockPrepField::DistanceToRemove);
}

void ApplyStockPrepToolChoice(StockPrepParameters& block, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    ApplyBlockToolChoice(block, std::move(tool), cut);
}
