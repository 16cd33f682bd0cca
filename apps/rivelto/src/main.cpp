// Entry point of Rivelto.
#include "startup_checks.h"

#include "rv/assert.h"

#include <iostream>

int main()
{
    std::cout << "Rivelto\n";
    const bool testresults = rivelto::RunStartupChecks(std::cout);
    RV_ASSERT(testresults);
    return 0;
}
