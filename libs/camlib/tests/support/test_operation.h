#pragma once
// A small operation for tests of the operation bases and the registry: it
// keeps the parameters every operation keeps (tool, rates, tolerance, spindle
// speed, enabled and shown flags, a move list) and one of its own ("depth",
// millimetres), under the type key "test-op". Base is CMachineOp or one of
// the family bases; the final class adds Clone.
#include "camlib/machine_op.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/translate.h"

#include <memory>
#include <string>
#include <utility>

namespace camlib::test {

template <class Base>
class TestOperationT : public Base {
public:
    static constexpr const char* kTypeKey = "test-op";

    TestOperationT() : tool_(MakeDefaultOperationTool()) { rpm_ = tool_->GetRPM(); }

    // Test access to the move list and the own parameter.
    void SetMoves(CMachineOp::MoveList moves) { moves_ = std::move(moves); }
    const CMachineOp::MoveList& Moves() const { return moves_; }
    double GetDepth() const { return depth_; }
    void SetDepth(double mm)
    {
        depth_ = mm;
        this->MarkDirty();
    }
    // How this kind writes and reads "enabled".
    CMachineOp::EnabledForm enabledForm = CMachineOp::EnabledForm::Bool;
    CMachineOp::EnabledRead enabledRead = CMachineOp::EnabledRead::BoolOrNumber;

    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override
    {
        return this->ReplayMoves(moves_, out, progress, TranslateText("Test Pass"), "Test Op");
    }
    void EmitMoves(COutput& out) const override { this->EmitEach(moves_, out); }
    std::wstring GetDefaultName() const override { return TranslateText("Test Operation"); }
    void ClearToolpath() override { moves_.clear(); }
    std::shared_ptr<CTool> CopyTool() const override { return tool_; }
    void SetTool(std::shared_ptr<CTool> tool) override
    {
        if (tool) {
            tool_ = std::move(tool);
            SetRPM(tool_->GetRPM());
        }
        this->MarkDirty();
    }
    int GetRPM() const override { return rpm_; }
    void SetRPM(int rpm) override { rpm_ = rpm; }
    Dimension GetFeedrate() const override { return feedrate_; }
    void SetFeedrate(Dimension rate) override { feedrate_ = rate; }
    Dimension GetPlungerate() const override { return plungerate_; }
    void SetPlungerate(Dimension rate) override { plungerate_ = rate; }
    Dimension GetTolerance() const override { return tolerance_; }
    void SetTolerance(Dimension tolerance) override
    {
        tolerance_ = RaiseToMinimumTolerance(tolerance);
        this->MarkDirty();
    }
    bool IsEnabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool IsVisible() const override { return visible_; }
    bool IsNotRoughing() const override { return true; }
    const char* GetDefaultsKey() const override { return "testDefaults"; }
    json_value ToJSON() const override
    {
        json_value object;
        this->WriteCommonJSON(object, enabledForm);
        object["depth"].SetDouble(depth_);
        return object;
    }
    // Refuses anything but an object.
    bool FromJSON(const json_value& object) override
    {
        if (!object.IsObject()) return false;
        this->ReadCommonJSON(object, enabledRead);
        double depth = 0.0;
        if (object.Get("depth").GetDouble(depth, false)) depth_ = depth;
        return true;
    }
    const char* GetTypeName() const override { return kTypeKey; }

private:
    std::shared_ptr<CTool> tool_;
    Dimension feedrate_{0, 10.0};  // inch per minute
    Dimension plungerate_{0, 5.0};
    Dimension tolerance_{0, 0.001};
    int rpm_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    double depth_ = 1.0;
    CMachineOp::MoveList moves_;
};

class TestOperation final : public TestOperationT<CMachineOp> {
public:
    bool NeedsSurfaceModel() const override { return false; }
    std::shared_ptr<CMachineOp> Clone() const override { return CloneByCopy(*this); }
};

}  // namespace camlib::test
