#include "support/dialog_driving.h"

#include "support/build_folders.h"

#include "app/application.h"

#include "app/app_folders.h"
#include "window/startup.h"

#include "rv/str.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

namespace rivelto::test {

void EnsureDialogLayouts()
{
    // The build copies the layouts into img/ beside the program.
    static const int loaded = LoadDialogLayouts(FindBaseFolder(ToWide(ProgramExecutable())) + L"/img/");
    ASSERT_GT(loaded, 0) << "no dialog layouts in the image folder beside " << ProgramExecutable();
}

void FailNoDialog()
{
    ADD_FAILURE() << "the dialog to drive was not shown";
}

namespace {

// The timer of one RetryFromLoop: each tick queues one try on the loop;
// the try stops the timer while it runs and deletes the object once done
// (a timer must not be deleted or restarted inside its own callback).
class LoopRetry : public wxTimer {
public:
    static constexpr int kIntervalMs = 20;

    LoopRetry(std::function<bool()> attempt, std::chrono::steady_clock::time_point deadline)
        : attempt_(std::move(attempt)), deadline_(deadline)
    {
        Start(kIntervalMs);
    }

    void Notify() override
    {
        if (queued_) return;
        queued_ = true;
        wxTheApp->CallAfter([this] { Try(); });
    }

private:
    void Try()
    {
        Stop();
        if (attempt_()) {
            delete this;
        } else if (std::chrono::steady_clock::now() < deadline_) {
            queued_ = false;
            Start(kIntervalMs);
        } else {
            FailNoDialog();
            delete this;
        }
    }

    std::function<bool()> attempt_;
    std::chrono::steady_clock::time_point deadline_;
    bool queued_ = false;  // a try waits on the loop
};

}  // namespace

void RetryFromLoop(std::function<bool()> attempt, std::chrono::steady_clock::time_point deadline)
{
    new LoopRetry(std::move(attempt), deadline);
}

std::vector<std::wstring> ErrorMessages(const DialogAnswers& answers)
{
    std::vector<std::wstring> messages;
    for (const DialogAnswers::Shown& shown : answers.Dialogs())
        if (shown.title == L"Error") messages.push_back(shown.message);
    return messages;
}

wxWindow* Child(wxWindow& dialog, const std::string& name)
{
    wxWindow* child = wxWindow::FindWindowByName(wxString::FromUTF8(name), &dialog);
    EXPECT_NE(child, nullptr) << "no control named " << name;
    return child;
}

std::string TextOf(wxWindow& dialog, const std::string& name)
{
    auto* field = dynamic_cast<wxTextCtrl*>(Child(dialog, name));
    EXPECT_NE(field, nullptr) << name << " is not a text field";
    return field ? field->GetValue().utf8_string() : std::string();
}

std::string LabelOf(wxWindow& dialog, const std::string& name)
{
    auto* label = dynamic_cast<wxStaticText*>(Child(dialog, name));
    EXPECT_NE(label, nullptr) << name << " is not a static text";
    return label ? label->GetLabel().utf8_string() : std::string();
}

void TypeInto(wxWindow& dialog, const std::string& name, const std::string& text)
{
    auto* field = dynamic_cast<wxTextCtrl*>(Child(dialog, name));
    ASSERT_NE(field, nullptr) << name << " is not a text field";
    field->SetValue(wxString::FromUTF8(text));
    field->MarkDirty();  // typed by the user
}

void Choose(wxWindow& dialog, const std::string& name, int index)
{
    auto* choice = dynamic_cast<wxChoice*>(Child(dialog, name));
    ASSERT_NE(choice, nullptr) << name << " is not a choice";
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
}

namespace {

void Click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

void Press(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(dynamic_cast<wxButton*>(button), nullptr) << "no button with id " << id;
    Click(button);
}

void Press(wxWindow& dialog, const std::string& name)
{
    wxWindow* button = Child(dialog, name);
    ASSERT_NE(dynamic_cast<wxButton*>(button), nullptr) << name << " is not a button";
    Click(button);
}

int WildcardKind(const wxString& wildcard, const wxString& description)
{
    const wxArrayString parts = wxSplit(wildcard, '|');
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        if (parts[i] == description) return static_cast<int>(i / 2);
    return -1;
}

int ChooseMillimetreUnits(wxSingleChoiceDialog& choice, std::wstring* chosen)
{
    // The choices are the rows of the dialog's list.
    wxArrayString items;
    for (wxWindow* child : choice.GetChildren())
        if (auto* list = dynamic_cast<wxListBox*>(child)) items = list->GetStrings();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].StartsWith("File is MM")) {
            choice.SetSelection(static_cast<int>(i));
            if (chosen) *chosen = items[i].ToStdWstring();
            return wxID_OK;
        }
    }
    ADD_FAILURE() << "no millimetre choice";
    return wxID_CANCEL;
}

int AnswerFileDialog(wxFileDialog& files, const std::string& path, const wxString& kind)
{
    files.SetPath(wxString::FromUTF8(path));
    if (!kind.empty()) {
        const int index = WildcardKind(files.GetWildcard(), kind);
        EXPECT_GE(index, 0) << kind.utf8_string();
        files.SetFilterIndex(index);
    }
    // GTK's chooser takes the path in its own time.
    PumpUntil([&] { return !files.GetPath().empty(); });
    return wxID_OK;
}

bool Settled(CRivelto& app)
{
    return app.QueuedCount() == 0 && !app.IsBusy();
}

bool RunUntilSettled(CRivelto& app, const char* command)
{
    const bool done = app.ExecuteCommand(command);
    EXPECT_TRUE(PumpUntil([&] { return Settled(app); }, std::chrono::seconds(60))) << command;
    PumpPending();
    return done;
}

}  // namespace rivelto::test
