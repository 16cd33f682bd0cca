/*
 * Reports the build kind, fixed by a macro at compile time.
 */
#include "support/sanitized_build.h"

namespace rv::test {

bool SanitizedBuild()
{
#ifdef RIVELTO_SANITIZED_BUILD
    return true;
#else
    return false;
#endif
}

}  // namespace rv::test
