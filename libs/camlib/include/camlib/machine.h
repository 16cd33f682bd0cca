#pragma once
// CMachine: one CNC machine: its travel, its feed, tool and spindle limits,
// its maker and model name, and a stable id. The feeds-and-speeds
// calculation limits and rounds its results with it; commands test whether
// a part fits its travel. User machines are kept as one JSON file each;
// GetMachinePresets gives the built-in list.
//
// All values are millimetres (lengths), millimetres per minute (feed), watts
// and revolutions per minute. A plain value, copied freely.
#include <cstdint>
#include <string>
#include <vector>

class json_value;
struct BoundingBox;

class CMachine {
public:
    // The defaults: 406.4 x 406.4 x 76.2 mm of travel (16 x 16 x 3 in),
    // 1524 mm/min (60 in/min), tools up to 120 mm, 750 W, 10000 to 30000
    // rpm rounded to 500, not built in, no maker, "NEW MACHINE". The id is
    // MakeIdFromText of idText, so the same text always gives the same id,
    // or a new unique id when idText is empty.
    explicit CMachine(const std::string& idText = {});

    // Always 1: millimetres.
    int GetUnits() const { return 1; }
    // True when the box's size, in the given units (0 inch, else mm), is no
    // greater than the travel along each of x, y and z, give or take a
    // millionth of a millimetre. An invalid box, or one whose size is not a
    // number, does not fit.
    bool FitsBox(const BoundingBox& box, int units) const;

    // Setters that chain; lengths in mm unless the name says inches.
    CMachine& SetTravel(double xMM, double yMM, double zMM);
    CMachine& SetTravelInches(double xInch, double yInch, double zInch);
    CMachine& SetTravelXY(double xMM, double yMM);
    CMachine& SetName(const std::string& name);
    CMachine& SetMaxRPM(std::int32_t rpm);
    CMachine& SetSpindlePower(double watts);
    CMachine& SetMaxFeedrateInches(double inchesPerMinute);

    // A copy whose id is MakeIdFromText of this id followed by suffix, so a
    // variant of a preset keeps a stable id of its own.
    CMachine CloneAs(const std::string& suffix) const;

    // The object of a machine file: "maxToolDiameter", "maxFeedrate", "x",
    // "y", "z", "spindlePowerWatts" (doubles), "maxRPM", "minRPM",
    // "roundRPM" (integers), "machineCompany", "machineName", "uuid"
    // (strings). builtIn is not written.
    json_value ToJSON() const;
    // Reads the twelve members, each only with its exact JSON type; a
    // member that is missing or of another type leaves its field as it was,
    // and true comes only when all twelve were read. A value outside the
    // ranges below (or not a number) refuses the whole object: the machine
    // stays as it was, the user is told through GuiPlatform, and the result
    // is false. builtIn is not read.
    //   x, y, z               above 0, at most 100000 mm
    //   maxFeedrate           above 0, at most 1000000 mm/min
    //   maxToolDiameter       above 0, at most 1000 mm
    //   spindlePowerWatts     above 0, at most 1000000 W
    //   maxRPM                1 to 1000000
    //   minRPM                0 to 1000000
    //   roundRPM              1 to 100000
    bool FromJSON(const json_value& json);
    // The same, but a refusal for a value out of range is put into
    // *refusal (when not null) instead of being told to the user, so that a
    // caller can tell it in its own words.
    bool FromJSON(const json_value& json, std::wstring* refusal);

    double x = 406.4;
    double y = 406.4;
    double z = 76.2;
    double maxFeedrate = 1524.0;
    double maxToolDiameter = 120.0;
    double spindlePowerWatts = 750.0;
    std::int32_t maxRPM = 30000;
    std::int32_t minRPM = 10000;
    // Step to which computed spindle speeds are rounded.
    std::int32_t roundRPM = 500;
    // True for the presets.
    bool builtIn = false;
    std::string machineCompany;  // UTF-8
    std::string machineName = "NEW MACHINE";
    std::string uuid;
};

// The built-in machines, made on the first call and never changed after;
// every row is builtIn. Safe on any thread.
const std::vector<CMachine>& GetMachinePresets();
