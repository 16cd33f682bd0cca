#pragma once
// The window toolkit for the window tests: started once for the whole test
// program on the X display (GTK's X11 back end, Mesa's software OpenGL) and
// shut down after the last test; and dispatching its events.
#include <chrono>
#include <functional>

namespace rivelto::test {

// Starts wxWidgets unless an application object exists already; false when
// no display can be opened.
bool StartWxApp();
// Dispatches the events pending now, idle events and deferred deletions
// included. Nothing without an application object.
void PumpPending();
// Dispatches events until done() is true or timeout passed; done()'s last
// answer. done() is asked first: nothing is dispatched when it holds
// already.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// The same with the timeout in milliseconds, but the events pending now are
// dispatched first even when done() holds already (a window just shown is
// mapped and painted).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
// Dispatches pending window events (timers included) for about ms
// milliseconds.
void PumpEvents(int ms);

}  // namespace rivelto::test
