#include "view/view_input_callback.h"

#include "ui/view_input.h"
#include "view/gl_engine.h"

#include <wx/event.h>

bool ViewInputCallback::OnMouse(const ViewMouseState& mouse)
{
    ViewPointer pointer;
    pointer.x = mouse.x;
    pointer.y = mouse.y;
    pointer.lineValid = engine_.ScreenToWorld(Point(mouse.x, mouse.y, 0), pointer.origin, pointer.direction);
    pointer.leftPressed = mouse.leftDown;
    pointer.rightPressed = mouse.rightDown;
    pointer.leftDown = mouse.leftIsDown;
    pointer.rightDown = mouse.rightIsDown;
    return target_.OnViewMouse(pointer);
}

bool ViewInputCallback::OnKey(wxKeyEvent& event, bool keyDown)
{
    ViewKeyPress key;
    key.code = event.GetKeyCode();
    const wxChar character = event.GetUnicodeKey();
    key.character = character == WXK_NONE ? 0 : static_cast<wchar_t>(character);
    key.shift = event.ShiftDown();
    key.autoRepeat = event.IsAutoRepeat();
    return target_.OnViewKey(key, keyDown);
}
