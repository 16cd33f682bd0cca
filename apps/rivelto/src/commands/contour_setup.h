#pragma once
// ContourSetup: the one set-up of a contour or pocket operation that the
// commands "toolpath_contour" and "toolpath_pocket" share. Unlike the other
// toolpath commands, the set-up outlives the command's run: the dialog can
// be left to pick the contours in the 3-D view, and the set-up goes on from
// the picker's answer, on the GUI thread, after the run has returned.
//
// Idle -> dialog shown -> OK or Cancel (idle again), or Pick -> picker open
// (the run returns) -> the user ends the pick -> dialog shown again -> ...
// A new operation reaches the job only at OK; an edited one is changed only
// at OK. While a pick is open a further run is refused with a message, and
// a new or moved geometry ends the pick and drops the set-up.
//
// GUI thread only, except the geometry events, which may arrive on a
// worker and are handed to the GUI thread.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camlib/contour_selection.h"
#include "commands/command.h"
#include "dialog_logic/contour_values.h"
#include "rivelto/event_watcher.h"
#include "ui/ui_host.h"

class CGeometry;
class CMachineOp2D;
class CRivelto;
class CRiveltoDoc;
class json_value;

class ContourSetup : public CEventWatcher {
public:
    ContourSetup() = default;
    ~ContourSetup() override;

    // A run of either command: makes a new operation of the command's kind
    // (pocket or contour) from its saved defaults, with no contours picked,
    // or takes the one "UUID" names (of either kind: the dialog follows the
    // operation), and shows the dialog. Ok once the dialog was shown, whatever the user did;
    // Error with the message of a refusal or failure.
    Result Run(CRivelto& app, CRiveltoDoc& doc, UiHost& ui, const json_value& params, bool pocket);

    // Drops a set-up under way without a word: the picker closes, the
    // operation is not handed to the job (the main window is closing).
    void Abandon() { CleanUp(); }

    // The set-up is under way (dialog shown or picker open).
    bool IsActive() const { return op_ != nullptr; }
    // The picker is open.
    bool IsPicking() const { return picker_ != nullptr; }

    void OnFileLoaded() override;
    void OnGeometryChanged() override;

private:
    Result SetUp();
    // The dialog's tool: a new operation's from its saved one, an edited
    // one's the library's of its tool's number (the user told of a change),
    // a tool that cannot cut replaced by the default operation tool; the
    // cutting values follow a tool that is not the one they were made for.
    void OpenWithLibraryTool();
    void ShowDialog();
    // The picker's answer, deferred to the GUI thread's next turn.
    void FinishPick(unsigned pick);
    // Ends the pick `pick` when it is still open, dropping the set-up.
    void CancelPick(unsigned pick);
    void SetOpenPick(unsigned pick);
    void CleanUp();

    std::shared_ptr<CMachineOp2D> op_;
    std::unique_ptr<UiHost::ContourPicker> picker_;
    std::optional<ContourDialogValues> dialog_;
    std::wstring toolNote_;  // what the dialog says of its tool (ToolChoiceServices::toolNote)
    std::vector<ContourSelection> selections_;
    std::shared_ptr<CGeometry> geometry_;  // the geometry the contours come from
    CRivelto* app_ = nullptr;
    CRiveltoDoc* doc_ = nullptr;
    UiHost* ui_ = nullptr;
    double pickRadius_ = 3.0;
    bool isPocket_ = false;
    bool editing_ = false;
    // The open pick's number (0: none). The geometry events read it and ui_
    // under pickLock_, on whatever thread they come; the GUI thread writes
    // both under it and reads them without.
    std::mutex pickLock_;
    unsigned openPick_ = 0;
    unsigned pickCount_ = 0;
};

// The set-up the two commands share.
ContourSetup& TheContourSetup();

// The text of a run refused while a pick is open.
std::wstring ContourPickOpenMessage();
