#pragma once
// GuiPlatform: how the CAM libraries tell the user something without knowing
// the window system. The application installs its own implementation once at
// start-up; until then, and in any program without a window, GetPlatform
// gives a console implementation (NullPlatform) that writes each message as
// one line on standard output.
//
// Texts are wide strings; a page address is UTF-8. TranslateText
// (rv/translate.h) gives library code the user-interface language.
#include <cstdint>
#include <memory>
#include <string>

class CTool;
class Dimension;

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
    // A yes/no question; true when the user answers yes.
    virtual bool AskYesNo(std::wstring text, std::wstring caption) = 0;
    // Asks for a number starting from value; true, with value replaced, when
    // the user accepts a number within [lower, upper] (equal limits: no
    // limit). A non-empty units text is shown after the prompt in
    // parentheses.
    virtual bool GetDouble(std::wstring prompt, double& value, double lower, double upper,
                           std::wstring units) = 0;
    // Asks for a length shown in the user's display units; on acceptance the
    // value becomes the entered number clamped to the limit pair of those
    // units (millimetres or inches; equal limits: not clamped) and true is
    // returned.
    virtual bool GetDimension(std::wstring prompt, Dimension& value, double lowerMM, double upperMM,
                              double lowerInch, double upperInch) = 0;
    // Asks for an integer; as GetDouble.
    virtual bool GetLong(std::wstring prompt, std::int32_t& value, std::int32_t lower, std::int32_t upper) = 0;
    // Asks for a text starting from value; true, with value replaced, when
    // the user accepts.
    virtual bool GetText(std::wstring prompt, std::wstring& value) = 0;
    // Shows a web page in a dialog, modal or not; a width or height above 0
    // sets the dialog's size (pixels). True when it was shown.
    virtual bool ShowWebDialog(std::string address, std::wstring title, bool modal, std::int32_t width,
                               std::int32_t height) = 0;
    // Lets the user choose a tool from the tool library, starting at tool;
    // the chosen tool.
    virtual std::shared_ptr<CTool> PickTool(std::shared_ptr<CTool> tool) = 0;
};

// The console platform of programs without a window: each call writes one
// line to standard output (UTF-8) and flushes it, and the questions are
// answered with defaults:
//   ShowMessage   "caption:text"
//   AskYesNo      "YES/NO Dialog: caption:text", yes
//   GetDouble, GetDimension, GetLong, GetText
//                 "Get Double Dialog: prompt" (Dimension, Long, Text
//                 alike), false with the value unchanged
//   ShowWebDialog nothing written, false
//   PickTool      nothing written, the given tool
class NullPlatform : public GuiPlatform {
public:
    void ShowMessage(std::wstring text, std::wstring caption) override;
    bool AskYesNo(std::wstring text, std::wstring caption) override;
    bool GetDouble(std::wstring prompt, double& value, double lower, double upper, std::wstring units) override;
    bool GetDimension(std::wstring prompt, Dimension& value, double lowerMM, double upperMM, double lowerInch,
                      double upperInch) override;
    bool GetLong(std::wstring prompt, std::int32_t& value, std::int32_t lower, std::int32_t upper) override;
    bool GetText(std::wstring prompt, std::wstring& value) override;
    bool ShowWebDialog(std::string address, std::wstring title, bool modal, std::int32_t width,
                       std::int32_t height) override;
    std::shared_ptr<CTool> PickTool(std::shared_ptr<CTool> tool) override;
};

// The installed platform, or the one static NullPlatform when none is
// installed. Ask for it each time it is needed.
GuiPlatform& GetPlatform();

// Installs the platform for the rest of the run and returns true when none
// is installed yet; otherwise changes nothing and returns false. Call it on
// the main thread before worker threads start; the object must outlive every
// use (there is no way to uninstall it). A null pointer is refused (false).
bool SetPlatform(GuiPlatform* platform);
