#include "commands/command_registry.h"

#include "commands/command.h"

#include "rv/ascii.h"
#include "rv/assert.h"

#include <algorithm>
#include <vector>

namespace {

// Made by the first registration, so before any command object is complete,
// and therefore destroyed after the last of them.
std::vector<CCAMCommand*>& Registry()
{
    static std::vector<CCAMCommand*> commands;
    return commands;
}

// The program's commands in the order the registry keeps them, whatever the
// order in which the linker happened to initialise their files: the order
// in which ShutdownAllCommands visits them. Constant-initialised, so it is
// complete before the first command registers.
constexpr const char* kProgramCommandOrder[] = {
    "add_default_tools",
    "arrange",
    "capholes",
    "CheckForUpdates",
    "cutout_toolpath",
    "SetDefaultUnits",
    "DefineBoundary",
    "definestock2",
    "DeleteToolpath",
    "drill",
    "EditToolpath",
    "Extrude2D",
    "facing_toolpath",
    "feature_recognition",
    "finishing3d_toolpath",
    "FitToWindow",
    "GeomProps",
    "InspectToolpath",
    "ListTools",
    "MoveSupports",
    "no_file_loaded",
    "Append",
    "Open",
    "OpenSamples",
    "ReplaceGeometry",
    "open_msf_file",
    "open_rvf_file",
    "open_step_file",
    "open_stl_file",
    "open_image_file",
    "orientgeometry",
    "parallel_finish_toolpath",
    "pencil_finish_toolpath",
    "QuickFlip",
    "removecaps",
    "rename_toolpath",
    "RetractHeight",
    "RotateGeometry",
    "roughing_toolpath",
    "SaveJobAs",
    "SaveJob",
    "SaveRelief3d",
    "SaveReliefAsBitmap",
    "SaveSTL",
    "ScaleGeometry",
    "selectmachine",
    "selectmaterial",
    "SetAreaToMachine",
    "SetGeometrySize",
    "SetJobType",
    "setmachiningmargin",
    "setmaxdepth",
    "settolerance",
    "SetProgramZero3a",
    "show_clnet",
    "SmoothBitmap",
    "StockPrepToolpath",
    "Test",
    "toolpath_contour",
    "toolpath_pocket",
    "waterline_finish_toolpath",
};

// A program command's place in kProgramCommandOrder; any other name (a
// test's command) ranks after all of them.
std::size_t Rank(const std::string& lowerName)
{
    std::size_t rank = 0;
    for (const char* name : kProgramCommandOrder) {
        if (LowerAsciiCopy(name) == lowerName) return rank;
        ++rank;
    }
    return rank;
}

}  // namespace

void RegisterCommand(CCAMCommand* command)
{
    if (!command || FindCommand(command->GetName())) return;
    // Before the first command of a higher rank: program commands keep the
    // program's order, other names their order of registration after them.
    auto& commands = Registry();
    const std::size_t rank = Rank(LowerAsciiCopy(command->GetName()));
    const auto later = std::find_if(commands.begin(), commands.end(), [&](const CCAMCommand* registered) {
        return Rank(LowerAsciiCopy(registered->GetName())) > rank;
    });
    commands.insert(later, command);
}

void UnregisterCommand(CCAMCommand* command)
{
    auto& commands = Registry();
    const auto it = std::find(commands.begin(), commands.end(), command);
    if (it != commands.end()) commands.erase(it);
}

CCAMCommand* FindCommand(std::string name)
{
    const std::string wanted = LowerAsciiCopy(std::move(name));
    for (CCAMCommand* command : Registry())
        if (LowerAsciiCopy(command->GetName()) == wanted) return command;
    return nullptr;
}

void EnableAllCommands()
{
    for (CCAMCommand* command : Registry()) command->Enable();
}

void ShutdownAllCommands()
{
    for (CCAMCommand* command : Registry()) {
        command->OnShutdown();
        command->MarkShutDown();
    }
}

unsigned GetCommandCount()
{
    return static_cast<unsigned>(Registry().size());
}

CCAMCommand* GetCommandAt(unsigned index)
{
    RV_ASSERT(index < Registry().size());
    return Registry()[index];
}

int CountRunningCommands(bool exclusiveOnly)
{
    int count = 0;
    for (const CCAMCommand* command : Registry())
        if (command->IsRunning() && !(exclusiveOnly && command->GetConcurrent())) ++count;
    return count;
}
