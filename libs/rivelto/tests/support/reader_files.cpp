/*
 * Gives tests a temporary folder that lives as long as its object, and helpers to run shell
 * commands and list files. Problems in making the folder or writing a file are reported as test
 * failures, not thrown; RunCommand and FilesUnder report theirs through what they return.
 */
#include "support/reader_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "rv/str.h"

namespace rivelto_test {

ScratchFolder::ScratchFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/rivelto_doc_test_XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer with a closing null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        ADD_FAILURE() << "cannot create a scratch folder from " << pattern;
        return;
    }
    path_ = name.data();
}

ScratchFolder::~ScratchFolder()
{
    // An empty path means that no folder was made, so there is nothing to remove.
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the data, so the check below also sees a late write error.
    out.close();
    EXPECT_TRUE(out) << "cannot write " << path;
    return path;
}

std::string RunCommand(const std::string& command, int* exit_status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (exit_status) *exit_status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // pclose waits for the command to end; one killed by a signal gives -1.
    const int status = pclose(pipe);
    if (exit_status) *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string ShellQuote(const std::string& text)
{
    // it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::vector<std::string> FilesUnder(const std::string& folder, const std::string& extension)
{
    std::string ending = extension;
    toLower(ending);
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        toLower(name);
        if (entry.is_regular_file() && name.ends_with(ending)) paths.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace rivelto_test
