/*
 * Checks how operations divide into a surface family (CMachineOp3D) and a contour family
 * (CMachineOp2D), and what a contour operation inherits when it overrides little. The two
 * operation classes here refuse to calculate, because the tests look only at conversions,
 * accessors and the dirty flag. AsMachineOp3D and AsMachineOp2D sort operations held by base
 * pointer, and the remaining tests work on a contour operation directly. The template flag of
 * ContourOp decides whether the stepover is stored in the operation or left to the base class.
 */
#include "camlib/contour_selection.h"
#include "camlib/machine_op_2d.h"
#include "camlib/machine_op_3d.h"
#include "rv/rigid_transform.h"
#include "support/test_operation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace machine_op_families_test {

namespace {

using camlib::test::TestOperation;
using camlib::test::TestOperationT;

// A surface operation that calculates nothing.
class SurfaceOp final : public TestOperationT<CMachineOp3D> {
public:
    std::shared_ptr<CMachineOp> Clone() const override { return CloneByCopy(*this); }
    bool Calculate(std::shared_ptr<rv::cl_geometry>, std::shared_ptr<rv::cl_net>, const BoundingBox&,
                   const MachineRegion::Polylines&, const RigidTransform&,
                   std::shared_ptr<rv::progress>) override
    {
        return false;
    }
    bool SetMachineRegion(const MachineRegion::Polylines&) override
    {
        MarkDirty();
        return true;
    }
    void ClearMachineRegion() override { MarkDirty(); }
};

// A contour operation with contours; it keeps the default depth and step
// accessors unless it is a stepping one.
template <bool kSteps>
class ContourOp final : public TestOperationT<CMachineOp2D> {
public:
    std::shared_ptr<CMachineOp> Clone() const override { return CloneByCopy(*this); }
    bool Calculate(const BoundingBox&, const RigidTransform&, std::shared_ptr<rv::progress>) override
    {
        return false;
    }
    void AddContour(const ContourSelection& contour) override
    {
        contours_.push_back(contour);
        MarkDirty();
    }
    // Hands out the member itself, so an edit through the pointer changes the operation without
    // MarkDirty being called, unlike AddContour and ClearContours.
    std::vector<ContourSelection>* GetContours() override { return &contours_; }
    void ClearContours() override
    {
        contours_.clear();
        MarkDirty();
    }
    void SetStepover(Dimension step) override
    {
        // The setter and GetStepover branch on the same flag. If only one did, a stored value
        // would never be read back.
        if (kSteps)
            stepover_ = step;
        else
            CMachineOp2D::SetStepover(step);
    }
    Dimension GetStepover() const override { return kSteps ? stepover_ : CMachineOp2D::GetStepover(); }

private:
    std::vector<ContourSelection> contours_;
    // Starts in inches, so the millimetre test sees the unit change as well as the value.
    Dimension stepover_{0, 0.05};
};

TEST(MachineOpFamilies, EachOperationBelongsToOneFamily)
{
    // Held as CMachineOp, so the conversions must find the family from the object and not from the
    // pointer's type.
    const std::shared_ptr<CMachineOp> surface = std::make_shared<SurfaceOp>();
    const std::shared_ptr<CMachineOp> contour = std::make_shared<ContourOp<false>>();
    const std::shared_ptr<CMachineOp> plain = std::make_shared<TestOperation>();

    EXPECT_TRUE(surface->NeedsSurfaceModel());
    EXPECT_FALSE(contour->NeedsSurfaceModel());
    // Equal addresses show that the conversion gives the same operation and not a copy.
    EXPECT_EQ(AsMachineOp3D(surface).get(), surface.get());
    EXPECT_EQ(AsMachineOp2D(surface), nullptr);
    EXPECT_EQ(AsMachineOp2D(contour).get(), contour.get());
    EXPECT_EQ(AsMachineOp3D(contour), nullptr);
    // An operation of neither family converts to null both ways, and so does a null pointer.
    EXPECT_EQ(AsMachineOp3D(plain), nullptr);
    EXPECT_EQ(AsMachineOp2D(plain), nullptr);
    EXPECT_EQ(AsMachineOp3D(nullptr), nullptr);
    EXPECT_EQ(AsMachineOp2D(nullptr), nullptr);
}

TEST(MachineOpFamilies, DefaultDepthAndStepAreZeroInchesAndIgnoreNewValues)
{
    ContourOp<false> op;
    op.SetStepoverMM(2.0);
    op.SetStepdownMM(1.5);
    // Sets the depth without the millimetre helper, so both ways in are seen to be ignored.
    op.SetStepdown(Dimension(1, 3.0));
    for (const Dimension& d : {op.GetStepover(), op.GetStepdown()}) {
        EXPECT_TRUE(d.IsInch());
        EXPECT_EQ(d.GetValue(), 0.0);
    }
}

TEST(MachineOpFamilies, MillimetreSetterGoesThroughTheOverride)
{
    ContourOp<true> op;
    // SetStepoverMM is inherited, so the value can reach stepover_ only if the helper calls the
    // virtual SetStepover.
    op.SetStepoverMM(2.0);
    EXPECT_TRUE(op.GetStepover().IsMM());
    EXPECT_EQ(op.GetStepover().GetValue(), 2.0);
    EXPECT_TRUE(op.GetStepdown().IsInch()) << "the depth keeps the default";
}

TEST(MachineOpFamilies, ContourListIsTheOperationsOwn)
{
    ContourOp<false> op;
    // Cleared first, so the dirty flag checked below can only come from AddContour.
    op.MarkClean();
    op.AddContour(ContourSelection(CPolylinef(Pointf(0, 0, 0), Pointf(1, 0, 0))));
    EXPECT_TRUE(op.IsDirty());
    std::vector<ContourSelection>* list = op.GetContours();
    ASSERT_EQ(list->size(), 1u);
    // Changed through the pointer and read through a second GetContours call: a returned copy
    // would lose the flip.
    list->front().flip = true;
    EXPECT_TRUE(op.GetContours()->front().flip);
    op.MarkClean();
    op.ClearContours();
    EXPECT_TRUE(op.IsDirty());
    EXPECT_TRUE(op.GetContours()->empty());
}

}  // namespace

}  // namespace machine_op_families_test
