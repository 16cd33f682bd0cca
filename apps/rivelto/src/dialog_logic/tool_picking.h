#pragma once
// What the tool picking dialog (CdlgPickTool2, dialogs/pick_tool_dialog.h)
// shows and decides, without the window: the list's columns and the texts
// of a tool's row, the copy the Copy button makes, and where the remembered
// selection goes when a row is deleted.
//
// Pure functions, safe on any thread once the translator is installed.
#include <array>
#include <memory>
#include <string>

class CMachine;
class CMaterial;
class CTool;
class CToolLibrary;

// The translated headings: "Tool Number", "Tool Type", "Diameter",
// "Corner Radius", "Flute Length", "Taper Angle".
std::array<std::wstring, 6> ToolListHeadings();

// A tool's row, in the tool's own units (so one list may mix millimetre and
// inch rows): its number; its type name; its diameter with 3 decimals and
// the unit ("6.000 mm"); its corner radius in that form for a bull nose,
// else empty; its flute length in that form when above 0, else empty; its
// taper angle with 1 decimal when above 0, else empty.
std::array<std::wstring, 6> ToolListCells(const CTool& tool);

// A new tool with every value of the given one (number, description, sizes,
// cutting data, units) but an id of its own, so that the library, the job
// file and the operations can tell the two apart.
std::shared_ptr<CTool> CopyToolAsNew(const CTool& tool);

// The lowest tool number above from, at most 10000 (the highest a tool may
// have), that no tool of the library holds; when every one is held, the
// lowest free number from 1 up; from itself only when all 10000 are held.
int UnusedToolNumber(const CToolLibrary& library, int from);

// The copy the Copy button offers to edit: CopyToolAsNew with a number no
// tool of the library holds (UnusedToolNumber above the tool's), and while
// the tool's feeds and speeds are automatic, those the program chooses for
// it on the machine in the material (WithAutomaticFeeds), which the tool
// runs with, in place of the values it keeps underneath.
std::shared_ptr<CTool> CopyToolForLibrary(const CTool& tool, const CToolLibrary& library, const CMachine& machine,
                                          const CMaterial& material);

// The remembered library index after the row at removed was deleted: the
// same tool's new index, or -1 when that tool was the one deleted (or
// nothing was remembered).
int RememberedIndexAfterRemoval(int remembered, int removed);
