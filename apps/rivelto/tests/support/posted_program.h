#pragma once
// Writes calculated operations as a G-code program through one of the shipped
// post-processor configurations, as the program writes a set-up
// (C3AxisSetup::Output): safe height, first rates, the program header
// (extents, stock, start), then per operation its tool at the operation's
// speed, the first retract, its rates and its moves (title comment first),
// and a spindle stop last. For the tests of every operation's program.
#include "rv/bounding_box.h"

#include <memory>
#include <string>
#include <vector>

class CJob;
class CMachineOp;

namespace rivelto::test {

struct PostedProgram {
    bool ok = false;     // the writer loaded, wrote and closed the program
    std::string text;    // the program, bare line feeds
    std::string error;   // why not, when !ok
};

// A calculated job's set-up (index 0 or 1) written as Save G-Code writes
// it: millimetres, home at the job's retract height, the arc tolerance of
// the first set-up's first operation (0.001 inch without one).
PostedProgram PostJobSetup(const std::string& configuration, CJob& job, unsigned setup);

// configuration: a file name in the shipped Posts folder (such as
// "rs274_generic_mm.con"). stock: the stock box in the set-up's coordinates,
// mm. safeZ: the retract height, mm. Operations are written in order, each
// with its own tool, speed and rates.
PostedProgram PostOperations(const std::string& configuration,
                             const std::vector<std::shared_ptr<CMachineOp>>& operations, const BoundingBox& stock,
                             double safeZ);

}  // namespace rivelto::test
