#include "camlib/cam_setup.h"

#include <cmath>
#include <utility>

#include "camlib/machine_op.h"
#include "camlib/stock.h"
#include "rv/assert.h"
#include "rv/json_value.h"
#include "rv/point.h"
#include "rv/polyline.h"

namespace {

// Equal values, or both not numbers, leave the stored value alone.
bool ChangesValue(double stored, double value)
{
    if (std::isnan(stored) && std::isnan(value)) return false;
    return std::isnan(stored) || std::isnan(value) || stored != value;
}

}  // namespace

cam_setup::cam_setup(std::wstring description)
    : stock_(MakeRectStock(Point(0, 0, 0), Point(20, 20, 20))), description_(std::move(description))
{
}

cam_setup::~cam_setup() = default;

void cam_setup::SetFrame(const CoordinateFrame& frame)
{
    frame_ = frame;
    InvalidateOperations();
}

void cam_setup::SetMaxDepth(double depth)
{
    if (!ChangesValue(maxDepth_, depth)) return;
    maxDepth_ = depth;
    InvalidateOperations();
}

void cam_setup::SetMachineMargin(double margin)
{
    if (!ChangesValue(machineMargin_, margin)) return;
    machineMargin_ = margin;
    InvalidateOperations();
}

void cam_setup::SetMachineEntireStock(bool entire)
{
    if (machineEntireStock_ == entire) return;
    machineEntireStock_ = entire;
    InvalidateOperations();
}

std::shared_ptr<CStock> cam_setup::GetStock() const { return stock_; }

bool cam_setup::SetStock(std::shared_ptr<CStock> stock)
{
    RV_ASSERT(stock != nullptr);
    if (stock->IsEqual(stock_)) return true;
    stock_ = std::move(stock);
    InvalidateOperations();
    return true;
}

void cam_setup::ApplyToOperations(double tolerance)
{
    std::lock_guard lock(mutex_);
    for (const auto& op : operations_) op->SetTolerance(Dimension::MM(tolerance));
}

void cam_setup::SetBoundaries(const std::vector<CPolyline>& boundaries, const std::vector<CPolyline>& exclusions)
{
    ClearBoundaries();
    for (const CPolyline& p : boundaries) machineBoundary_.emplace_back(p);
    for (const CPolyline& p : exclusions) machineExclusion_.emplace_back(p);
}

void cam_setup::AddBoundaries(const std::vector<CPolyline>& boundaries)
{
    for (const CPolyline& p : boundaries) machineBoundary_.emplace_back(p);
    InvalidateOperations();
}

void cam_setup::ClearBoundaries()
{
    machineBoundary_.clear();
    machineExclusion_.clear();
    InvalidateOperations();
}

bool cam_setup::AddOperation(std::shared_ptr<CMachineOp> op)
{
    std::lock_guard lock(mutex_);
    const std::string id = op->GetId();
    for (auto& existing : operations_) {
        if (existing == op) return false;
        if (existing->GetId() == id) {
            existing = std::move(op);
            return false;
        }
    }
    operations_.push_back(std::move(op));
    return true;
}

int cam_setup::OperationCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(operations_.size());
}

std::shared_ptr<CMachineOp> cam_setup::GetOperation(unsigned index) const
{
    std::lock_guard lock(mutex_);
    if (index >= operations_.size()) return nullptr;
    return operations_[index];
}

std::vector<std::shared_ptr<CMachineOp>> cam_setup::GetOperations() const
{
    std::lock_guard lock(mutex_);
    return operations_;
}

std::vector<std::shared_ptr<const CMachineOp>> cam_setup::GetOperationsConst() const
{
    std::lock_guard lock(mutex_);
    return {operations_.begin(), operations_.end()};
}

bool cam_setup::RemoveOperation(const std::shared_ptr<CMachineOp>& op)
{
    std::lock_guard lock(mutex_);
    return std::erase(operations_, op) > 0;
}

bool cam_setup::MoveOperation(int from, int to)
{
    std::lock_guard lock(mutex_);
    const int count = static_cast<int>(operations_.size());
    if (from == to || from < 0 || to < 0 || from >= count || to > count || to == from + 1) return false;
    auto op = operations_[static_cast<std::size_t>(from)];
    if (to < from) {
        operations_.erase(operations_.begin() + from);
        operations_.insert(operations_.begin() + to, std::move(op));
    } else {
        operations_.insert(operations_.begin() + to, std::move(op));
        operations_.erase(operations_.begin() + from);
    }
    return true;
}

void cam_setup::ClearOperations()
{
    std::lock_guard lock(mutex_);
    operations_.clear();
}

void cam_setup::InvalidateOperations()
{
    std::lock_guard lock(mutex_);
    for (const auto& op : operations_) op->MarkDirty();
}

bool cam_setup::AnyOperationDirty() const
{
    std::lock_guard lock(mutex_);
    for (const auto& op : operations_) {
        if (op->IsDirty()) return true;
    }
    return false;
}

void cam_setup::ClearToolpaths()
{
    std::lock_guard lock(mutex_);
    for (const auto& op : operations_) op->ClearToolpath();
}

json_value cam_setup::ToJSON() const
{
    json_value object = json_value::MakeObject();
    object["maxDepth"] = json_value::FromDouble(maxDepth_);
    object["machineMargin"] = json_value::FromDouble(machineMargin_);
    object["machineEntireStock"] = json_value::FromBool(machineEntireStock_);
    object["description"] = json_value::FromWString(description_);
    json_value toolpaths = json_value::MakeArray();
    for (const auto& op : GetOperationsConst()) toolpaths.Append(op->ToJSON());
    object["toolpaths"] = std::move(toolpaths);
    return object;
}
