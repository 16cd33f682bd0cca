#pragma once
// The modeless orientation dialog as its command sees it: one radio button
// per face that may look up (codes of commands/orientation.h), a flip
// button, an OK button and the part's extents. Its controls report to
// OrientDialogEvents; the command refreshes it through OrientWindow.
// GUI thread only.
struct Point;

class OrientDialogEvents {
public:
    virtual ~OrientDialogEvents() = default;
    // A face's radio button was chosen (code 0 to 5).
    virtual void OnFaceChosen(int code) = 0;
    // The flip button: the other face of the chosen pair.
    virtual void OnFlip() = 0;
};

class OrientWindow {
public:
    virtual ~OrientWindow() = default;
    // Shows the dialog without waiting for it.
    virtual void Show() = 0;
    // False once OK or the close box has hidden it.
    virtual bool IsShown() const = 0;
    virtual void Hide() = 0;
    // Shows the part's extents (millimetres) in the display units and
    // checks the radio button of code.
    virtual void ShowState(const Point& sizeMM, bool displayMM, int code) = 0;
};
