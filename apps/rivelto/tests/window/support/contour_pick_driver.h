#pragma once
// Playing the user of the contour picker in a window test: clicks in the
// 3-D canvas where the view shows a world point, and the picker's list
// window (its rows, a ticked row, its buttons). GUI thread only.
#include <string>
#include <vector>

#include "rv/point.h"

class GLView;
class SelectDialog;
class wxWindow;

namespace rivelto::test {

// A mouse event of the type at window pixels (x, y downwards) of the canvas.
void SendCanvasMouse(wxWindow& canvas, int type, int x, int y, bool leftDown);
// A left click on the canvas where its engine projects the world point
// (mm), `below` pixels lower (OpenGL's rows grow upwards: y is flipped).
void ClickWorldPoint(GLView& view, const Pointf& world, double below = 0.0);

// The picker's list window while it is shown; null when none is.
SelectDialog* ShownSelectDialog();
// The rows' texts, in order.
std::vector<std::wstring> RowsOf(const SelectDialog& dialog);
// Ticks the row's box as a click on it does (the list's tick event).
void TickRow(SelectDialog& dialog, int row);
// Presses the button of the window with the id.
void PressButtonIn(wxWindow& window, int id);

}  // namespace rivelto::test
