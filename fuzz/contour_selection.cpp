// A picked contour of any JSON content, read as the job file reads it: a
// key that cannot be read leaves its field as it was; what was read writes
// and reads back to the same path, id and side; and the contour read is
// offset to both sides (as the contour operations do) without harm: a
// failed offset, or one refused with rv::Exception (a coordinate beyond the
// clipping range), leaves no offsets.
#include "camlib/contour_selection.h"

#include "rv/exception.h"
#include "rv/json_value.h"

#include "fuzz_json.h"

#include <cstring>

namespace {

bool SamePath(const CPolylinef& a, const CPolylinef& b)
{
    return a.Size() == b.Size() &&
           (a.points_.empty() || std::memcmp(a.points_.data(), b.points_.data(), a.points_.size() * sizeof(Pointf)) == 0);
}

// The kept offsets are left out: they are not saved.
bool Same(const ContourSelection& a, const ContourSelection& b)
{
    return a.uuid == b.uuid && a.flip == b.flip && SamePath(a.path, b.path);
}

ContourSelection Sentinel()
{
    ContourSelection s(CPolylinef(Pointf(1, 2, 3), Pointf(4, 5, 6)));
    s.uuid = "sentinel";
    s.flip = true;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    json_value json;
    if (!ParseFuzzJson(bytes, size, json)) return 0;

    ContourSelection read = Sentinel();
    const ContourSelection before = read;
    const bool all = read.FromJSON(json);
    const json_value& path = json.Get("path");
    if (!path.IsArray()) FuzzCheck(SamePath(read.path, before.path));
    std::string uuid;
    if (!json.Get("uuid").GetString(uuid, false)) FuzzCheck(read.uuid == before.uuid);
    bool flip = false;
    if (!json.Get("flip").GetBool(flip, true)) FuzzCheck(read.flip == before.flip);
    if (all) FuzzCheck(read.path.Size() <= path.Size());

    ContourSelection back = Sentinel();
    FuzzCheck(back.FromJSON(read.ToJSON()));
    FuzzCheck(Same(back, read));

    // Offsetting costs time with the points; a long path adds nothing new.
    if (read.path.Size() <= 64) {
        for (const double distance : {1.0, -0.5}) {
            try {
                if (read.Offset(distance)) continue;
            } catch (const rv::Exception&) {
                // A coordinate beyond the clipping range: the program's own
                // error, which the operation reports.
            }
            FuzzCheck(read.offsets.empty());
        }
    }
    return 0;
}
