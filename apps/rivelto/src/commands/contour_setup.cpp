#include "commands/contour_setup.h"

#include "app/application.h"
#include "app/library_tool.h"
#include "commands/toolpath_param.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/operation_defaults.h"

#include "camlib/feeds_speeds.h"
#include "camlib/machine_op_2d.h"
#include "camlib/op_contour.h"
#include "camlib/op_pocket.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/str.h"
#include "rv/translate.h"

ContourSetup& TheContourSetup()
{
    static ContourSetup setup;
    return setup;
}

std::wstring ContourPickOpenMessage()
{
    return TranslateText("Contours are being picked for a toolpath: finish or cancel that pick first.");
}

ContourSetup::~ContourSetup()
{
    SetOpenPick(0);
}

Result ContourSetup::Run(CRivelto& app, CRiveltoDoc& doc, UiHost& ui, const json_value& params, bool pocket)
{
    // One set-up at a time: a second would leave the open picker's answer
    // to an operation the user no longer sees.
    if (IsActive()) return Result::Error(ToNarrow(ContourPickOpenMessage()));

    editing_ = false;
    const std::string id = ToolpathIdParam(params);
    std::shared_ptr<CMachineOp> op;
    if (id.empty()) {
        if (pocket)
            op = std::make_shared<rvOpPocket>();
        else
            op = std::make_shared<rvOpContour>();
        // Only the defaults: the tool, the rates and the spindle speed of
        // the last accepted operation of the kind; its contours were picked
        // for it, and a new one starts with none.
        LoadOperationDefaults(app.GetPreferences(), *op);
    } else {
        op = FindOperationById(doc.GetJob(), id);
        editing_ = true;
    }
    if (!op) return Result::Error(ToNarrow(TranslateText("Invalid machine operation.")));

    app_ = &app;
    doc_ = &doc;
    {
        const std::lock_guard lock(pickLock_);
        ui_ = &ui;
    }
    isPocket_ = std::dynamic_pointer_cast<rvOpPocket>(op) != nullptr;
    geometry_ = doc.GetGeometry();
    if (!std::dynamic_pointer_cast<CPolygonModel2>(geometry_)) {
        geometry_.reset();
        return Result::Error(ToNarrow(TranslateText("Contour toolpaths require a polygon geometry.")));
    }
    op_ = AsMachineOp2D(op);
    if (!op_) {
        CleanUp();
        return Result::Error(ToNarrow(TranslateText("Machine operation is not a 2D op.")));
    }
    selections_ = *op_->GetContours();
    dialog_ = ContourValuesOf(*op_, isPocket_, app.GetDisplayMM());
    OpenWithLibraryTool();
    pickRadius_ = ContourPickRadius(dialog_->tool.get());
    ShowDialog();
    return Result::Ok();
}

void ContourSetup::OpenWithLibraryTool()
{
    const CToolLibrary& library = doc_->GetToolLibrary();
    bool changed = false;
    std::shared_ptr<const CTool> from;
    const ContourDialogValues before = *dialog_;  // as the operation's own tool shows them
    toolNote_.clear();
    if (editing_) {
        const LibraryToolTaken taken = TakeLibraryTool(library, *op_, dialog_->tool);
        changed = taken.changed;
        from = taken.from;
        toolNote_ = taken.note;
    } else {
        // A new operation keeps the rates of the last accepted one of its
        // kind while its tool is the same.
        const ToolTakenOver taken = NewOperationTool(library, dialog_->tool);
        dialog_->tool = taken.tool;
        changed = taken.changed;
        if (taken.ambiguous && taken.tool) toolNote_ = AmbiguousToolNote(*taken.tool, op_->GetName());
    }
    if (!changed) return;
    const CutParameters cut =
        GetCutParametersHeavy(app_->GetSelectedMachine(), doc_->GetMaterial(), dialog_->tool, false);
    ApplyContourToolChoice(*dialog_, dialog_->tool, cut);
    if (from)
        toolNote_ = ToolChangeNote(*from, *dialog_->tool, op_->GetName(),
                                   FollowedValueChanges(before, *dialog_, dialog_->displayMM));
}

void ContourSetup::ShowDialog()
{
    if (!op_ || !dialog_) {
        CleanUp();
        return;
    }
    dialog_->contourCount = static_cast<int>(selections_.size());
    ToolChoiceServices services = MakeToolChoice(*app_, *doc_, &GetCutParametersHeavy);
    services.toolNote = toolNote_;
    const ContourDialogEnd end = ui_->EditContourToolpath(*dialog_, services);
    switch (end) {
    case ContourDialogEnd::Ok: {
        WriteContourValues(*dialog_, selections_, *op_);
        const std::shared_ptr<CJob> job = doc_->GetJob();
        // An edited operation that the user deleted meanwhile stays deleted.
        if (!editing_ || FindOperationById(job, op_->GetId()) == op_)
            AcceptOperation(app_->GetPreferences(), *job, op_);
        else
            SaveOperationDefaults(app_->GetPreferences(), *op_);
        CleanUp();
        // After a pick the run has long returned: the side panel is ours to
        // bring up to date.
        app_->RefreshJobSummary();
        app_->RefreshToolpathList();
        return;
    }
    case ContourDialogEnd::Cancel: CleanUp(); return;
    case ContourDialogEnd::Pick: break;
    }
    if (picker_) return;
    const unsigned pick = ++pickCount_;
    SetOpenPick(pick);
    picker_ = ui_->StartContourPick(geometry_, selections_, pickRadius_, [this, pick](bool) {
        // The picker calls from its own window's handler: it is deleted,
        // and the dialog shown, once that handler has returned.
        if (openPick_ == pick) ui_->CallAfter([this, pick] { FinishPick(pick); });
    });
    if (!picker_) CleanUp();
}

void ContourSetup::FinishPick(unsigned pick)
{
    if (openPick_ != pick || !picker_) return;
    selections_ = picker_->GetSelections();
    SetOpenPick(0);
    picker_.reset();
    // The picker's loops came from this geometry; another one means the
    // pick no longer fits the part.
    if (doc_->GetGeometry() != geometry_) {
        CleanUp();
        return;
    }
    ShowDialog();
}

void ContourSetup::CancelPick(unsigned pick)
{
    if (openPick_ != pick || !picker_) return;
    CleanUp();
}

void ContourSetup::SetOpenPick(unsigned pick)
{
    const std::lock_guard lock(pickLock_);
    openPick_ = pick;
}

void ContourSetup::OnFileLoaded()
{
    // On the loader's thread, perhaps: the pick and its host are read
    // together, and the pick is ended on the GUI thread if still open then.
    unsigned pick = 0;
    UiHost* ui = nullptr;
    {
        const std::lock_guard lock(pickLock_);
        pick = openPick_;
        ui = ui_;
    }
    if (pick != 0) ui->CallAfter([this, pick] { CancelPick(pick); });
}

void ContourSetup::OnGeometryChanged()
{
    OnFileLoaded();
}

void ContourSetup::CleanUp()
{
    // The picker's own "no answer" call is ignored once openPick_ is 0.
    SetOpenPick(0);
    picker_.reset();
    dialog_.reset();
    op_.reset();
    geometry_.reset();
    selections_.clear();
    toolNote_.clear();
}
