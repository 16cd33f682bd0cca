#pragma once
// What the tests of the toolpath dialogs' values share: a small flat end mill,
// a cutting suggestion with distinct numbers, and the runner of a table of
// OK checks. Millimetres.
#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"

#include <gtest/gtest.h>

#include <memory>

namespace rivelto::test {

// A flat end mill in millimetres of the diameter: flutes twice, the whole
// tool five times as long, the shank as wide.
inline std::shared_ptr<CTool> FlatMM(double diameter)
{
    std::shared_ptr<CTool> tool = MakeTool();
    tool->SetUnits(1);
    tool->SetDiameter(diameter);
    tool->SetFluteLength(2 * diameter);
    tool->SetShaftDiameter(diameter);
    tool->SetOverallLength(5 * diameter);
    return tool;
}

// A suggestion whose every number differs from the others, so that a tool
// choice shows which field took which.
inline CutParameters Suggested()
{
    CutParameters cut;
    cut.stepover = 4.0;
    cut.stepdown = 7.5;
    cut.rpm = 18000.9;
    cut.feedrate = 1234.0;
    cut.plungerate = 321.0;
    return cut;
}

// Runs a table of a dialog's checks on OK. Each row (why, displayMM, change,
// field, message) changes good values made for its display unit; check must
// then report the field that fails first with its message, or nothing when
// field is empty.
template <class Cases, class Good, class Check>
void ExpectFirstFailures(const Cases& cases, Good good, Check check)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto values = good(c.displayMM);
        c.change(values);
        const auto problem = check(values);
        ASSERT_EQ(problem.has_value(), c.field.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->field, *c.field);
        EXPECT_EQ(problem->message, c.message);
    }
}

}  // namespace rivelto::test
