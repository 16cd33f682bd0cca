#pragma once
// Checks of a CAMGeometry's archive form: a round trip, and reads of damaged
// copies (every byte flipped in turn, every truncation) that must fail and
// leave the object as it was. "As it was" is judged by the object's own
// archive bytes, which hold its whole state.
#include "camlib/cam_geometry.h"

#include "rv/archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace camlib::test {

inline std::string ArchiveBytes(const CAMGeometry& geometry)
{
    rv::archive_buffer_out out;
    EXPECT_TRUE(geometry.Write(out));
    return out.GetBuffer();
}

// Reads `bytes` into a fresh object from makeTarget, expecting `ok`; on
// failure the target must keep its archive bytes.
inline void ExpectRead(const std::string& bytes, const std::function<std::shared_ptr<CAMGeometry>()>& makeTarget,
                       bool ok, const std::string& what)
{
    SCOPED_TRACE(what);
    std::shared_ptr<CAMGeometry> target = makeTarget();
    const std::string before = ArchiveBytes(*target);
    rv::archive_buffer_in in(bytes);
    EXPECT_EQ(target->Read(in), ok);
    if (!ok) {
        EXPECT_EQ(ArchiveBytes(*target), before);
    }
}

// Every single flipped byte and every truncation of the archive of `source`
// fails the read into a fresh target and changes nothing.
inline void ExpectDamagedCopiesFail(const CAMGeometry& source,
                                    const std::function<std::shared_ptr<CAMGeometry>()>& makeTarget)
{
    const std::string bytes = ArchiveBytes(source);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string damaged = bytes;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
        ExpectRead(damaged, makeTarget, false, "byte " + std::to_string(i) + " flipped");
        ExpectRead(bytes.substr(0, i), makeTarget, false, "cut to " + std::to_string(i) + " bytes");
    }
}

}  // namespace camlib::test
