#pragma once
// What the arrange dialog ("Arrange Objects") asks of the arrange command,
// and the two values the dialog remembers for the whole run of the program.
// Lengths are millimetres.

// The command behind the dialog's buttons.
class dlgArrangeTarget {
public:
    virtual ~dlgArrangeTarget() = default;
    // "Flip": the selected objects turned over about X in place.
    virtual void FlipSelected() = 0;
    // "Align": toBottom puts each selected object's lowest point offset
    // above the stock's bottom; otherwise its highest point offset below
    // the stock's top. Any offset is taken, zero and negative included.
    virtual void AlignSelectedZ(bool toBottom, double offset) = 0;
    // "Done" and the close box: the arrangement is kept.
    virtual void OnDone() = 0;
};

// Shared by every arrange dialog of the run and never saved: written only
// by "Align", read when a dialog opens.
struct ArrangeDialogMemory {
    int alignTo = 0;        // 0 "Stock Bottom", 1 "Stock Top"
    double offsetMM = 0.0;  // the offset distance
};
ArrangeDialogMemory& RememberedArrangeValues();
