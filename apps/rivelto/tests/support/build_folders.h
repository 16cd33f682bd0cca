#pragma once
// Where this build put the program and the post-processor configurations
// it ships: the build defines its folders for the support library alone.
#include <string>

namespace rivelto::test {

// The folder of the shipped configurations (Posts beside the program).
std::string PostsFolder();

// The program's executable.
std::string ProgramExecutable();

}  // namespace rivelto::test
