#pragma once
// rvOpPencil: the pencil finish. The cutter runs once along the concave
// edges of the part, the valleys where two surfaces meet and the larger
// finishing passes leave material, and along the outline where the part
// meets empty space; each pass follows the traced edge at the height the
// cutter rests at there, with no depth passes. The edges are the concave
// bends of the cutter-location net, traced into chains; a chain with the
// part on both sides is a pencil pass, one that borders empty space an
// outline. Pencil passes are cut first; outlines are nested and cut from the
// innermost out. A surface operation (CMachineOp3D) under the type key
// "pencil".
//
// Parameters are Dimension values in the unit they were set in (inch
// defaults); after a JSON read every length is held in millimetres. The
// calculation works in millimetres in the set-up's frame.
//
// JSON: "type", "enabled", "tolerance", "plungerate", "feedrate" (mm and
// mm/min), "rpm", "tool", "fullRetractsOnly", "enableArcFit", "cutoutOnly",
// "arcFitTolerance" (mm), "uuid", "description", in this order. The reader
// takes the lengths and rates from any number, a bool or a numeric text, the
// tolerance raised to GetMinimumTolerance(); "rpm" likewise as an unsigned
// number (one beyond the int range counts as read but is not stored); the
// flags from a bool or a number; "arcFitTolerance" only from a JSON double.
// It reports true only when each of these keys was present and readable; a
// key that is not leaves its field and the other keys are read all the same.
// "tool" always replaces the tool (a default one, of no diameter, when the
// key is missing) and leaves the spindle speed; "uuid" and "description" are
// read as every operation reads them. Neither counts. The reader leaves the
// dirty flag alone.
//
// Threads: the net build runs on the calculation's pool and the passes are made
// safe on a pool; everything else runs on the calling thread.
#include <memory>
#include <string>
#include <vector>

#include "camlib/cl_point_list.h"
#include "camlib/machine_op_3d.h"
#include "camlib/machine_region.h"
#include "camlib/pocket_sort.h"
#include "rv/dimension.h"
#include "rv/polyline.h"
#include "rv/point.h"

class ArcFitSettings;
class PathLinker;
class drop_cutter;

class rvOpPencil : public CMachineOp3D {
public:
    static constexpr const char* kTypeKey = "pencil";

    // The passes of one calculation before they are linked, each a path of
    // cutter positions (mm, the set-up's frame) with the part, or its higher
    // side, on the right of travel.
    struct passes_t {
        // Chains with the part on both sides, in the order they were traced.
        std::vector<CPolyline> pencil;
        // Chains bordering empty space: closed loops, then open runs.
        std::vector<CPolyline> closed;
        std::vector<CPolyline> open;
    };

    // Feed rate 5 and plunge rate 2 inch per minute, tolerance and arc-fit
    // tolerance 0.001 inch, 5000 rpm, enabled and shown, no arc fitting, no
    // full retracts, not cut-out only, the default operation tool.
    rvOpPencil();

    // Title "Pencil Toolpath" (translated, the progress message) and comment
    // "Pencil Finish", then the moves; nothing when disabled or hidden.
    bool Output(COutput* out, std::shared_ptr<rv::progress> progress) const override;
    void EmitMoves(COutput& out) const override;
    // "Pencil Finish", translated.
    std::wstring GetDefaultName() const override;
    // Empties the moves; leaves dirty alone.
    void ClearToolpath() override;
    std::shared_ptr<CTool> CopyTool() const override;
    // A non-null tool is stored and its spindle speed copied; dirty in both
    // cases.
    void SetTool(std::shared_ptr<CTool> tool) override;
    int GetRPM() const override;
    void SetRPM(int rpm) override;
    // Same id, name, flags, region and parameters, the tool shared; no moves,
    // so dirty.
    std::shared_ptr<CMachineOp> Clone() const override;
    Dimension GetFeedrate() const override;
    void SetFeedrate(Dimension rate) override;
    Dimension GetPlungerate() const override;
    void SetPlungerate(Dimension rate) override;
    // Raised to GetMinimumTolerance(); sets dirty.
    Dimension GetTolerance() const override;
    void SetTolerance(Dimension tolerance) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsNotRoughing() const override { return true; }
    // "pencilFinishDefaults".
    const char* GetDefaultsKey() const override;
    json_value ToJSON() const override;
    bool FromJSON(const json_value& object) override;
    const char* GetTypeName() const override { return kTypeKey; }

    // The pencil toolpath (see the file comment and TracePasses): the net
    // over box at NetSpacing, dropped from box.min.z; its passes; the pencil
    // passes linked among themselves and written first, then the outline
    // tree from the innermost outlines out (CutPocketNode), then the open
    // outlines no closed one holds, linked among themselves. Pieces are
    // joined by straight feeds no longer than NetSpacing x sqrt(2) along
    // which the dropped cutter stays under the move and inside the set-up's
    // region (CheckedDirectLinker); unless full retracts only is set, by a
    // link GetDefaultLinkDistance() above the higher end next. Arcs are never
    // fitted. Every calculation sets the arc-fit tolerance to twice the
    // tolerance.
    //
    // Sets dirty first; on success the operation is clean. False, with no
    // moves and the operation dirty, when the net cannot be built or the
    // build is cancelled; a cancellation after the build is not noticed.
    // Throws rv::Exception, before any move is touched and with the
    // operation dirty, when it has no tool or its tool's diameter is not a
    // number above 0 (what an object without "tool" leaves), when the
    // tolerance is not finite, and for a box that is not valid or finite;
    // what the net build throws passes the same way, with no moves.
    bool Calculate(std::shared_ptr<rv::cl_geometry> geometry, std::shared_ptr<rv::cl_net> net,
                   const BoundingBox& box, const MachineRegion::Polylines& boundary, const RigidTransform& frame,
                   std::shared_ptr<rv::progress> progress) override;
    // Copies both lists of the region; sets dirty; true.
    bool SetMachineRegion(const MachineRegion::Polylines& region) override;
    // Empties both lists; sets dirty.
    void ClearMachineRegion() override;
    const MachineRegion::Polylines& GetMachineRegion() const { return region_; }

    // Every setter below sets dirty.
    // Never keep the cutter down between two pieces by a link over the part.
    bool GetFullRetractsOnly() const { return fullRetractsOnly_; }
    void SetFullRetractsOnly(bool on);
    // Kept and saved; the calculation never fits arcs.
    bool GetEnableArcFit() const { return enableArcFit_; }
    void SetEnableArcFit(bool on);
    Dimension GetArcFitTolerance() const { return arcFitTolerance_; }
    void SetArcFitTolerance(Dimension tolerance);
    // Cut only the outlines where the part meets empty space.
    bool GetCutoutOnly() const { return cutoutOnly_; }
    void SetCutoutOnly(bool on);

    // --- The steps of the calculation, public for tests (millimetres).

    // The spacing s of the net's lines: the cutter's cutting width at a
    // depth of t (drop_cutter::WidthAtDepth) over sqrt(2), over 2 for a
    // cutter with a flat bottom (the flat and bull nose, whose chord at that
    // depth is far wider than what a needle between two lines would show);
    // never below 2 t / GetGridToleranceDivisor(). Neighbouring bends are
    // joined up to s x sqrt(2) x 1.1 apart; direct links reach s x sqrt(2)
    // and drop the cutter at most s apart.
    static double NetSpacing(const drop_cutter& cutter, double t);

    // The passes of a built net: its concave bends of more than
    // GetBendAngleDegrees() not dropped by the filter (BendPointFilter),
    // traced into chains (MatSideTracer), each made a pass by
    // ProcessTracedChain (probes that skip hidden objects) and kept clear of
    // the part (KeepTracedPassClear: a traced pass cuts straight between
    // bends a net spacing apart, across the corner of a boss or over the
    // ridge between two valleys the tracer joined). Chains bordering empty
    // space go to the outlines; with cut-out only on the pencil passes stay
    // empty. Every bend the net reports is looked at, also when another
    // operation asked for them before. Runs on the calling thread but for
    // the drops that keep the passes clear.
    passes_t TracePasses(rv::cl_net& net, const std::shared_ptr<rv::cl_geometry>& geometry,
                         const drop_cutter& cutter, double t, const BoundingBox& box,
                         const MachineRegion::Polylines& boundary, const RigidTransform& frame) const;

    // Writes one node of the outline tree into moves: its children first
    // (depth first), then the open outlines it holds, then its own contour,
    // each group handed to the settings' linker and linked on its own.
    void CutPocketNode(const pocket_sort::pocket_node& node, const ArcFitSettings& arcs, PathLinker& linker,
                       MoveList& moves) const;

private:
    Dimension feedrate_;
    Dimension plungerate_;
    Dimension tolerance_;
    int rpm_ = 5000;
    std::shared_ptr<CTool> tool_;
    bool enabled_ = true;
    bool visible_ = true;
    MoveList moves_;
    MachineRegion::Polylines region_;
    Dimension arcFitTolerance_;
    bool enableArcFit_ = false;
    bool fullRetractsOnly_ = false;
    bool cutoutOnly_ = false;
};
