/*
 * Runs a callable and hands back the text of the rv::Exception it throws.
 */
#include "support/thrown_message.h"

#include "rv/exception.h"

namespace rv::test {

std::string ThrownMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const rv::Exception& e) {
        return e.Message();
    }
    return "(nothing thrown)";
}

}  // namespace rv::test
