#pragma once
// The display scale (1, 1.5 or 2): device pixels per device-independent
// pixel, from the screen's dots per inch (wxScreenDC::GetPPI), measured once
// per process. It includes what the window toolkit already scales itself
// (GTK's scale factor 2 reports 192 dots per inch), so it measures lengths
// in device pixels, such as the view's pick tolerance (the view works in
// device pixels). Sizes of windows, which are logical pixels, go through
// ScaleByDPI or wxWindow::FromDIP instead, never through this factor.
// GUI thread, after the window toolkit started.
double GetDPIScale();
// value device-independent pixels as logical window pixels, as
// wxWindow::FromDIP maps them for the main display: times the display scale
// where the toolkit leaves scaling to the program, unchanged where it
// scales every window itself.
double ScaleByDPI(double value);
