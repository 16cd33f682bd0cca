#pragma once
// ViewInputCallback: the bridge between the view's UICallback and a command
// that reads the view's input as plain records (ui/view_input.h): each mouse
// event gets the pick line under the cursor from the engine
// (ScreenToWorld), each key its code, character, Shift and repeat state.
// The wheel is left to the view. GUI thread only.
#include "view/ui_callback.h"

class CGLEngine;
class ViewInputTarget;

class ViewInputCallback : public UICallback {
public:
    // Neither is owned; both outlive the callback's installation.
    ViewInputCallback(CGLEngine& engine, ViewInputTarget& target) : engine_(engine), target_(target) {}

    bool OnMouse(const ViewMouseState& mouse) override;
    bool OnKey(wxKeyEvent& event, bool keyDown) override;

private:
    CGLEngine& engine_;
    ViewInputTarget& target_;
};
