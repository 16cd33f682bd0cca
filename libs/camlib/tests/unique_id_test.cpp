#include "camlib/unique_id.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace unique_id_test {

namespace {

bool IsIdText(const std::string& id)
{
    return id.size() == 64 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The digest that sha256sum gives for the bytes, through a temporary file.
std::string Sha256Sum(const std::string& bytes)
{
    char path[] = "/tmp/rivelto_id_XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd < 0) return {};
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    std::string out;
    if (FILE* pipe = popen((std::string("sha256sum ") + path).c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        EXPECT_EQ(pclose(pipe), 0);
    }
    unlink(path);
    return out.substr(0, 64);
}

TEST(MakeIdFromText, AgreesWithSha256sumOfTheIdText)
{
    struct Case {
        const char* prefix;
        const char* text;
        std::string hashed;  // what the id must be the digest of
    };
    const Case cases[] = {
        {"", "Shapeoko 3", "Shapeoko 3"},  // empty prefix: the text alone, no "-"
        {"MAT", "Wood - Oak", "MAT-Wood - Oak"},
        {"MAT", "", "MAT-"},
        {"", "", ""},
        {"", "1f3a-variant", "1f3a-variant"},
        {"TOOL", "\xc3\xa9t\xc3\xa9 \xe2\x80\x94 UTF-8", "TOOL-\xc3\xa9t\xc3\xa9 \xe2\x80\x94 UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hashed);
        const std::string id = MakeIdFromText(c.prefix, c.text);
        EXPECT_TRUE(IsIdText(id)) << id;
        EXPECT_EQ(id, Sha256Sum(c.hashed));
        EXPECT_EQ(MakeIdFromText(c.prefix, c.text), id) << "same text, same id";
    }
    // The prefix is hashed, so the same text under two prefixes differs.
    EXPECT_NE(MakeIdFromText("MAT", "x"), MakeIdFromText("TOOL", "x"));
}

TEST(MakeUniqueId, EveryIdIsSixtyFourLowerCaseHexDigitsAndNew)
{
    std::set<std::string> seen;
    for (const char* prefix : {"TOOL", "MOP", "BOUNDARY", "GEOM", "PGEDGE", ""}) {
        SCOPED_TRACE(prefix);
        for (int i = 0; i < 200; ++i) {
            const std::string id = MakeUniqueId(prefix);
            ASSERT_TRUE(IsIdText(id)) << id;
            // Calls within one second differ by the counter; prefixes differ too.
            ASSERT_TRUE(seen.insert(id).second) << "repeated id " << id;
        }
    }
}

// Two processes with the same counter value at the same second (a fork copies
// the counter) must still make different ids.
TEST(MakeUniqueId, TwoProcessesInTheSameSecondDiffer)
{
    MakeUniqueId("TOOL");  // the counter and the process's random bits are set up
    std::string ids[2];
    for (auto& id : ids) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            const std::string mine = MakeUniqueId("TOOL");
            const ssize_t written = write(fds[1], mine.data(), mine.size());
            _exit(written == static_cast<ssize_t>(mine.size()) ? 0 : 1);
        }
        close(fds[1]);
        char buffer[128];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) id.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(IsIdText(id)) << id;
    }
    EXPECT_NE(ids[0], ids[1]);
    // And the next id of this process is neither (same counter value again).
    const std::string own = MakeUniqueId("TOOL");
    EXPECT_NE(own, ids[0]);
    EXPECT_NE(own, ids[1]);
}

}  // namespace

}  // namespace unique_id_test
