#pragma once
// What the tests of a quick-flip job changed in the main window share: the
// window open with millimetres shown and every orientation's first guess
// taken, files given in turn to the file dialogs, Edit > Undo, and the
// user's part in the quick flip's dialogs.
#include "support/tool_picker_driver.h"
#include "support/window_test_support.h"

#include <wx/string.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

class CMainFrame;
class wxDialog;
class wxFileDialog;

namespace rivelto::test {

// Answers an open or save dialog with the first of `paths`, taken off
// (with the kind of that description when `kind` is not empty); the test
// fails and the answer is wxID_CANCEL when there is none.
int AnswerNextFile(wxFileDialog& files, std::deque<std::string>& paths, const wxString& kind = "");

// In "Quick Flip Stock": the block's width, height and thickness typed,
// each one given; a null one is left as the dialog shows it.
void TypeFlipBlock(wxDialog& stock, const char* width, const char* height, const char* thickness);

// In Rotate Geometry: the turn about Z typed (its third field), then OK;
// for a DialogAnswers answer.
int TurnAboutZ(wxDialog& rotate, const char* degrees);

// The tools of "Quick Flip Setup" as the tests choose them: a 10 mm flat
// end mill added in the picker for the facing, then that tool, the
// picker's first row, for the edges and for every tool picked after.
class FlipToolChoice {
public:
    // Presses the set-up dialog's two tool buttons, the facing's first.
    void PressToolButtons(wxDialog& setup);
    // For the answer function of a DialogAnswers: answers the tool picker
    // the buttons open. True when the dialog is the picker or its tool
    // editor (the answer function then returns wxID_NONE).
    bool AnswerPicker(wxDialog& dialog);

private:
    bool added_ = false;
};

// The program's main window, millimetres shown. The loaders run Orient
// Geometry as for a user, and a timer takes its first guess each time.
class QuickFlipWindow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the command and what it queued until the program is settled.
    bool Run(const char* command);
    // Whether Edit > Undo is offered; choosing it.
    bool UndoEnabled() const;
    void EditUndo();

    AppWithWindow start;
    BuiltImageFolder images;  // the program's folders: layouts and posts
    CMainFrame* frame = nullptr;
    std::filesystem::path folder;  // the working folder, set back at the end
    wxTimer orientOk;
    int orientations = 0;  // the orientations taken
    std::deque<std::string> nextFiles;  // for the file dialogs, in turn
};

}  // namespace rivelto::test
