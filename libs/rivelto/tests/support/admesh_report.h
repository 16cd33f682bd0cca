#pragma once
// Reading the report admesh prints about an STL file.
#include <cmath>
#include <string>

namespace rivelto::test {

// admesh's figure after label and its separator (':' or '=', the first
// from the label's start, so a label may end in it); NaN when the label is
// missing, which no expected figure equals.
inline double AdmeshFigure(const std::string& report, const std::string& label)
{
    const std::size_t at = report.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::stod(report.substr(report.find_first_of(":=", at) + 1));
}

}  // namespace rivelto::test
