#pragma once
// Which build the tests run in. The test files compile alike in every build
// (the shipped build links the objects the sanitizer build made of them),
// so a test that runs a shorter table under the sanitizers asks here, in
// the support library each build compiles for itself.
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
