#include "rivelto/job.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "camlib/machine_op.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "rivelto/edit_changes.h"
#include "rivelto/event_watcher.h"
#include "rivelto/program_zero_place.h"
#include "rivelto/setup_3axis.h"
#include "rv/assert.h"
#include "rv/dimension.h"
#include "rv/json_geometry.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/translate.h"

namespace {

constexpr double kDefaultMaxDepth = 12.7;  // mm, half an inch
// Depths this close are the same (mm): well below the 0.001 mm a program
// prints.
constexpr double kSameDepth = 1e-4;

// The bottom set-up's axes: the part turned over about X.
CoordinateFrame TurnedOverFrame(const Point& origin)
{
    return CoordinateFrame::FromAxes(origin, Point(1, 0, 0), Point(0, -1, 0));
}

// The coordinate a position code picks on one axis of the stock's box.
double PickZeroCoordinate(int code, double minimum, double maximum, double current)
{
    switch (code) {
    case 1:
        return maximum;
    case 2:
        return (minimum + maximum) / 2.0;
    case 3:
        return current;
    default:
        return minimum;
    }
}

// Whether an operation with the id is among ops.
bool HoldsId(const std::vector<std::shared_ptr<CMachineOp>>& ops, const std::string& id)
{
    return std::any_of(ops.begin(), ops.end(), [&id](const auto& op) { return op->GetId() == id; });
}

// Whether a toolpath of the first set-up was laid out for the block alone:
// the second set-up (its toolpaths secondOps) does not hold it.
bool OnlyTheFirstHolds(const CMachineOp& op, const std::vector<std::shared_ptr<CMachineOp>>& secondOps)
{
    return !HoldsId(secondOps, op.GetId());
}

// A toolpath of a set-up other than the first, as the messages name it:
// "Contour (Bottom Setup)".
std::wstring NameInSetup(const CMachineOp& op, const cam_setup& setup)
{
    return op.GetName() + L" (" + setup.GetDescription() + L")";
}

// Whether the toolpath cuts the stock's top or sides, which a job made
// one-sided may have lost: a facing or a stock edge preparation.
bool CutsTheBlock(const CMachineOp& op)
{
    return dynamic_cast<const rvOpFace*>(&op) != nullptr || dynamic_cast<const rvOpStockEdgePrep*>(&op) != nullptr;
}

}  // namespace

CJob::CJob()
{
    CreateTopSetup();
}

void CJob::CreateTopSetup()
{
    jobType_ = kThreeAxis;
    std::lock_guard<std::mutex> lock(mutex_);
    const double depth = setups_.empty() ? kDefaultMaxDepth : setups_.front()->GetMaxDepth();
    setups_.clear();
    setups_.push_back(MakeC3AxisSetup(TranslateText("Top Setup")));
    setups_.front()->SetMaxDepth(depth);
}

void CJob::CreateTwoSidedSetups()
{
    jobType_ = kTwoSided;
    std::lock_guard<std::mutex> lock(mutex_);
    const double depth = setups_.empty() ? kDefaultMaxDepth : setups_.front()->GetMaxDepth();
    const std::shared_ptr<CStock> stock = setups_.empty() ? nullptr : setups_.front()->GetStock();
    setups_.clear();
    setups_.push_back(MakeC3AxisSetup(TranslateText("Top Setup")));
    setups_.push_back(MakeC3AxisSetup(TranslateText("Bottom Setup")));
    setups_.back()->SetFrame(TurnedOverFrame(Point(0, 0, 0)));
    for (const auto& setup : setups_) {
        setup->SetMaxDepth(depth);
        if (stock) setup->SetStock(stock);
    }
}

void CJob::CreateQuickFlipSetups()
{
    CreateTwoSidedSetups();
    jobType_ = kQuickFlip;
}

std::wstring CJob::GetJobName() const
{
    return jobType_ == kTwoSided ? TranslateText("Two-Side Milling Job") : TranslateText("3-Axis Job");
}

unsigned CJob::GetSetupCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<unsigned>(setups_.size());
}

std::shared_ptr<cam_setup> CJob::GetSetup(unsigned index) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= setups_.size()) return nullptr;
    return setups_[index];
}

std::vector<std::shared_ptr<cam_setup>> CJob::GetSetups() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return {setups_.begin(), setups_.end()};
}

std::vector<std::shared_ptr<C3AxisSetup>> CJob::SetupsCopy() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return setups_;
}

std::wstring CJob::GetSetupName(unsigned index) const
{
    if (index > 1) return {};
    const std::shared_ptr<cam_setup> setup = GetSetup(index);
    return setup ? setup->GetDescription() : std::wstring();
}

void CJob::EnsureSetupAndStock()
{
    if (GetSetupCount() == 0) CreateTopSetup();
    if (!GetStock()) SetStock(MakeRectStock(Point(0, 0, 0), Point(1, 1, 1)));
}

std::shared_ptr<CStock> CJob::GetStock() const
{
    const std::shared_ptr<cam_setup> first = GetSetup(0);
    return first ? first->GetStock() : nullptr;
}

void CJob::PlaceStock(const std::shared_ptr<CStock>& stock, EditChanges* changes)
{
    RV_ASSERT(stock != nullptr);
    const std::shared_ptr<CStock> before = GetStock();
    if (!before || !(before->GetBounds() == stock->GetBounds())) modified_ = true;
    if (jobType_ == kQuickFlip) {
        if (LayOutQuickFlip(stock, changes)) return;
        MakeOneSided(changes);
    }
    for (const auto& setup : SetupsCopy()) setup->SetStock(stock);
    SetProgramZero(zeroX_, zeroY_, zeroZ_);
    FollowStockDepth(stock->GetBounds().Size().z, changes);
}

void CJob::NoteDepthReplaced(std::optional<double> replaced, EditChanges* changes) const
{
    if (!changes) return;
    if (replaced) {
        EditChanges made;
        made.depthReplaced = replaced;
        made.depthNow = GetMaxDepth();
        changes->Add(made);
    } else if (changes->depthReplaced) {
        // An earlier step of the same edit replaced it: the depth it
        // became is the one the edit leaves.
        changes->depthNow = GetMaxDepth();
    }
}

std::optional<CJob::QuickFlipCuts> CJob::GetQuickFlipCuts() const
{
    const std::vector<std::shared_ptr<C3AxisSetup>> setups = SetupsCopy();
    if (jobType_ != kQuickFlip || setups.size() != 2) return std::nullopt;
    const BoundingBox first = setups[0]->GetStock()->GetBounds();
    const BoundingBox second = setups[1]->GetStock()->GetBounds();
    QuickFlipCuts cuts;
    cuts.facing = std::max(0.0, first.max.z - second.max.z);
    cuts.edgeX = std::max(0.0, (first.Size().x - second.Size().x) / 2.0);
    cuts.edgeY = std::max(0.0, (first.Size().y - second.Size().y) / 2.0);
    // While the depth is the quick flip's, it reaches down to the part's
    // bottom; a depth the user chose says nothing of where the part lies.
    cuts.below = depthChosen_ ? quickFlipOffset_
                              : std::clamp(first.Size().z - setups[0]->GetMaxDepth(), 0.0, first.Size().z);
    return cuts;
}

std::optional<BoundingBox> CJob::QuickFlipSecondBlock(const BoundingBox& block, const QuickFlipCuts& cuts)
{
    // Judged before the box is made, which would put cut faces that cross
    // back in order.
    const Point low(block.min.x + cuts.edgeX, block.min.y + cuts.edgeY, block.min.z);
    const Point high(block.max.x - cuts.edgeX, block.max.y - cuts.edgeY, block.max.z - cuts.facing);
    if (!(high.x > low.x && high.y > low.y && high.z > low.z)) return std::nullopt;
    return BoundingBox(low, high);
}

std::optional<BoundingBox> CJob::QuickFlipBlockAround(const BoundingBox& part) const
{
    const std::optional<QuickFlipCuts> cuts = GetQuickFlipCuts();
    if (!cuts) return std::nullopt;
    const Point size = GetStock()->GetBounds().Size();
    const Point centre = part.Center();
    const double bottom = part.min.z - cuts->below;
    const BoundingBox block(Point(centre.x - size.x / 2.0, centre.y - size.y / 2.0, bottom),
                            Point(centre.x + size.x / 2.0, centre.y + size.y / 2.0, bottom + size.z));
    if (!QuickFlipSecondBlock(block, *cuts)) return std::nullopt;
    return block;
}

std::optional<BoundingBox> CJob::QuickFlipBlockFor(const BoundingBox& part) const
{
    // Within this a part touching its block's cut faces still fits: the
    // boxes come from float corners.
    constexpr double kTouching = 1e-4;
    const std::optional<BoundingBox> block = QuickFlipBlockAround(part);
    if (!block) return std::nullopt;
    const std::optional<BoundingBox> second = QuickFlipSecondBlock(*block, *GetQuickFlipCuts());
    const bool holds = second->min.x <= part.min.x + kTouching && second->min.y <= part.min.y + kTouching &&
                       second->max.x >= part.max.x - kTouching && second->max.y >= part.max.y - kTouching &&
                       second->max.z >= part.max.z - kTouching;
    if (!holds) return std::nullopt;
    return block;
}

bool CJob::LayOutQuickFlip(const std::shared_ptr<CStock>& block, EditChanges* changes)
{
    const std::optional<QuickFlipCuts> cuts = GetQuickFlipCuts();
    if (!cuts) return false;
    const std::optional<BoundingBox> second = QuickFlipSecondBlock(block->GetBounds(), *cuts);
    if (!second) return false;
    PlaceQuickFlip(block, block->FromBox(*second), cuts->below, changes);
    return true;
}

void CJob::LayOutQuickFlip(const std::shared_ptr<CStock>& block, const std::shared_ptr<CStock>& second,
                           double offset, EditChanges* changes)
{
    if (!GetStock() || !(GetStock()->GetBounds() == block->GetBounds())) modified_ = true;
    PlaceQuickFlip(block, second, offset, changes);
    BroadcastStockChanged(block);
}

void CJob::PlaceQuickFlip(const std::shared_ptr<CStock>& block, const std::shared_ptr<CStock>& second,
                          double offset, EditChanges* changes)
{
    const std::vector<std::shared_ptr<C3AxisSetup>> setups = SetupsCopy();
    RV_ASSERT(jobType_ == kQuickFlip && setups.size() == 2);
    const BoundingBox firstBox = block->GetBounds();
    const BoundingBox secondBox = second->GetBounds();
    setups[0]->SetStock(block);
    setups[1]->SetStock(second);
    setups[1]->SetFrame(TurnedOverFrame(Point(secondBox.min.x, secondBox.max.y, secondBox.max.z)));
    quickFlipOffset_ = offset;
    // A depth the user chose stays while the block is that deep.
    const double chosen = GetMaxDepth();
    if (!depthChosen_ || chosen > firstBox.Size().z + kSameDepth) {
        for (const auto& [setup, depth] :
             {std::pair{setups[0], firstBox.Size().z - offset}, std::pair{setups[1], secondBox.Size().z}}) {
            if (setup->GetMaxDepth() != depth) modified_ = true;
            setup->SetMaxDepth(depth);
        }
        const bool replaced = depthChosen_;
        depthChosen_ = false;
        NoteDepthReplaced(replaced ? std::optional<double>(chosen) : std::nullopt, changes);
    }
    // The quick flip's zero: the centre of the block's top.
    SetProgramZero(2, 2, 1);
}

void CJob::MakeOneSided(EditChanges* changes)
{
    if (jobType_ == kThreeAxis) return;
    const std::vector<std::shared_ptr<C3AxisSetup>> setups = SetupsCopy();
    jobType_ = kThreeAxis;
    modified_ = true;
    // What only one side holds was laid out for the block or for the
    // side that goes: the first set-up's own go, the second's go with it;
    // and so does every cut of the block's top or sides. Each toolpath is
    // named once: a first set-up's toolpath that goes by its name, its
    // copy in the second with it; every other toolpath of the second by
    // its name and that set-up's ("Contour (Bottom Setup)"), the copy of a
    // toolpath the first set-up keeps too.
    std::vector<std::wstring> removed;
    if (setups.size() >= 2) {
        const std::vector<std::shared_ptr<CMachineOp>> firstOps = setups[0]->GetOperations();
        const std::vector<std::shared_ptr<CMachineOp>> secondOps = setups[1]->GetOperations();
        std::vector<std::shared_ptr<CMachineOp>> gone;
        for (const auto& op : firstOps) {
            const bool goes = OnlyTheFirstHolds(*op, secondOps) || CutsTheBlock(*op);
            if (!goes) continue;
            setups[0]->RemoveOperation(op);
            gone.push_back(op);
            removed.push_back(op->GetName());
        }
        for (const auto& op : secondOps)
            if (!HoldsId(gone, op->GetId()))
                removed.push_back(NameInSetup(*op, *setups[1]));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        setups_.resize(1);
    }
    if (!changes) return;
    EditChanges made;
    made.madeOneSided = true;
    made.toolpathsRemoved = std::move(removed);
    changes->Add(made);
}

CJob::TwoSidedLayout CJob::KeepTwoSidedLayout() const
{
    const std::vector<std::shared_ptr<C3AxisSetup>> setups = SetupsCopy();
    TwoSidedLayout kept;
    kept.type = jobType_;
    if (setups.size() >= 2) {
        kept.second = setups[1];
        kept.secondStock = setups[1]->GetStock();
        kept.secondFrame = setups[1]->GetFrame();
        kept.secondDepth = setups[1]->GetMaxDepth();
    }
    if (!setups.empty()) {
        kept.first = setups[0];
        kept.firstStock = setups[0]->GetStock();
        kept.firstDepth = setups[0]->GetMaxDepth();
        const std::vector<std::shared_ptr<CMachineOp>> secondOps =
            kept.second ? kept.second->GetOperations() : std::vector<std::shared_ptr<CMachineOp>>();
        for (const auto& op : setups[0]->GetOperations()) {
            kept.firstIds.push_back(op->GetId());
            if (kept.second && (OnlyTheFirstHolds(*op, secondOps) || CutsTheBlock(*op))) kept.firstOwn.push_back(op);
        }
    }
    return kept;
}

void CJob::RestoreTwoSidedLayout(const TwoSidedLayout& kept)
{
    if (!kept.second || kept.type == kThreeAxis) return;
    std::shared_ptr<C3AxisSetup> first;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (setups_.size() != 1 || setups_.front() != kept.first) return;
        first = setups_.front();
        setups_.push_back(kept.second);
    }
    jobType_ = kept.type;
    modified_ = true;
    if (kept.firstStock) first->SetStock(kept.firstStock);
    first->SetMaxDepth(kept.firstDepth);
    if (kept.secondStock) kept.second->SetStock(kept.secondStock);
    kept.second->SetFrame(kept.secondFrame);
    kept.second->SetMaxDepth(kept.secondDepth);
    const auto wasKept = [&kept](const std::string& id) {
        return std::find(kept.firstIds.begin(), kept.firstIds.end(), id) != kept.firstIds.end();
    };
    // The first set-up's own operations back, each after the one it
    // followed when kept (at the start when that one is gone).
    int at = 0;
    for (const std::string& id : kept.firstIds) {
        const std::vector<std::shared_ptr<CMachineOp>> now = first->GetOperations();
        const auto withId = [&id](const auto& op) { return op->GetId() == id; };
        if (const auto present = std::find_if(now.begin(), now.end(), withId); present != now.end()) {
            at = static_cast<int>(present - now.begin()) + 1;
            continue;
        }
        const auto own = std::find_if(kept.firstOwn.begin(), kept.firstOwn.end(), withId);
        if (own == kept.firstOwn.end()) continue;
        first->AddOperation(*own);
        first->MoveOperation(first->OperationCount() - 1, at);
        ++at;
    }
    const std::vector<std::shared_ptr<CMachineOp>> ops = first->GetOperations();
    for (const auto& op : ops)
        if (!wasKept(op->GetId())) kept.second->AddOperation(op->Clone());
    for (const auto& op : kept.second->GetOperations()) {
        if (wasKept(op->GetId()) && !HoldsId(ops, op->GetId())) kept.second->RemoveOperation(op);
    }
}

bool CJob::SetStock(std::shared_ptr<CStock> stock, EditChanges* changes)
{
    PlaceStock(stock, changes);
    BroadcastStockChanged(stock);
    return true;
}

void CJob::SetStockQuietly(std::shared_ptr<CStock> stock)
{
    PlaceStock(stock);
}

bool CJob::SetProgramZero(int x, int y, int z)
{
    // A quick-flip job's zero lies where the quick flip puts it, at the
    // centre of the block's top, whatever the codes.
    if (jobType_ == kQuickFlip) {
        x = 2;
        y = 2;
        z = 1;
    }
    const std::shared_ptr<CStock> stock = GetStock();
    const std::shared_ptr<cam_setup> first = GetSetup(0);
    if (!stock || !first) return false;
    const BoundingBox box = stock->GetBoundsIn(RigidTransform());
    const Point current = first->GetFrame().GetOrigin();
    const Point zero(PickZeroCoordinate(x, box.min.x, box.max.x, current.x),
                     PickZeroCoordinate(y, box.min.y, box.max.y, current.y),
                     PickZeroCoordinate(z, box.min.z, box.max.z, current.z));
    SetZeroPoint(zero);
    // An axis of the user's own (3) keeps the name of the place it lies at.
    if (x != 3) zeroX_ = x;
    if (y != 3) zeroY_ = y;
    if (z != 3) zeroZ_ = z;
    return true;
}

void CJob::SetZeroPoint(const Point& point)
{
    const std::vector<std::shared_ptr<C3AxisSetup>> setups = SetupsCopy();
    if (setups.empty()) return;
    if (setups[0]->GetFrame().GetOrigin() != point) modified_ = true;
    setups[0]->SetFrame(CoordinateFrame::FromOrigin(point));
    // A point on a side or the middle of the stock is known by that place,
    // however it was reached (typed, read from a file, given back by undo).
    const ZeroPlace place = FindZeroPlace(*setups[0]);
    zeroX_ = static_cast<int>(place.x);
    zeroY_ = static_cast<int>(place.y);
    zeroZ_ = static_cast<int>(place.z);
    if (jobType_ == kTwoSided && setups.size() >= 2) {
        const BoundingBox box = setups[0]->GetStock()->GetBounds();
        const Point c = box.Center();
        const Point o = setups[0]->GetFrame().GetOrigin();
        setups[1]->SetFrame(TurnedOverFrame(Point(o.x, 2.0 * c.y - o.y, box.min.z + box.max.z - o.z)));
    }
    InvalidateAll();
}

void CJob::GetProgramZeroCodes(int& x, int& y, int& z) const
{
    x = zeroX_;
    y = zeroY_;
    z = zeroZ_;
}

Point CJob::GetProgramZero() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return setups_.empty() ? Point() : setups_.front()->GetFrame().GetOrigin();
}

bool CJob::GetRetractBase(double& base) const
{
    (void)base;
    return false;
}

double CJob::GetRetractHeightAt(CoordinateFrame frame) const
{
    double base = 0.0;
    if (GetRetractBase(base)) return base + retract_;
    const std::shared_ptr<CStock> stock = GetStock();
    if (!stock) return -1.0;
    return stock->GetBoundsIn(frame.GetTransform()).max.z + retract_;
}

double CJob::GetRetractHeight() const
{
    const std::shared_ptr<cam_setup> first = GetSetup(0);
    return first ? GetRetractHeightAt(first->GetFrame()) : 0.0;
}

void CJob::SetMaxDepth(double depth)
{
    depthChosen_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& setup : setups_) {
        if (setup->GetMaxDepth() != std::fabs(depth)) modified_ = true;
        setup->SetMaxDepth(std::fabs(depth));
    }
}

void CJob::ChooseMaxDepth(double depth)
{
    // The part's place in a quick-flip block, which the depth told while it
    // was the quick flip's, is kept apart from now on.
    const std::optional<QuickFlipCuts> cuts = GetQuickFlipCuts();
    if (cuts && !depthChosen_) quickFlipOffset_ = cuts->below;
    SetMaxDepth(depth);
    // The depth the stock lays out: its height, a quick flip's down to the
    // part's bottom.
    const std::shared_ptr<CStock> stock = GetStock();
    const double laidOut = stock ? stock->GetBounds().Size().z - (cuts ? quickFlipOffset_ : 0.0) : 0.0;
    depthChosen_ = !stock || std::fabs(std::fabs(depth) - laidOut) > kSameDepth;
}

void CJob::FollowStockDepth(double height, EditChanges* changes)
{
    const double depth = GetMaxDepth();
    const bool chosen = depthChosen_;
    if (!(chosen && depth <= height + kSameDepth)) SetMaxDepth(height);
    NoteDepthReplaced(chosen && !depthChosen_ ? std::optional<double>(depth) : std::nullopt, changes);
}

CJob::Depths CJob::KeepDepths() const
{
    Depths kept;
    for (const auto& setup : SetupsCopy()) kept.perSetup.push_back(setup->GetMaxDepth());
    kept.chosen = depthChosen_;
    kept.quickFlipOffset = quickFlipOffset_;
    return kept;
}

void CJob::RestoreDepths(const Depths& kept)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = 0; i < setups_.size() && i < kept.perSetup.size(); ++i) {
            if (setups_[i]->GetMaxDepth() != kept.perSetup[i]) modified_ = true;
            setups_[i]->SetMaxDepth(kept.perSetup[i]);
        }
    }
    depthChosen_ = kept.chosen;
    quickFlipOffset_ = kept.quickFlipOffset;
}

void CJob::SetRetractHeight(double clearance)
{
    if (clearance != retract_) modified_ = true;
    retract_ = clearance;
}

double CJob::GetMaxDepth() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return setups_.empty() ? 0.0 : setups_.front()->GetMaxDepth();
}

void CJob::SetTolerance(double t)
{
    if (t != tolerance_) modified_ = true;
    tolerance_ = t;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& setup : setups_) setup->ApplyToOperations(t);
    }
    InvalidateAll();
}

void CJob::SetMachineMargin(double margin)
{
    if (margin != geometryMargin_) modified_ = true;
    geometryMargin_ = margin;
    PlaceMargin(margin);
}

void CJob::PlaceMargin(double margin)
{
    if (margin == margin_) return;
    modified_ = true;
    margin_ = margin;
    InvalidateAll();
    ApplySettingsToSetups();
}

void CJob::SetMachineWholeStock(bool whole)
{
    const bool wasWhole = wholeStock_;
    if (whole != wholeStock_) modified_ = true;
    wholeStock_ = whole;
    // The whole stock is machined without a margin; the geometry alone
    // again with the distance the user set.
    if (whole) PlaceMargin(0.0);
    else if (wasWhole) PlaceMargin(geometryMargin_);
    InvalidateAll();
    ApplySettingsToSetups();
}

void CJob::ApplySettingsToSetups()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& setup : setups_) {
        setup->ApplyToOperations(tolerance_);
        setup->SetMachineEntireStock(wholeStock_);
        setup->SetMachineMargin(margin_);
    }
}

void CJob::PartChangedInPlace()
{
    modified_ = true;
    InvalidateAll();
}

void CJob::InvalidateAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& setup : setups_) setup->InvalidateOperations();
}

bool CJob::AddOperation(const std::shared_ptr<CMachineOp>& op)
{
    RV_ASSERT(op != nullptr);
    op->SetTolerance(Dimension::MM(tolerance_));
    const std::vector<std::shared_ptr<C3AxisSetup>> setups = SetupsCopy();
    bool allNew = true;
    for (std::size_t i = 0; i < setups.size(); ++i) {
        const bool added = setups[i]->AddOperation(i == 0 ? op : op->Clone());
        allNew = allNew && added;
    }
    ApplySettingsToSetups();
    modified_ = true;
    return allNew;
}

bool CJob::RemoveOperation(const std::shared_ptr<CMachineOp>& op)
{
    if (!op) return false;
    // The further set-ups hold clones: other objects with the same id.
    const std::string id = op->GetId();
    bool removed = false;
    for (const auto& setup : SetupsCopy()) {
        for (const std::shared_ptr<CMachineOp>& held : setup->GetOperations()) {
            if (held == op || held->GetId() == id) removed = setup->RemoveOperation(held) || removed;
        }
    }
    if (removed) modified_ = true;
    return removed;
}

void CJob::ClearOperations()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& setup : setups_) {
        if (setup->OperationCount() > 0) modified_ = true;
        setup->ClearOperations();
    }
}

template <class Calculator>
bool CJob::CalculateSetups(std::wstring& error, const std::shared_ptr<rv::progress>& progress,
                           Calculator&& calculate)
{
    const std::vector<std::shared_ptr<C3AxisSetup>> setups = SetupsCopy();
    if (setups.empty()) {
        error = TranslateText("No machine setups");
        return false;
    }
    int operations = 0;
    for (const auto& setup : setups) operations += setup->OperationCount();
    if (operations == 0) {
        error = TranslateText("No machine operations enabled");
        return false;
    }

    // The boundaries lie on the part as the user drew them; each set-up
    // turns them into its frame with the part.
    for (const auto& setup : setups) setup->SetBoundaries(machineBoundary_, machineExclusion_);
    bool ok = calculate(*setups[0]);
    if (setups.size() != 2) return ok;
    // A set-up's calculation starts by resetting the node, which would
    // forget the user's cancellation of the first.
    if (progress && progress->IsCancelled()) return false;
    ok = calculate(*setups[1]) && ok;
    return ok;
}

bool CJob::Calculate(std::shared_ptr<CGeometry> geometry, std::shared_ptr<rv::progress> progress,
                     std::wstring& error)
{
    return CalculateSetups(error, progress,
                           [&](C3AxisSetup& setup) { return setup.Calculate(geometry, progress, error); });
}

bool CJob::CalculateAll(std::shared_ptr<CGeometry> geometry, std::shared_ptr<ProgressReporter> reporter,
                        std::wstring& error)
{
    return CalculateSetups(error, nullptr, [&](C3AxisSetup& setup) {
        return setup.CalculateWithReporter(geometry, reporter, error);
    });
}

bool CJob::WriteSetup(unsigned index, COutput* out, rv::progress& progress)
{
    if (index > 1 || out == nullptr) return false;
    const std::vector<std::shared_ptr<C3AxisSetup>> setups = SetupsCopy();
    if (index >= setups.size()) return false;
    C3AxisSetup& setup = *setups[index];
    const double safeZ = GetRetractHeightAt(setup.GetFrame());
    return setup.Output(*out, safeZ, true, false, progress);
}

bool CJob::IndexSetupA(unsigned index, COutput* out, std::shared_ptr<rv::progress> progress)
{
    RV_ASSERT(progress != nullptr);
    return WriteSetup(index, out, *progress);
}

bool CJob::IndexSetupB(unsigned index, COutput* out, rv::progress& progress)
{
    return WriteSetup(index, out, progress);
}

json_value CJob::ToJSON()
{
    EnsureSetupAndStock();
    json_value summary;
    summary["JOB_TYPE"].SetString(jobType_ == kTwoSided ? "flip" : "3axis");
    summary["RETRACT_HEIGHT"].SetDouble(retract_);
    if (const std::shared_ptr<CStock> stock = GetStock()) summary["STOCK"] = stock->ToJSON(1);
    const std::shared_ptr<cam_setup> first = GetSetup(0);
    summary["SETUP"] = first->ToJSON();
    summary["ZERO"] = ::ToJSON(GetProgramZero());
    json_value& toolpaths = summary["TOOLPATHS"];
    toolpaths.SetArray();
    for (const auto& op : first->GetOperations()) toolpaths.Append(op->ToJSON());
    return summary;
}

std::shared_ptr<CJob> MakeJob()
{
    return std::make_shared<CJob>();
}

std::vector<std::wstring> ToolpathNames(const CJob& job)
{
    std::vector<std::wstring> names;
    const std::vector<std::shared_ptr<cam_setup>> setups = job.GetSetups();
    std::vector<std::shared_ptr<CMachineOp>> named;
    for (std::size_t i = 0; i < setups.size(); ++i) {
        for (const std::shared_ptr<CMachineOp>& op : setups[i]->GetOperations()) {
            if (HoldsId(named, op->GetId())) continue;
            named.push_back(op);
            names.push_back(i == 0 ? op->GetName() : NameInSetup(*op, *setups[i]));
        }
    }
    return names;
}

std::shared_ptr<CMachineOp> FindOperationById(const std::shared_ptr<CJob>& job, const std::string& id)
{
    for (const auto& setup : job->GetSetups()) {
        for (const auto& op : setup->GetOperations()) {
            if (op->GetId() == id) return op;
        }
    }
    return nullptr;
}

void ShowAllOperations(const std::shared_ptr<CJob>& job)
{
    for (const auto& setup : job->GetSetups()) {
        for (const auto& op : setup->GetOperations()) op->SetVisible(true);
    }
}

double GetExclusionHatchSpacing(const std::shared_ptr<CJob>& job)
{
    (void)job;
    return Dimension::Inch(0.1).GetMM();
}
