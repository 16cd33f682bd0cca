#include "camlib/machine_op_2d.h"
#include "camlib/machine_op_3d.h"

std::shared_ptr<CMachineOp3D> AsMachineOp3D(const std::shared_ptr<CMachineOp>& op)
{
    return std::dynamic_pointer_cast<CMachineOp3D>(op);
}

std::shared_ptr<CMachineOp2D> AsMachineOp2D(const std::shared_ptr<CMachineOp>& op)
{
    return std::dynamic_pointer_cast<CMachineOp2D>(op);
}

void CMachineOp2D::SetStepdown(Dimension /*depth*/) {}

void CMachineOp2D::SetStepdownMM(double mm)
{
    SetStepdown(Dimension::MM(mm));
}

Dimension CMachineOp2D::GetStepdown() const
{
    return Dimension(0, 0.0);
}

void CMachineOp2D::SetStepover(Dimension /*step*/) {}

void CMachineOp2D::SetStepoverMM(double mm)
{
    SetStepover(Dimension::MM(mm));
}

Dimension CMachineOp2D::GetStepover() const
{
    return Dimension(0, 0.0);
}
