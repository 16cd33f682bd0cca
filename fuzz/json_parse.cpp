// json_value::Parse on any text: a failed parse leaves the value as it was;
// a value that was read writes (compact and pretty) to text that reads back
// to the same value, and writing that again gives the same text.
#include "rv/json_value.h"
#include "rv/str.h"

#include "fuzz_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    json_value value = json_value::FromInt(42);
    std::wstring error;
    if (!value.Parse(text, error)) {
        int kept = 0;
        FuzzCheck(error == L"No JSON decoded");
        FuzzCheck(value.GetInt(kept, false) && kept == 42);
        return 0;
    }
    FuzzCheck(value.IsDefined());

    const std::string compact = FuzzCompact(value);
    json_value again;
    FuzzCheck(again.Parse(compact));
    const std::string compactAgain = FuzzCompact(again);
    FuzzCheck(compactAgain == compact);

    std::string pretty;
    FuzzCheck(value.ToString(pretty));
    json_value fromPretty;
    FuzzCheck(fromPretty.Parse(pretty));
    FuzzCheck(FuzzCompact(fromPretty) == compact);

    // The same text as wide characters (decoded from UTF-8 and encoded again
    // by Parse) is read without harm.
    json_value wide;
    std::wstring wideError;
    wide.Parse(Utf8ToWideCopy(text), wideError);
    return 0;
}
