// Import of the legacy binary tool library "tools_v6.txt" (little-endian):
// a 32-bit record count N, N records of 96 bytes, then the CRC-32 of every
// byte before it. A record: unit flag (int32, 1 inch, anything else
// millimetre), diameter, corner radius, taper angle (degrees), flute length,
// shaft diameter, overall length (doubles), tool number (int32), feed rate,
// plunge rate, stepover, depth per pass and spindle speed (doubles); lengths
// and rates in the record's units.
#include "camlib/tool.h"
#include "camlib/tool_library.h"

#include "rv/binary_file.h"

#include <climits>
#include <cmath>

namespace {

// A speed read as a number, rounded up to a whole revolution per minute and
// kept within the range of an int (NaN gives 0; SetRPM makes a negative 0).
int CeilToInt(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::ceil(value));
}

// Reads one record into tool (a new default tool); false when the file ends
// before the record does.
bool ReadRecord(rv::binary_file& file, CTool& tool)
{
    int unitFlag = 0;
    double sizes[6] = {};
    int number = 0;
    double cutting[4] = {};
    double rpm = 0.0;
    if (!file.Read(unitFlag) || !file.ReadArray(sizes, 6) || !file.Read(number) || !file.ReadArray(cutting, 4) ||
        !file.Read(rpm)) {
        return false;
    }
    const int units = unitFlag == 1 ? 0 : 1;
    tool.SetUnits(units);
    tool.SetDiameter(sizes[0]);
    tool.SetCornerRadius(sizes[1]);
    tool.SetTaperAngle(sizes[2]);
    tool.SetFluteLength(sizes[3]);
    tool.SetShaftDiameter(sizes[4]);
    tool.SetOverallLength(sizes[5]);
    tool.SetToolNumber(number);
    tool.SetFeedrate(Dimension(units, cutting[0]));
    tool.SetPlungerate(Dimension(units, cutting[1]));
    tool.SetStepover(Dimension(units, cutting[2]));
    tool.SetDepthPerPass(Dimension(units, cutting[3]));
    tool.SetRPM(CeilToInt(rpm));
    return true;
}

// The tool a library starts with when nothing could be imported: a 1/8-inch
// ball nose with 1-inch flutes, 5 in/min feed and plunge, 5000 rpm and a
// 0.01-inch stepover.
std::shared_ptr<CTool> MakeLegacyDefaultTool()
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(0);
    tool->SetDiameter(0.125);
    tool->SetCornerRadius(0.0625);
    tool->SetFluteLength(1.0);
    tool->SetFeedrate(Dimension::Inch(5.0));
    tool->SetPlungerate(Dimension::Inch(5.0));
    tool->SetRPM(5000);
    tool->SetStepover(Dimension::Inch(0.01));
    return tool;
}

}  // namespace

bool CToolLibrary::ImportLegacy(const std::wstring& path)
{
    std::vector<std::shared_ptr<CTool>> imported;
    bool complete = false;
    rv::binary_file file;
    if (file.Open(path, false)) {
        int count = 0;
        complete = file.Read(count);
        // The records are read one by one, so a damaged count ends at the
        // end of the data instead of reserving room for it.
        for (int i = 0; complete && i < count; ++i) {
            CTool tool;
            complete = ReadRecord(file, tool);
            if (complete && tool.IsValid()) imported.push_back(std::make_shared<CTool>(tool));
        }
        complete = complete && file.CheckCRC();
        file.Close();
    }
    if (complete && !imported.empty()) {
        tools_ = std::move(imported);
    } else {
        tools_.clear();
        tools_.push_back(MakeLegacyDefaultTool());
    }
    return true;
}
