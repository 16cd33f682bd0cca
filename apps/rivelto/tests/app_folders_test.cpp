// The program's folders and version texts: the base folder drops only a
// whole build-configuration folder, the user data folder follows
// $XDG_DATA_HOME and is named after the application, not the program file.
#include "app/app_folders.h"
#include "app/app_version.h"

#include "rv/platform/file_system.h"
#include "rv/str.h"

#include "support/scoped_env.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace app_folders_test {

namespace {

using rivelto::test::ScopedEnv;
using rv::test::ScratchDir;

// Only the folder right before the program's name is looked at. "/opt/Debug/bin/rivelto" keeps
// everything because "bin" stands last there, while "/opt/Debug/rivelto" loses "Debug" and gives
// "/opt/".
TEST(FindBaseFolder, DropsOnlyAWholeTrailingBuildFolder)
{
    struct Case {
        const wchar_t* program;
        const wchar_t* base;
    };
    // A base folder keeps its final separator. "Debug/rivelto" has nothing left once "Debug" is
    // dropped, so "./" takes its place and the result is still a folder.
    const Case cases[] = {
        {L"/opt/bin/Release-NoOpt/rivelto", L"/opt/bin/"},
        {L"/opt/Debug/rivelto", L"/opt/"},
        {L"/opt/x/Release-wx2.8.7/rivelto", L"/opt/x/"},
        {L"/opt/Releases/rivelto", L"/opt/Releases/"},
        {L"/opt/MyDebug/rivelto", L"/opt/MyDebug/"},  // not a build folder: kept whole
        {L"/opt/Debug2/rivelto", L"/opt/Debug2/"},
        {L"/opt/debug/rivelto", L"/opt/debug/"},  // names compare with their letter case
        {L"/opt/Release-wx2x8x7/rivelto", L"/opt/Release-wx2x8x7/"},  // the points are points
        {L"/opt/Debug/bin/rivelto", L"/opt/Debug/bin/"},
        {L"/rivelto", L"/"},
        {L"Debug/rivelto", L"./"},
        {L"rivelto", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.program));
        EXPECT_EQ(FindBaseFolder(c.program), c.base);
    }
}

TEST(AppFolders, FoldersUnderTheBaseFolder)
{
    // The base folder is shared by the whole process, so it is put back at the end. Otherwise a
    // later test would look under /opt/rivelto/.
    const std::wstring saved = GetBaseFolder();
    SetBaseFolder(L"/opt/rivelto/");
    // The texts are compared exactly: the base folder's own separator stays and the subfolder
    // brings one more, hence the double slash.
    EXPECT_EQ(GetSamplesFolder(), L"/opt/rivelto//Sample Files/");
    EXPECT_EQ(GetImageFolder(), L"/opt/rivelto//img/");
    EXPECT_EQ(GetDocsFolder(), L"/opt/rivelto//docs/");
    EXPECT_EQ(GetPostsFolder(), L"/opt/rivelto//Posts/");
    SetBaseFolder(saved);
}

TEST(AppFolders, TheUserDataFolderFollowsXdgDataHomeAndIsNamedAfterTheApplication)
{
    struct Case {
        const char* why;
        const char* xdg;   // null: unset
        const char* home;
        std::string folder;
    };
    // Unset, empty and relative values share one result, ".local/share" under HOME. HOME is set in
    // the first two cases as well, which shows that a good XDG_DATA_HOME wins over it.
    const Case cases[] = {
        {"XDG_DATA_HOME set", "/srv/data", "/home/u", "/srv/data/Rivelto/"},
        {"with a trailing separator", "/srv/data/", "/home/u", "/srv/data/Rivelto/"},
        {"unset", nullptr, "/home/u", "/home/u/.local/share/Rivelto/"},
        {"empty", "", "/home/u", "/home/u/.local/share/Rivelto/"},
        {"a relative path is ignored", "data", "/home/u", "/home/u/.local/share/Rivelto/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both objects live for one pass of the loop, so each case sets its own pair of variables.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(GetUserDataDir(), ToWide(c.folder));
        EXPECT_EQ(GetMachinesFolder(), ToWide(c.folder + "machines/"));
        EXPECT_EQ(GetPreferencesPath(), ToWide(c.folder + "config.json"));
    }
}

TEST(AppFolders, CreateFolderMakesOneLevel)
{
    ScratchDir dir;
    // The scratch folder serves as the data home, and the Rivelto folder in it does not exist yet.
    ScopedEnv xdg("XDG_DATA_HOME", dir.Path().c_str());
    EXPECT_FALSE(CreateFolder(GetMachinesFolder()));  // its parent is missing
    EXPECT_TRUE(CreateFolder(GetUserDataDir()));
    EXPECT_TRUE(CreateFolder(GetMachinesFolder()));
    // A folder that is already there counts as success, so callers need not check first. A plain
    // file of that name does not, as the last check shows.
    EXPECT_TRUE(CreateFolder(GetMachinesFolder()));
    EXPECT_TRUE(rv::platform::IsDirectory(dir.File("Rivelto/machines")));
    dir.Write("file", "x");
    EXPECT_FALSE(CreateFolder(ToWide(dir.File("file"))));
}

TEST(AppVersion, BuildNumbersHaveTwoDigitsAtLeast)
{
    EXPECT_EQ(GetAppVersionString(), L"Rivelto V9.58");
    EXPECT_EQ(FormatAppVersion(5), L"Rivelto V9.05");
    EXPECT_EQ(FormatAppVersion(123), L"Rivelto V9.123");
    EXPECT_EQ(GetWindowTitlePrefix(), L"Rivelto V9");
    const std::string url = GetGettingStartedUrl();
    // rfind from position 0 can match only at the very start, which makes this a test of the
    // prefix.
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    // 18 is the length of the expected ending.
    EXPECT_EQ(url.substr(url.size() - 18), "/gettingstarted-v9");
}

}  // namespace

}  // namespace app_folders_test
