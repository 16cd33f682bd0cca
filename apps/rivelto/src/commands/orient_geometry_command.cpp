// "orientgeometry": after a mesh was loaded the user says which face of the
// part looks up. The loaders queue it; it has no menu item. It makes a first
// guess (commands/orientation.h), installs it, and shows a modeless dialog
// with one radio button per face, a flip button and the part's extents;
// every choice installs a fresh turn of the part as loaded, so choices are
// absolute, and the stock is fitted to it; the selections made on the part
// (regions, contours, holes) turn with it, those that cannot follow (turned
// on their side or upside down) are taken out; every toolpath must be
// calculated again. A quick-flip job (kept by Replace Geometry) has its
// block laid around each choice, and a Max Depth the user chose stays
// through each (CRiveltoDoc::RefitStockWhileOrienting): once the dialog is
// closed, both are judged on the face chosen (CRiveltoDoc::RefitStock).
// What changed is told then, in one message, with what the loader that
// queued the orientation changed and left untold (params "untold": Replace
// Geometry's, commands/loaded_part.h). It keeps running, the window alive,
// until the dialog is closed. Orientation is no undo step: the undo stack
// stays as it was, and so does the document's modified state.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/edit_changes_text.h"
#include "commands/orientation.h"
#include "ui/orient_window.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "camlib/stock.h"
#include "rivelto/selection_carry.h"
#include "rv/bounding_box.h"
#include "rv/translate.h"

#include <memory>

namespace {

class CCMDOrientGeometry : public CCAMCommand, public OrientDialogEvents {
public:
    CCMDOrientGeometry() : CCAMCommand(kStateAllButRelief, "orientgeometry", false) {}

    void OnShutdown() override { stop_ = true; }

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || !geometry->IsTriangleModel() || geometry->IsEmpty())
            return Result::Error("No file loaded.");
        // Orienting the part just loaded is part of loading it: a job that
        // held no change before holds none after.
        const bool changedBefore = doc->IsModified();
        stop_ = false;
        app_ = app;
        doc_ = doc->shared_from_this();
        source_ = geometry->Clone();
        applied_ = RigidTransform();
        dropped_ = DroppedSelections();
        changes_ = EditChangesFromJSON(params.Get("untold"));
        code_ = 0;
        if (source_) code_ = FirstOrientationGuess(source_->GetBoundsFiltered(false).Size());

        dialog_ = Ui().MakeOrientDialog(*this);
        dialog_->Show();
        UpdateDialog();
        ApplyOrientation();
        WaitWhile([this] { return !stop_ && dialog_->IsShown(); });
        const bool stopped = stop_;
        if (!stopped) dialog_->Hide();
        dialog_.reset();
        // A quick-flip job's block and a depth the user chose were kept
        // through each choice unjudged: now the chosen part must fit the
        // block, or the job becomes one-sided, and the stock must be as deep
        // as the depth, or the depth becomes its height.
        if (!stopped) CRiveltoDoc::RefitStock(doc_, &changes_);
        NoteDroppedSelections(dropped_, &changes_);
        dropped_ = DroppedSelections();
        TellEditChanges(*app, changes_);
        changes_ = EditChanges();
        doc_.reset();
        source_.reset();
        if (!changedBefore) doc->ClearModified();
        return stopped ? Result::Cancelled() : Result::Ok();
    }

    // --- OrientDialogEvents
    void OnFaceChosen(int code) override
    {
        if (code < 0 || code >= kOrientationCount) return;
        code_ = code;
        ApplyWithBusyInfo();
    }
    void OnFlip() override
    {
        code_ = FlippedOrientation(code_);
        ApplyWithBusyInfo();
    }

private:
    // Installs a fresh turn of the source copy for the current code, fits
    // the stock to it with program zero placed on it
    // (CRiveltoDoc::RefitStockWhileOrienting; the stock's undo entry is
    // dropped), and refreshes the view and the dialog.
    void ApplyOrientation()
    {
        if (!IsRunning() || !doc_ || !source_) return;
        const std::shared_ptr<CGeometry> copy = OrientedCopy(*source_, code_);
        if (!copy || !IsRunning()) return;
        doc_->SetGeometry(copy);
        CarryToOrientation();
        CRiveltoDoc::RefitStockWhileOrienting(doc_, &changes_);
        if (AppWindow* window = app_->GetMainFrame()) {
            window->RequestFitToWindow();
            window->RequestRedraw();
        }
        UpdateDialog();
    }

    // The selections back to the part as loaded, with those the last
    // orientation took out, then on to the current one.
    void CarryToOrientation()
    {
        CJob& job = *doc_->GetJob();
        CarrySelections(job, nullptr, Undoing(applied_));
        RestoreSelections(job, dropped_);
        applied_ = OrientationMotion(*source_, code_);
        dropped_ = CarrySelections(job, doc_->GetGeometry().get(), applied_);
        job.InvalidateAll();
    }

    void ApplyWithBusyInfo()
    {
        const std::unique_ptr<UiHost::BusyBox> box = Ui().ShowBusyBox(TranslateText("Orienting Geometry"));
        Ui().Yield();
        ApplyOrientation();
    }

    // The dialog shows the document's part extents and the current face.
    void UpdateDialog()
    {
        if (!dialog_ || !doc_) return;
        const std::shared_ptr<CGeometry> geometry = doc_->GetGeometry();
        const Point size = geometry ? geometry->GetBoundsFiltered(true).Size() : Point();
        dialog_->ShowState(size, app_->GetDisplayMM(), code_);
    }

    bool stop_ = false;
    CRivelto* app_ = nullptr;
    std::shared_ptr<CRiveltoDoc> doc_;  // held while the dialog is open
    EditChanges changes_;               // what the faces tried changed, told at the end
    int code_ = 0;
    std::shared_ptr<CGeometry> source_;  // the part as loaded; never changed
    std::unique_ptr<OrientWindow> dialog_;
    RigidTransform applied_;      // the turn of the selections from the part as loaded
    DroppedSelections dropped_;   // what that turn took out, as loaded
};

CCMDOrientGeometry theOrientGeometryCommand;

}  // namespace
