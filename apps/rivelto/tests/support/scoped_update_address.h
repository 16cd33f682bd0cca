#pragma once
// Replaces the program's built-in update address for one test and puts the
// one before back when it goes, also when an assertion leaves the test early,
// so that the tests after it still ask the closed port they were given.
#include "app/update_address.h"

#include <string>
#include <utility>

namespace rivelto::test {

class ScopedUpdateAddress {
public:
    explicit ScopedUpdateAddress(std::string address) : saved_(BuiltInUpdateAddress())
    {
        SetBuiltInUpdateAddress(std::move(address));
    }
    ~ScopedUpdateAddress() { SetBuiltInUpdateAddress(saved_); }
    ScopedUpdateAddress(const ScopedUpdateAddress&) = delete;
    ScopedUpdateAddress& operator=(const ScopedUpdateAddress&) = delete;

private:
    std::string saved_;
};

}  // namespace rivelto::test
