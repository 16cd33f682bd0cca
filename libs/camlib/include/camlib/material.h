#pragma once
// CMaterial: the stock material and the cutting data from which the feeds-
// and-speeds calculation derives spindle speed, feed, plunge rate and depth
// of cut. The numbers are in the inch-based units of those shop formulas.
// The job file stores the document's material through Archive. A plain
// value, copied freely.
#include <string>

class json_value;

class CMaterial {
public:
    // Aluminium 6061: group "Aluminum", chip load 0.05, 300 sfm, power
    // factor 700, depth of cut up to 5 diameters, finishing allowance 0.05,
    // plunge constant 4; no display text, no id.
    CMaterial() = default;
    // desc becomes "group - name" (the name alone for an empty group) and
    // the id MakeIdFromText("MAT", desc), so a material's id follows from
    // its group and name.
    CMaterial(const std::string& group, const std::string& name, double chipload, double sfm, double power,
              double maxdoc, double finishAllowance, double plungeConstant);

    // Mode 1 reads the members "name", "group", "uuid", "desc" (strings),
    // "finishAllowance", "chipload", "sfm", "power", "maxdoc",
    // "plungeConstant" (numbers in any form, text included) and "isMM"
    // (read and dropped); any other mode writes them all, "isMM" false, and
    // returns true. A read visits every member even after a failure and is
    // true only when all were read; a member that cannot be read keeps its
    // field. A number outside the ranges below (or not a number) refuses
    // the whole object: the material stays as it was, the result is false,
    // and the message naming the material, the member, its value and range
    // goes to refusal, or to the user through GuiPlatform when refusal is
    // null.
    //   chipload          above 0, at most 1
    //   sfm               above 0, at most 100000
    //   power             above 0, at most 1000000
    //   maxdoc            -100 to 100 (0 or less: no limit)
    //   finishAllowance   -1 to 1
    //   plungeConstant    above 0, at most 1000
    bool Archive(json_value& json, int mode, std::wstring* refusal = nullptr);
    // "name", "group", "uuid", the six numbers and "isMM" false; no "desc".
    json_value ToJSON() const;

    std::string name = "6061";       // UTF-8
    std::string group = "Aluminum";  // UTF-8, shown with the name
    std::string desc;                // UTF-8 display text
    std::string uuid;
    // Chip load (feed per tooth, inches) for a 1/8-inch tool, scaled with
    // the tool's diameter.
    double chipload = 0.05;
    // Cutting speed, surface feet per minute.
    double sfm = 300.0;
    // Power factor: watts per cubic inch per minute removed.
    double power = 700.0;
    // Largest depth of cut as a multiple of the tool diameter; not applied
    // when 0 or less.
    double maxdoc = 5.0;
    double finishAllowance = 0.05;
    // Divisor of the plunge rate (feed / (flutes x plungeConstant)).
    double plungeConstant = 4.0;
};
