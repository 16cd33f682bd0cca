#pragma once
// GuiPlatform: how the CAM libraries tell the user something without knowing
// the window system. The application installs its own implementation once at
// start-up; until then, and in any program without a window, GetPlatform
// gives a console implementation (NullPlatform) that writes each message as
// one line on standard output.
//
// Only the messages are declared so far; the questions and value prompts
// join them when the libraries first need them.
#include <string>

class GuiPlatform {
public:
    GuiPlatform() = default;
    virtual ~GuiPlatform() = default;
    GuiPlatform(const GuiPlatform&) = delete;
    GuiPlatform& operator=(const GuiPlatform&) = delete;

    // An error and a warning: ShowMessage with the caption "Error" or
    // "Warning", called through the virtual table, so an implementation
    // that replaces only ShowMessage changes all three.
    virtual void ShowError(std::wstring text);
    virtual void ShowWarning(std::wstring text);
    // A message box with a caption.
    virtual void ShowMessage(std::wstring text, std::wstring caption) = 0;
};

// The console platform: writes "caption:text" and a line end to standard
// output (UTF-8) and flushes it.
class NullPlatform : public GuiPlatform {
public:
    void ShowMessage(std::wstring text, std::wstring caption) override;
};

// The installed platform, or the one static NullPlatform when none is
// installed. Ask for it each time it is needed.
GuiPlatform& GetPlatform();

// Installs the platform for the rest of the run and returns true when none
// is installed yet; otherwise changes nothing and returns false. Call it on
// the main thread before worker threads start; the object must outlive every
// use (there is no way to uninstall it). A null pointer is refused (false).
bool SetPlatform(GuiPlatform* platform);
