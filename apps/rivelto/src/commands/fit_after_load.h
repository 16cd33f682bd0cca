#pragma once
// The last step of every loader, and of every edit that gives the part
// another size (scale, set size, rotate, arrange): once the events pending
// now have been handled (the window has laid itself out around the new
// part), the view is fitted and redrawn and "FitToWindow" is queued.
class CRivelto;
class UiHost;

// Defers the fit through ui. app must outlive the deferred call (the
// program's application object lives until the process ends).
void FitViewAfterLoad(CRivelto& app, UiHost& ui);
