#pragma once
// A tool is known by its number in the tool library. An operation holds a
// tool of its own (taken over from the last accepted operation of its kind
// through the saved defaults, or kept in a job file): when its dialog
// opens, that tool stands for the library's tool of the same id, else of
// the same number and cutter, so that an edit made in the library reaches
// the next toolpath and one program does not hold two tools under one
// number. A number that names several cutters of the library, none of them
// the tool's, stands for none of them.
//
// Pure functions over the library; GUI thread, like the library itself.
#include <memory>

class CTool;
class CToolLibrary;

// The same cutter: tip shape, diameter, corner radius, flute length,
// overall length and shaft diameter (compared in millimetres, to 1e-4 mm,
// so that a tool in inches and its millimetre twin are one cutter), taper
// angle (to 1e-6 degree) and flute count. The number and the cutting data
// are not compared.
bool SameCutter(const CTool& a, const CTool& b);
// SameCutter, the same number, and the same cutting data: spindle speed,
// automatic flag, and feed, plunge, stepover and depth per pass (to a
// millionth of their size).
bool SameToolValues(const CTool& a, const CTool& b);

// How a tool stands against the library.
enum class LibraryMatch {
    None,       // no tool, or the library has neither its id nor its number
    Same,       // the library's tool of its id or number, with the same values
    Changed,    // the library's tool of its id or number, with other values
    Ambiguous,  // the number names several cutters of the library, none of them the tool's
};

// The library's tool that `tool` stands for, and how they compare: the very
// object; else the first tool with its id; else, among the tools with its
// number, the first with the same values, else the first of the same
// cutter, else the first when they are all one cutter. For None and
// Ambiguous, the tool given.
struct LibraryTool {
    std::shared_ptr<CTool> tool;
    LibraryMatch match = LibraryMatch::None;
};
LibraryTool FindLibraryTool(const CToolLibrary& library, const std::shared_ptr<CTool>& tool);

// The tool a dialog opens with, and whether the cutting values it shows
// were made for another tool (they must then follow this one, as after a
// tool choice).
struct ToolTakenOver {
    std::shared_ptr<CTool> tool;
    bool changed = false;
    // The tool was kept: its number names several other cutters of the
    // library (LibraryMatch::Ambiguous).
    bool ambiguous = false;
};

// A new operation's tool from its saved one: the library's of its id or
// number; the saved one itself when the library has neither; for a saved
// tool that is missing or cannot cut (not valid: no diameter), the default
// operation tool, or the library's tool of that tool's number when it holds
// one (changed is then set).
ToolTakenOver NewOperationTool(const CToolLibrary& library, const std::shared_ptr<CTool>& saved);
// An existing operation's tool: the library's of its id or number (changed
// when its values differ); the operation's own when the library has
// neither or its number names several other cutters; none when it has none; a tool that cannot cut is replaced as for
// a new operation.
ToolTakenOver KeptOperationTool(const CToolLibrary& library, const std::shared_ptr<CTool>& held);
