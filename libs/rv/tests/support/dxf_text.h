#pragma once
// Small DXF drawings written by the tests themselves, and reading them.
#include "rv/dxf_reader.h"

#include <memory>
#include <string>

namespace rv::test {

// "0 SECTION 2 ENTITIES", the groups given, "0 ENDSEC 0 EOF", one group
// element per line. groups holds alternating code and value lines.
std::string EntitiesSection(const std::string& groups);

// A HEADER section with the groups given, followed by the entities.
std::string WithHeader(const std::string& headerGroups, const std::string& entityGroups);

// Writes the text to a scratch file and reads it; the reader is returned
// whatever ReadFile answered (read_ok receives that).
std::unique_ptr<DxfReader> ReadDxfText(const std::string& text, bool tessellate = true, bool* read_ok = nullptr,
                                       double tolerance = 0.001,
                                       std::size_t pointLimit = DxfReader::kDefaultPointLimit);

// The layer of that name, or null.
const DxfBlock* FindLayer(const DxfReader& reader, const std::string& name);

}  // namespace rv::test
