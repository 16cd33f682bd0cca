#pragma once
// CTool: a cutting tool (an end mill): its tip shape, sizes, optional taper
// of the flanks and the cutting data that go with it.
//
// A tool keeps every length and rate in its own units (field units: 0 inch,
// 1 millimetre); its JSON form always holds millimetres, whatever those
// units and whatever the units the user has chosen for display. The tip
// shape is not stored: it follows from the corner radius and the diameter
// (ball nose, flat end mill or bull nose; see IsBall).
//
// Copies carry the same id as the original. Tools are shared between the
// tool library and the operations through std::shared_ptr.
#include <memory>
#include <string>

#include "rv/dimension.h"

class json_value;
class drop_cutter;

class CTool {
public:
    // The defaults: tool number 1, all sizes 0, 2 flutes, 5000 rpm, feed and
    // plunge rates 5.0, stepover and depth per pass 0.01, automatic cutting
    // data, inch units, a new "TOOL" id, no description. Not valid until it
    // is given a diameter.
    CTool();

    // Number for the machine's tool changer; a negative value stores 0.
    int GetToolNumber() const { return toolNumber_; }
    void SetToolNumber(int number);

    // Sizes in the tool's units; the taper angle in degrees between a flank
    // and the tool axis (0 for a straight tool). The setters store the value
    // unchanged and return true.
    double GetDiameter() const { return diameter_; }
    double GetCornerRadius() const { return cornerRadius_; }
    double GetFluteLength() const { return fluteLength_; }
    double GetOverallLength() const { return overallLength_; }
    double GetShaftDiameter() const { return shaftDiameter_; }
    double GetTaperAngle() const { return taperAngle_; }
    bool SetDiameter(double value);
    bool SetCornerRadius(double value);
    bool SetFluteLength(double value);
    bool SetOverallLength(double value);
    bool SetShaftDiameter(double value);
    bool SetTaperAngle(double degrees);

    // The same sizes in millimetres. The setters take millimetres and store
    // them in the tool's units.
    double GetDiameterMM() const;
    double GetCornerRadiusMM() const;
    double GetFluteLengthMM() const;
    double GetOverallLengthMM() const;
    double GetShaftDiameterMM() const;
    void SetDiameterMM(double mm);
    void SetCornerRadiusMM(double mm);
    void SetFluteLengthMM(double mm);
    void SetOverallLengthMM(double mm);
    void SetShaftDiameterMM(double mm);
    // The diameter in the given units (non-zero millimetres, 0 inches).
    double GetDiameterInUnits(int units) const;

    int GetNumFlutes() const { return numFlutes_; }
    void SetNumFlutes(int flutes) { numFlutes_ = flutes; }
    // Spindle speed in revolutions per minute; a negative value stores 0.
    int GetRPM() const { return rpm_; }
    void SetRPM(int rpm);
    int GetUnits() const { return units_; }
    // Changes only the units field: the numbers stay as they are.
    void SetUnits(int units) { units_ = units; }
    // When true the feeds-and-speeds calculation supplies the cutting data.
    bool GetAutomaticParameters() const { return automaticParameters_; }
    void SetAutomaticParameters(bool automatic) { automaticParameters_ = automatic; }

    // Cutting data as lengths in the tool's units (rates per minute). The
    // setters convert the given length into the tool's units.
    Dimension GetFeedrate() const;
    Dimension GetPlungerate() const;
    Dimension GetStepover() const;
    Dimension GetDepthPerPass() const;
    void SetFeedrate(const Dimension& rate);
    void SetPlungerate(const Dimension& rate);
    void SetStepover(const Dimension& length);
    void SetDepthPerPass(const Dimension& length);
    // The stepover as a percentage of the diameter. The setter bounds the
    // percentage to 0.1 … 100; the getter gives 0 for a tool without a
    // diameter.
    void SetStepoverPercent(double percent);
    double GetStepoverPercent() const;

    // Tip shape: a ball nose when the corner radius lies within 1e-8 of half
    // the diameter, a flat end mill when it lies within 1e-8 of 0, a bull
    // nose otherwise. Ball is tested first, so diameter 0 with corner 0 is a
    // ball nose.
    bool IsBall() const;
    bool IsFlat() const;
    bool IsBull() const;

    // False for a diameter that is negative, within 1e-8 of 0 or NaN, a taper
    // angle outside 0 … 80 degrees, or a negative corner radius, overall
    // length or shaft diameter (NaN counts as out of range).
    bool IsValid() const;
    // Same tool number, units and flute count, and diameter, corner radius,
    // flute length, overall length and taper angle each within 5e-4 (in the
    // tools' own units: no conversion).
    bool IsSame(const CTool& other) const;

    std::string GetUuid() const { return uuid_; }
    // The user's free note.
    const std::wstring& GetDescription() const { return description_; }
    void SetDescription(const std::wstring& description) { description_ = description; }

    // The widest the flutes cut, in tool units: the diameter of a straight
    // tool; for a tapered one (a drill's point, a V-bit) the diameter its
    // flank reaches at the top of the flutes, no wider than the shank (or
    // the tip, when the shank is narrower), as the cutter shape has it.
    double GetCuttingDiameter() const;
    // "Ball End Diameter=0.125, Length=1.000, Index=3", "End Mill …" or
    // "Bull Mill Diameter=…, Corner Rad=…, Length=…, Index=…"; tool units,
    // untranslated. A tapered tool names its cutting diameter and its taper
    // angle ("End Mill Diameter=10.000, Taper=59.0, Length=…"): the size the
    // machinist loads, not the point of its tip.
    std::string GetTextDescription() const;
    // The same with every size followed by its unit and the taper by "deg"
    // ("End Mill Diameter=0.125 in, Length=1.500 in, Index=3"): a program in
    // the other unit still names the tool the machinist loads.
    std::string GetTextDescriptionWithUnits() const;
    // "Ball 0.125 in, #3" (translated word, bull noses add the corner radius).
    std::wstring GetShortName() const;
    // "Ball Mill", "End Mill" or "Bull Mill", translated.
    std::wstring GetTypeName() const;
    // "TOOL/MILL,d,corner,flute length,taper angle" in the given units
    // (non-zero millimetres, 0 inches); a flute length of 0 shows as 1.
    std::string GetAptLine(int units) const;

    // The JSON object of the tool, lengths in millimetres.
    json_value ToJSON() const;
    // Reads a JSON object made by ToJSON. False, with the tool unchanged
    // (but for the description), when "displayInch" or any required member is
    // missing or unreadable. An id of 4 characters or fewer keeps the tool's
    // own id.
    bool FromJSON(const json_value& json);

    // The cutter shape of the tool in the given units (non-zero millimetres,
    // 0 inches), its radii grown by offset (the stock to leave, in those
    // units) when offset is not 0.
    drop_cutter MakeDropCutter(int units, double offset) const;

private:
    int toolNumber_ = 1;
    double diameter_ = 0.0;
    double cornerRadius_ = 0.0;
    double fluteLength_ = 0.0;
    double overallLength_ = 0.0;
    double shaftDiameter_ = 0.0;
    double taperAngle_ = 0.0;
    int numFlutes_ = 2;
    int rpm_ = 5000;
    double feedrate_ = 5.0;
    double plungerate_ = 5.0;
    double stepover_ = 0.01;
    double depthPerPass_ = 0.01;
    bool automaticParameters_ = true;
    int units_ = 0;
    std::string uuid_;
    std::wstring description_;
};

// A new default tool.
std::shared_ptr<CTool> MakeTool();
// A copy with the same id.
std::shared_ptr<CTool> CloneTool(const CTool& tool);
// A new inch tool with the given number and sizes (inches) and corner 0;
// the rest at the defaults. MakeBallTool sets the corner radius to half the
// diameter.
std::shared_ptr<CTool> MakeFlatTool(int number, double diameter, double fluteLength, double shaftDiameter,
                                    double overallLength, int flutes);
std::shared_ptr<CTool> MakeBallTool(int number, double diameter, double fluteLength, double shaftDiameter,
                                    double overallLength, int flutes);
// The tool of a new 2-D cut-out: #101, 1/8 in, flutes 0.75 in, 3 flutes.
std::shared_ptr<CTool> MakeDefaultCutoutTool();
// The tool of every other new operation: #102, 1/8 in, flutes 0.5 in,
// overall 1.25 in, 2 flutes, automatic cutting data.
std::shared_ptr<CTool> MakeDefaultOperationTool();
