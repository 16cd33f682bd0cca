#include "rv/selfcheck.h"

#include <algorithm>

namespace rv {

CTest::CTest(const char* name) : name_(name ? name : "")
{
    Register(this);
}

CTest::~CTest()
{
    Unregister(this);
}

bool CTest::RunAll()
{
    bool result = true;
    for (CTest* test : Registry()) {
        result = test->Run() && result;
    }
    return result;
}

void CTest::Register(CTest* test)
{
    Registry().push_back(test);
}

void CTest::Unregister(CTest* test)
{
    auto& registry = Registry();
    auto it = std::find(registry.begin(), registry.end(), test);
    if (it != registry.end()) registry.erase(it);
}

std::vector<CTest*>& CTest::Registry()
{
    static std::vector<CTest*> registry;
    return registry;
}

}  // namespace rv
