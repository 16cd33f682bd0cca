#pragma once
// Feeds and speeds: the cutting data suggested for a tool on a machine in a
// material, from inch-based shop formulas. The spindle speed follows from
// the material's cutting speed, the feed from its chip load, the depth from
// the spindle power; then depth and feed come down until the tool's bending
// and the spindle power are within limits. Results are in millimetres.
#include <memory>

class CMachine;
class CMaterial;
class CTool;
class Dimension;
class json_value;

// The cutting data of one calculation; a new record is all 0.
struct CutParameters {
    double stepover = 0.0;    // side step between passes, mm
    double stepdown = 0.0;    // depth per pass, mm
    double rpm = 0.0;         // spindle speed, rev/min, a whole number
    double feedrate = 0.0;    // mm/min
    double plungerate = 0.0;  // mm/min
    // What the calculation found at the final values (0 when the record
    // holds a tool's own data):
    double deflection = 0.0;  // bending of the tool, mm
    double mrr = 0.0;         // material removal rate, mm³/min
    double power = 0.0;       // spindle power needed, W
    double chipload = 0.0;    // mm per tooth

    // "stepover", "stepdown", "feedrate", "plungerate", "chipload", "mrr",
    // "deflection", "power" and "rpm", each a double.
    json_value ToJSON() const;
};

// Fills out for a tool of the given diameter, flute length and flute count
// cutting the given width with depths up to depthLimit (lengths in any
// units). The speed is bounded by the machine's limits and rounded to its
// roundRPM step; the feed by its maxFeedrate.
//
// False, with out unchanged, when no sound result can come: a diameter,
// flute length, width or depth limit that is not above 0, a flute count
// below 1, a machine spindle power, feed limit or rounding step that is not
// above 0, a material chip load, power factor or plunge constant that is not
// above 0, a spindle speed of 0 or less after the machine's limits, any
// value that is not a finite number, or a calculation that does not settle
// (a result that is not finite, or no agreement within 100000 rounds).
bool ComputeFeedsAndSpeeds(CutParameters& out, const CMachine& machine, const CMaterial& material,
                           const Dimension& toolDiameter, const Dimension& fluteLength, double flutes,
                           const Dimension& widthOfCut, const Dimension& depthLimit);

// The cutting data for a tool (which must not be empty). When the tool asks
// for automatic data, or force is set, they are computed for a cut of the
// tool's own kind:
//   light   (3-D finishing): width 0.75 x D, depths up to 0.2 x D, stepover 0.2 x D
//   heavy   (roughing):      width 1.0 x D,  depths up to 1.5 x D, stepover 0.5 x D
//   cutout  (2-D cut-out):   as heavy
// Otherwise, and whenever the calculation refuses the values it is given,
// the record holds the tool's own stepover, depth per pass, feed and plunge
// rates (mm) and speed, with deflection, mrr, power and chip load 0.
CutParameters GetCutParametersLight(const CMachine& machine, const CMaterial& material, std::shared_ptr<CTool> tool,
                                    bool force);
CutParameters GetCutParametersHeavy(const CMachine& machine, const CMaterial& material, std::shared_ptr<CTool> tool,
                                    bool force);
CutParameters GetCutParametersCutout(const CMachine& machine, const CMaterial& material, std::shared_ptr<CTool> tool,
                                     bool force);
