// "QuickFlip": turns the job into a quick-flip job, or edits one. The
// block is cut from the top, where its top is faced and reference edges are
// cut around its sides; then it is turned over about X and held by those
// faces while the bottom is cut. The user gives the block's size
// ("Stock Dimensions") and how it is prepared ("Quick Flip Setup"); the
// command places both set-ups' blocks, zeros and depths and makes or
// updates the first set-up's facing and edge operations
// (dialog_logic/quick_flip.h holds the arithmetic).
//
// Converting a job drops its toolpaths, so the user is asked first, each
// toolpath named (a job without toolpaths is not asked); the job is
// converted only once both dialogs were accepted, so a Cancel leaves it as
// it was. The dialog refuses values that would leave the
// turned block without a positive size, narrower than the part or the part
// standing out of its top. Only a ticked group cuts the block. A Max Depth
// the user typed stays while the block is that deep (CJob::LayOutQuickFlip).
//
// Converting a job is no undo step. Changing a quick-flip job (its block,
// from here or from Define Stock, which queues this command) is one,
// "Quick Flip", that gives back the blocks, depths, zero, preparation cuts
// and margin as they were; the new blocks, and a typed depth they
// replaced, are told in one message. The second dialog opens with what the
// user typed for the job: the distance to remove stays as it was, whatever
// the new block's size.
//
// Lengths are millimetres in the part's coordinates.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/edit_changes_text.h"
#include "commands/fit_after_load.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/quick_flip.h"
#include "ui/ui_host.h"

#include "camlib/cam_setup.h"
#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/undo.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The first operation of the set-up, in its order, of that kind; empty
// when none.
template <class Operation>
std::shared_ptr<Operation> FindOperation(const cam_setup& setup)
{
    for (const auto& op : setup.GetOperations())
        if (auto found = std::dynamic_pointer_cast<Operation>(op)) return found;
    return nullptr;
}

// The operation of that kind in the set-up, added as new when it has none.
template <class Operation>
std::shared_ptr<Operation> FindOrAddOperation(cam_setup& setup)
{
    if (auto found = FindOperation<Operation>(setup)) return found;
    auto op = std::make_shared<Operation>();
    setup.AddOperation(op);
    return op;
}

class CCMDQuickFlip : public CCAMCommand {
public:
    CCMDQuickFlip() : CCAMCommand(kStateAllButRelief, "QuickFlip", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error(ToNarrow(TranslateText("No file loaded.")));
        if (!std::dynamic_pointer_cast<CPolygonModel2>(geometry))
            return Result::Error(ToNarrow(TranslateText("Only polygon models are supported.")));
        const bool displayMM = app->GetDisplayMM();

        // A job that is not yet a quick-flip job is converted only once both
        // dialogs were accepted: until then its set-ups and toolpaths stay.
        const std::shared_ptr<CJob> job = doc->GetJob();
        const bool newJob = !job->IsQuickFlip();
        if (newJob && !MayDropToolpaths(Ui(), *job)) return Result::Cancelled();
        if (!newJob && job->GetSetupCount() != 2)
            return Result::Error(ToNarrow(TranslateText("Quick Flip job requires two setups")));
        const std::shared_ptr<cam_setup> first = job->GetSetup(0);

        const BoundingBox part = geometry->GetBoundsFiltered(true);
        const std::shared_ptr<CStock> current =
            first && first->GetStock() ? first->GetStock() : MakeRectStockFromBox(part);
        FlipStockValues size;
        size.geometrySize = part.Size();
        size.stockSize = current->GetBounds().Size();
        size.displayMM = displayMM;
        if (!Ui().EditFlipStock(size)) return Result::Cancelled();
        std::shared_ptr<CStock> block = MakeRectStock(Point(0, 0, 0), size.stockSize)->CentredOn(part);

        FlipOpValues values = newJob ? NewFlipOpValues(displayMM)
                                     : ValuesOfJob(*first, *job->GetSetup(1), part, *block, displayMM);
        if (!newJob) TakeLibraryTools(*first, doc->GetToolLibrary(), values);
        values.stockSize = size.stockSize;
        values.partSize = part.Size();
        if (!Ui().EditFlipOperations(values, MakeToolChoice(*app, *doc, &GetCutParametersHeavy)))
            return Result::Cancelled();
        // The dialog refuses these itself; nothing is changed when a host
        // let one through.
        if (auto refused = CheckFlipOperations(values)) return Result::Error(ToNarrow(refused->message));

        // A quick-flip job changed is one undo step, which gives back its
        // layout and what its first set-up prepares the block with.
        std::shared_ptr<undo::rvUndo> layoutBack;
        PreparationKept preparation;
        BoundingBox blocksBefore[2];
        if (!newJob) {
            layoutBack = CRiveltoDoc::JobAsItIs(doc->shared_from_this(), "Quick Flip");
            preparation = KeepPreparation(*job);
            for (unsigned i = 0; i < 2; ++i) blocksBefore[i] = job->GetSetup(i)->GetStock()->GetBounds();
        }
        if (newJob) job->CreateQuickFlipSetups();
        const auto setups = job->GetSetups();
        if (setups.size() != 2) return Result::Error(ToNarrow(TranslateText("Quick Flip job requires two setups")));
        cam_setup& top = *setups[0];

        block = block->BottomAt(part, values.bottomOffset);
        const QuickFlipPlan plan = PlanQuickFlip(block->GetBounds(), values);
        // Through the job, so that the zero is known by its place, the centre
        // of the block's top, and keeps that name when the job becomes
        // one-sided, and so that a depth the user typed stays while the
        // block is that deep.
        EditChanges changes;
        job->LayOutQuickFlip(block, MakeRectStockFromBox(plan.second), values.bottomOffset, &changes);

        // An unticked group's lengths were not checked and cut nothing: its
        // operation keeps its own, to be offered when it is ticked again.
        const CMachine machine = app->GetSelectedMachine();
        const CMaterial material = doc->GetMaterial();
        const auto face = FindOrAddOperation<rvOpFace>(top);
        face->SetTool(values.facingTool);
        if (values.faceTop) face->SetMaxDepth(values.facingDepth);
        face->ApplyCutParameters(machine, material);
        face->SetToolBeforeEdit(nullptr);
        face->SetEnabled(values.faceTop);

        const auto edges = FindOrAddOperation<rvOpStockEdgePrep>(top);
        if (values.cutEdges) {
            edges->SetMaxDepth(values.edgeDepth);
            edges->SetMargins(plan.xMargin, plan.yMargin);
        }
        edges->SetTool(values.edgeTool);
        edges->ApplyCutParameters(machine, material);
        edges->SetToolBeforeEdit(nullptr);
        edges->SetEnabled(values.cutEdges);

        job->SetMachineWholeStock(false);
        job->SetMachineMargin(5.0);
        job->MarkModified();
        if (!newJob) {
            doc->PushUndo(MakeUndoVec(TranslateText("Quick Flip"),
                                      {layoutBack, PreparationBack(doc->shared_from_this(), std::move(preparation),
                                                                   {face, edges})}));
            TellChanges(*app, *job, blocksBefore, changes);
        }
        if (AppWindow* window = app->GetMainFrame()) {
            window->RefreshToolpathList();
            window->UpdateUndoMenuItem();
        }
        // The block is drawn: the view fits it, as after any stock change.
        FitViewAfterLoad(*app, Ui());
        return Result::Ok();
    }

private:
    // What the quick flip changes of a quick-flip job beyond its layout
    // (which JobRecord gives back): the first set-up's facing and stock edge
    // preparation (their parameters, tools and ticks) and the job's margin
    // and whole-stock choice.
    struct PreparationKept {
        struct Op {
            std::shared_ptr<CMachineOp> op;
            json_value parameters;
        };
        std::shared_ptr<cam_setup> top;
        std::vector<Op> ops;  // those there before
        bool wholeStock = false;
        double margin = 0.0;
    };
    static PreparationKept KeepPreparation(const CJob& job)
    {
        PreparationKept kept;
        kept.top = job.GetSetup(0);
        for (const std::shared_ptr<CMachineOp>& op : {std::shared_ptr<CMachineOp>(FindOperation<rvOpFace>(*kept.top)),
                                                      std::shared_ptr<CMachineOp>(
                                                          FindOperation<rvOpStockEdgePrep>(*kept.top))})
            if (op) kept.ops.push_back({op, op->ToJSON()});
        kept.wholeStock = job.GetMachineWholeStock();
        kept.margin = job.GetGeometryMargin();
        return kept;
    }
    // The undo entry that gives kept back: the quick flip's operations used
    // (`used`) that were not there before are taken out again.
    static std::shared_ptr<undo::rvUndo> PreparationBack(const std::shared_ptr<CRiveltoDoc>& doc, PreparationKept kept,
                                                         std::vector<std::shared_ptr<CMachineOp>> used)
    {
        std::weak_ptr<CRiveltoDoc> weak = doc;
        return MakeUndoFunction(TranslateText("Quick Flip"), [weak, kept = std::move(kept), used = std::move(used)] {
            const std::shared_ptr<CRiveltoDoc> live = weak.lock();
            if (!live) return false;
            for (const std::shared_ptr<CMachineOp>& op : used) {
                const bool wasThere = std::any_of(kept.ops.begin(), kept.ops.end(),
                                                  [&op](const PreparationKept::Op& k) { return k.op == op; });
                if (!wasThere) kept.top->RemoveOperation(op);
            }
            for (const PreparationKept::Op& k : kept.ops) {
                k.op->FromJSON(k.parameters);
                k.op->MarkDirty();
            }
            const std::shared_ptr<CJob> job = live->GetJob();
            job->SetMachineMargin(kept.margin);
            job->SetMachineWholeStock(kept.wholeStock);
            return true;
        });
    }

    // The blocks the quick flip laid the job out on, when they differ from
    // before, and a typed depth they replaced, in one message.
    static void TellChanges(CRivelto& app, const CJob& job, const BoundingBox (&before)[2],
                            const EditChanges& changes)
    {
        const bool displayMM = app.GetDisplayMM();
        std::wstring text;
        const BoundingBox first = job.GetSetup(0)->GetStock()->GetBounds();
        const BoundingBox second = job.GetSetup(1)->GetStock()->GetBounds();
        if (!(first == before[0]) || !(second == before[1])) {
            text = TranslateFormat("The Quick Flip block is now {}; the block held for the Bottom Setup, once faced "
                                   "and cut at its edges, {}.",
                                   ToNarrow(SizeText(first.Size(), displayMM)),
                                   ToNarrow(SizeText(second.Size(), displayMM)));
        }
        if (const std::wstring more = EditChangesText(changes, displayMM); !more.empty())
            text += (text.empty() ? L"" : L"\n") + more;
        if (!text.empty()) app.ShowWarning(text);
    }

    // The tools the preparation cuts keep stand for the library's tools of
    // their numbers (the user told of a change); their cutting values are
    // suggested afresh on OK in any case.
    void TakeLibraryTools(const cam_setup& top, const CToolLibrary& library, FlipOpValues& values) const
    {
        const auto take = [&](const CMachineOp& op, std::shared_ptr<CTool>& tool) {
            const LibraryToolTaken taken = TakeLibraryTool(library, op, tool);
            if (!taken.note.empty()) Ui().ShowMessage(taken.note, TranslateText("Warning"));
        };
        if (const auto face = FindOperation<rvOpFace>(top)) take(*face, values.facingTool);
        if (const auto edges = FindOperation<rvOpStockEdgePrep>(top)) take(*edges, values.edgeTool);
    }

    // What the second dialog opens with on a quick-flip job: the lengths
    // from the two blocks, the edge depth and tools from the first set-up's
    // operations, a group ticked when its operation is there and enabled.
    // An unticked group left the blocks alone: its lengths come from its
    // operation.
    static FlipOpValues ValuesOfJob(const cam_setup& top, const cam_setup& bottom, const BoundingBox& part,
                                    const CStock& chosen, bool displayMM)
    {
        const BoundingBox first = top.GetStock() ? top.GetStock()->GetBounds() : chosen.GetBounds();
        const BoundingBox second = bottom.GetStock() ? bottom.GetStock()->GetBounds() : first;
        FlipOpValues values = FlipOpValuesFromSetups(part, first, second, displayMM);
        const auto face = FindOperation<rvOpFace>(top);
        const auto edges = FindOperation<rvOpStockEdgePrep>(top);
        if (edges) values.edgeDepth = edges->GetParameters().maxDepth;
        values.faceTop = face && face->IsEnabled();
        values.cutEdges = edges && edges->IsEnabled();
        if (face && !values.faceTop) values.facingDepth = face->GetParameters().maxDepth;
        if (edges && !values.cutEdges) values.edgeDistance = edges->GetParameters().xMargin;
        values.facingTool = face ? face->CopyTool() : nullptr;
        values.edgeTool = edges ? edges->CopyTool() : nullptr;
        return values;
    }
};

CCMDQuickFlip theQuickFlipCommand;

}  // namespace
