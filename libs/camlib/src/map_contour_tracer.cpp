#include "camlib/map_contour_tracer.h"

#include <bit>

MapContourTracer::MapContourTracer(const dimensioned_data_map<float>& map, double level)
    : map_(&map),
      level_(level),
      inside_(&ownInside_),
      originX_(map.OriginX()),
      originY_(map.OriginY()),
      resolution_(map.Resolution())
{
}

MapContourTracer::MapContourTracer(const CellMask& inside, double originX, double originY, double resolution)
    : inside_(&inside), originX_(originX), originY_(originY), resolution_(resolution)
{
}

bool MapContourTracer::Inside(int i, int j) const
{
    return inside_->Test(i, j);
}

int MapContourTracer::Case(int x, int y) const
{
    return (Inside(x - 1, y + 1) ? 1 : 0) + (Inside(x, y + 1) ? 2 : 0) + (Inside(x - 1, y) ? 4 : 0) +
           (Inside(x, y) ? 8 : 0);
}

void MapContourTracer::ChooseStep(int c)
{
    previousStep_ = currentStep_;
    switch (c) {
    case 1:
    case 5:
    case 13:
        currentStep_ = Step::Up;
        break;
    case 4:
    case 12:
    case 14:
        currentStep_ = Step::Left;
        break;
    case 2:
    case 3:
    case 7:
        currentStep_ = Step::Right;
        break;
    case 8:
    case 10:
    case 11:
        currentStep_ = Step::Down;
        break;
    case 6:  // up-right and down-left: a saddle
        currentStep_ = previousStep_ == Step::Up ? Step::Left : Step::Right;
        break;
    case 9:  // up-left and down-right
        currentStep_ = previousStep_ == Step::Right ? Step::Up : Step::Down;
        break;
    default:  // 0 and 15: not on a border
        currentStep_ = Step::None;
        break;
    }
}

void MapContourTracer::Follow(int startX, int startY)
{
    const int w = inside_->Width(), h = inside_->Height();
    // A border passes each grid position at most twice (saddles); a longer
    // walk would mean it never closes.
    const long long maxSteps = 2LL * (w + 2) * (h + 2);
    CPolyline2d outline;
    int x = startX, y = startY;
    long long steps = 0;
    do {
        ChooseStep(Case(x, y));
        if (currentStep_ == Step::None || ++steps > maxSteps) return;
        // Grid position (x, y) is the corner that cell (x, y) shares with
        // the cells to its left and above: half a cell left of and above
        // the cell's own world point, which is the cell's centre.
        const double r = resolution_;
        outline.Add(originX_ + (x - 0.5) * r, originY_ + (y + 0.5) * r);
        // A step down from (x, y) runs along the left side of cell (x, y).
        if (currentStep_ == Step::Down && x >= 0 && x < w && y >= 0 && y < h) visited_.Set(x, y);
        switch (currentStep_) {
        case Step::Up:
            ++y;
            break;
        case Step::Left:
            --x;
            break;
        case Step::Down:
            --y;
            break;
        default:
            ++x;
            break;
        }
    } while (x != startX || y != startY);

    if (outline.Size() > 3) {
        outline.Reduce(0.001);
        result_.push_back(std::move(outline));
    }
}

void MapContourTracer::Trace()
{
    if (map_ != nullptr) {
        const int w = map_->Width(), h = map_->Height();
        ownInside_ = CellMask(w, h, false);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (*map_->GetCell(i, j) > level_) ownInside_.Set(i, j);
    }
    const int w = inside_->Width(), h = inside_->Height(), words = inside_->WordsPerRow();
    visited_ = CellMask(w, h, false);
    int row = h - 1;
    for (;;) {
        bool found = false;
        int sx = 0, sy = 0;
        // A word at a time: the inside cells whose left neighbour is
        // outside and whose left side is not yet visited.
        for (int y = row; y >= 0 && !found; --y) {
            const std::uint64_t* in = inside_->Row(y);
            const std::uint64_t* seen = visited_.Row(y);
            std::uint64_t carry = 0;  // the last cell of the word before
            for (int k = 0; k < words; ++k) {
                const std::uint64_t left = (in[k] << 1) | carry;
                carry = in[k] >> 63;
                const std::uint64_t starts = in[k] & ~left & ~seen[k];
                if (starts != 0) {
                    sx = k * 64 + std::countr_zero(starts);
                    sy = y;
                    found = true;
                    break;
                }
            }
        }
        if (!found) return;
        row = sy;
        // The first step runs down the start cell's left side, also where
        // the start is a saddle (case 9), whatever the last border did.
        currentStep_ = Step::None;
        Follow(sx, sy);
    }
}
