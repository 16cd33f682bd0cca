#pragma once
// The drawing libraries other programs wrote, read once for all drawing
// tests of a test run: LibreCAD's part library (Debian librecad-data) with
// its reference figures from ezdxf and shapely
// (data/extrude/library_reference.py), and the SVG collections. The shipped
// build sweeps whole libraries; the sanitizer build keeps to a seeded sample
// of each and the drawings named below.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "rivelto/extrude_2d.h"

namespace rivelto_test {

inline const char* const kLibreCadLibrary = "/usr/share/librecad/library";

// Whether this build sweeps whole libraries (the shipped build) or samples
// them (the sanitizer build).
bool SweepsWholeLibraries();

// The files under the folders whose names end in extension: all of them
// when whole libraries are swept, else `sample` of them drawn with a fixed
// seed, and those among them whose names end in one of `named`; sorted.
std::vector<std::string> LibraryFiles(const std::vector<std::string>& folders, const std::string& extension,
                                      std::size_t sample, const std::vector<std::string>& named = {});

// How many files the folders hold in all (the library as installed).
std::size_t FilesInLibrary(const std::vector<std::string>& folders, const std::string& extension);

// The reference figures of one drawing (see library_reference.py).
struct LibraryReference {
    std::map<std::string, int> counts;  // model-space entities by type
    double area = 0;                    // odd-rule area of the closed outlines, delivered units²
    int outlines = 0;
    int branches = 0;   // points where three or more open pieces meet
    double length = 0;  // of the closed outlines
    int open = 0;       // stretches of open pieces that close no outline
    // The area if every face of the pieces that do not close two by two were
    // solid, whatever the lines crossed to reach it (the holes among them
    // filled), delivered units²: where it differs from `area`, the faces'
    // rule decides the part.
    double everyFaceSolidArea = 0;
    bool read = true;   // ezdxf could read the file
};

// The LibreCAD drawings of this build (the library, or its sample with the
// drawings whose outlines were once lost), read once.
const std::vector<std::string>& LibreCadDrawings();

// Their references, from one run of the reference script, which is kept in
// the temporary folder under a name made from the script, the versions of
// ezdxf and shapely, the drawings and their sizes, so that the test
// processes of one run (and the runs after, while none of these changes)
// share it.
const std::map<std::string, LibraryReference>& LibreCadReferences();

// A drawing as the extrusion command reads it (ReadDrawingContours), read
// once per test process; `failure` is the reading's message.
struct ReadDrawing {
    DrawingContours drawing;
    std::string failure;
};
const ReadDrawing& LibraryDrawing(const std::string& path);

// What the user is warned of after the drawing was read: the messages of
// pieces that come near closing an outline and do not, of strips and faces
// whose fill the lines leave open, and of lines read as ending on an
// outline they run past, in that order; empty for none.
std::wstring DrawingWarning(const DrawingContours& drawing);

// The places "(x, y)" the message names, in their order.
std::vector<std::pair<double, double>> PlacesNamedIn(const std::wstring& message);
// The first place "(x, y)" the message names, in x and y; false when it
// names none.
bool PlaceNamedIn(const std::wstring& message, double& x, double& y);

}  // namespace rivelto_test
