#pragma once
// Parts from STEP files: every solid that Open CASCADE reads from the file
// is meshed and becomes one polygon object, holding the solid's triangles
// (facing out of the solid) and the polylines of its faces' edges, placed
// where the file puts the solid. Coordinates are taken as millimetres (the
// reader's default unit); no units question is asked. Shells, faces and
// wires that belong to no solid are left out.
//
// Open CASCADE is included by the .cpp files of this folder only.
#include <memory>
#include <string>
#include <vector>

class CPolygonModel2;

// The meshing parameters of every shape read.
inline constexpr double kStepLinearDeflection = 0.0025;  // mm, chord to surface
inline constexpr double kStepAngularDeflection = 0.5;    // radians between neighbouring normals

// The solids (solid model entities: manifold solid B-reps, faceted and
// with voids among them) a STEP file holds, and how many of them are
// missing from the part: Open CASCADE could not make them into a solid (a
// damaged entity, a reference to the wrong kind of entity, a face that
// could not be read, a solid that no representation the transfer reaches
// holds), or they were lost after (a reading that failed later on, a solid
// without triangles). A solid that a file places twice counts once. A
// solid entity whose type Open CASCADE cannot read (its name damaged) is
// counted when its name is a solid's with a letter or two damaged, or when
// it refers to a closed shell no other solid uses, so that the count never
// falls short of what the file declares, however many names are damaged.
// (Open CASCADE reads nothing of a file cut short.) The solids are counted from what Open CASCADE read: its solid model
// entities, the entities of a solid it could not read (a damaged type name,
// or a type not read that holds a closed shell no solid uses), and of the
// statements its parser read nothing of, those the file's text shows as a
// solid's (a head "#N =" damaged, a type name damaged beyond reading). Each
// missing solid is named by its entity number and line.
//
// The load report names places from what Open CASCADE read (the entity
// numbers of its model) and the file's text (step_text_scan.h), never from
// the texts of Open CASCADE's messages: the statements it read none of, or
// that break the exchange structure's grammar, each at the line where it
// begins; the entities the statements it read refer to without its holding
// them, each with the lines of the statements that refer to it; and the
// entity numbers the file defines more than once, each with the lines of
// the statements that define it again. Open CASCADE is never given a number
// defined twice: one statement keeps it and the others are read under
// numbers of their own (step_text_scan.h, SingleNumbers), so that a damaged
// file cannot hold up its reader, and a solid among them is still named by
// the number and line the file gives it.
struct StepMissingSolid {
    int number = 0;  // #N; 0 when not known (its head damaged, and no missing reference tells it)
    int line = 0;    // where its statement begins in the file; 0 when not known
    bool nameDamaged = false;
    bool headDamaged = false;  // its "#N =" cannot be read
};
// An entity number the load report names, with the lines of the
// statements that hold it, in the order of the file.
struct StepNumberAt {
    int number = 0;
    std::vector<int> lines;

    bool operator==(const StepNumberAt&) const = default;
};
struct StepSolidCount {
    int inFile = 0;
    int notRead = 0;
    // The file begins as STEP text and is damaged: an entity Open CASCADE
    // could not read, a reading that failed, or the text cut short before
    // its closing "END-ISO-10303-21;".
    bool damaged = false;
    // The solids not brought in, in the order of the file.
    std::vector<StepMissingSolid> missing{};
    // Where a damaged file is damaged: the first entity that
    // could not be read (#N, with the line where it begins; the number 0
    // when its head is damaged and no missing reference tells it), or the
    // last line of a text cut short; zero when not known. An entity that
    // refers to a missing one is not damaged itself.
    int damagedEntity = 0;
    int damagedLine = 0;
    int cutAtLine = 0;
    // The load report: the statements Open CASCADE read none of or that
    // break the grammar (the lines where they begin, in the order of the
    // file), the entities referred to that it does not hold (with the lines
    // of the statements that refer to them), and the entity numbers the
    // file defines more than once (with the lines of the statements that
    // define them again, not of the one that keeps the number), by number
    // in increasing order.
    std::vector<int> syntaxErrorLines{};
    std::vector<StepNumberAt> missingReferences{};
    std::vector<StepNumberAt> definedTwice{};
};

// Reads the STEP file at path (UTF-8) and adds one object per solid to the
// model; `solids`, when given, receives the count of the file's solids
// (zero when the file was not read) and whether it is damaged. The caller judges the outcome by the
// model: every failure (no file, not STEP, nothing transferred, no solid, no
// triangulation, an Open CASCADE exception, an access violation inside Open
// CASCADE on a damaged file) leaves it empty and is logged. Every Open
// CASCADE call runs under its signal guard (step/occt_signals.h).
void ReadStep(const std::string& path, CPolygonModel2& model, StepSolidCount* solids = nullptr);

// ReadStep into a new model; null when it stays empty (the message is then
// kNoGeometryMessage of rivelto/msf_model.h: "The file contained no
// geometry").
std::shared_ptr<CPolygonModel2> LoadStepModel(const std::string& path, StepSolidCount* solids = nullptr);
