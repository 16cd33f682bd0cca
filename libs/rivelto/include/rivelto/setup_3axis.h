#pragma once
// C3AxisSetup: the kind of set-up a job holds. A cam_setup (operations,
// frame, stock, boundaries, maximum depth, margins) that also calculates
// its operations from the document's geometry and writes them, in list
// order, into a move sink.
//
// Units: millimetres. Error texts are wide, translated, and shown to the
// user by the caller when not empty.
#include <memory>
#include <string>

#include "camlib/cam_setup.h"

class CGeometry;
class COutput;
class ProgressReporter;
namespace rv {
class progress;
}

class C3AxisSetup : public cam_setup {
public:
    // "There was not enough memory available to generate\n" ... : the text
    // of a calculation that ran out of memory (three translated lines, each
    // ending with a line break).
    static std::wstring OutOfMemoryText();

    // A cam_setup with the description; integer setting 1.
    explicit C3AxisSetup(std::wstring description);

    // A setting kept for the set-up and nothing else; 1 at construction.
    int GetIntSetting() const { return intSetting_; }
    void SetIntSetting(int value) { intSetting_ = value; }

    // Calculates every enabled operation on the calling thread from a
    // cutting surface made afresh from geometry (CGeometry::MakeCAMGeometry),
    // reporting on progress. False with error set to OutOfMemoryText() when
    // memory ran out, to "No machine operations enabled" when the set-up has
    // none, and to the reason when an operation failed; false with error
    // untouched when the calculation was cancelled through progress. An empty
    // geometry pointer fails with "There is no part to machine".
    bool Calculate(std::shared_ptr<CGeometry> geometry, std::shared_ptr<rv::progress> progress,
                   std::wstring& error);

    // The same calculation on a thread of its own while the calling thread
    // drives reporter ("Calculate Setup", 0 to 1000, polled every 250 ms).
    // An Update answered false cancels the calculation. True only when the
    // calculation succeeded and the last Update answered true. The worker is
    // always joined before the call returns; an exception it raised is
    // thrown again here, after the join.
    bool CalculateWithReporter(std::shared_ptr<CGeometry> geometry, std::shared_ptr<ProgressReporter> reporter,
                               std::wstring& error);

    // Writes the operations into out: SetSafeZ(safeZ), the first operation's
    // rates; with header and an open sink (COutput::IsOpen) SetExtents,
    // SetStock (the frame's transform and the stock), Start, the comment
    // that names program zero (ProgramZeroComment) and, for each
    // enabled operation that is not shown (unticked), the comment "Left out,
    // not ticked: <name>" (characters outside printable ASCII as "?"), and
    // for each shown one that the set-up leaves out (WhyLeftOut), "Left out:
    // <name>"; then per operation that is shown, enabled and not left out: its tool (a copy at the
    // operation's spindle speed), before the first one a Retract and, with
    // indexing, the comment "Indexing 4th axis to <angle> degrees" and a
    // rotary move to the frame's angle; its rates and its moves. Every
    // operation takes the next child of progress, a skipped one finished at
    // once. Finally SetSpindleSpeed(0).
    // False, writing nothing, for a set-up without operations; false without
    // the spindle stop when progress was cancelled during an operation.
    bool Output(COutput& out, double safeZ, bool header, bool indexing, rv::progress& progress);
    // The same; progress must not be empty.
    bool Output(COutput& out, double safeZ, bool header, bool indexing,
                const std::shared_ptr<rv::progress>& progress);

private:
    int intSetting_ = 1;
};

// A new set-up with the description.
std::shared_ptr<C3AxisSetup> MakeC3AxisSetup(std::wstring description);
