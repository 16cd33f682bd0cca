#pragma once
// The direction of a two-way Archive member.
#include "rv/json_value.h"

namespace rv::json_detail {

inline bool Reading(json_archive_mode mode)
{
    return mode == json_archive_read;
}

}  // namespace rv::json_detail
