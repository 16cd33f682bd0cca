#pragma once
// Where this build put the program and the post-processor configurations
// it ships. The test files compile alike in every build (the shipped build
// links the objects the sanitizer build made of them), so they ask here, in
// the support library each build compiles for itself.
#include <string>

namespace rivelto::test {

// The folder of the shipped configurations (Posts beside the program).
std::string PostsFolder();

// The program's executable.
std::string ProgramExecutable();

}  // namespace rivelto::test
