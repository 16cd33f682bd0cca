#include "dialog_logic/operation_defaults.h"

#include "app/preferences.h"

#include "camlib/machine_op.h"
#include "camlib/machine_op_2d.h"
#include "camlib/op_drilling.h"
#include "rv/json_value.h"

bool LoadOperationDefaults(Preferences& prefs, CMachineOp& op)
{
    // A missing member is created undefined, which the writers skip.
    const bool ok = op.FromJSON(prefs.MarkDirty()[op.GetDefaultsKey()]);
    op.NewId();
    // What the last toolpath of the kind was picked on is not this one's:
    // it may be another part's, or the same loop cut twice.
    if (auto* picked = dynamic_cast<CMachineOp2D*>(&op)) picked->ClearContours();
    if (auto* drilling = dynamic_cast<rvOpDrilling*>(&op)) drilling->SetLocations({});
    return ok;
}

bool SaveOperationDefaults(Preferences& prefs, const CMachineOp& op)
{
    prefs.MarkDirty()[op.GetDefaultsKey()] = op.ToJSON();
    return true;
}
