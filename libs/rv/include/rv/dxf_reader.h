#pragma once
// Reading a two-dimensional drawing from an ASCII DXF file as polylines
// grouped by layer, for extrusion into a solid.
//
// The entities LINE, ARC, CIRCLE, ELLIPSE, SPLINE, LWPOLYLINE, POLYLINE (two
// dimensional, with VERTEX entities and bulges) and POINT become geometry;
// with tessellation, circles, arcs and ellipses become polylines (arcs and
// bulges within the chord tolerance). Entities given in an object coordinate
// system (a mirrored entity's extrusion direction (0, 0, −1)) are mapped to
// world coordinates. Entities marked as paper space (group 67 = 1) are
// drawing sheets, not the part: they are passed over. BLOCK definitions are
// stored but not placed: INSERT is reported as not implemented and counted.
// TABLES, OBJECTS and THUMBNAILIMAGE are skipped. Problems are collected as
// translated texts ("LINE n: text", n the line of the entity's group 0 or
// of the value at fault); the parse is logged at information level. What a
// block holds is not drawn, so it is never judged: an entity of a block
// with a damaged or far-out number is left out of the block without
// refusing the file.
//
// A file is refused (ReadFile false, with the reason in Errors) when it is
// no ASCII DXF (its first group other than a 999 comment is not
// 0 SECTION), when it ends before its 0 EOF group (cut short), or when an
// entity that is read holds a real number that is not finite ("nan",
// "inf", or beyond the double range) or a coordinate beyond kMaxCoordinate
// drawing units. An entity whose coordinates lie within the bound but which
// reaches beyond it (a circle's or an arc's centre ± radius, an ellipse's
// axes, a polyline's bulge arc) is left out and named (LeftOut).
//
// A damaged entity takes nothing else with it. An entity's groups are read
// in whatever order it gives them (an LWPOLYLINE's vertex its 20 before its
// 10). A polyline is left out, and named, when a vertex lacks a coordinate,
// when an LWPOLYLINE holds other than the vertices its group 90 counts, or
// when an entity of another type stands among a POLYLINE's vertices (a
// VERTEX whose type name is damaged); one whose SEQEND is damaged ends
// there, and the entity in its place is named as the drawing reads on. An
// ELLIPSE whose ratio of the axes lies outside (0, 1] is left out, named.
// A section ends at its ENDSEC or where the next one begins (a damaged
// ENDSEC is named), and a section whose SECTION is damaged is named and
// read.
//
// Units: the header's $INSUNITS (or, without it, $MEASUREMENT) decides the
// drawing unit. Metric drawings (millimetres, centimetres, metres, microns)
// are delivered in millimetres and report IsMetric; imperial ones (inches,
// feet, mils) are delivered in inches. Without a known unit the coordinates
// are delivered as drawn. Records kept without tessellation (DxfCircle,
// DxfArc, DxfEllipse) are scaled alike but otherwise hold what the file
// says, in the entity's own coordinate system.
//
// One reader per file, used by one thread. Never throws for file content.
// The time taken grows in proportion to the file's size and the points and
// curve work delivered, whatever the number of layers.
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "rv/point.h"
#include "rv/polyline.h"

// One group of the file: a group code line and its value line.
struct DxfGroup {
    int code = 0;       // the group code
    int line = 0;       // 1-based number of the file line holding the code
    double value = 0;   // the value as a number for codes 10 to 51 and 70, else 0
    std::string text;   // the value line, trimmed
};

using DxfGroupQueue = std::deque<DxfGroup>;

struct DxfCircle {
    Point center;
    double radius = 0;
};

struct DxfEllipse {
    Point center;
    double ratio = 0;   // minor to major axis
    double majorX = 0;  // end of the major axis relative to the centre
    double majorY = 0;
    double start = 0;   // parameters, radians
    double end = 0;
};

struct DxfArc {
    Point center;
    Point normal;  // extrusion direction
    double radius = 0;
    double startAngle = 0;  // degrees, as read
    double endAngle = 0;
};

// The geometry of one block, one entity or one layer.
struct DxfBlock {
    std::string name;    // block name (group 2 of BLOCK)
    std::string handle;  // block handle (group 5 of BLOCK)
    std::string layer;   // layer name (group 8), empty when none was given
    std::vector<Point> points;
    std::vector<CPolyline> polylines;
    std::vector<DxfCircle> circles;
    std::vector<DxfEllipse> ellipses;
    std::vector<DxfArc> arcs;
    Point base;  // block base point

    // Appends the other block's points, polylines, circles, arcs and
    // ellipses, keeping their order; the other block's polylines are moved.
    void Append(DxfBlock&& other);
};

// The placement an INSERT asks for; read, not applied.
struct InsertTransform {
    Point offset{0, 0, 0};
    Point scale{1, 1, 1};
    double rotation = 0;  // degrees

    // Component-wise product with the scale, plus the offset (no rotation).
    Point Apply(const Point& p) const;
};

// Helpers on a queue of groups.

// Moves the groups from the front up to (not including) the next group with
// code 0 into the returned queue.
DxfGroupQueue CollectEntityGroups(DxfGroupQueue& groups);
// The first group with the code: its text as a number (a point as decimal
// mark whatever the locale; 0 when it is no number). False when no group has
// the code.
bool FindGroupValue(const DxfGroupQueue& groups, int code, double& value);
bool FindGroupText(const DxfGroupQueue& groups, int code, std::string& text);
bool HasGroup(const DxfGroupQueue& groups, int code);
// Moves groups into section up to and including the next 0 "ENDSEC"; false
// when there is none before the next 0 "SECTION" (a damaged ENDSEC: the
// SECTION stays at the front) or the end (every group has then been moved).
bool CollectSection(DxfGroupQueue& groups, DxfGroupQueue& section);

class DxfReader {
public:
    explicit DxfReader(bool tessellate);

    // Reads and parses the whole file. False when it cannot be opened or
    // read (nothing else is reported then), and false with the reason in
    // Errors when it is refused (see above; what was read before an entity
    // with a number that is not finite, or before the end of a file cut
    // short, stays in the lists). True otherwise, whatever errors the
    // entities produced. A second read adds to the lists.
    bool ReadFile(const std::wstring& path);

    // A header variable decided the unit.
    bool UnitsKnown() const { return unitsKnown_; }
    // The geometry is in millimetres (else in inches when UnitsKnown).
    bool IsMetric() const { return metric_; }
    // Millimetres per drawing unit as the header gives it (1.0 when unknown).
    double UnitScale() const { return unitScale_; }
    // Delivered units (millimetres or inches) per drawing unit: what the
    // coordinates were multiplied by (1.0 when the unit is unknown).
    double DeliveredScale() const { return outputScale_; }
    // The drawing unit's symbol as users write it ("in", "ft", "mm", "cm",
    // "m", "mil", "µm"; UTF-8); empty when the unit is unknown.
    const std::string& UnitName() const { return unitName_; }

    const std::vector<DxfBlock>& Layers() const { return layers_; }
    // Moves the layers out; the reader then holds none.
    std::vector<DxfBlock> TakeLayers()
    {
        std::vector<DxfBlock> layers = std::move(layers_);
        layers_.clear();
        layerIndex_.clear();
        return layers;
    }
    const std::vector<DxfBlock>& Blocks() const { return blocks_; }
    const std::vector<std::wstring>& Errors() const { return errors_; }
    const std::vector<std::wstring>& Warnings() const { return warnings_; }
    // Why the last ReadFile refused the file ("LINE n: ..." as in Errors);
    // empty when it did not.
    const std::wstring& Refusal() const { return refusal_; }
    // The model-space entities that the last ReadFile could not read or
    // left out for reaching too far, each named with its kind, its line (of
    // its group 0, or of the value at fault) and what is wrong, as in Errors
    // ("LINE 2141: Circle error: missing group 40 (radius)"); among them
    // the entities of a type that draws geometry this reader does not read
    // and those of a type name no drawing program writes ("LINE 17: Unknown
    // entity type, not read: CIRCLF"). Block references are not among them
    // (InsertsLeftOut), nor the point limit (PointLimitError), nor the types
    // that draw nothing a part is made of (TEXT, MTEXT, DIMENSION, HATCH,
    // IMAGE, ...).
    const std::vector<std::wstring>& LeftOut() const { return leftOut_; }
    // The error of the point limit when the last ReadFile stopped at it, the
    // line of the entity that would have passed it (its group 0) in front;
    // else empty.
    const std::wstring& PointLimitError() const { return pointLimitError_; }

    // The chord tolerance of arc and bulge tessellation in millimetres,
    // whatever the drawing unit (a drawing without a known unit counts as
    // millimetres); 0.001 by default. Curves are flattened at least as
    // finely as a CIRCLE's 200 points, whatever the tolerance (within
    // 1.25e-4 of their radius), so that a drawing of any unit keeps its
    // shape: an ARC takes at least 200 points, a bulge at least 199 steps
    // to a full turn.
    void SetTolerance(double tolerance) { tolerance_ = tolerance; }

    // Steps of a full turn at the least (a CIRCLE's 200 points).
    static constexpr double kCircleSteps = 199;

    // The block references (INSERT) of the model space that the last
    // ReadFile left unplaced.
    int InsertsLeftOut() const { return insertsLeftOut_; }

    // Most points one drawing delivers, counted as they are made (vertices,
    // tessellated curves, points, and one per circle, arc or ellipse kept
    // as a record; a spline sample of a high degree counts as several, see
    // SplineSampleCost). 20 million points are 480 MB of coordinates: some
    // 14,000 full circles of 100 mm radius at a 0.001 mm tolerance, or a
    // file of vertices over 400 MB, far beyond any drawing cut on a mill or
    // router, while a damaged file of a few kilobytes could otherwise ask
    // for gigabytes. The entity that would pass the limit and all after it
    // are not read, with one error.
    static constexpr std::size_t kDefaultPointLimit = 20'000'000;
    // The farthest coordinate from the origin, in drawing units, that an
    // entity may hold: 1000 km in millimetres, 16,000 miles in inches, far
    // beyond any machine; farther is a damaged number or a stray entity
    // whose place means nothing (and whose search would cost time).
    static constexpr double kMaxCoordinate = 1e9;
    void SetPointLimit(std::size_t limit) { pointLimit_ = limit; }
    // The last ReadFile stopped at the point limit.
    bool PointLimitReached() const { return pointLimitReached_; }

    // Highest SPLINE degree read; a spline of a higher (or negative) degree
    // is refused with an error. Drawing programs write degrees up to about
    // 11; each sample costs the square of the degree.
    static constexpr int kMaxSplineDegree = 32;
    // A spline sample of degree d costs about (d + 1)² basis steps, a cubic's
    // 16: each sample counts ceil((d + 1)² / 16) points against the limit,
    // so that the point limit bounds a spline's work as it bounds its
    // points.
    static std::size_t SplineSampleCost(int degree);

    // Appends the text, as "LINE {line}: {text}" when line > 0.
    void AddError(const std::wstring& text, int line);
    void AddWarning(const std::wstring& text, int line);

private:
    void ReadHeader(const DxfGroupQueue& groups);
    bool ReadSections(DxfGroupQueue& groups);
    bool ReadTables(DxfGroupQueue& groups);
    bool ReadBlocks(DxfGroupQueue& groups);
    bool ReadEntities(DxfGroupQueue& groups);
    // Entity readers: called with the entity's group 0 already taken; they
    // add the entity's geometry to block.
    bool ReadEntity(const std::string& type, DxfGroupQueue& groups, DxfBlock& block);
    bool ReadPoint(DxfGroupQueue& groups, DxfBlock& block);
    bool ReadLine(DxfGroupQueue& groups, DxfBlock& block);
    bool ReadCircle(DxfGroupQueue& groups, DxfBlock& block);
    bool ReadArc(DxfGroupQueue& groups, DxfBlock& block);
    bool ReadEllipse(DxfGroupQueue& groups, DxfBlock& block);
    bool ReadSpline(DxfGroupQueue& groups, DxfBlock& block);
    bool ReadLightweightPolyline(DxfGroupQueue& groups, DxfBlock& block);
    // A POLYLINE with its VERTEX entities and SEQEND.
    bool ReadClassicPolyline(DxfGroupQueue& groups, DxfBlock& block);
    bool ReadInsert(DxfGroupQueue& groups, DxfBlock& block);
    // Passes over the entity at the front (a POLYLINE with its VERTEX and
    // SEQEND entities).
    static void SkipEntity(const std::string& type, DxfGroupQueue& groups);
    // The entity at the front (its groups up to the next group 0; a
    // POLYLINE's VERTEX entities too) holds only sound numbers: every group
    // of a numeric code is wholly a number ("0.0q5", "1 2" and an empty value
    // are not), every real number is finite, and no coordinate lies beyond
    // kMaxCoordinate. False after adding the error at the line of the first
    // that is not, which also marks the file refused, so that nothing is
    // read from a damaged number.
    bool NumbersAreSound(const std::string& type, const DxfGroupQueue& groups);
    // The first group of the entity at the front that NumbersAreSound
    // refuses, with why in `fault`; null when there is none.
    static const DxfGroup* UnsoundNumber(const std::string& type, const DxfGroupQueue& groups, std::wstring& fault);
    // The entity at front reaches no farther from the origin than
    // kMaxCoordinate (drawing units): false, after adding the error that
    // names it and its group at the line of that group's value, when it
    // does. Its numbers are sound.
    bool ReachIsWithinBound(const std::string& type, const DxfGroupQueue& groups);
    // Adds the error and records it as the reason for refusing the file
    // (the first such reason is kept).
    void Refuse(const std::wstring& text, int line);
    // Points on the arc of bulge from p towards q appended to polyline,
    // without p and q themselves.
    // False, adding nothing, when the drawing's point limit is reached.
    bool AddBulgeArc(const Point& p, const Point& q, double bulge, CPolyline& polyline);
    // A polyline's vertex as read, with the bulge of the side that starts
    // at it (0: a straight side).
    struct BulgedVertex {
        Point p;
        double bulge = 0;
    };
    // Appends the polyline through the vertices to `polyline`, each side
    // with its bulge's arc, back to the first vertex when `closed`. False
    // when the drawing's point limit is reached.
    bool DrawPolyline(const std::vector<BulgedVertex>& vertices, bool closed, CPolyline& polyline);
    // Counts n more points of the drawing. False when they would pass the
    // limit: the limit is then marked reached and, the first time, the error
    // added at the line of the entity being read.
    bool TakePoints(std::size_t n);
    // Adds the translated error text at the line of the entity's group 0
    // (entityLine_), with what is wrong when `cause` is not empty:
    // "Circle error: missing group 40 (radius)".
    void AddEntityError(const char* text, const std::wstring& cause = {});
    // AddEntityError with the cause "missing group {code} ({what})", `what`
    // untranslated.
    void AddMissingGroupError(const char* text, int code, const char* what);
    // Reads the groups an entity cannot be drawn without into their values;
    // false, after adding "{text}: missing group {code} ({what})" for the
    // first of them that the entity's groups lack, when one is missing.
    struct RequiredGroup {
        int code;
        const char* what;  // untranslated
        double* value;
    };
    bool ReadRequired(const char* text, const DxfGroupQueue& entity, std::initializer_list<RequiredGroup> required);
    // The entity at the front is of a type that draws nothing the part is
    // made of, or is named (at `line`, its group 0) in Errors and LeftOut:
    // a type this reader knows draws geometry it does not read, or a type
    // name no drawing program writes (a damaged one).
    void JudgeUnreadType(const std::string& type, int line);
    // JudgeUnreadType for every group 0 of the collected section but its
    // ENDSEC and its entries (of type `entry`): a damaged ENDSEC.
    void JudgeStrayTypes(const DxfGroupQueue& section, const char* entry);
    // JudgeUnreadType for the last group 0 of a section collected without
    // its ENDSEC (of objects this reader does not judge): it stands where
    // the ENDSEC should.
    void JudgeSectionEnd(const DxfGroupQueue& section);
    // Scales new geometry into delivered units.
    void ScaleToDeliveredUnits(DxfBlock& block) const;
    void MergeIntoLayer(DxfBlock&& block);
    // Parses the text into groups up to 0 EOF; false, with the error added,
    // when the file is no ASCII DXF or ends before its EOF.
    bool ParseGroups(const std::string& content, DxfGroupQueue& groups);

    std::vector<std::wstring> errors_;
    std::vector<std::wstring> warnings_;
    std::wstring refusal_;
    std::vector<std::wstring> leftOut_;
    std::wstring pointLimitError_;
    std::vector<DxfBlock> blocks_;
    std::vector<DxfBlock> layers_;
    std::unordered_map<std::string, std::size_t> layerIndex_;  // layer name to its index in layers_
    double tolerance_ = 0.001;
    double unitScale_ = 1.0;
    bool metric_ = false;
    bool unitsKnown_ = false;
    std::string unitName_;
    bool tessellate_;
    // Delivered units per drawing unit, and the chord tolerance in drawing
    // units, for the file being read.
    double outputScale_ = 1.0;
    double drawingTolerance_ = 0.001;
    std::vector<double> basis_;  // scratch of the spline evaluation
    std::size_t pointLimit_ = kDefaultPointLimit;
    std::size_t pointsTaken_ = 0;  // by the file being read
    bool pointLimitReached_ = false;
    bool refused_ = false;  // the file being read is refused
    bool cutShort_ = false;  // the file being read ends before its EOF
    int insertsLeftOut_ = 0;
    int entityLine_ = 0;  // of the group 0 of the entity being read
};
