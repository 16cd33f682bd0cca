// The feature part of the whole-job tests, checked by admesh: one closed
// part whose volume is the plate's with the dome added and the pocket and
// holes taken away.
#include "support/admesh_report.h"
#include "support/feature_part.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace feature_part_test {

namespace {

using rivelto::test::FeaturePart;
using rivelto::test::WriteFeaturePartStl;
using rivelto::test::AdmeshFigure;

TEST(FeaturePart, IsOneClosedSolidOfTheExpectedVolume)
{
    rv::test::ScratchDir dir;
    const std::string path = dir.File("feature.stl");
    const FeaturePart part = WriteFeaturePartStl(path);

    int status = -1;
    const std::string report = rv::test::RunCommand("admesh " + rv::test::ShellQuote(path) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << report;
    EXPECT_EQ(AdmeshFigure(report, "Number of parts"), 1) << report;
    EXPECT_EQ(AdmeshFigure(report, "Facets added"), 0) << report;
    EXPECT_EQ(AdmeshFigure(report, "Edges fixed"), 0) << report;

    const double pi = std::numbers::pi;
    double volume = (part.maxX - part.minX) * (part.maxY - part.minY) * part.thickness +
                    2.0 / 3.0 * pi * std::pow(part.domeRadius, 3) -
                    (part.pocketMaxX - part.pocketMinX) * (part.pocketMaxY - part.pocketMinY) *
                        (part.thickness - part.pocketFloorZ);
    for (const auto& hole : part.holes)
        volume -= pi * hole.diameter * hole.diameter / 4 * (part.thickness - hole.bottomZ);
    EXPECT_NEAR(AdmeshFigure(report, "Volume"), volume, volume * 0.002) << report;
    EXPECT_NEAR(AdmeshFigure(report, "Max Z"), part.topZ(), 0.01) << report;
}

}  // namespace

}  // namespace feature_part_test
