// tools.json of any content: Load takes the file exactly when its text (line
// feeds removed) is a JSON array, keeps only valid tools and no two the same,
// never changes the file, and sets an unusable file aside (the copy is
// removed again here) with a message to the user. The loaded tools go
// through what the tool list shows and the cutter made from each.
#include "camlib/drop_cutter.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"

#include "rv/json_value.h"
#include "rv/str.h"

#include "fuzz_input_file.h"
#include "fuzz_quiet_platform.h"
#include "fuzz_script.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

std::string ReadBack(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    QuietPlatform& platform = QuietPlatformForInput();
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    const std::string& path = FuzzInputFile(bytes, size);

    CToolLibrary library;
    const bool loaded = library.Load(ToWide(path));
    const std::string backup = path + ".bak";
    const bool setAside = std::remove(backup.c_str()) == 0;

    std::string text = data;
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    json_value json;
    const bool isArray = json.Parse(text) && json.IsArray();
    FuzzCheck(loaded == isArray);
    FuzzCheck(ReadBack(path) == data);
    // An unusable file is set aside (a copy needs bytes to copy) and the user told.
    if (!loaded && !text.empty()) FuzzCheck(setAside && platform.messages == 1);
    if (!loaded) FuzzCheck(library.Count() == 0);

    for (int i = 0; i < library.Count(); ++i) {
        const CTool& tool = *library.GetTool(i);
        FuzzCheck(tool.IsValid());
        for (int j = 0; j < i; ++j) FuzzCheck(!tool.IsSame(*library.GetTool(j)));
        tool.GetTextDescription();
        tool.GetAptLine(1);
        tool.MakeDropCutter(1, 0.0);
    }
    if (loaded) {
        // Every element that could not be used is counted in one message.
        const bool allUsed = library.Count() == json.Size();
        if (allUsed) FuzzCheck(platform.messages == 0 && !setAside);
    }
    return 0;
}
