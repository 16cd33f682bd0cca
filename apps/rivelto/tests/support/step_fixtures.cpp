/*
 * Builds small shapes with Open CASCADE and writes them as STEP files, and reads such files back
 * either as the program's mesh or as exact volumes and areas. The functions that produce a file
 * end in the one local Write, which picks the assembly mode. A failed assertion ends just the
 * function it stands in, so a test continues after the call, marked as failed and perhaps with no
 * file.
 */
#include "support/step_fixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>

#include <random>

#include "rivelto/polygon_model.h"
#include "step/step_mesh.h"

namespace rivelto::test {
namespace {

void Write(const TopoDS_Shape& shape, const std::string& path, bool assembly)
{
    // The setting is global to the process, so each call sets it either way; otherwise a plain
    // part would inherit the mode of an assembly written before it.
    Interface_Static::SetIVal("write.step.assembly", assembly ? 1 : 0);
    STEPControl_Writer writer;
    // STEPControl_AsIs lets the shape's own type choose the STEP entity, so one call serves
    // solids, shells and compounds.
    ASSERT_EQ(writer.Transfer(shape, STEPControl_AsIs), IFSelect_RetDone);
    ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
}

}  // namespace

void WriteStepBox(const std::string& path, double dx, double dy, double dz)
{
    Write(BRepPrimAPI_MakeBox(dx, dy, dz).Shape(), path, false);
}

void WriteStepCylinder(const std::string& path, double r, double h)
{
    Write(BRepPrimAPI_MakeCylinder(r, h).Shape(), path, false);
}

void WriteStepAssembly(const std::string& path, double dx, double dy, double dz, const Placement& placed)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(dx, dy, dz).Shape();
    gp_Trsf turn, move;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(placed.axis.x, placed.axis.y, placed.axis.z)), placed.radians);
    move.SetTranslation(gp_Vec(placed.offset.x, placed.offset.y, placed.offset.z));
    TopoDS_Compound assembly;
    BRep_Builder builder;
    builder.MakeCompound(assembly);
    builder.Add(assembly, box);
    // The product applies its right factor first: the box turns about the origin, then moves. With
    // 90° about Z and offset (10, 0, 0), the corner (1, 0, 0) goes to (0, 1, 0), then to (10, 1,
    // 0). Moved shares the box's geometry and changes the location alone, which makes this a
    // second instance.
    builder.Add(assembly, box.Moved(TopLoc_Location(move * turn)));
    Write(assembly, path, true);
}

void WriteStepBoxRow(const std::string& path, int count)
{
    TopoDS_Compound row;
    BRep_Builder builder;
    builder.MakeCompound(row);
    // The gap after box i is 10 - i, so boxes stay apart up to i = 9; box 10 ends at 220, where
    // box 11 starts.
    for (int i = 0; i < count; ++i) builder.Add(row, BRepPrimAPI_MakeBox(gp_Pnt(20 * i, 0, 0), 10 + i, 10, 10).Shape());
    Write(row, path, true);
}

void WriteStepSampleRow(const std::string& sample, const std::string& path, int count, double pitch)
{
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(sample.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    ASSERT_GT(reader.NbShapes(), 0);
    // OneShape gathers several transferred roots into one compound, so the whole sample is
    // repeated.
    const TopoDS_Shape part = reader.OneShape();
    TopoDS_Compound row;
    BRep_Builder builder;
    builder.MakeCompound(row);
    for (int i = 0; i < count; ++i) {
        gp_Trsf move;
        move.SetTranslation(gp_Vec(pitch * i, 0, 0));
        // A copy: each its own solid in the file, not one placed again.
        builder.Add(row, BRepBuilderAPI_Transform(part, move, true).Shape());
    }
    Write(row, path, true);
}

void WriteStepHoledPlate(const std::string& path, double dx, double dy, double dz, const std::vector<StepHole>& holes)
{
    TopoDS_Shape plate = BRepPrimAPI_MakeBox(dx, dy, dz).Shape();
    for (const StepHole& hole : holes) {
        // From above the top down to the hole's bottom, or through the
        // bottom: no face of the cut lies in one of the plate's.
        const double bottom = hole.depth >= dz ? -1.0 : dz - hole.depth;
        const gp_Ax2 axis(gp_Pnt(hole.x, hole.y, bottom), gp_Dir(0, 0, 1));
        // The cutter ends 1 above the top. With dz 10, depth 4 gives a bottom of 6 and a height of
        // 5; depth 10 gives -1 and 12.
        const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(axis, hole.diameter / 2, dz + 1.0 - bottom).Shape();
        BRepAlgoAPI_Cut cut(plate, drill);
        ASSERT_TRUE(cut.IsDone());
        plate = cut.Shape();
    }
    Write(plate, path, false);
}

void WriteStepLink(const std::string& path, double x0, double x1, double y, double radius, double thickness,
                   const std::vector<StepHole>& holes)
{
    // The bar's straight middle; the discs fused at x0 and x1 make the overall length x1 - x0 + 2
    // × radius.
    TopoDS_Shape link = BRepPrimAPI_MakeBox(gp_Pnt(x0, y - radius, 0), gp_Pnt(x1, y + radius, thickness)).Shape();
    for (const double x : {x0, x1}) {
        const gp_Ax2 axis(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1));
        BRepAlgoAPI_Fuse fuse(link, BRepPrimAPI_MakeCylinder(axis, radius, thickness).Shape());
        ASSERT_TRUE(fuse.IsDone());
        link = fuse.Shape();
    }
    for (const StepHole& hole : holes) {
        const gp_Ax2 axis(gp_Pnt(hole.x, hole.y, -1.0), gp_Dir(0, 0, 1));
        BRepAlgoAPI_Cut cut(link, BRepPrimAPI_MakeCylinder(axis, hole.diameter / 2, thickness + 2.0).Shape());
        ASSERT_TRUE(cut.IsDone());
        link = cut.Shape();
    }
    Write(link, path, false);
}

void WriteStepShell(const std::string& path)
{
    Write(BRepPrimAPI_MakeBox(5, 6, 7).Shell(), path, false);
}

std::string DamagedCopy(const std::string& bytes, unsigned seed, int flips, double keep)
{
    std::string damaged = bytes;
    std::mt19937 pick(seed);
    for (int i = 0; i < flips && !damaged.empty(); ++i) {
        // Plain remainders keep the picks repeatable, since the standard fixes mt19937's output
        // but not that of its distributions. Place and bit are drawn in separate statements to fix
        // their order. A bit picked twice is restored.
        const std::size_t at = pick() % damaged.size();
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (pick() % 8)));
    }
    // Cutting comes after the flips, so some may fall in the lost tail. The length rounds down: 5
    // bytes at 0.5 leave 2.
    damaged.resize(static_cast<std::size_t>(static_cast<double>(damaged.size()) * keep));
    return damaged;
}

std::shared_ptr<CPolygonModel2> MeshStepFile(const std::string& path, bool inParallel)
{
    auto model = std::make_shared<CPolygonModel2>();
    const Handle(TopTools_HSequenceOfShape) shapes = new TopTools_HSequenceOfShape();
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed
    // read the model is still returned, never null.
    EXPECT_EQ(StepTransferRoots(path, shapes), IFSelect_RetDone);
    StepMeshShapes(shapes, *model, inParallel);
    return model;
}

std::vector<SolidMeasure> MeasureStepSolids(const std::string& path)
{
    STEPControl_Reader reader;
    EXPECT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    std::vector<SolidMeasure> measures;
    for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
        for (TopExp_Explorer solids(reader.Shape(i), TopAbs_SOLID); solids.More(); solids.Next()) {
            // With Open CASCADE's default unit density, Mass() is the volume or the area itself.
            GProp_GProps volume, area;
            BRepGProp::VolumeProperties(solids.Current(), volume);
            BRepGProp::SurfaceProperties(solids.Current(), area);
            measures.push_back({volume.Mass(), area.Mass()});
        }
    return measures;
}

}  // namespace rivelto::test
