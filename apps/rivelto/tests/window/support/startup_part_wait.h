#pragma once
// Opening the main window as start-up does and waiting until its first
// activation has loaded the built-in start-up part and drained the queue.
#include "support/window_test_support.h"

namespace rivelto::test {

// The window; the test fails (and the part may be missing) when the part is
// not in after ten seconds.
CMainFrame& OpenWithStartupPart(AppWithWindow& start);

}  // namespace rivelto::test
