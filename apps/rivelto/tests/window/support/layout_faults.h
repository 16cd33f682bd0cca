#pragma once
// What a user would see cut off or covered in a shown window: a control
// that does not lie wholly inside the client area of the window or group
// that holds it, two controls of one window that overlap (a link drawn over
// its caption), a label (static text, check box, radio button, button,
// link, GTK's or one the program draws) whose text is wider or taller than
// the control that shows it, a group box narrower than its label, a
// picture drawn larger than its control, a single-line field too narrow for
// its value, a choice too narrow for any of its items, a list column too
// narrow for its heading or for the text of one of its rows (the list ends
// it with an ellipsis), a list's columns wider than the list (read only by
// scrolling sideways), a list's rows below its view up to the eighth (a
// row lost to a user who does not scroll), and a top-level window too
// narrow for its title beside the frame's buttons. Sizes are the toolkit's
// logical pixels; text is measured in the control's own font.
#include <string>
#include <vector>

class wxWindow;

namespace rivelto::test {

// One line per fault, naming the control by its class, name and label, its
// rectangle and what it does not fit in. Only shown controls count; the
// parts that a control builds itself (a list's rows window, a field's
// buttons) are the control's own and not looked into. A scrolled window's
// children may lie anywhere down its virtual height but not beyond its
// width: it never scrolls sideways.
std::vector<std::string> LayoutFaults(wxWindow& top);

}  // namespace rivelto::test
