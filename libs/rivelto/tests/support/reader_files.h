#pragma once
// Files for the readers' tests: a fresh folder per test, removed with its
// content, and a way to run an independent checker.
#include <string>
#include <vector>

namespace rivelto_test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Path of name inside the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes as the whole file name and returns its path; the test
    // fails on an error.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// Runs a shell command line and returns what it wrote to standard output;
// exit_status receives its exit status (-1 when it could not be started).
std::string RunCommand(const std::string& command, int* exit_status = nullptr);

// Text quoted for the shell.
std::string ShellQuote(const std::string& text);

// The regular files in the folder and below whose names end in extension
// (".dxf"), in any letter case; sorted. None when the folder cannot be read.
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& extension);

}  // namespace rivelto_test
