#pragma once
// rvReliefModel: a part made from a picture, a rectangular grid of heights
// (a "relief", a "bitmap geometry" in messages). It stands beside the
// triangle-mesh model as the document's geometry; toolpaths are calculated
// on its cutting surface, smoothing replaces its grid, the export writes it
// as a mesh. Lengths are millimetres.
//
// Frame: cell (ix, iy) stands for the world point
//   (base.x + dx·ix, base.y + dy·iy, base.z + height(ix, iy)),
// row 0 at the lowest Y, so the picture's top row is the grid's last row.
// Stored heights are relative to base.z; every reader that reports a world
// height adds base.z once. Every change of grid, base point or spacing
// counts on the change stamp. A relief can be moved and scaled, never
// rotated.
//
// Threads: the grid is one shared object that is never changed once
// installed, except by SetCellHeight; smoothing and undo replace it whole.
// The pointer is read and exchanged under a lock, so a reader on another
// thread (the view while a worker smooths) meets the old grid or the new one,
// whole. Readers that walk many cells take their own GetGrid pointer first.
// Base point and spacings change only through the edits, which run while no
// worker uses the relief.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "camlib/z_data.h"
#include "rivelto/geometry.h"
#include "rivelto/relief_picture.h"
#include "rv/json_archive.h"
#include "rv/point.h"

struct Pointf;
namespace undo {
class rvUndo;
}

// One relief cell: its height above the relief's base height (mm).
struct ReliefPoint {
    float z = 0.0f;
};

using ReliefGrid = CZData<ReliefPoint>;

// Held by std::shared_ptr where undo entries refer to it (MakeReplaceUndo).
class rvReliefModel : public CGeometry, public std::enable_shared_from_this<rvReliefModel> {
public:
    // A black 100 × 100 picture, 100 × 100 cells of height 0, spacings
    // 0.01, base point (0, 0, 0).
    rvReliefModel();
    // Shares the picture (never changed in place), copies the grid, base
    // point and spacings; a fresh stamp and "GEOM" id, so the copy computes
    // its bounds afresh.
    rvReliefModel(const rvReliefModel& other);
    ~rvReliefModel() override;

    // ------------------------------------------------------------ cells
    // Grid width and height; 0 without a grid.
    int GetCellsX() const;
    int GetCellsY() const;
    double GetDX() const { return dx_; }
    double GetDY() const { return dy_; }
    Point GetBasePoint() const { return base_; }
    // The world height of a cell (stored height + base.z). Throws
    // rv::Exception "Invalid Map Data" without a grid, and the grid's
    // rv::Exception for a cell outside it.
    double GetZ(int ix, int iy) const;
    // The world point of a cell; throws as GetZ.
    void GetPoint(int ix, int iy, Point& out) const;
    Point GetPoint(int ix, int iy) const;
    void GetPoint(int ix, int iy, Pointf& out) const;
    // Stores value (mm above the base) in the installed grid itself, which
    // other holders of GetGrid see change; counts a change. For the thread
    // that owns the relief while nobody walks the grid. Throws as GetZ.
    void SetCellHeight(int ix, int iy, double value);

    // The grid itself, shared; null without one.
    std::shared_ptr<ReliefGrid> GetGrid() const;
    // A new copy of the grid; null without one.
    std::shared_ptr<ReliefGrid> CopyGrid() const;
    // Installs grid when it has the same width and height as the current one
    // and counts a change; otherwise false and nothing changes. The grid
    // object itself becomes the relief's; nobody may change it afterwards.
    bool ReplaceGrid(std::shared_ptr<ReliefGrid> grid);
    // An undo entry (rvReliefReplaceRelief, titled "Replace Relief") that
    // puts a copy of the present grid back. It holds the relief weakly; for
    // a relief not held by a std::shared_ptr it can put nothing back.
    std::shared_ptr<undo::rvUndo> MakeReplaceUndo() const;

    // The surface normal at a cell, not normalised: the sum of the cross
    // products of the anticlockwise pairs of vectors to the neighbours that
    // exist. z > 0 when at least one pair exists; (0, 0, 0) for a grid one
    // cell wide or high. Throws as GetZ.
    void NormalAt(int ix, int iy, Point& out) const;
    // The world height at world (x, y), bilinear between the four cells
    // around it; false outside the grid's rectangle (its far edges belong
    // to it) or without a grid.
    bool HeightAt(double x, double y, double& z) const;

    // A copy of the source picture.
    ReliefPicture GetImage() const { return *image_; }
    // A relief of its own: a private copy of the picture (the default black
    // picture when it holds no pixel), a copy of the grid, the same base
    // point and spacings.
    std::shared_ptr<rvReliefModel> DeepCopy() const;
    // Bytes held: 4 per cell plus 5 per picture pixel; 0 without a grid.
    std::int64_t MemoryUse() const;

    // ------------------------------------------------------------ from a picture
    // Makes the relief from the picture: one cell per pixel, spacing
    // cellSize along X and Y, base point at the origin, heights from 0 to
    // zSize (BuildHeights); the relief keeps a private copy of the picture.
    // True on success, false when the progress was cancelled: the grid is then
    // all zeros at the picture's size, spacings and base point are the new
    // ones and the previous picture is back (the caller drops the relief).
    // Throws rv::Exception, changing nothing, for a picture under 2 × 2
    // pixels, or a cell size or Z size that is not positive and finite;
    // std::bad_alloc when the grid or the picture's copy cannot be had,
    // changing nothing either.
    bool CreateFromImage(const ReliefPicture& picture, double cellSize, double zSize, bool invert,
                         std::shared_ptr<rv::progress> progress);
    // Fills a grid of the picture's size from the source picture: the grey
    // level (red + green + blue) / 3 mapped linearly so that the brightest
    // grey of the picture becomes zSize and the darkest 0 (the other way
    // round with invert); a picture of one grey gives 0 everywhere. The
    // progress gets 2 × picture height steps. False, with the grid as it
    // was, when cancelled. zSize must be positive and finite (asserted).
    bool BuildHeights(double zSize, bool invert, std::shared_ptr<rv::progress> progress);

    // ------------------------------------------------------------ job file
    // The "relief" member of the job file: {"image": {"w", "h", "data"},
    // "relief": {"w", "h", "data"}, "startPoint": {"x", "y", "z"}, "dx",
    // "dy"} (mode 1 reads, any other mode writes). Writing always succeeds.
    // Reading takes everything or nothing: each side positive and within
    // kReliefMaxSide, at most kReliefMaxCells cells, exactly w × h finite
    // heights, at least w × h × 3 picture bytes (base64), a finite base
    // point and positive finite spacings; otherwise false and the relief is
    // unchanged. A height that is not a number throws json_archive_error
    // "Cannot Read Double", the relief unchanged too. A successful read
    // counts a change and computes the bounds.
    bool SerializeData(json_value& node, json_archive_mode mode);

    // ------------------------------------------------------------ mesh files
    // The writer is chosen by the extension of path (UTF-8), in any letter
    // case: "stl" binary STL, "dxf" DXF 3-D faces; another extension gives
    // false with an empty message and no file. A failure to create the file
    // gives "Couldn't open file for writing" in message, a failed write
    // "Couldn't write the file"; the target then keeps what it held. The
    // messages are translated; showing them is the caller's business.
    //
    // The top surface at full resolution, two facets per cell:
    // 2·(W − 1)·(H − 1) facets at the cells' world points.
    bool SaveSurface3d(std::string path, std::wstring& message) const;
    // A closed solid with fewer facets: a top that keeps only the grid points
    // where the relief bends (and the border points where the border bends),
    // within 1e-5 mm of the full-resolution surface everywhere, every facet
    // facing up and the facets tiling the grid's rectangle once; a flat back
    // 0.1 below the lowest point; walls from the back up to the top's border.
    // Points are the cells' world points. The progress gets six children
    // (analysis, the two triangulations, front, back, walls). A cancel before
    // the back is written gives false with an empty message and leaves the
    // target as it was; "Couldn't triangulate the relief" for a grid one
    // cell wide or high.
    bool SaveAs3d(std::string path, std::shared_ptr<rv::progress> progress, std::wstring& message) const;

    // ------------------------------------------------------------ height image
    // The height image of the cell heights (MakeReliefImage in
    // rivelto/relief_image.h) written to the UTF-8 path as a greyscale PNG file,
    // whatever the path's extension, through a temporary file renamed over
    // the target. False, with the target untouched, without a grid or when
    // the file cannot be created or written.
    bool SaveAsPng(std::string path) const;

    // ------------------------------------------------------------ CGeometry
    bool Is2D() const override { return false; }
    // Translations only: a transform whose rotation is not exactly the
    // identity throws rv::Exception "rvReliefModel::Transform - only
    // translations allowed" and changes nothing.
    void Transform(const RigidTransform& t, bool forward) override;
    std::shared_ptr<CGeometry> Clone() const override;
    bool IsTriangleModel() const override { return false; }
    // The box of GetBounds; invalid without a grid. The flag is ignored.
    BoundingBox GetBoundsFiltered(bool partOnly) const override;
    // The box of GetBounds moved by minus the frame's translation; a frame
    // with rotation throws as Transform.
    BoundingBox GetBoundsInFrame(const RigidTransform& frame, bool partOnly) const override;
    // Cutter-location objects over the relief's box: one point with its
    // normal per cell when the tuning switch GetReliefOption is on and both
    // sides have at least GetReliefMinCells cells, otherwise two triangles
    // per cell (none for a grid one cell wide or high). gridValue goes
    // to MakeClGeometry; resolution and smallTriangle are not used. The
    // progress gets two children: rows, then the sorting. Null when
    // cancelled.
    std::shared_ptr<rv::cl_geometry> BuildCLGeometry(double resolution, double smallTriangle, double gridValue,
                                                     const std::shared_ptr<rv::progress>& progress) const override;
    // The grid as a heightmap_geometry whose points are the cells' world
    // points; null without a grid.
    std::shared_ptr<CAMGeometry> MakeCAMGeometry() const override;
    bool IsEmpty() const override { return !GetGrid(); }
    // {"type": "relief", "model": [], "edges": [], "check_surfaces": [],
    // "width", "height", "points": world points times scale, row 0 first,
    // "normals": (height − 1) × width unit normals, (0, 0, 1) in the last
    // column}.
    json_value ToJSON(double scale) const override;
    // Lowest corner (base.x, base.y, base.z + lowest height), highest corner
    // (base.x + (W − 1)·dx, base.y + (H − 1)·dy, base.z + highest height),
    // cached against the change stamp; false without a grid.
    bool GetBounds(Point& min, Point& max) override;
    // Moves the base point; true.
    bool Translate(const Point& offset) override;
    // A relief cannot be rotated: each throws rv::Exception
    // "rvReliefModel::RotateX() : Cannot rotate a bitmap geometry" (Y, Z
    // alike), whatever the angle, and changes nothing.
    bool RotateX(const Point& centre, double degrees) override;
    bool RotateY(const Point& centre, double degrees) override;
    bool RotateZ(const Point& centre, double degrees) override;
    // Spacings times sx and sy, heights times sz, then the base point moved
    // so that the box keeps its centre. False, changing nothing, without a
    // grid or for a factor that is not finite or an sx or sy that is not
    // positive.
    bool Scale(double sx, double sy, double sz) override;

private:
    // The cached corners, computed when the stamp moved; false without a
    // grid.
    bool Bounds(Point& min, Point& max) const;
    // The grid or rv::Exception "Invalid Map Data".
    std::shared_ptr<ReliefGrid> RequireGrid() const;
    // Installs a grid under the lock and counts a change.
    void InstallGrid(std::shared_ptr<ReliefGrid> grid);
    // NormalAt on a grid already taken.
    void NormalOf(const ReliefGrid& grid, int ix, int iy, Point& out) const;

    std::shared_ptr<const ReliefPicture> image_;
    std::shared_ptr<ReliefGrid> grid_;  // guarded by lock_
    Point base_;
    double dx_ = 0.01;
    double dy_ = 0.01;
    // The bounds cache; guarded by lock_.
    mutable Point lowest_;
    mutable Point highest_;
    mutable ChangeCount boundsStamp_;
    mutable std::mutex lock_;
};

// The archives of the relief's members, the two-way form of
// rvReliefModel::SerializeData (mode 1 reads). Writing always succeeds.
// Reading changes the target only on success, when the member is whole and
// within the limits of SerializeData.
//
// {"w", "h", "data"}: data the base64 of the picture's bytes.
bool ArchiveReliefImage(json_value& node, json_archive_mode mode, ReliefPicture& image);
// {"w", "h", "data"}: data an array of w × h heights, row 0 first.
bool ArchiveReliefGrid(json_value& node, json_archive_mode mode, ReliefGrid& grid);
// The array of heights: writing makes node the array; reading needs an array
// and replaces heights by its elements, each read as a float (a non-number
// throws json_archive_error); false, with heights unchanged, for a node that
// is not an array or an element that is not finite.
bool ArchiveReliefHeights(json_value& node, json_archive_mode mode, std::vector<float>& heights);
