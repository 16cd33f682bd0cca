#include "output/mesh_reducer.h"

#include "output/cutsim_grid.h"
#include "rv/assert.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kUniformDepth = 15;
constexpr std::size_t kNodeLimit = 500000;

mesh_reducer_index MidOf(const mesh_reducer_index& a, const mesh_reducer_index& b)
{
    return {static_cast<int>(std::floor(0.5 + (a.x + b.x) / 2.0)), static_cast<int>(std::floor(0.5 + (a.y + b.y) / 2.0))};
}

// The unit normal of the plane through a, b, c: (b - a) x (c - a), left as
// it is when its length is 0.
Point NormalOf(const Point& a, const Point& b, const Point& c)
{
    Point n = (b - a).Cross(c - a);
    n.TryMakeUnit();
    return n;
}

// Repoints the neighbour pointer of `of` that points to `from` at `to`.
void Repoint(mesh_reducer_node* of, const mesh_reducer_node* from, mesh_reducer_node* to, bool rightFirst)
{
    if (!of) return;
    if (of->baseNeighbour == from)
        of->baseNeighbour = to;
    else if (rightFirst ? of->rightNeighbour == from : of->leftNeighbour == from)
        (rightFirst ? of->rightNeighbour : of->leftNeighbour) = to;
    else if (rightFirst ? of->leftNeighbour == from : of->rightNeighbour == from)
        (rightFirst ? of->leftNeighbour : of->rightNeighbour) = to;
}

}  // namespace

mesh_reducer::mesh_reducer(const cutsim_grid& grid, double cell, double zScale, double tolerance, double angleDeg,
                           double bottom)
    : grid_(&grid),
      cell_(cell),
      zScale_(zScale),
      tolerance_(tolerance),
      // The shop value of pi on purpose: 10 degrees gives the cosine
      // 0.9848077786116991 that the reduction's split tests were set with.
      cosAngle_(std::cos(angleDeg * 3.14159 / 180.0)),
      bottom_(bottom)
{
    const int w = grid.Width(), h = grid.Height();
    mesh_reducer_node* t0 = NewNode();
    mesh_reducer_node* t1 = NewNode();
    t0->apex = {0, 0};
    t0->left = {w - 1, 0};
    t0->right = {0, h - 1};
    t1->apex = {w - 1, h - 1};
    t1->left = {0, h - 1};
    t1->right = {w - 1, 0};
    t0->baseNeighbour = t1;
    t1->baseNeighbour = t0;
    roots_ = {t0, t1};
}

mesh_reducer_node* mesh_reducer::NewNode()
{
    return &nodes_.emplace_back();
}

Point mesh_reducer::Local(const mesh_reducer_index& i) const
{
    return Point(i.x * cell_, i.y * cell_, grid_->ShownZ(i.x, i.y, bottom_) * zScale_);
}

void mesh_reducer::Split(mesh_reducer_node* n)
{
    RV_ASSERT(n->IsLeaf());
    const mesh_reducer_index mid = MidOf(n->left, n->right);
    mesh_reducer_node* l = NewNode();
    mesh_reducer_node* r = NewNode();
    l->apex = mid;
    l->left = n->apex;
    l->right = n->left;
    r->apex = mid;
    r->left = n->right;
    r->right = n->apex;
    n->leftChild = l;
    n->rightChild = r;
    l->leftNeighbour = r;
    r->rightNeighbour = l;
    l->baseNeighbour = n->leftNeighbour;
    Repoint(n->leftNeighbour, n, l, false);
    r->baseNeighbour = n->rightNeighbour;
    Repoint(n->rightNeighbour, n, r, true);
}

void mesh_reducer::ForceSplit(mesh_reducer_node* n)
{
    if (!n->IsLeaf()) return;
    if (!n->baseNeighbour) {
        Split(n);
        return;
    }
    // A coarser base neighbour is split first; one of its children then
    // shares n's hypotenuse.
    if (n->baseNeighbour->baseNeighbour != n) ForceSplit(n->baseNeighbour);
    mesh_reducer_node* b = n->baseNeighbour;
    RV_ASSERT(b->baseNeighbour == n);
    Split(n);
    Split(b);
    n->leftChild->rightNeighbour = b->rightChild;
    n->rightChild->leftNeighbour = b->leftChild;
    b->leftChild->rightNeighbour = n->rightChild;
    b->rightChild->leftNeighbour = n->leftChild;
}

void mesh_reducer::SplitToDepth(mesh_reducer_node* n, int d)
{
    if (d < 2) return;
    if (n->IsLeaf()) ForceSplit(n);
    SplitToDepth(n->leftChild, d - 1);
    SplitToDepth(n->rightChild, d - 1);
}

bool mesh_reducer::CanSplit(const mesh_reducer_node* n) const
{
    const mesh_reducer_index mid = MidOf(n->left, n->right);
    if (mid == n->apex || mid == n->left || mid == n->right) return false;
    return std::abs(n->right.x - n->left.x) > 1 || std::abs(n->right.y - n->left.y) > 1;
}

void mesh_reducer::Refine(std::size_t limit)
{
    std::deque<mesh_reducer_node*> queue(roots_.begin(), roots_.end());
    while (!queue.empty() && nodes_.size() < limit) {
        mesh_reducer_node* n = queue.front();
        queue.pop_front();
        RefineNode(n, queue);
    }
}

void mesh_reducer::RefineNode(mesh_reducer_node* n, std::deque<mesh_reducer_node*>& queue)
{
    const Point apex = Local(n->apex), left = Local(n->left), right = Local(n->right);
    const int low = (apex.z <= bottom_) + (left.z <= bottom_) + (right.z <= bottom_);
    if (n->IsLeaf() && low == 3) return;
    if (n->IsLeaf() && CanSplit(n)) {
        const Point normal = NormalOf(apex, left, right);
        bool split = low == 1 || low == 2;
        if (const mesh_reducer_node* b = n->baseNeighbour) {
            const Point bApex = Local(b->apex);
            const Point bNormal = NormalOf(bApex, Local(b->left), Local(b->right));
            split = split || cosAngle_ > normal.Dot(bNormal);
            split = split || std::fabs((bApex - apex).Dot(normal)) > tolerance_;
        } else {
            // A hypotenuse on the grid's border has no triangle across it:
            // the cell its split would add stands in for that triangle's
            // apex, so that a step reaching the border is followed there too.
            const Point mid = Local(MidOf(n->left, n->right));
            split = split || std::fabs((mid - apex).Dot(normal)) > tolerance_;
        }
        if (!split && n->rightNeighbour) {
            const mesh_reducer_node* q = n->rightNeighbour;
            split = cosAngle_ > normal.Dot(NormalOf(Local(q->apex), Local(q->left), Local(q->right)));
        }
        if (split) ForceSplit(n);
    }
    if (!n->IsLeaf()) {
        queue.push_back(n->rightChild);
        queue.push_back(n->leftChild);
    }
}

template <class Visit>
void mesh_reducer::VisitLeaves(Visit visit) const
{
    std::vector<const mesh_reducer_node*> stack;
    for (const mesh_reducer_node* root : roots_) {
        stack.push_back(root);
        while (!stack.empty()) {
            const mesh_reducer_node* n = stack.back();
            stack.pop_back();
            if (n->IsLeaf()) {
                visit(*n);
                continue;
            }
            // Popped right child first.
            if (n->leftChild) stack.push_back(n->leftChild);
            if (n->rightChild) stack.push_back(n->rightChild);
        }
    }
}

void mesh_reducer::EmitTriangles(std::vector<tri>& out) const
{
    VisitLeaves([&](const mesh_reducer_node& n) {
        out.push_back({Pointf(Local(n.apex)), Pointf(Local(n.left)), Pointf(Local(n.right))});
    });
}

void mesh_reducer::EmitWallEdges(std::vector<wall_edge>& out, double bottom, int w, int h) const
{
    const auto onBorder = [&](const mesh_reducer_index& i) { return i.x <= 0 || i.x >= w - 1 || i.y <= 0 || i.y >= h - 1; };
    VisitLeaves([&](const mesh_reducer_node& n) {
        const Point a = Local(n.apex), l = Local(n.left), r = Local(n.right);
        const int low = (a.z <= bottom ? 1 : 0) | (l.z <= bottom ? 2 : 0) | (r.z <= bottom ? 4 : 0);
        if (low == 1) out.push_back({l, r});
        if (low == 2) out.push_back({r, a});
        if (low == 4) out.push_back({a, l});
        const int border = (a.z > bottom && onBorder(n.apex) ? 1 : 0) | (l.z > bottom && onBorder(n.left) ? 2 : 0) |
                           (r.z > bottom && onBorder(n.right) ? 4 : 0);
        if (border == 3) out.push_back({a, l});
        if (border == 6) out.push_back({l, r});
        if (border == 5) out.push_back({r, a});
    });
}

bool ReduceMesh(std::vector<tri>& out, const cutsim_grid& grid, double cell, double zScale, double tolerance,
                double angleDeg, double bottom)
{
    const Point origin(grid.Origin().x, grid.Origin().y, 0.0);
    mesh_reducer reducer(grid, cell, zScale, tolerance, angleDeg, bottom);
    for (mesh_reducer_node* root : std::vector<mesh_reducer_node*>(reducer.Roots().begin(), reducer.Roots().end()))
        reducer.SplitToDepth(root, kUniformDepth);
    reducer.Refine(kNodeLimit);

    std::vector<tri> top;
    reducer.EmitTriangles(top);
    spdlog::info("ReduceMesh: First pass triangle count {}", top.size());
    std::vector<wall_edge> edges;
    reducer.EmitWallEdges(edges, bottom, grid.Width(), grid.Height());

    out.reserve(out.size() + 2 * edges.size() + top.size());
    for (const wall_edge& e : edges) {
        const Point a = origin + e.a, b = origin + e.b;
        const Point a2(a.x, a.y, bottom), b2(b.x, b.y, bottom);
        out.push_back({Pointf(a), Pointf(b), Pointf(b2)});
        out.push_back({Pointf(a), Pointf(b2), Pointf(a2)});
    }
    for (const tri& t : top) {
        if (t.a.z <= bottom || t.b.z <= bottom || t.c.z <= bottom) continue;
        out.push_back({Pointf(origin + Point(t.c)), Pointf(origin + Point(t.b)), Pointf(origin + Point(t.a))});
    }
    return true;
}

void cutsim_grid::RenderReduced(std::vector<tri>& out) const
{
    try {
        ReduceMesh(out, *this, cell_, 1.0, 0.001, 10.0, bottom_);
        // A diagnostic line on standard output, beside the log.
        std::printf("Render %zu triangles\n", out.size());
    } catch (...) {
        // The display does without the mesh; out keeps what was appended.
    }
}
