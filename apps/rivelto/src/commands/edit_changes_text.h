#pragma once
// What an edit of the part or the stock changed beyond the change asked for
// (rivelto/edit_changes.h), in the words the user reads once the command
// that ran the edit is done. Lengths in the display unit.
#include <string>

class CJob;
class CRivelto;
class UiHost;
class json_value;
struct EditChanges;
struct Point;

// One paragraph per change: the job made one-sided with the toolpaths it
// lost, the selections that could not follow the part, program zero moved
// off the user's point, the Max Depth the user chose that the new stock is
// not deep enough for, and the block: the one the programs are laid out on
// in place of the user's (its size, whether it is the part's own box, and
// program zero on it), or else the block resized with the part; empty when
// nothing of the kind changed.
std::wstring EditChangesText(const EditChanges& changes, bool displayMM);

// A block's size, "100.000 mm × 80.000 mm × 30.000 mm", in the display
// unit.
std::wstring SizeText(const Point& size, bool displayMM);

// Shows EditChangesText as a warning when it is not empty.
void TellEditChanges(CRivelto& app, const EditChanges& changes);

// Before an edit that drops every toolpath with the set-ups (a new job
// type): true at once for a job without toolpaths, else the user's answer
// to "All existing toolpaths and setup will be deleted: ..." naming each
// toolpath once (ToolpathNames).
bool MayDropToolpaths(UiHost& ui, const CJob& job);

// The changes as a command's parameters carry them to the command that
// tells them (a loader's to the orientation it queues), and back; a value
// that is not such an object reads as no change.
json_value EditChangesToJSON(const EditChanges& changes);
EditChanges EditChangesFromJSON(const json_value& json);
