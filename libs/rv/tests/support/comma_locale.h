#pragma once
// A process locale whose numbers use a comma as decimal mark and a point to
// group thousands (German style), for tests of code that must write and read
// numbers the same whatever locale the program runs under.
//
// While a CommaLocale lives:
// - the global C++ locale is the classic one with a numpunct facet of ','
//   as decimal mark, '.' as thousands separator and groups of three, so
//   streams built without an explicit locale write 1234.5 as "1.234,5";
// - the C locale is de_DE.UTF-8 when the system has it or localedef can make
//   it (into comma_locale beside the test executable, never the current
//   directory), so that printf and strtod use a comma as well. HasCLocale
//   tells whether that worked.
// Both are restored on destruction. Not for use from several threads.
#include <locale>
#include <string>

namespace rvtest {

class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool HasCLocale() const { return cLocale_; }

private:
    std::locale savedGlobal_;
    std::string savedC_;
    bool cLocale_ = false;
};

}  // namespace rvtest
