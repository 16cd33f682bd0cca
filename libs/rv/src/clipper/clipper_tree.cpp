#include "rv/clipper_tree.h"

#include <cmath>

#include "clipper/clipper_bridge.h"

namespace {

void CopyNode(const ClipperLib::PolyNode& from, const rv::clip::ZTable* table, ClipperZ::PolyNode& to)
{
    to.hole = from.IsHole();
    to.contour.resize(from.Contour.size());
    for (std::size_t i = 0; i < from.Contour.size(); ++i) {
        const ClipperLib::IntPoint& p = from.Contour[i];
        to.contour[i] = ClipperZ::IntPoint(p.X, p.Y, table ? table->Find(p.X, p.Y) : 0);
    }
    to.children.resize(from.Childs.size());
    for (std::size_t i = 0; i < from.Childs.size(); ++i) CopyNode(*from.Childs[i], table, to.children[i]);
}

ClipperZ::PolyTree FromLibTree(const ClipperLib::PolyTree& tree, const rv::clip::ZTable* table)
{
    ClipperZ::PolyTree out(tree.Childs.size());
    for (std::size_t i = 0; i < tree.Childs.size(); ++i) CopyNode(*tree.Childs[i], table, out[i]);
    return out;
}

void AppendPaths(const ClipperZ::PolyNode& node, ClipperZ::Paths& out)
{
    out.push_back(node.contour);
    for (const ClipperZ::PolyNode& child : node.children) AppendPaths(child, out);
}

// The paths, all subjects of one operation with the given filling, as a
// tree with Z from the table (0 without one). No edge at all is an empty
// result, not a failure.
ClipperZ::PolyTree ExecuteTree(const ClipperZ::Paths& paths, ClipperLib::ClipType type, ClipperLib::PolyFillType fill,
                               const char* operation, const rv::clip::ZTable* table)
{
    ClipperLib::Paths lib;
    rv::clip::ToLib(paths, lib);
    ClipperLib::Clipper clipper;
    const bool anyEdge = clipper.AddPaths(lib, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(type, tree, fill, fill)) {
        if (anyEdge) rv::clip::ThrowFailed(operation);
        return {};
    }
    return FromLibTree(tree, table);
}

}  // namespace

namespace ClipperZ {

PolyTree XorTree(const Paths& paths)
{
    rv::clip::ZTable table;
    const bool withZ = rv::clip::AnyZ(paths);
    if (withZ) {
        table.Reset(rv::clip::PointCount(paths));
        for (const Path& path : paths)
            for (const IntPoint& p : path) table.InsertFirst(p);
    }
    return ExecuteTree(paths, ClipperLib::ctXor, ClipperLib::pftEvenOdd, "XorTree", withZ ? &table : nullptr);
}

PolyTree UnionTree(const Paths& paths)
{
    return ExecuteTree(paths, ClipperLib::ctUnion, ClipperLib::pftPositive, "UnionTree", nullptr);
}

namespace {

PolyTree OffsetWith(const Paths& paths, double delta, double arcTolerance, ClipperLib::JoinType join)
{
    ClipperLib::Paths lib;
    rv::clip::ToLib(paths, lib);
    ClipperLib::ClipperOffset offsetter(2.0, 0.25);
    offsetter.ArcTolerance = arcTolerance;
    offsetter.AddPaths(lib, join, ClipperLib::etClosedPolygon);
    ClipperLib::PolyTree tree;
    offsetter.Execute(tree, delta);
    // The offsetter reports no failure of its final union; it leaves an
    // empty tree then. Growing a path it keeps never gives an empty result.
    // A shrinking offset may empty the set legitimately.
    if (tree.Childs.empty() && delta > 0.0) {
        for (const Path& path : paths)
            if (rv::clip::OffsetKeeps(path)) rv::clip::ThrowFailed("OffsetTree");
    }
    return FromLibTree(tree, nullptr);
}

}  // namespace

PolyTree OffsetTree(const Paths& paths, double delta, double arcTolerance)
{
    return OffsetWith(paths, delta, arcTolerance, ClipperLib::jtRound);
}

PolyTree OffsetTreeSquare(const Paths& paths, double delta)
{
    return OffsetWith(paths, delta, 0.0, ClipperLib::jtSquare);
}

Paths TreePaths(const PolyTree& tree)
{
    Paths out;
    for (const PolyNode& node : tree) AppendPaths(node, out);
    return out;
}

}  // namespace ClipperZ
