#pragma once
// ContourWalker: a cursor over the vertex indices of one polyline, used to
// walk back and forth along a contour. On a closed polyline it goes round
// (0, 1, ..., count - 1, 0, 1, ...); on an open one it turns at either end
// (0, 1, ..., count - 1, count - 2, ..., 0, 1, ...). A closed outline that
// repeats its first vertex at the end visits that vertex twice in a row.
class CPolyline;

class ContourWalker {
public:
    // A walker at vertex 0, going forward, over count vertices.
    ContourWalker(bool closed, int count) : closed_(closed), count_(count) {}
    // Over the vertices of polyline; closed when CPolyline::IsClosed.
    explicit ContourWalker(const CPolyline& polyline);

    // Moves to the next vertex and returns its index. Fewer than two
    // vertices leave the walker at index 0.
    int Next();

    int Index() const { return index_; }
    bool IsForward() const { return forward_; }
    bool IsClosed() const { return closed_; }
    int Count() const { return count_; }

private:
    bool closed_;
    int index_ = 0;
    int count_;
    bool forward_ = true;
};
