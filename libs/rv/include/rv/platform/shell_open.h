#pragma once
// Handing a file or a web address to the desktop's default handler.
#include <string>

namespace rv::platform {

// Starts `xdg-open target` (found on PATH) without a shell, so the text is
// never interpreted, and returns at once; the handler's exit is collected in
// the background. A text starting with "-" is passed as "./text", a file in
// the current directory, never as an option. False when the text is empty
// or the program cannot be started; what the handler then does is not
// reported.
bool OpenWithDefaultHandler(const std::string& target);

}  // namespace rv::platform
