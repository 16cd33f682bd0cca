#pragma once
// A small relief made the way the image import makes one: a 9 × 7 picture
// written here, black with a white 3 × 2 block and a grey step, turned into
// a relief with 1 mm cells and heights 0 to 5 mm. Its sharp edges are what
// smoothing wears down.
#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/progress.h"

#include <bit>
#include <cstdint>
#include <memory>

namespace rivelto::test {

inline ReliefPicture SmallReliefPicture()
{
    ReliefPicture picture(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) picture.SetPixel(x, y, 0, 0, 0);
    for (int y = 2; y < 4; ++y)
        for (int x = 3; x < 6; ++x) picture.SetPixel(x, y, 255, 255, 255);
    for (int x = 0; x < 9; ++x) picture.SetPixel(x, 6, 128, 128, 128);
    return picture;
}

inline std::shared_ptr<rvReliefModel> MakeSmallRelief()
{
    auto relief = std::make_shared<rvReliefModel>();
    relief->CreateFromImage(SmallReliefPicture(), 1.0, 5.0, false, MakeProgress());
    return relief;
}

// Cell by cell, the heights as stored (bit for bit).
inline bool SameHeights(const ReliefGrid& a, const ReliefGrid& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (std::bit_cast<std::uint32_t>(a.GetData(x, y).z) != std::bit_cast<std::uint32_t>(b.GetData(x, y).z))
                return false;
    return true;
}

}  // namespace rivelto::test
