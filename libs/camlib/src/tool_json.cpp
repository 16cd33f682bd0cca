// CTool's JSON form: the entry of the tool library file and the "tool" member
// of an operation's parameters. Lengths and rates are millimetres (per
// minute) whatever the tool's own units.
#include "camlib/tool.h"

#include "camlib/tool_ranges.h"

#include "rv/almost_equal.h"
#include "rv/json_value.h"

#include <climits>
#include <cmath>

namespace {

// Reads a required member with conversion; clears ok when it cannot.
template <typename T>
T ReadRequired(const json_value& json, const char* key, bool& ok)
{
    T value{};
    bool read = false;
    if constexpr (std::is_same_v<T, double>) {
        read = json.Get(key).GetDouble(value, true);
    } else if constexpr (std::is_same_v<T, int>) {
        read = json.Get(key).GetInt(value, true);
    } else if constexpr (std::is_same_v<T, unsigned>) {
        read = json.Get(key).GetUInt(value, true);
    } else {
        read = json.Get(key).GetString(value, false);
    }
    if (!read) ok = false;
    return value;
}

// A spindle speed read as a number, rounded up to a whole revolution per
// minute and kept within the range of an int (a NaN or negative speed is 0).
int RoundedUpRPM(double rpm)
{
    if (!(rpm > 0.0)) return 0;
    if (rpm >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(std::ceil(rpm));
}

// The length in inches whose millimetres, as ToJSON writes them (inches ×
// 25.4), are mm again, where one lies within a few units of the last place
// of mm / 25.4; so a tool read and written again keeps its numbers.
double InchesOf(double mm)
{
    const double first = mm / 25.4;
    if (first * 25.4 == mm || !std::isfinite(first)) return first;
    double up = first;
    double down = first;
    for (int step = 0; step < 4; ++step) {
        up = std::nextafter(up, HUGE_VAL);
        if (up * 25.4 == mm) return up;
        down = std::nextafter(down, -HUGE_VAL);
        if (down * 25.4 == mm) return down;
    }
    return first;
}

}  // namespace

json_value CTool::ToJSON() const
{
    // Only the tool's own units decide the factor, never the display units.
    const double f = units_ == 0 ? 25.4 : 1.0;
    json_value json = json_value::MakeObject();
    json["displayInch"].SetBool(units_ == 0);
    json["diameter"].SetDouble(diameter_ * f);
    json["cornerRadius"].SetDouble(cornerRadius_ * f);
    json["fluteLength"].SetDouble(fluteLength_ * f);
    json["shaftDiameter"].SetDouble(shaftDiameter_ * f);
    json["overallLength"].SetDouble(overallLength_ * f);
    json["taperAngle"].SetDouble(taperAngle_);
    json["numFlutes"].SetInt(numFlutes_);
    json["toolNumber"].SetUInt(static_cast<unsigned>(toolNumber_));
    json["feedrate"].SetDouble(feedrate_ * f);
    json["plungerate"].SetDouble(plungerate_ * f);
    json["stepover"].SetDouble(stepover_ * f);
    json["depthPerPass"].SetDouble(depthPerPass_ * f);
    json["rpm"].SetUInt(static_cast<unsigned>(rpm_));
    json["uuid"].SetString(uuid_);
    json["automaticParameters"].SetBool(automaticParameters_);
    json["description"].SetString(description_);
    return json;
}

bool CTool::FromJSON(const json_value& json)
{
    bool displayInch = false;
    if (!json.Get("displayInch").GetBool(displayInch, true)) return false;

    // Every required member is read, even after one has failed.
    bool ok = true;
    const double diameter = ReadRequired<double>(json, "diameter", ok);
    const double cornerRadius = ReadRequired<double>(json, "cornerRadius", ok);
    const double taperAngle = ReadRequired<double>(json, "taperAngle", ok);
    // Read as a number of any size, so that the range check sees it.
    const double numFlutes = ReadRequired<double>(json, "numFlutes", ok);
    const double fluteLength = ReadRequired<double>(json, "fluteLength", ok);
    const double shaftDiameter = ReadRequired<double>(json, "shaftDiameter", ok);
    const double overallLength = ReadRequired<double>(json, "overallLength", ok);
    const unsigned toolNumber = ReadRequired<unsigned>(json, "toolNumber", ok);
    const double feedrate = ReadRequired<double>(json, "feedrate", ok);
    const double plungerate = ReadRequired<double>(json, "plungerate", ok);
    const double stepover = ReadRequired<double>(json, "stepover", ok);
    const double depthPerPass = ReadRequired<double>(json, "depthPerPass", ok);
    const double rpm = ReadRequired<double>(json, "rpm", ok);
    const std::string uuid = ReadRequired<std::string>(json, "uuid", ok);

    json.Get("description").GetString(description_, false);
    bool automatic = false;
    json.Get("automaticParameters").GetBool(automatic, true);
    if (!ok) return false;

    // Nothing is taken from a tool whose numbers no tool can have.
    if (ToolNumbersOutOfRange(json)) return false;

    const auto own = [displayInch](double mm) { return displayInch ? InchesOf(mm) : mm; };
    units_ = displayInch ? 0 : 1;
    diameter_ = own(diameter);
    cornerRadius_ = own(cornerRadius);
    fluteLength_ = own(fluteLength);
    shaftDiameter_ = own(shaftDiameter);
    overallLength_ = own(overallLength);
    feedrate_ = own(feedrate);
    plungerate_ = own(plungerate);
    stepover_ = own(stepover);
    depthPerPass_ = own(depthPerPass);
    taperAngle_ = taperAngle;
    numFlutes_ = static_cast<int>(numFlutes);
    // A number above the range of an int would turn negative; the tool
    // number is never negative.
    toolNumber_ = toolNumber > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(toolNumber);
    automaticParameters_ = automatic;
    rpm_ = RoundedUpRPM(rpm);
    if (uuid.size() > 4) uuid_ = uuid;

    // Snap a corner read within 1e-8 of a shape's value onto that value.
    if (IsFlat()) {
        cornerRadius_ = 0.0;
    } else if (IsBall()) {
        cornerRadius_ = diameter_ / 2.0;
    }
    return true;
}
