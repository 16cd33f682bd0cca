// The command line: switches compared without letter case, the first other
// argument taken as the file to open; "-v" writes the build number file.
#include "app/command_line.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace command_line_test {

namespace {

using rv::test::ScratchDir;

TEST(CommandLine, SwitchesIgnoreCaseAndTheFirstOtherArgumentIsTheFile)
{
    struct Case {
        std::vector<std::string> arguments;
        bool crash;
        bool version;
        std::string file;
    };
    // The list begins with the first real argument, not the program's name: {"Part.STL"} gives
    // that file. An unknown switch such as "--crashes" is not rejected but taken as the file, and
    // later arguments do not replace the first.
    const Case cases[] = {
        {{}, false, false, ""},
        {{"-v"}, false, true, ""},
        {{"-V"}, false, true, ""},
        {{"--CRASH"}, true, false, ""},
        {{"--Crash", "-v"}, true, true, ""},
        {{"Part.STL"}, false, false, "Part.STL"},  // the file keeps its case
        {{"a.stl", "b.stl"}, false, false, "a.stl"},
        {{"-v", "/parts/Plate.rvf"}, false, true, "/parts/Plate.rvf"},
        {{""}, false, false, ""},
        {{"--crashes"}, false, false, "--crashes"},  // whole words only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.crash, c.crash);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(line.file, c.file);
    }
}

TEST(CommandLine, BuildNumberFileHoldsTheBuildAndNothingElse)
{
    ScratchDir dir;
    // Longer than the new content on purpose: a write that did not truncate would leave the old
    // tail after the 11 characters of "BUILDNUM 58".
    dir.Write(kBuildNumberFile, "an older build number file, longer than the new one\n");
    ASSERT_TRUE(WriteBuildNumberFile(dir.File(kBuildNumberFile)));
    EXPECT_EQ(ScratchDir::Read(dir.File(kBuildNumberFile)), "BUILDNUM 58");
    // The folder does not exist, and the write reports that by returning false.
    EXPECT_FALSE(WriteBuildNumberFile(dir.File("no such folder/") + kBuildNumberFile));
}

TEST(CommandLine, RelativeFileIsTakenFromTheWorkingFolder)
{
    EXPECT_EQ(AbsolutePath("/abs/part.stl"), "/abs/part.stl");
    // An empty path stays empty and does not become the working folder, so "no file" survives the
    // call.
    EXPECT_EQ(AbsolutePath(""), "");
    const std::string made = AbsolutePath("part.stl");
    // front() on an empty string is undefined, so the test must stop here.
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.front(), '/');
    // 9 is the length of "/part.stl".
    EXPECT_EQ(made.substr(made.size() - 9), "/part.stl");
}

TEST(CommandLine, ThisProcessorHasSse2)
{
#if defined(__x86_64__)
    EXPECT_TRUE(ProcessorHasSse2());  // every x86-64 processor has it
#else
    GTEST_SKIP() << "not an x86-64 processor";
#endif
}

}  // namespace

}  // namespace command_line_test
