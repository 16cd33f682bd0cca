#pragma once
// What start-up runs before the application object exists: the library's
// self-checks. Kept out of any window so that it runs and is tested headless.
#include <iosfwd>

namespace rivelto {

// Runs every registered self-check, writes one line per check and a summary
// to out, and returns true when all of them passed.
bool RunStartupChecks(std::ostream& out);

}  // namespace rivelto
