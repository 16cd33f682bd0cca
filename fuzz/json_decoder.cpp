// JSON_DecodeObject with a caller's table of operations, on any text. The
// first input byte may make one operation fail: from 128 up, the
// (byte - 127)-th value the table is asked to build comes back null. The decoder must then give
// up at once with its out-of-memory message, and every value it was handed
// is either in its result or released (the table counts them). An error is
// reported exactly when there is no result, and its position lies within the
// text. Without a failure the
// result is the value json_value::Parse reads from the same text.
#include "rv/json_decoder.h"
#include "rv/json_value.h"

#include "fuzz_json.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The table's state: a table holds plain function pointers, so it lives in
// globals, set afresh for every input.
int g_made = 0;      // values built so far
int g_failAt = 0;    // the build that fails, 0 for none
long g_live = 0;     // values built and not yet released or owned by a parent

json_value* Of(void* p)
{
    return static_cast<json_value*>(p);
}

// Counts one build; null when it is the one that is to fail.
void* Build(json_value v)
{
    if (++g_made == g_failAt) return nullptr;
    ++g_live;
    return new json_value(std::move(v));
}

// Takes over a value that became part of its parent.
std::unique_ptr<json_value> Adopt(void* p)
{
    --g_live;
    return std::unique_ptr<json_value>(Of(p));
}

__JSONObjectDecoder MakeTable()
{
    __JSONObjectDecoder t{};
    t.makeString = [](const char16_t* start, const char16_t* end) -> void* {
        return Build(json_value::FromWString(std::wstring(start, end)));
    };
    t.addMember = [](void* object, void* key, void* value) {
        FuzzCheck(object && key && value);
        std::string name;
        FuzzCheck(Of(key)->GetString(name, false));
        Adopt(key);
        Of(object)->SetMember(name, Adopt(value));
    };
    t.addElement = [](void* array, void* value) {
        FuzzCheck(array && value);
        Of(array)->Append(Adopt(value));
    };
    t.makeTrue = []() -> void* { return Build(json_value::FromBool(true)); };
    t.makeFalse = []() -> void* { return Build(json_value::FromBool(false)); };
    t.makeNull = []() -> void* { return Build(json_value::MakeNull()); };
    t.makeObject = []() -> void* { return Build(json_value::MakeObject()); };
    t.makeArray = []() -> void* { return Build(json_value::MakeArray()); };
    t.makeInt32 = [](std::int32_t v) -> void* { return Build(json_value::FromInt(v)); };
    t.makeInt64 = [](std::int64_t v) -> void* {
        FuzzCheck(v > 2147483647 && v <= 4294967295);
        return Build(json_value::FromUInt(static_cast<unsigned>(v)));
    };
    t.makeDouble = [](double v) -> void* { return Build(json_value::FromDouble(v)); };
    t.release = [](void* v) {
        FuzzCheck(v != nullptr);
        --g_live;
        delete Of(v);
    };
    t.allocate = &std::malloc;
    t.free = &std::free;
    t.reallocate = &std::realloc;
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0) return 0;
    g_made = 0;
    g_failAt = bytes[0] < 128 ? 0 : bytes[0] - 127;
    g_live = 0;
    const std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);

    __JSONObjectDecoder table = MakeTable();
    static const char stale[] = "stale";
    table.errorText = stale;
    table.errorPosition = stale;
    std::unique_ptr<json_value> result(Of(JSON_DecodeObject(&table, text.c_str(), text.size())));
    const bool failed = g_failAt != 0 && g_made >= g_failAt;
    if (result) {
        --g_live;
        FuzzCheck(!failed);
        FuzzCheck(table.errorText == nullptr && table.errorPosition == nullptr);
    } else {
        FuzzCheck(table.errorText != nullptr && *table.errorText != '\0');
        FuzzCheck(table.errorPosition >= text.c_str() && table.errorPosition <= text.c_str() + text.size());
        // A failed build ends the decode at once, with its own message.
        if (failed) {
            FuzzCheck(g_made == g_failAt);
            FuzzCheck(std::strcmp(table.errorText, "Out of memory when decoding value") == 0);
        }
    }
    FuzzCheck(g_live == 0);  // every value built is in the result or released

    if (!failed) {
        json_value parsed;
        const bool parsedOk = parsed.Parse(text);
        FuzzCheck(parsedOk == (result != nullptr));
        if (parsedOk) FuzzCheck(FuzzCompact(parsed) == FuzzCompact(*result));
    }
    return 0;
}
