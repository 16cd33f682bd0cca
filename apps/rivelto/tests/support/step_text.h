#pragma once
// Editing the text of a STEP file (ISO 10303-21) as a damaged file would
// have it, one entity at a time: an entity is found by its type as written
// ("MANIFOLD_SOLID_BREP") and its place among the entities of that type,
// a parameter by its place in the entity's top-level list. Quoted strings
// and entities over several lines are taken as they stand.
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace rivelto::test {

struct StepEntityAt {
    std::string name;  // "#12"; empty when there is no such entity
    std::size_t open = 0;  // of its parameter list's "("
    std::vector<std::pair<std::size_t, std::size_t>> parameters;  // [begin, end) of each top-level parameter
};

// The `which`-th (from 0) entity of type `type`.
inline StepEntityAt FindStepEntity(const std::string& text, const std::string& type, int which)
{
    StepEntityAt found;
    const std::regex start("(#[0-9]+)[ \t\r\n]*=[ \t\r\n]*" + type + "[ \t\r\n]*\\(");
    auto it = std::sregex_iterator(text.begin(), text.end(), start);
    for (int i = 0; i < which && it != std::sregex_iterator(); ++i) ++it;
    if (it == std::sregex_iterator()) return found;
    found.name = (*it)[1].str();
    found.open = static_cast<std::size_t>(it->position(0) + it->length(0)) - 1;
    int depth = 0;
    bool quoted = false;
    std::size_t begin = found.open + 1;
    for (std::size_t i = found.open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if ((c == ',' && depth == 1) || (c == ')' && depth == 1)) {
            found.parameters.emplace_back(begin, i);
            begin = i + 1;
        }
        if (c == ')' && --depth == 0) break;
    }
    return found;
}

// The name ("#12") of the `which`-th entity of type `type`; empty when none.
inline std::string StepEntityName(const std::string& text, const std::string& type, int which)
{
    return FindStepEntity(text, type, which).name;
}

// The text with parameter `parameter` (from 0) of the `which`-th entity of
// type `type` replaced by `value`; empty when there is no such parameter.
inline std::string WithStepParameter(const std::string& text, const std::string& type, int which, int parameter,
                                     const std::string& value)
{
    const StepEntityAt entity = FindStepEntity(text, type, which);
    if (parameter < 0 || static_cast<std::size_t>(parameter) >= entity.parameters.size()) return {};
    const auto [begin, end] = entity.parameters[static_cast<std::size_t>(parameter)];
    return text.substr(0, begin) + value + text.substr(end);
}

}  // namespace rivelto::test
