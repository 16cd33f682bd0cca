#pragma once
// Job-file texts compared across readers: an edge found again that matches
// no stored one gets an id of its own each time it is read, so two readings
// of one file differ in those ids alone.
#include <cstddef>
#include <string>

namespace rivelto::test {

// The text with every edge id that source does not hold as "new".
inline std::string WithNewIdsAlike(const std::string& text, const std::string& source)
{
    const std::string key = "\"uuid\":\"";
    std::string out;
    std::size_t last = 0;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        const std::size_t begin = at + key.size();
        const std::size_t end = text.find('"', begin);
        if (end == std::string::npos) break;
        out.append(text, last, begin - last);
        const std::string id = text.substr(begin, end - begin);
        out += source.find(id) == std::string::npos ? std::string("new") : id;
        last = at = end;
    }
    out.append(text, last, std::string::npos);
    return out;
}

}  // namespace rivelto::test
