#pragma once
// MovesOnlyOutput: the base of a move sink that wants the moves alone (the
// display's polylines, a look at how deep a toolpath feeds): the machine
// settings are taken and dropped (rotary moves, spindle speed, rates), no
// rotary axis is driven and no program header is taken. It keeps the safe
// height, millimetres, for Retract.
#include "camlib/output.h"

class MovesOnlyOutput : public COutput {
public:
    void RotaryMove(double /*angle*/) override {}
    void SetSpindleSpeed(int /*rpm*/) override {}
    bool SupportsRotaryAxis() override { return false; }
    void SetPlungeRate(double /*rate*/) override {}
    void SetRapidRate(double /*rate*/) override {}
    void SetFeedRate(double /*rate*/) override {}
    void SetSafeZ(double z) override { safeZ_ = z; }
    double GetSafeZ() override { return safeZ_; }
    bool WantsProgramHeader() override { return false; }

protected:
    double safeZ_ = 0.0;
};
