#pragma once
// The stock-edge preparation dialog's values without the window: the twin
// of the facing dialog's (dialog_logic/facing_values.h). The dialog edits a
// copy of the operation's whole parameter block (StockPrepParameters, tool
// included); one field, "Distance to Remove", sets both the x and the y
// margin. The window part is dialogs/stock_prep_toolpath_dialog.h.
//
// Lengths are millimetres and rates millimetres per minute, whatever the
// display units. Pure functions, safe on any thread once the translator is
// installed.
#include <memory>
#include <optional>

#include "camlib/op_stock_edge_prep.h"
#include "dialog_logic/toolpath_fields.h"

struct CutParameters;

// What the command hands the stock-edge dialog and reads back after OK.
struct StockPrepDialogValues {
    StockPrepParameters parameters;
    bool displayMM = true;  // millimetres shown, else inches
};

// The stock-edge dialog's fields in the order of its checks; Tool is the
// check that a tool is chosen.
enum class StockPrepField {
    Tool,
    RPM,
    Stepover,
    StepDown,
    Feedrate,
    PlungeRate,
    DistanceToRemove,
    MaxDepth,
};

// "Distance to Remove": 0 … 200 mm, 0 … 8 in.
constexpr LengthLimits kDistanceToRemoveLimits{0.0, 200.0, 0.0, 8.0};

// The block's stepover as the dialog shows it: a percentage of the tool's
// diameter limited to 1 … 100, 50 without a tool.
double StockPrepStepoverPercent(const StockPrepParameters& block);
// The stepover percent typed back into the block: that share of the tool's
// diameter; without a tool the block's stepover stays.
void SetStockPrepStepoverPercent(StockPrepParameters& block, double percent);
// The distance typed into "Distance to Remove" (mm): both margins take it.
void SetDistanceToRemove(StockPrepParameters& block, double mm);

// The checks on OK: a tool, then "RPM", "Stepover" (the percent as typed),
// "Step Down", "Feedrate", "Plunge Rate", "Distance to Remove" (the x
// margin) and "Max Depth"; the first failure, or nothing.
std::optional<FieldProblem<StockPrepField>> CheckStockPrepValues(const StockPrepParameters& block,
                                                                 double stepoverPercent, bool displayMM);

// A tool chosen with "Select Tool": the tool becomes the block's, and the
// cutting values suggested for it replace the feed rate, plunge rate, step
// down, spindle speed (truncated) and stepover; the margins, the maximum
// depth, the tolerance and the entry angle stay.
void ApplyStockPrepToolChoice(StockPrepParameters& block, std::shared_ptr<CTool> tool, const CutParameters& cut);
