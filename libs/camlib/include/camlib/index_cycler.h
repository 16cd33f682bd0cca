#pragma once
// IndexCycler: steps through the point indices of a polyline, around and
// around a closed one (1, 2, 3, 0, 1, ... for 4 points) and to and fro
// along an open one (1, 2, 3, 2, 1, 0, 1, ...). The 2-D cut-out's ramp walks
// the points of a pass with it.

struct IndexCycler {
    // count points, closed or open; the index starts at 0, going up.
    IndexCycler(int points, bool closed) : cyclic(closed), count(points) {}
    // From any polyline with Size() and IsClosed() (at least 3 points, the
    // last equal to the first).
    template <class Polyline>
    explicit IndexCycler(const Polyline& polyline)
        : IndexCycler(static_cast<int>(polyline.Size()), polyline.IsClosed())
    {
    }

    // Advances and returns the new index. With fewer than 2 points there is
    // nowhere to go: the index stays 0 (which an empty polyline does not
    // have, so callers check the count first).
    int Next();

    bool cyclic = false;
    int index = 0;
    int count = 0;
    bool up = true;
};
