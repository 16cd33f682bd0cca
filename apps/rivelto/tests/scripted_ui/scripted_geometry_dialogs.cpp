// The scripted answers of the part's turn, scale and orientation dialogs.
#include "ui/orient_window.h"
#include "scripted_ui/scripted_ui_host.h"

#include "rv/point.h"
#include "rv/str.h"

#include <memory>

// An empty optional scripts a cancelled dialog: AskRotateGeometry then returns false and leaves
// its argument alone.
void ScriptedUiHost::AnswerRotateGeometry(std::optional<RotateAngles> angles)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::RotateGeometry, false, -1, std::nullopt};
    entry.rotate = angles;
    answers_.push_back(std::move(entry));
}

void ScriptedUiHost::AnswerScale(ScaleAnswer answer)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::ScaleDialog, false, -1, std::nullopt};
    entry.scale = std::move(answer);
    answers_.push_back(std::move(entry));
}

void ScriptedUiHost::AnswerOrient(OrientScript script)
{
    std::lock_guard guard(lock_);
    Answer entry{UiCallKind::OrientDialog, false, -1, std::nullopt};
    entry.orient = std::move(script);
    answers_.push_back(std::move(entry));
}

bool ScriptedUiHost::AskRotateGeometry(RotateAngles& angles)
{
    Record({UiCallKind::RotateGeometry, {}, {}, {}, {}});
    const auto answer = TakeAnswer(UiCallKind::RotateGeometry, "AskRotateGeometry");
    if (!answer || !answer->rotate) return false;
    angles = *answer->rotate;
    return true;
}

// Replays the scale dialog over queued answers. A refused edit costs one answer and the loop goes
// on to the next, so it ends with accepted factors, a script that returns false, or a queue whose
// front no longer fits.
class ScriptedUiHost::ScriptedScaleEditor : public UiHost::ScaleEditor {
public:
    explicit ScriptedScaleEditor(ScriptedUiHost& host) : host_(host) {}

    bool Execute(ScaleFactors& factors) override
    {
        for (;;) {
            host_.Record({UiCallKind::ScaleDialog,
                          {},
                          {},
                          shown_.uniform ? L"uniform" : L"",
                          {ToWide(formatNumber(shown_.x, 4)), ToWide(formatNumber(shown_.y, 4)),
                           ToWide(formatNumber(shown_.z, 4))}});
            const auto answer = host_.TakeAnswer(UiCallKind::ScaleDialog, "ScaleEditor::Execute");
            if (!answer || !answer->scale) return false;
            // Editing starts from the editor's own last values, not from the factors passed in;
            // those are written only once the edit passes ScaleFactorsProblem.
            ScaleFactors edited = shown_;
            if (!answer->scale(edited)) return false;
            shown_ = edited;  // the dialog keeps what the user typed
            const std::wstring problem = ScaleFactorsProblem(edited);
            if (problem.empty()) {
                factors = edited;
                return true;
            }
            host_.ShowMessage(problem, L"Error");
        }
    }

private:
    ScriptedUiHost& host_;
    ScaleFactors shown_;
};

std::unique_ptr<UiHost::ScaleEditor> ScriptedUiHost::MakeScaleDialog()
{
    return std::make_unique<ScriptedScaleEditor>(*this);
}

class ScriptedUiHost::ScriptedOrientWindow : public OrientWindow {
public:
    ScriptedOrientWindow(ScriptedUiHost& host, OrientDialogEvents& events)
        : host_(host), events_(events), alive_(std::make_shared<bool>(true))
    {
    }
    // The call queued by Show holds its own copy of this pointer and can outlive the window, so
    // this is how it learns that the window is gone.
    ~ScriptedOrientWindow() override { *alive_ = false; }
    ScriptedOrientWindow(const ScriptedOrientWindow&) = delete;
    ScriptedOrientWindow& operator=(const ScriptedOrientWindow&) = delete;

    void Show() override
    {
        host_.Record({UiCallKind::OrientDialog, {}, {}, {}, {}});
        OrientScript script;
        {
            // The queue is read here without TakeAnswer, so a missing or different answer is no
            // script error and stays where it is. The block gives up the lock before CallAfter,
            // which takes it again.
            std::lock_guard guard(host_.lock_);
            if (!host_.answers_.empty() && host_.answers_.front().kind == UiCallKind::OrientDialog) {
                script = std::move(host_.answers_.front().orient);
                host_.answers_.pop_front();
            }
        }
        if (!script) return;  // OK pressed at once
        shown_ = true;
        // The script runs at a later dispatch, not inside Show, so IsShown is true in between. The
        // flag is captured by value because the window may be destroyed by then; it is tested
        // before a member is touched.
        host_.CallAfter([this, alive = alive_, script] {
            if (!*alive) return;
            script(events_);
            shown_ = false;
        });
    }
    bool IsShown() const override { return shown_; }
    void Hide() override { shown_ = false; }
    // The code goes into the call's text and the unit next to it. The size is recorded straight
    // from sizeMM, so the numbers stay in millimetres even when the unit reads "in".
    void ShowState(const Point& sizeMM, bool displayMM, int code) override
    {
        host_.Record({UiCallKind::OrientState,
                      {},
                      std::to_wstring(code),
                      displayMM ? L"mm" : L"in",
                      {ToWide(formatNumber(sizeMM.x, 3)), ToWide(formatNumber(sizeMM.y, 3)),
                       ToWide(formatNumber(sizeMM.z, 3))}});
    }

private:
    ScriptedUiHost& host_;
    OrientDialogEvents& events_;
    std::shared_ptr<bool> alive_;  // false once the window is gone
    bool shown_ = false;
};

std::unique_ptr<OrientWindow> ScriptedUiHost::MakeOrientDialog(OrientDialogEvents& events)
{
    return std::make_unique<ScriptedOrientWindow>(*this, events);
}
