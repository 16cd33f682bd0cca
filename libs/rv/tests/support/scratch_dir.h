#pragma once
// A fresh directory under the system's temporary folder for one test,
// removed with everything in it when the object goes.
#include <string>

namespace rv::test {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path of name inside the directory.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to name (replaced); the test fails on an error.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // The whole content of a file; empty when it cannot be read.
    static std::string Read(const std::string& path);
    // Names of the entries of the directory, sorted.
    std::string Listing() const;

private:
    std::string path_;
};

// Runs a shell command line and returns what it wrote to standard output;
// exit_status receives its exit status (-1 when it could not be started).
std::string RunCommand(const std::string& command, int* exit_status = nullptr);

// A path quoted for the shell.
std::string ShellQuote(const std::string& text);

// The folder "test-artefacts/<name>" beside the test program, kept for
// people to look at (pictures a test made), made when missing; its path
// ends with '/'.
std::string TestArtefactFolder(const std::string& name);

}  // namespace rv::test
