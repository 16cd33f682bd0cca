// The line patterns, written out by hand (the regular expressions the
// format is defined by, matched against a whole trimmed line):
//   group   [gG]\s+([\d\w\.\-+_:]+)\s*
//   vertex  [vV]\s+([\d\.\-+e]+)\s+([\d\.\-+e]+)\s+([\d\.\-+e]*)\s*   (e in either case)
//   face    [fF]\s+([\d/]+)\s+([\d/]+)\s+([\d/]*).*
// A recursive regular-expression engine would take stack in proportion to
// the line, and a damaged file may hold a line of any length.
#include "rivelto/msf_reader.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string_view>
#include <unordered_map>

#include "rv/ascii.h"
#include "rv/file_utils.h"
#include "rv/str.h"

namespace {

bool IsNameChar(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '-' ||
           c == '+' || c == ':';
}

bool IsNumberChar(char c)
{
    return IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// The C library's text to double in the C locale, whatever the process
// locale (a comma locale would stop "1.5" at the point).
double TextToDouble(std::string_view text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

// The C library's text to long (base 10, clamped on overflow).
long TextToLong(std::string_view text)
{
    const std::string copy(text);
    return std::strtol(copy.c_str(), nullptr, 10);
}

// Splits at runs of white space; empty pieces are left out.
template <class Visit>
void ForEachPiece(std::string_view text, Visit visit)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsAsciiBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsAsciiBlank(text[i])) ++i;
        if (i > start) visit(text.substr(start, i - start));
    }
}

class MsfParser {
public:
    explicit MsfParser(MsfMesh& mesh) : mesh_(mesh)
    {
        mesh_.groups.push_back({"DEFAULT", {}, {}});
        groupIndex_.emplace("DEFAULT", 0);
    }

    void Line(std::string_view line)
    {
        line = TrimAsciiBlanks(line);
        if (line.empty() || line[0] == '#') return;
        switch (line[0]) {
            case 'g':
            case 'G':
                Group(line);
                break;
            case 'v':
            case 'V':
                Vertex(line);
                break;
            case 'f':
            case 'F':
                Face(line);
                break;
            case 'l':
            case 'L':
                Polyline(line);
                break;
            default:
                break;
        }
    }

private:
    void Group(std::string_view line)
    {
        if (line.size() < 2 || !IsAsciiBlank(line[1])) return;
        const std::string_view name = TrimAsciiBlanks(line.substr(1));
        for (char c : name)
            if (!IsNameChar(c)) return;
        const auto [it, added] = groupIndex_.emplace(std::string(name), mesh_.groups.size());
        if (added) mesh_.groups.push_back({std::string(name), {}, {}});
        current_ = it->second;
    }

    // Exactly three pieces after the keyword (the trimmed line cannot end in
    // the blanks that an empty third number would need).
    void Vertex(std::string_view line)
    {
        if (line.size() < 2 || !IsAsciiBlank(line[1])) return;
        std::string_view numbers[3];
        int count = 0;
        bool valid = true;
        ForEachPiece(line.substr(1), [&](std::string_view piece) {
            if (count < 3) numbers[count] = piece;
            ++count;
            for (char c : piece) valid = valid && IsNumberChar(c);
        });
        if (!valid || count != 3) return;
        const Point p(TextToDouble(numbers[0]), TextToDouble(numbers[1]), TextToDouble(numbers[2]));
        mesh_.vertices.push_back(p);
        usable_.push_back(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }

    void Face(std::string_view line)
    {
        std::size_t i = 1;
        std::string_view refs[3];
        for (int k = 0; k < 3; ++k) {
            const std::size_t blanks = i;
            while (i < line.size() && IsAsciiBlank(line[i])) ++i;
            if (i == blanks) return;  // \s+ before each reference
            const std::size_t start = i;
            while (i < line.size() && (IsDigit(line[i]) || line[i] == '/')) ++i;
            if (k < 2 && i == start) return;  // the third may be empty
            refs[k] = line.substr(start, i - start);
        }
        std::int32_t index[3];
        for (int k = 0; k < 3; ++k) {
            const std::string_view ref = refs[k].substr(0, refs[k].find('/'));
            if (!VertexIndex(TextToLong(ref), index[k])) return;
        }
        mesh_.groups[current_].faces.push_back({index[0], index[1], index[2]});
    }

    void Polyline(std::string_view line)
    {
        std::vector<std::int32_t> indices;
        ForEachPiece(line.substr(1), [&](std::string_view piece) {
            std::int32_t index = 0;
            if (VertexIndex(TextToLong(piece), index)) indices.push_back(index);
        });
        if (!indices.empty()) mesh_.groups[current_].lines.push_back(std::move(indices));
    }

    // The 0-based index of a 1-based reference to a vertex already read
    // whose coordinates are finite.
    bool VertexIndex(long reference, std::int32_t& index) const
    {
        if (reference < 1 || static_cast<unsigned long>(reference) > mesh_.vertices.size()) return false;
        if (reference - 1 > std::numeric_limits<std::int32_t>::max()) return false;
        const auto i = static_cast<std::size_t>(reference - 1);
        if (!usable_[i]) return false;
        index = static_cast<std::int32_t>(i);
        return true;
    }

    MsfMesh& mesh_;
    std::unordered_map<std::string, std::size_t> groupIndex_;
    std::size_t current_ = 0;
    std::vector<bool> usable_;  // per vertex: all three coordinates finite
};

}  // namespace

bool ReadMsfFile(MsfMesh& mesh, const std::string& path)
{
    mesh.vertices.clear();
    mesh.groups.clear();
    std::string text;
    if (!ReadFile(path, text)) return false;

    MsfParser parser(mesh);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        parser.Line(std::string_view(text).substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return true;
}
