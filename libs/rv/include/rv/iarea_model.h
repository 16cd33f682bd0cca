#pragma once
// iarea_model: a planar region in the XY plane held as scan lines, the
// interface through which the cutter-location net hands a level's spans to
// the roughing calculation. Rows lie at y = y0 + i * step and columns at
// x = x0 + j * step (model units, mm); each carries the closed intervals
// (spans) where the line lies inside the region.
#include <vector>

class CPolyline;

class iarea_model {
public:
    virtual ~iarea_model() = default;

    // Rows only: x extent [xmin, xmax], `rows` empty rows from y0 on.
    virtual bool InitRows(double xmin, double xmax, int rows, double step, double y0) = 0;
    // nx columns and ny rows from (x0, y0), `step` apart; spans are clipped
    // to the grid's extent.
    virtual bool InitGrid(double x0, double y0, int nx, int ny, double step) = 0;
    // The model has a step.
    virtual bool IsValid() const = 0;
    // Closes the region along the outermost rows and the row ends.
    virtual void AddFrame() = 0;
    // Appends the span [a, b] to row `row` (x) or column `column` (y); the
    // index must be valid.
    virtual void AddRowSpan(int row, double a, double b) = 0;
    virtual void AddColumnSpan(int column, double a, double b) = 0;
    // Grows the region by the radius.
    virtual void Offset(double radius) = 0;
    // The complement of the region within the grid's extent.
    virtual void Invert() = 0;
    // Traces the boundary loops: counter-clockwise ones into the first
    // vector, all others into the second.
    virtual bool GetContours(std::vector<CPolyline>& counterClockwise, std::vector<CPolyline>& others) = 0;
    // Adds a disc as spans.
    virtual void AddDisc(double cx, double cy, double radius) = 0;

protected:
    iarea_model() = default;
    iarea_model(const iarea_model&) = default;
    iarea_model& operator=(const iarea_model&) = default;
};
