#include "window/relief_hooks.h"

#include "app/application.h"
#include "dialogs/smooth_bitmap_dialog.h"
#include "window/main_frame.h"

#include "rivelto/relief_operation.h"

#include <utility>

void InstallReliefHooks()
{
    ReliefHooks hooks;
    hooks.editSmoothing = [](int level) { return AskSmoothnessLevel(GetMainFrame(), level); };
    hooks.refreshView = [] { Refresh3DView(); };
    SetReliefHooks(std::move(hooks));
}
