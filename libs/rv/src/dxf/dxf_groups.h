#pragma once
// Matching the groups of a DXF file.
#include "rv/dxf_reader.h"

namespace rv::dxf {

// Whether g is the group with this code and this text.
inline bool Is(const DxfGroup& g, int code, const char* text)
{
    return g.code == code && g.text == text;
}

}  // namespace rv::dxf
