#pragma once
// What the relief export commands share: the document's relief, and the
// file dialog that asks where a relief file goes.
#include "commands/command.h"

#include <memory>
#include <string>

class CRiveltoDoc;
class UiHost;
class rvReliefModel;

// The message of every export command when the document's geometry is not
// a relief.
inline constexpr const char* kNotARelief = "Geometry is not a bitmap.";

// The document's geometry when it is a relief; null otherwise.
std::shared_ptr<rvReliefModel> DocumentRelief(const CRiveltoDoc* doc);

// The save dialog "Select a file" with wildcard, starting in no particular
// folder with no name; the chosen path (UTF-8), empty when the user
// cancelled.
std::string AskReliefFile(UiHost& ui, const std::wstring& wildcard);

// The states the export commands are offered in: any job type with a relief.
inline constexpr int kReliefCommandStates = kStateThreeAxisJob | kStateTwoSidedJob | kStateNever | kStateReliefModel;

// The title of the box that shows a mesh writer's message.
inline constexpr const char* kMeshSaveErrorTitle = "STL Save Error";
