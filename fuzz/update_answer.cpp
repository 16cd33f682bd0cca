// The update server's answer on any bytes: every answer ends in one of the
// three outcomes; only an answer naming a newer build makes a page, and the
// page's markup is all the page's own: no "<" of the answer reaches it, and
// every link stays inside its quoted attribute.
#include "app/update_answer.h"

#include "fuzz_script.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The page with every tag that the page itself writes removed.
std::string WithoutOwnTags(std::string page)
{
    for (const char* tag : {"<center>", "</center>", "<h3>", "</h3>", "<br>", "<a href=\"", "\"> here </a>"}) {
        const std::string t(tag);
        for (std::size_t at = page.find(t); at != std::string::npos; at = page.find(t, at)) page.erase(at, t.size());
    }
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    for (int build : {0, 58, 2147483647}) {
        const UpdateAnswer answer = ReadUpdateAnswer(text, kUpdatePlatformWord, 9, build);
        switch (answer.kind) {
        case UpdateAnswer::Kind::Latest:
        case UpdateAnswer::Kind::Malformed: FuzzCheck(answer.page.empty()); break;
        case UpdateAnswer::Kind::Newer: {
            FuzzCheck(!answer.page.empty());
            FuzzCheck(answer.page.rfind("<center><h3>Rivelto V9 Build ", 0) == 0);
            const std::string rest = WithoutOwnTags(answer.page);
            FuzzCheck(rest.find('<') == std::string::npos);
            FuzzCheck(rest.find('>') == std::string::npos);
            FuzzCheck(rest.find('"') == std::string::npos);
            break;
        }
        }
        if (size > kMaxUpdateAnswerBytes) FuzzCheck(answer.kind == UpdateAnswer::Kind::Malformed);
    }
    return 0;
}
