#pragma once
// Which build the tests run in. A test that runs a shorter table under the
// sanitizers asks here: the build defines its kind for the support library
// alone, so that no test file reads it on its own.
#include <cstddef>
#include <iterator>
#include <vector>

namespace rv::test {

// True in the build instrumented with AddressSanitizer and
// UndefinedBehaviorSanitizer, false in the shipped and thread builds.
bool SanitizedBuild();

// The cases of a table this build runs: those of `everywhere`, and in the
// shipped build those of `shippedOnly` after them.
template <class Case, std::size_t N, std::size_t M>
std::vector<Case> CasesOfThisBuild(const Case (&everywhere)[N], const Case (&shippedOnly)[M])
{
    std::vector<Case> cases(std::begin(everywhere), std::end(everywhere));
    if (!SanitizedBuild()) cases.insert(cases.end(), std::begin(shippedOnly), std::end(shippedOnly));
    return cases;
}

}  // namespace rv::test
