/*
 * Drives a toolpath inspection from a modeless window: each control's handler passes its state to
 * the command and then, except for saving and closing, asks the main frame for a redraw. The
 * operation list belongs to the chosen setup and is rebuilt when that changes. The command waits
 * for the window, so its end has to be reported once: Done does it through InspectDone, while
 * closing or destroying the window goes through EndWait. The flag ended_ keeps these ways from
 * reporting twice.
 */
#include "dialogs/inspect_dialog.h"

#include "gui/dialog_layout.h"
#include "gui/translation.h"
#include "app/app_window.h"
#include "app/application.h"
#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "commands/inspect_toolpath.h"
#include "rivelto/job.h"

#include "rv/assert.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/xrc/xmlres.h>

namespace {

// The control of the layout named name, of kind T; asserted to be there.
template <class T>
T* Control(wxWindow& dialog, const char* name)
{
    // The cast gives null both for a missing control and for one of another kind, so the assertion
    // catches either. The layout must be loaded first.
    T* control = dynamic_cast<T*>(dialog.FindWindow(XRCID(name)));
    RV_ASSERT(control && "the inspection layout lacks a control");
    return control;
}

}  // namespace

// Only a reference to command is kept. The handlers use it, and so does the destructor unless
// ended_ is set, so the command has to outlive that use.
InspectDialog::InspectDialog(wxWindow* parent, CCMDInspectToolpath& command) : command_(command)
{
    CreateControls(parent);
}

// Covers a window destroyed without a close event, for instance along with its parent; after Done
// or a close this does nothing.
InspectDialog::~InspectDialog()
{
    EndWait();
}

void InspectDialog::CreateControls(wxWindow* parent)
{
    LoadLayout(this, parent, "INSPECT_TOOLPATH", "inspect_toolpath.xrc");
    list_ = Control<wxCheckListBox>(*this, "idList");
    setup_ = Control<wxChoice>(*this, "idSetup");
    simulate_ = Control<wxButton>(*this, "idSimulate");
    showGeometry_ = Control<wxCheckBox>(*this, "idShowGeometry");
    showRapids_ = Control<wxCheckBox>(*this, "idShowRapids");
    save_ = Control<wxButton>(*this, "idSave");
    done_ = Control<wxButton>(*this, "idDone");

    showGeometry_->SetValue(true);
    showRapids_->SetValue(true);
    if (const std::shared_ptr<CJob> job = command_.GetJob()) {
        for (unsigned i = 0; i < job->GetSetupCount(); ++i) {
            const std::shared_ptr<cam_setup> setup = job->GetSetup(i);
            // A null setup still gets an entry, though an empty one, so that the position in the
            // choice remains the setup's index in the job.
            setup_->Append(setup ? wxString(setup->GetDescription()) : wxString());
        }
    }
    if (setup_->GetCount() > 0) setup_->SetSelection(0);

    list_->Bind(wxEVT_CHECKLISTBOX, &InspectDialog::OnListTicked, this);
    setup_->Bind(wxEVT_CHOICE, &InspectDialog::OnSetupChosen, this);
    simulate_->Bind(wxEVT_BUTTON, &InspectDialog::OnSimulate, this);
    showGeometry_->Bind(wxEVT_CHECKBOX, &InspectDialog::OnShowGeometry, this);
    showRapids_->Bind(wxEVT_CHECKBOX, &InspectDialog::OnShowRapids, this);
    save_->Bind(wxEVT_BUTTON, &InspectDialog::OnSave, this);
    done_->Bind(wxEVT_BUTTON, &InspectDialog::OnDone, this);
    Bind(wxEVT_CLOSE_WINDOW, &InspectDialog::OnClose, this);
    // Called directly, because SetSelection above sends no choice event.
    FillOperationList();
}

// Keeps operations_ parallel to the list: entry i is the operation shown in row i, which
// OnListTicked depends on.
void InspectDialog::FillOperationList()
{
    operations_.clear();
    const int chosen = setup_->GetSelection();
    const std::shared_ptr<CJob> job = command_.GetJob();
    if (!job || chosen < 0 || chosen >= static_cast<int>(job->GetSetupCount())) return;
    list_->Clear();
    for (const InspectRow& row : InspectOperationRows(command_, chosen)) {
        operations_.push_back(row.op);
        const int index = list_->Append(wxString(row.text));
        // Ticking from code sends no event, so filling the list does not run OnListTicked.
        list_->Check(static_cast<unsigned>(index), row.ticked);
    }
}

void InspectDialog::OnListTicked(wxCommandEvent& event)
{
    const int row = event.GetInt();
    if (row >= 0 && row < static_cast<int>(operations_.size()))
        operations_[static_cast<std::size_t>(row)]->SetVisible(list_->IsChecked(static_cast<unsigned>(row)));
    command_.InspectShowToolpaths();
    Redraw();
}

void InspectDialog::OnSetupChosen(wxCommandEvent&)
{
    // The command changes setup before the list is rebuilt, as the rows are asked of that command.
    command_.InspectSelectSetup(setup_->GetSelection());
    FillOperationList();
    Redraw();
}

void InspectDialog::OnSimulate(wxCommandEvent&)
{
    // SetValue sends no event, so the command is told separately on the next line. Geometry is
    // switched on before the simulation is toggled, even when this click hides it.
    showGeometry_->SetValue(true);
    command_.InspectShowGeometry(true);
    // The result is the state after the toggle, and the label names the opposite action: true
    // gives "Hide Simulation".
    const bool shown = command_.InspectToggleSimulation();
    simulate_->SetLabelText(Translated(shown ? "Hide Simulation" : "Simulate Toolpath"));
    Redraw();
}

void InspectDialog::OnShowGeometry(wxCommandEvent& event)
{
    command_.InspectShowGeometry(event.IsChecked());
    Redraw();
}

void InspectDialog::OnShowRapids(wxCommandEvent& event)
{
    command_.InspectShowRapids(event.IsChecked());
    Redraw();
}

void InspectDialog::OnSave(wxCommandEvent&)
{
    command_.InspectWriteGcode(command_.GetDocument(), command_.GetJob());
}

void InspectDialog::OnDone(wxCommandEvent&)
{
    // Set before Destroy, so that the destructor's EndWait does not report the end a second time.
    ended_ = true;
    command_.InspectDone();
    Destroy();
}

void InspectDialog::OnClose(wxCloseEvent&)
{
    // The wait ends; the drawings and the shown flags stay as they are. The
    // window goes for good rather than hiding, as nothing shows it again.
    EndWait();
    Destroy();
}

void InspectDialog::EndWait()
{
    // A window destroyed late (after the command ended and perhaps began
    // again) must not end a later inspection's wait.
    if (ended_) return;
    ended_ = true;
    command_.OnWindowClosed();
}

void InspectDialog::Redraw()
{
    // Without an application object or main frame the request is simply dropped.
    if (CRivelto* app = command_.GetApp(); app && app->GetMainFrame()) app->GetMainFrame()->RequestRedraw();
}

void InstallInspectDialog()
{
    SetInspectWindowOpener([](CCMDInspectToolpath& command) {
        // The main frame is preferred as parent, then the application's top window; with neither,
        // the parent stays null.
        wxWindow* parent = nullptr;
        if (CRivelto* app = command.GetApp()) parent = dynamic_cast<wxWindow*>(app->GetMainFrame());
        if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
        // No one keeps this pointer: the dialog is shown modeless, Show returns at once, and the
        // window deletes itself through Destroy.
        auto* dialog = new InspectDialog(parent, command);
        dialog->Show();
    });
}
