#include "startup_checks.h"

#include "rv/selfcheck.h"

#include <ostream>

namespace rivelto {

bool RunStartupChecks(std::ostream& out)
{
    const auto& registry = rv::CTest::Registry();
    out << "Running " << registry.size() << " start-up self-check" << (registry.size() == 1 ? "" : "s") << "\n";
    bool all = true;
    for (rv::CTest* test : registry) {
        const bool passed = test->Run();
        out << "  " << test->GetName() << ": " << (passed ? "passed" : "FAILED") << "\n";
        all = all && passed;
    }
    out << (all ? "All start-up self-checks passed" : "Start-up self-checks failed") << "\n";
    return all;
}

}  // namespace rivelto
