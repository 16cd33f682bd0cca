#pragma once
// The relief operations' calls into the window (rivelto/relief_operation.h):
// their edit step shows the smoothing dialog over the main window, and
// their redraw requests go to the main window from any thread.
//
// Installs them; at start-up, on the GUI thread, before any worker starts.
void InstallReliefHooks();
