#pragma once
// rv::cl_geometry: the cutting surface that the 3-D operations drop their
// cutters onto. The part is kept as three lists of cutter-location objects
// (vertices, edges, triangles; camlib/cl_object.h) sorted into a regular XY
// grid of buckets, and Drop raises a cutter-location point to the height at
// which a cutter rests on the part. Coordinates are model units (mm).
//
// Life: MakeClGeometry sizes an empty grid over a box; the machinable
// geometry feeds its triangles, edges and vertices through the add
// operations and calls Finalize; then any number of threads may Drop at
// once. FindVerticalSurfaces adds offset copies of the near-vertical walls
// (marked objects) and Reset removes them again.
//
// The grid: W = nx + 1 by H = ny + 1 cells. Cell (i, j) is centred on
// (originX + i * cellWidth, originY + j * cellHeight), the centres running
// from the box's minimum to its maximum corner, and covers half a cell around
// its centre; the cells of the outermost rows and columns reach on outwards
// without end, so objects outside the box are kept in the border cells. An
// object is listed in every cell its XY shape meets (a vertex in the one
// cell it lies in). Each cell's lists are sorted by highest point,
// descending, and duplicates merged; a drop then stops scanning a list at the
// first object whose top lies below the height already reached.
//
// The first Finalize (and the one after Reset) may widen the cells: where
// the objects are long against the cells, so that listing each in every
// cell it meets would take more than a few entries an object, the cells
// grow until it does not (see FitCellsToObjects). A mesh of long slivers
// then costs what its shape covers, not its count times its length.
//
// Memory: the object lists lie on large pages (rv/platform/large_pages.h),
// which a later geometry uses again.
//
// Threads: Drop only reads. The add operations, Finalize,
// FindVerticalSurfaces and Reset must not run while drops are under way.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "camlib/cl_object.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/z_data.h"
#include "rv/bounding_box.h"
#include "rv/platform/large_pages.h"

namespace rv {

class progress;
struct cl_merge_pair;

class cl_geometry : public cam::DropCutterTarget {
public:
    // Room for the index lists of many cells at once: Finalize carves the
    // lists of a band of rows out of one block, so that tens of thousands of
    // small lists cost one allocation and one release, not one each.
    class list_block {
    public:
        explicit list_block(std::size_t count);
        // n indices from the block; null when fewer are left.
        std::uint32_t* Take(std::size_t n);
        bool Holds(const std::uint32_t* p) const { return p >= data_.get() && p < data_.get() + size_; }

    private:
        std::unique_ptr<std::uint32_t[]> data_;
        std::size_t size_;
        std::size_t used_ = 0;
    };
    // A cell list's allocator: from its block while the block has room,
    // else from the heap. Returning a part of the block does nothing; the
    // block goes when the cells are cleared. A list moved or swapped takes
    // its allocator along; a copy of a list lies on the heap.
    struct list_allocator {
        using value_type = std::uint32_t;
        using propagate_on_container_move_assignment = std::true_type;
        using propagate_on_container_swap = std::true_type;
        // Lists of indices only.
        template <class U>
        struct rebind {
            static_assert(std::is_same_v<U, std::uint32_t>);
            using other = list_allocator;
        };
        list_allocator() = default;
        explicit list_allocator(list_block* from) : block(from) {}
        std::uint32_t* allocate(std::size_t n);
        void deallocate(std::uint32_t* p, std::size_t n) noexcept;
        list_allocator select_on_container_copy_construction() const { return {}; }
        friend bool operator==(const list_allocator& a, const list_allocator& b) { return a.block == b.block; }

        list_block* block = nullptr;
    };
    using cell_list = std::vector<std::uint32_t, list_allocator>;
    // One cell: indices into the vertex, edge and triangle lists.
    struct bucket_t {
        cell_list points;
        cell_list lines;
        cell_list triangles;
    };

    // A triangle added whose normal lies within 3 degrees of horizontal, its
    // corners in the order given.
    struct face_t {
        Point a, b, c;
    };

    // An empty geometry with a grid of (nx + 1) x (ny + 1) cells over the XY
    // extent of box (an axis not set in the box counts as 0). nx and ny
    // below 1 count as 1. directionTolerance goes to every edge (level and
    // upright edges); meshFlag is only kept. Throws rv::Exception when the
    // box is not finite.
    cl_geometry(const BoundingBox& box, int nx, int ny, double directionTolerance, bool meshFlag);
    ~cl_geometry() override;
    cl_geometry(const cl_geometry&) = delete;
    cl_geometry& operator=(const cl_geometry&) = delete;

    // Adds the triangle a, b, c with its three edges and three corners, each
    // carrying the triangle's normal. A vertical triangle (normal horizontal,
    // or degenerate) is not stored; its two edges from its highest corner
    // are, unless upright.
    void Add(const Point& a, const Point& b, const Point& c, bool hidden);
    // Adds the triangle only (a vertical one is not stored).
    void AddTriangle(const Point& a, const Point& b, const Point& c, bool hidden);
    // Adds a vertex; false only when memory ran out.
    bool AddPoint(const Point& position, const Point& normal, bool hidden, bool verticalSurface);
    // Adds an edge; false for ends that are exactly equal, that round to the
    // same floats, or when memory ran out. An upright edge is not stored (a
    // cutter cannot rest on it) but counts as added.
    bool AddLine(const Point& a, const Point& b, const Point& normal, bool hidden, bool verticalSurface);

    // A vertex to add: its position and normal.
    struct vertex_t {
        Point position, normal;
    };
    // Adds vertices as AddPoint(position, normal, hidden, false) does for k
    // = 0 .. count - 1, made on the calculation's pool as AddLines makes
    // edges. A cancelled node stops them between blocks; false then.
    bool AddPoints(std::size_t count, const std::function<vertex_t(std::size_t)>& objectAt, bool hidden,
                   progress* node);
    // An edge to add: its ends and the normal of the triangle it came from.
    struct edge_t {
        Point a, b, normal;
    };
    // Add many objects at once: the same objects in the same order as
    // AddLine(a, b, normal, hidden, false) or AddTriangle(a, b, c, hidden)
    // called for k = 0 .. count - 1, the objects made on the calculation's
    // pool (rv::CurrentThreadPool; objectAt is called from several threads
    // at once, once per k) and stored in order (in pieces on the pool too
    // until Finalize first lists the cells). A
    // cancelled node stops them between blocks of objects; they return
    // false then.
    bool AddLines(std::size_t count, const std::function<edge_t(std::size_t)>& objectAt, bool hidden,
                  progress* node);
    bool AddTriangles(std::size_t count, const std::function<face_t(std::size_t)>& objectAt, bool hidden,
                      progress* node);

    // Lists every object in its cells (rows in bands on the calculation's
    // pool, each cell's list in index order whatever the threads) and sorts
    // the cells; nothing when the geometry is already finalised. The node (may be null) gets 4 children:
    // vertices, edges, triangles, sorting. Returns true. A cancelled sort
    // leaves the geometry not finalised; drops stay exact (unsorted cells are
    // scanned whole) and the next Finalize sorts what is left.
    bool Finalize(std::shared_ptr<progress> node);
    // Sorts every cell not yet sorted, rows in parallel; false when
    // cancelled (the geometry then stays not finalised).
    bool SortBuckets(std::shared_ptr<progress> node);

    // Raises point.z to the tip height at which the cutter rests on the part
    // when that is above point.z; sets the contact kind, the contact slope
    // and the hidden-contact flag (CLPoint::SetUnsupported) of the last
    // contact. With skipHidden objects of hidden meshes are ignored. Returns
    // false and leaves the point exactly as it came when nothing raised it.
    // Needs a finalised geometry (an assertion); allocates nothing.
    bool Drop(CLPoint& point, const drop_cutter& cutter, bool skipHidden) const override;

    // Adds copies of every near-vertical triangle's corners and edges moved
    // horizontally by offset (mm) to both sides along its normal, marked as
    // vertical surface, and sorts the cells again. False when cancelled.
    bool FindVerticalSurfaces(double offset, std::shared_ptr<progress> node);
    // Removes every marked object and finalises again.
    void Reset();

    // The entries of every cell's lists together (each object once in each
    // cell it meets); 0 before the first Finalize.
    std::size_t ListedEntries() const { return packed_.size(); }
    // Estimated bytes of the object lists and the grid (index lists not
    // counted).
    int MemoryUse() const;
    // The union of the boxes of the listed edges and triangles.
    BoundingBox GetBoundingBox() const { return bounds_; }

    // Inspection.
    bool IsFinalized() const { return finalized_; }
    bool IsMeshGeometry() const { return meshFlag_; }
    int GridWidth() const { return grid_.Width(); }
    int GridHeight() const { return grid_.Height(); }
    double OriginX() const { return originX_; }
    double OriginY() const { return originY_; }
    double CellWidth() const { return cellWidth_; }
    double CellHeight() const { return cellHeight_; }
    double DirectionTolerance() const { return directionTolerance_; }
    const bucket_t& Bucket(int i, int j) const { return grid_.GetData(i, j); }
    const platform::LargePageVector<cl_obj_point>& Points() const { return points_; }
    const platform::LargePageVector<cl_line>& Lines() const { return lines_; }
    const platform::LargePageVector<cl_triangle>& Triangles() const { return triangles_; }
    const std::vector<face_t>& VerticalFaces() const { return verticalFaces_; }
    // The cell of an XY position, clamped into the grid (a coordinate that
    // is not a number gives 0).
    int CellX(double x) const;
    int CellY(double y) const;

private:
    // The highest point listed in each of a cell's three lists, whether the
    // lists are sorted, and where a copy of the sorted lists lies in
    // packed_ (points, lines, triangles one after the other): the drops read
    // the copies of sorted cells, the cells of a grid row lying side by side.
    // level: how many of the first entries of the sorted edge and triangle
    // lists are exactly level (drop_cutter::IsExactlyLevel), which a drop
    // may pass over without reading them: the plate's top of a fanned mesh
    // lists thousands a cell.
    // levelMap: where the cell's exactly level triangles lie (a sorted
    // cell's): kNoLevelFacets when it lists none, kUnmapped when it is not
    // sorted or lists fewer than kMapFrom triangles (a short list is read
    // whole) or fewer than kMapFrom level ones, else the index of its
    // level_map.
    struct cell_state {
        float top[3] = {};
        bool sorted = true;
        std::uint32_t start = 0;
        std::uint32_t count[3] = {};
        std::uint32_t level[2] = {};
        std::uint32_t levelMap = kNoLevelFacets;
    };
    static constexpr std::uint32_t kNoLevelFacets = 0xFFFFFFFFu;
    static constexpr std::uint32_t kUnmapped = 0xFFFFFFFEu;
    // The parts of a cell's rectangle (MapRect) that its exactly level
    // triangles meet: kMapParts x kMapParts equal parts, bit i of row j
    // set when one of them meets part (i, j) or lies within a hair of it.
    // An exactly level triangle holds the cutter only where the axis
    // stands over it: a drop whose axis lies over no marked part of the
    // cells around it passes over every level triangle without reading
    // one. A cell gets a map from kMapFrom level triangles on.
    static constexpr int kMapParts = 16;
    static constexpr std::uint32_t kMapFrom = 32;
    struct level_map {
        std::uint16_t rows[kMapParts];
    };
    enum ListKind : int { kPoints = 0, kLines = 1, kTriangles = 2 };

    // An edge made ready to store: accepted is false for ends that are
    // equal, not finite or that round to the same floats; edge is empty for
    // an upright edge (accepted, not stored).
    struct made_line {
        bool accepted = false;
        std::optional<cl_line> edge;
    };
    // A triangle made ready to store, with its corners as given.
    struct made_triangle {
        cl_triangle triangle;
        face_t corners;
    };
    // The checks of AddLine and AddTriangle; nothing is stored. Empty for
    // corners that are not finite.
    made_line MakeLine(const Point& a, const Point& b, const Point& normal, bool hidden, bool verticalSurface) const;
    static std::optional<made_triangle> MakeTriangle(const face_t& corners, bool hidden);
    // Stores what was made, listing it at once once the cells list
    // everything. StoreLine: as AddLine's result. StoreTriangle: true when
    // the triangle was stored (not vertical); a near-vertical one is also
    // recorded among the vertical faces.
    bool StoreLine(const made_line& made);
    bool StoreTriangle(const made_triangle& made);
    // Keeps the corners of a near-vertical triangle for its offset copies.
    void RecordWall(const made_triangle& made);
    void RecordWall(const face_t& corners);
    template <class T>
    bool Store(platform::LargePageVector<T>& objects, ListKind kind, const T& object);
    // Adds the objects made from items [0, count) in order, block by block:
    // make(k) makes item k, stored(made) points to its object or is null,
    // noted(k, made) sees every item, from several threads at once. While the
    // cells list nothing yet each block is appended at once on the pool
    // (filler: any valid object, held by places for a moment); once they do,
    // or without the memory, storeOne(made) stores the items one by one.
    // False when the node was cancelled between blocks.
    template <class T, class Make, class Stored, class Noted, class StoreOne>
    bool AddInBlocks(platform::LargePageVector<T>& objects, const T& filler, std::size_t count, progress* node,
                     Make&& make, Stored&& stored, Noted&& noted, StoreOne&& storeOne);
    void AddVerticalEdges(const cl_triangle& triangle, const Point& normal, bool hidden);
    BoundingBox BoxOfObject(ListKind kind, std::uint32_t index) const;
    float TopOf(ListKind kind, std::uint32_t index) const;
    // Calls emit(i, j) for every cell (i, j) within rows [rowLow, rowHigh]
    // that one object meets (a vertex: the one cell it lies in; an edge or
    // a triangle: of the cells it reaches in each row, those whose
    // rectangle its OverlapsRectXY accepts), rows outer, columns inner: the
    // bucketing rules of Finalize.
    template <class Emit>
    void ForEachCellMet(ListKind kind, std::uint32_t index, int rowLow, int rowHigh, Emit&& emit) const;
    static cell_list& ListOf(bucket_t& bucket, ListKind kind);
    // Lists one object added after the cells list everything.
    void Bucket(ListKind kind, std::uint32_t index);
    // Lists every object of one kind, in bands of rows on the calculation's
    // pool; each cell's list comes out in index order whatever the threads.
    void ListAll(ListKind kind, std::size_t count, const std::shared_ptr<progress>& node);
    // Takes the object with this index (the last one listed) out of the
    // cells again after a failed listing.
    void UnbucketLast(ListKind kind, std::uint32_t index, const BoundingBox& box);
    void List(int i, int j, ListKind kind, std::uint32_t index, float top);
    // As List, leaving the block's top for RaiseBlockTops.
    void ListInCell(int i, int j, ListKind kind, std::uint32_t index, float top);
    // Raises every block's top of one kind to the highest top of its cells.
    void RaiseBlockTops(ListKind kind);
    void ClearBuckets();
    void SortCell(int i, int j, std::vector<cl_merge_pair>& merges);
    // Copies the lists of every cell into packed_.
    void PackBuckets();
    // Makes the level_map of every sorted cell that lists kMapFrom exactly
    // level triangles or more (after PackBuckets).
    void MapLevelFacets();
    // The rectangle of cell (i, j) that its level_map divides: the cell's
    // within the box of the objects; false when there are none.
    bool MapRect(int i, int j, Point2d& min, Point2d& max) const;
    // False only when no exactly level triangle listed in cell (i, j)
    // comes within reach (mm) of (x, y) in XY.
    bool LevelFacetNear(int i, int j, double x, double y, double reach) const;
    // XY rectangle of a cell, border cells reaching outwards without end.
    void CellRect(int i, int j, Point2d& min, Point2d& max) const;
    // The same with the open sides closed just beyond the object's box.
    void ObjectRect(int i, int j, const BoundingBox& box, Point2d& min, Point2d& max) const;
    // How far an object's reach is widened against the cells' borders (mm):
    // the rounding of crossings and borders lies far under it.
    double BorderMargin() const;
    // Inclusive cell ranges of an XY box.
    void CellRange(double x0, double y0, double x1, double y1, int& i0, int& j0, int& i1, int& j1) const;

    // Makes the grid nx + 1 by ny + 1 cells over the box, every cell empty.
    void MakeCells(int nx, int ny);
    // Widens the cells, from those the geometry was made with, until the
    // entries of every object listed in each cell it meets (estimated from
    // the objects' boxes and a triangle's area) come to at most kEntriesPerObject an object and
    // kEntriesPerCell a cell of the grid as made: long thin objects are
    // listed in a few wide cells, not in a long run of narrow ones. The
    // same objects give the same grid.
    void FitCellsToObjects();
    static constexpr double kEntriesPerObject = 4.0;
    static constexpr double kEntriesPerCell = 16.0;

    std::vector<face_t> verticalFaces_;
    // The blocks the cell lists are carved from; they outlive the lists
    // (declared before grid_, and cleared after every list).
    std::vector<std::unique_ptr<list_block>> listBlocks_;
    platform::LargePageVector<cl_obj_point> points_;
    platform::LargePageVector<cl_line> lines_;
    platform::LargePageVector<cl_triangle> triangles_;
    CZData<bucket_t> grid_;
    platform::LargePageVector<cell_state> cells_;  // one per grid cell, row by row
    platform::LargePageVector<std::uint32_t> packed_;
    std::vector<level_map> levelMaps_;
    // Blocks of kBlock x kBlock cells with the highest top of each list kind
    // in them, row by row: a drop skips whole blocks.
    static constexpr int kBlock = 8;
    struct block_state {
        float top[3];
    };
    std::vector<block_state> blocks_;
    int blocksX_ = 0;
    double originX_;
    double originY_;
    // The XY size of the box and the grid the geometry was made with.
    double sizeX_ = 0.0;
    double sizeY_ = 0.0;
    int givenNx_ = 1;
    int givenNy_ = 1;
    double cellWidth_;
    double cellHeight_;
    double directionTolerance_;
    BoundingBox bounds_;
    float gridTop_;  // highest top of any cell; -infinity when empty
    bool meshFlag_;
    bool finalized_ = false;
    // The cells list every object (from the first Finalize on); before that
    // the add operations only append to the object lists.
    bool listed_ = false;
    // Nothing listed in the cells since they were made or last cleared.
    bool cellsEmpty_ = true;
};

}  // namespace rv

// A new, empty geometry over box sized for about `triangles` triangles:
// square cells, about 4 triangles to a cell, at least GetClGridMinCells
// along the longer side and at most GetClGridMaxCells unless the part is so
// dense that the cells would average more than a few triangles; the shorter
// side at least 2. The cells follow the density of the part, not the
// cutter: a drop skips whole blocks of cells instead. Throws rv::Exception
// when the box is not finite.
std::shared_ptr<rv::cl_geometry> MakeClGeometry(const BoundingBox& box, int triangles, double directionTolerance,
                                                bool meshFlag);
