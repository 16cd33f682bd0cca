#pragma once
// Pictures of shown windows kept for people to look at: a window's pixels
// as the X server shows them, in device pixels (twice the logical size at
// display scale 2), written as PNG into a folder of test artefacts under
// the build tree.
#include <string>

#include "support/scratch_dir.h"

class wxWindow;

namespace rivelto::test {

// The folder "test-artefacts/<name>" beside the test program (made when
// missing, its path ending with '/').
using rv::test::TestArtefactFolder;

// Writes what the screen shows of the window (its whole area, a top-level
// window's frame excluded) to path as PNG; false when the window is not on
// the screen or the file could not be written. The window must be shown
// and painted: dispatch the pending events first.
bool SaveWindowPicture(wxWindow& window, const std::string& path);

}  // namespace rivelto::test
