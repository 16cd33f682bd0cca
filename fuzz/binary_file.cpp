// rv::binary_file over damaged data, read from memory and from a file in
// lockstep: both must give the same values and the same running CRC, which
// must equal zlib's CRC of the bytes consumed; a failed read leaves its value
// unchanged; a damaged string count never allocates beyond the data.
#include "rv/binary_file.h"

#include "fuzz_input_file.h"
#include "fuzz_script.h"

#include <cstring>
#include <type_traits>

namespace {

// Which read a script step makes (the step's low four bits).
enum class Step : std::uint8_t {
    Int,      // Read(int)
    Long,     // Read(long), four bytes sign-extended
    UInt,     // Read(unsigned)
    Float,    // Read(float)
    Double,   // Read(double)
    Bool,     // Read(bool), one byte
    String,   // ReadString
    WString,  // ReadWString
    Crc,      // CheckCRC
    Ints,     // ReadArray of count int32
    Floats,   // ReadArray of count floats
    Doubles,  // ReadArray of count doubles
    Bytes,    // ReadArray of count bytes
    Raw,      // ReadBytes of count bytes
};
constexpr int kSteps = 14;

// What one read gave: its result, the bytes of the value and how many bytes
// of the data it consumed when it succeeded.
struct Outcome {
    bool ok = false;
    std::string value;
    std::wstring wide;
    std::size_t consumed = 0;
};

template <class T>
Outcome ReadOne(rv::binary_file& file)
{
    T value{};
    if constexpr (std::is_same_v<T, bool>) value = true;
    else std::memset(&value, 0xA5, sizeof value);
    unsigned char before[sizeof value];
    std::memcpy(before, &value, sizeof value);
    Outcome o;
    o.ok = file.Read(value);
    if (!o.ok) FuzzCheck(std::memcmp(&value, before, sizeof value) == 0);
    o.value.assign(reinterpret_cast<const char*>(&value), sizeof value);
    o.consumed = std::is_same_v<T, long> ? 4 : std::is_same_v<T, bool> ? 1 : sizeof(T);
    return o;
}

template <class T>
Outcome ReadMany(rv::binary_file& file, std::size_t n)
{
    std::vector<T> values(n);
    Outcome o;
    o.ok = file.ReadArray(values.data(), n);
    o.value.assign(reinterpret_cast<const char*>(values.data()), n * sizeof(T));
    o.consumed = n * sizeof(T);
    return o;
}

Outcome Run(rv::binary_file& file, std::uint8_t step)
{
    const std::size_t count = step >> 4;
    Outcome o;
    switch (static_cast<Step>((step & 15) % kSteps)) {
    case Step::Int: return ReadOne<int>(file);
    case Step::Long: return ReadOne<long>(file);
    case Step::UInt: return ReadOne<unsigned>(file);
    case Step::Float: return ReadOne<float>(file);
    case Step::Double: return ReadOne<double>(file);
    case Step::Bool: return ReadOne<bool>(file);
    case Step::String:
        o.ok = file.ReadString(o.value);
        o.consumed = 4 + o.value.size();
        return o;
    case Step::WString:
        o.ok = file.ReadWString(o.wide);
        o.consumed = 4;
        for (wchar_t c : o.wide) o.consumed += c > 0xFFFF ? 4 : 2;
        return o;
    case Step::Crc:
        o.ok = file.CheckCRC();
        o.consumed = 4;
        return o;
    case Step::Ints: return ReadMany<std::int32_t>(file, count);
    case Step::Floats: return ReadMany<float>(file, count);
    case Step::Doubles: return ReadMany<double>(file, count);
    case Step::Bytes: return ReadMany<unsigned char>(file, count);
    case Step::Raw:
        o.value.resize(count);
        o.ok = file.ReadBytes(count, o.value.data());
        o.consumed = count;
        return o;
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const FuzzScript script = SplitFuzzScript(bytes, size);
    if (script.steps.empty()) return 0;
    const std::string& data = script.data;

    rv::binary_file memory;
    memory.AttachBuffer(data);
    rv::binary_file file;
    FuzzCheck(file.Open(FuzzInputFile(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), false));

    std::size_t position = 0;
    for (int i = 0; i < 1024; ++i) {
        const std::uint8_t step = script.steps[static_cast<std::size_t>(i) % script.steps.size()];
        const std::uint32_t crcBefore = memory.GetCRC();
        const Outcome m = Run(memory, step);
        const Outcome f = Run(file, step);
        FuzzCheck(m.ok == f.ok);
        if (!m.ok) break;  // after a failure the modes may differ in what they consumed
        FuzzCheck(m.value == f.value && m.wide == f.wide);
        FuzzCheck(m.consumed <= data.size() - position);
        if ((step & 15) % kSteps == static_cast<int>(Step::Crc))
            FuzzCheck(FuzzValueAt<std::uint32_t>(data, position) == crcBefore);
        if ((step & 15) % kSteps == static_cast<int>(Step::String))
            FuzzCheck(m.value == data.substr(position + 4, m.value.size()));
        position += m.consumed;
        FuzzCheck(memory.GetCRC() == ZlibCrc(data, position));
        FuzzCheck(file.GetCRC() == memory.GetCRC());
    }
    file.Close();
    return 0;
}
