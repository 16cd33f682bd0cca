#pragma once
// What the tool dialog (UiHost::PickTool) works with besides the tool
// library: the machine its tool editors check a tool against, the machine
// and material that the automatic feeds and speeds are chosen for, and the
// question asked before a tool is deleted.
#include "camlib/machine.h"
#include "camlib/material.h"

#include <functional>
#include <memory>

class CTool;

struct ToolLibraryServices {
    CMachine machine;
    CMaterial material;
    // Asked before the tool is deleted from the library: false keeps it.
    // Empty: nothing is asked.
    std::function<bool(const std::shared_ptr<CTool>&)> confirmDelete;
};
