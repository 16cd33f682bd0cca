// rv::archive_buffer_in over damaged data, through its own reads and the
// stream operators: a failed read leaves its value unchanged, a CRC record
// checks exactly when it holds zlib's CRC of every byte before it, a damaged
// string length never allocates beyond the data, and what was read, written
// back through rv::archive_buffer_out the same way, gives the same bytes and
// the same CRC.
#include "rv/archive.h"

#include "fuzz_script.h"

#include <cstring>
#include <type_traits>

namespace {

// Which read a script step makes (the step's low four bits).
enum class Step : std::uint8_t {
    Byte,          // ReadByte
    Int,           // ReadInt
    Int2,          // ReadInt2
    Float,         // ReadFloat
    Double,        // ReadDouble
    String,        // ReadString
    Raw,           // ReadBytes of count bytes
    Crc,           // CheckCRC
    StreamInt,     // >> int32_t
    StreamUInt,    // >> uint32_t
    StreamBool,    // >> bool
    StreamFloat,   // >> float
    StreamDouble,  // >> double
    StreamByte,    // >> unsigned char
    StreamString,  // >> std::string
};
constexpr int kSteps = 15;

struct State {
    const std::string& data;
    rv::archive_buffer_in in;
    rv::archive_buffer_out out;  // what was read, written back
    std::size_t position = 0;

    std::size_t Left() const { return data.size() - position; }
};

// A value of T that no read is expected to produce by chance.
template <class T>
T Sentinel()
{
    T value{};
    if constexpr (std::is_same_v<T, bool>) value = true;
    else if constexpr (!std::is_same_v<T, std::string>) std::memset(&value, 0xA5, sizeof value);
    else value = "unchanged";
    return value;
}

template <class T>
bool Same(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, std::string>) return a == b;
    else return std::memcmp(&a, &b, sizeof a) == 0;
}

// One fixed-size read through read (a member or an operator), checked
// against the bytes it should have taken, and written back through write.
template <class T, class Read, class Write>
bool Fixed(State& s, Read read, Write write)
{
    T value = Sentinel<T>();
    const T before = value;
    read(s.in, value);
    const bool ok = s.in.Good();
    FuzzCheck(ok == (s.Left() >= sizeof(T)));
    if (!ok) {
        FuzzCheck(Same(value, before));
        return false;
    }
    FuzzCheck(std::memcmp(&value, s.data.data() + s.position, sizeof value) == 0);
    s.position += sizeof(T);
    write(s.out, value);
    return true;
}

// One string read (the member or the operator), checked and written back.
template <class Read, class Write>
bool String(State& s, Read read, Write write)
{
    std::string value = Sentinel<std::string>();
    const bool countPresent = s.Left() >= 4;
    read(s.in, value);
    if (!countPresent) {
        FuzzCheck(!s.in.Good() && value == "unchanged");
        return false;
    }
    const std::uint32_t stored = FuzzValueAt<std::uint32_t>(s.data, s.position);
    const std::size_t present = std::min<std::size_t>(stored, s.Left() - 4);
    FuzzCheck(value == s.data.substr(s.position + 4, present));
    FuzzCheck(s.in.Good() == (present == stored));
    if (!s.in.Good()) return false;
    s.position += 4 + present;
    write(s.out, value);
    return true;
}

bool Run(State& s, std::uint8_t step)
{
    using rv::archive_buffer_in;
    using rv::archive_buffer_out;
    const std::size_t count = step >> 4;
    switch (static_cast<Step>((step & 15) % kSteps)) {
    case Step::Byte:
        return Fixed<unsigned char>(s, [](archive_buffer_in& in, unsigned char& v) { in.ReadByte(v); },
                                    [](archive_buffer_out& out, unsigned char v) { out.WriteByte(v); });
    case Step::Int:
        return Fixed<std::int32_t>(s, [](archive_buffer_in& in, std::int32_t& v) { in.ReadInt(v); },
                                   [](archive_buffer_out& out, std::int32_t v) { out.WriteInt(v); });
    case Step::Int2:
        return Fixed<std::uint32_t>(s, [](archive_buffer_in& in, std::uint32_t& v) { in.ReadInt2(v); },
                                    [](archive_buffer_out& out, std::uint32_t v) { out.WriteInt2(v); });
    case Step::Float:
        return Fixed<float>(s, [](archive_buffer_in& in, float& v) { in.ReadFloat(v); },
                            [](archive_buffer_out& out, float v) { out.WriteFloat(v); });
    case Step::Double:
        return Fixed<double>(s, [](archive_buffer_in& in, double& v) { in.ReadDouble(v); },
                             [](archive_buffer_out& out, double v) { out.WriteDouble(v); });
    case Step::String:
        return String(s, [](archive_buffer_in& in, std::string& v) { in.ReadString(v); },
                      [](archive_buffer_out& out, const std::string& v) { out.WriteString(v); });
    case Step::Raw: {
        std::string raw(count, '\0');
        const bool ok = s.in.ReadBytes(count, raw.data());
        FuzzCheck(ok == (s.Left() >= count));
        if (!ok) return false;
        FuzzCheck(raw == s.data.substr(s.position, count));
        s.position += count;
        s.out.WriteBytes(count, raw.data());
        return true;
    }
    case Step::Crc: {
        const bool present = s.Left() >= 4;
        const bool ok = s.in.CheckCRC();
        FuzzCheck(ok == (present && FuzzValueAt<std::uint32_t>(s.data, s.position) == ZlibCrc(s.data, s.position)));
        if (!ok) return false;
        s.position += 4;
        s.out.WriteCRC();
        return true;
    }
    case Step::StreamInt:
        return Fixed<std::int32_t>(s, [](archive_buffer_in& in, std::int32_t& v) { in >> v; },
                                   [](archive_buffer_out& out, std::int32_t v) { out << v; });
    case Step::StreamUInt:
        return Fixed<std::uint32_t>(s, [](archive_buffer_in& in, std::uint32_t& v) { in >> v; },
                                    [](archive_buffer_out& out, std::uint32_t v) { out << v; });
    case Step::StreamBool: {
        bool value = true;
        s.in >> value;
        if (!s.in.Good()) {
            FuzzCheck(s.Left() < 4 && value);
            return false;
        }
        const auto stored = FuzzValueAt<std::int32_t>(s.data, s.position);
        FuzzCheck(value == (stored != 0));
        s.position += 4;
        s.out << stored;  // the stored int, so that the bytes compare
        return true;
    }
    case Step::StreamFloat:
        return Fixed<float>(s, [](archive_buffer_in& in, float& v) { in >> v; },
                            [](archive_buffer_out& out, float v) { out << v; });
    case Step::StreamDouble:
        return Fixed<double>(s, [](archive_buffer_in& in, double& v) { in >> v; },
                             [](archive_buffer_out& out, double v) { out << v; });
    case Step::StreamByte:
        return Fixed<unsigned char>(s, [](archive_buffer_in& in, unsigned char& v) { in >> v; },
                                    [](archive_buffer_out& out, unsigned char v) { out << v; });
    case Step::StreamString:
        return String(s, [](archive_buffer_in& in, std::string& v) { in >> v; },
                      [](archive_buffer_out& out, const std::string& v) { out << v; });
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const FuzzScript script = SplitFuzzScript(bytes, size);
    if (script.steps.empty()) return 0;
    State s{script.data, rv::archive_buffer_in(script.data), {}};
    for (int i = 0; i < 1024; ++i) {
        if (!Run(s, script.steps[static_cast<std::size_t>(i) % script.steps.size()])) break;
        FuzzCheck(s.in.Remaining() == s.Left());
        FuzzCheck(s.in.GetCRC() == ZlibCrc(s.data, s.position));
        FuzzCheck(s.out.GetBuffer() == s.data.substr(0, s.position));
        FuzzCheck(s.out.GetCRC() == s.in.GetCRC());
    }
    return 0;
}
