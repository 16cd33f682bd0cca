#pragma once
// Matching the groups of a DXF file.
#include "rv/dxf_reader.h"

namespace rv::dxf {

// Whether g is the group with this code and this text.
inline bool Is(const DxfGroup& g, int code, const char* text)
{
    return g.code == code && g.text == text;
}

// Whether g names a section of the format (2 HEADER, 2 ENTITIES, ...).
bool IsSectionName(const DxfGroup& g);

// Whether a section begins at the front of the queue: 0 SECTION, or a
// group 0 whose type name is SECTION damaged (a letter or two changed,
// added or left out) followed by the section's name.
bool SectionBegins(const DxfGroupQueue& groups);

}  // namespace rv::dxf
