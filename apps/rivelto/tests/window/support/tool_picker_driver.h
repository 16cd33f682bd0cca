#pragma once
// Driving the tool dialogs as a user would, for window tests: the tool
// picker (dialogs/pick_tool_dialog.h) answered by adding a tool through the
// tool editor of the layout "ID_EDIT_TOOL_DIALOG", and the pieces that
// takes (the program's dialog layouts loaded, text and choice controls set
// with the events a user's change sends, buttons pressed).
//
// Typical use, in a test whose command asks for a tool:
//   rivelto::test::BuiltImageFolder images;
//   DialogAnswers answers([](wxDialog& dialog) {
//       if (rivelto::test::AddToolInPicker(dialog, rivelto::test::FlatTool10mm())) return wxID_NONE;
//       return wxID_OK;  // the other dialogs of the test
//   });
//   app.ExecuteCommand("roughing_toolpath");  // its Select Tool picks the new tool
#include "dialog_logic/tool_editor_values.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class wxDialog;
class wxWindow;

namespace rivelto::test {

// While it lives, the program's folders are the build's own (the
// executable's folder, whose img/ holds the layouts and pictures); its
// dialog layouts are loaded once per test program and stay.
class BuiltImageFolder {
public:
    BuiltImageFolder();
    ~BuiltImageFolder();
    BuiltImageFolder(const BuiltImageFolder&) = delete;
    BuiltImageFolder& operator=(const BuiltImageFolder&) = delete;

private:
    std::wstring savedBase_;
};

// What the user enters in the tool editor for a new tool: texts as typed in
// the unit chosen (millimetres unless mm is false).
struct NewToolEntry {
    std::wstring description;
    std::wstring toolNumber = L"1";
    ToolEditorType type = ToolEditorType::Flat;
    bool mm = true;
    std::wstring fluteDiameter;
    std::wstring fluteLength;
    std::wstring cornerRadius = L"0";
    std::wstring taperAngle = L"0";
    std::wstring shaftDiameter;
    std::wstring overallLength;
    int flutes = 2;
    bool automatic = true;
    // Only with automatic false:
    std::wstring feedrate;
    std::wstring plungerate;
    std::wstring rpm;
    std::wstring stepover;  // percent
    std::wstring stepdown;
};

// A flat end mill of 10 mm: tool 1, "Flat 10 mm", flutes 25 mm, shaft 10 mm,
// 75 mm long, 2 flutes, automatic feeds and speeds.
NewToolEntry FlatTool10mm();

// For the answer function of a DialogAnswers (window_test_support.h):
// answers the tool picker as a user adding one tool would: Add, the tool
// editor filled with entry and confirmed, then Done with the new tool
// selected. True when the dialog is the picker or its tool editor: the
// answer function then returns wxID_NONE, so that it shows. False for any
// other dialog. A tool editor that refuses the entry (its error box goes to
// the answer function like any other dialog) is cancelled and the test
// fails.
bool AddToolInPicker(wxDialog& dialog, const NewToolEntry& entry);

// For the answer function of a DialogAnswers: answers the tool picker as a
// user picking a tool of the library does, the row selected and OK
// pressed. True when the dialog is the picker (the answer function then
// returns wxID_NONE); false for any other dialog.
bool PickRowInPicker(wxDialog& dialog, int row);

// For the answer function of a DialogAnswers: answers the tool picker as a
// user editing one tool of the library does: the row selected, Edit, the
// editor's fields named in `typed` (layout names, "idFluteDiameter") given
// those texts and confirmed, then Done. True when the dialog is the picker
// or its tool editor (the answer function then returns wxID_NONE); false
// for any other dialog. An editor that refuses the entry is cancelled and
// the test fails.
bool EditRowInPicker(wxDialog& dialog, int row, const std::vector<std::pair<std::string, std::wstring>>& typed);

// The same with inEditor acting in the open tool editor as the user (it
// must end it), then Done.
bool EditRowInPicker(wxDialog& dialog, int row, std::function<void(wxDialog& editor)> inEditor);

// Fills the open tool editor with the entry, as typed.
void FillToolEditor(wxDialog& editor, const NewToolEntry& entry);

// The user's actions on controls, each with the event it sends.
void PressButton(wxWindow* button);
void PressButton(wxWindow& parent, int id);
void ChooseItem(wxWindow& parent, const char* name, int item);
void SetText(wxWindow& parent, const char* name, const std::wstring& text);
void SetTicked(wxWindow& parent, const char* name, bool ticked);

}  // namespace rivelto::test
