#pragma once
// Reading the report admesh prints about an STL file.
#include <cmath>
#include <string>

namespace rivelto::test {

// admesh's figure after label and its separator (':' or '='); NaN when
// missing.
inline double AdmeshFigure(const std::string& report, const std::string& label)
{
    const std::size_t at = report.find(label);
    if (at == std::string::npos) return std::nan("");
    return std::stod(report.substr(report.find_first_of(":=", at) + 1));
}

}  // namespace rivelto::test
