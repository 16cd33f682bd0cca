#include "support/comma_locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace rvtest {
namespace {

class CommaPunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

constexpr const char* kLocaleName = "de_DE.UTF-8";

// The folder that holds the test executable (the build folder), else the
// system's temporary folder: never the current directory.
std::filesystem::path LocaleParent()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) return exe.parent_path();
    const fs::path temp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : temp;
}

// Makes de_DE.UTF-8 with localedef under comma_locale in LocaleParent once
// per build folder; a unique folder renamed into place keeps parallel tests
// apart.
bool MakeLocale()
{
    namespace fs = std::filesystem;
    const fs::path parent = LocaleParent();
    const fs::path folder = parent / "comma_locale";
    std::error_code ec;
    if (!fs::exists(folder / kLocaleName, ec)) {
        const fs::path work = parent / ("comma_locale." + std::to_string(getpid()));
        fs::remove_all(work, ec);
        fs::create_directories(work, ec);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (work / kLocaleName).string() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        if (status != 0 || !fs::exists(work / kLocaleName, ec)) {
            fs::remove_all(work, ec);
            return false;
        }
        fs::rename(work, folder, ec);  // fails when another test was first
        fs::remove_all(work, ec);
    }
    setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, kLocaleName) != nullptr;
}

bool SetCommaCLocale()
{
    if (std::setlocale(LC_ALL, kLocaleName) || std::setlocale(LC_ALL, "de_DE.utf8")) return true;
    static const bool made = MakeLocale();
    return made && std::setlocale(LC_ALL, kLocaleName) != nullptr;
}

}  // namespace

CommaLocale::CommaLocale() : savedGlobal_(), savedC_(std::setlocale(LC_ALL, nullptr))
{
    cLocale_ = SetCommaCLocale();
    if (!cLocale_) std::setlocale(LC_ALL, savedC_.c_str());
    // Unnamed: installing it leaves the C locale as set above.
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
}

CommaLocale::~CommaLocale()
{
    std::locale::global(savedGlobal_);
    std::setlocale(LC_ALL, savedC_.c_str());
}

}  // namespace rvtest
