// rv::binary_file_reader_string over damaged data: every value read equals
// the bytes at the reader's place, a failed read leaves its value unchanged,
// tags are matched exactly, and a damaged string count never allocates beyond
// the data.
#include "rv/binary_stream.h"

#include "fuzz_script.h"

#include <cstring>
#include <type_traits>

namespace {

// Which read a script step makes (the step's low four bits).
enum class Step : std::uint8_t {
    Int32,    // Read(int32_t)
    UInt32,   // Read(uint32_t)
    Float,    // Read(float)
    Double,   // Read(double)
    Byte,     // Read(unsigned char)
    UInt16,   // Read(uint16_t)
    Bool,     // Read(bool), one byte
    Ints,     // ReadArray of count int32
    Floats,   // ReadArray of count floats
    Doubles,  // ReadArray of count doubles
    Bytes,    // ReadArray of count bytes
    String,   // ReadString
    NameTag,  // ExpectNameTag("tool")
    Tag,      // ExpectTag(count)
    TagIndex, // ReadNameTagIndex (odd count) or ReadTagIndex of {7, 1, count}
    Raw,      // ReadBytes of count bytes
};

const char* const kNames[] = {"tool", "holder", "CRC"};

// The reader's position as the fuzz target keeps it, with the data.
struct Model {
    const std::string& data;
    std::size_t position = 0;

    std::size_t Left() const { return data.size() - position; }
};

template <class T>
bool ReadOne(rv::binary_file_reader& reader, Model& model)
{
    T value{};
    if constexpr (std::is_same_v<T, bool>) value = true;
    else std::memset(&value, 0xA5, sizeof value);
    unsigned char before[sizeof value];
    std::memcpy(before, &value, sizeof value);
    const std::size_t width = std::is_same_v<T, bool> ? 1 : sizeof(T);
    const bool ok = reader.Read(value);
    FuzzCheck(ok == (model.Left() >= width && model.Left() > 0));
    if (!ok) {
        FuzzCheck(std::memcmp(&value, before, sizeof value) == 0);
        return false;
    }
    if constexpr (std::is_same_v<T, bool>) {
        FuzzCheck(value == (model.data[model.position] != 0));
    } else {
        FuzzCheck(std::memcmp(&value, model.data.data() + model.position, sizeof value) == 0);
    }
    model.position += width;
    return true;
}

template <class T>
bool ReadMany(rv::binary_file_reader& reader, Model& model, std::size_t n)
{
    std::vector<T> values(n);
    const bool ok = reader.ReadArray(values.data(), n);
    if (!ok) return false;
    FuzzCheck(model.Left() >= n * sizeof(T));
    FuzzCheck(n == 0 || std::memcmp(values.data(), model.data.data() + model.position, n * sizeof(T)) == 0);
    model.position += n * sizeof(T);
    return true;
}

// Reads a 4-byte tag in the way step names; true when it was read.
bool ReadTag(rv::binary_file_reader& reader, Model& model, Step step, std::size_t count)
{
    const bool present = model.Left() >= 4;
    const std::uint32_t stored = present ? FuzzValueAt<std::uint32_t>(model.data, model.position) : 0;
    if (step == Step::NameTag) {
        const bool ok = reader.ExpectNameTag(kNames[0]);
        FuzzCheck(ok == (present && stored == rv::NameTag(kNames[0])));
    } else if (step == Step::Tag) {
        const bool ok = reader.ExpectTag(static_cast<std::int32_t>(count));
        FuzzCheck(ok == (present && stored == count));
    } else if (count & 1) {
        const int index = reader.ReadNameTagIndex({kNames[0], kNames[1], kNames[2]});
        if (index >= 0) FuzzCheck(present && rv::NameTag(kNames[index]) == stored);
        else FuzzCheck(!present || (stored != rv::NameTag(kNames[0]) && stored != rv::NameTag(kNames[1]) &&
                                    stored != rv::NameTag(kNames[2])));
    } else {
        const auto tag = static_cast<std::int32_t>(count);
        const int index = reader.ReadTagIndex({7, 1, tag});
        const std::uint32_t expected[] = {7, 1, static_cast<std::uint32_t>(tag)};
        int first = -1;
        for (int k = 2; k >= 0; --k)
            if (present && stored == expected[k]) first = k;
        FuzzCheck(index == first);
    }
    if (!present) return false;
    model.position += 4;
    return true;
}

bool Run(rv::binary_file_reader& reader, Model& model, std::uint8_t step)
{
    const std::size_t count = step >> 4;
    switch (static_cast<Step>(step & 15)) {
    case Step::Int32: return ReadOne<std::int32_t>(reader, model);
    case Step::UInt32: return ReadOne<std::uint32_t>(reader, model);
    case Step::Float: return ReadOne<float>(reader, model);
    case Step::Double: return ReadOne<double>(reader, model);
    case Step::Byte: return ReadOne<unsigned char>(reader, model);
    case Step::UInt16: return ReadOne<std::uint16_t>(reader, model);
    case Step::Bool: return ReadOne<bool>(reader, model);
    case Step::Ints: return ReadMany<std::int32_t>(reader, model, count);
    case Step::Floats: return ReadMany<float>(reader, model, count);
    case Step::Doubles: return ReadMany<double>(reader, model, count);
    case Step::Bytes: return ReadMany<unsigned char>(reader, model, count);
    case Step::String: {
        std::string value = "unchanged";
        const bool ok = reader.ReadString(value);
        if (model.Left() < 4) {
            FuzzCheck(!ok && value == "unchanged");
            return false;
        }
        const std::uint32_t stored = FuzzValueAt<std::uint32_t>(model.data, model.position);
        const std::size_t present = std::min<std::size_t>(stored, model.Left() - 4);
        FuzzCheck(ok == (present == stored));
        FuzzCheck(value == model.data.substr(model.position + 4, present));
        model.position += 4 + present;
        return ok;
    }
    case Step::NameTag:
    case Step::Tag:
    case Step::TagIndex: return ReadTag(reader, model, static_cast<Step>(step & 15), count);
    case Step::Raw: {
        std::string raw(count, '\0');
        if (!reader.ReadBytes(count, raw.data())) return false;
        FuzzCheck(raw == model.data.substr(model.position, count));
        model.position += count;
        return true;
    }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const FuzzScript script = SplitFuzzScript(bytes, size);
    if (script.steps.empty()) return 0;
    rv::binary_file_reader_string reader(script.data);
    Model model{script.data};
    for (int i = 0; i < 1024; ++i) {
        if (!Run(reader, model, script.steps[static_cast<std::size_t>(i) % script.steps.size()])) break;
    }
    reader.Close();
    FuzzCheck(!reader.Good());
    return 0;
}
