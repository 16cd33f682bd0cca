#pragma once
// Start-up self-checks. Each check is a static object of a class derived from
// rv::CTest that registers itself, by name, while static objects are built;
// start-up runs them all once with RunAll. The registry does not own the
// checks and has no lock: it is changed only during static construction and
// destruction and read only at start-up, all on the main thread.
#include <string>
#include <vector>

namespace rv {

class CTest {
public:
    explicit CTest(const char* name);
    virtual ~CTest();
    CTest(const CTest&) = delete;
    CTest& operator=(const CTest&) = delete;

    const char* GetName() const { return name_.c_str(); }

    // True when the check passed. A failed case inside a check is an
    // assertion and stops the program.
    virtual bool Run() = 0;

    // Runs every registered check in registration order, also after one has
    // failed; true only when all of them passed. An empty registry passes.
    static bool RunAll();

    static void Register(CTest* test);
    // Removes the first entry that points to test; nothing when there is none.
    static void Unregister(CTest* test);
    static std::vector<CTest*>& Registry();

private:
    std::string name_;
};

}  // namespace rv
