#pragma once
// The job file's text read as it is inflated: every member into a
// json_value tree as json_value::Parse would make it, except the polygon
// objects' triangles and edges ("model" / "objects" / each / "triangles",
// "edges"), which go straight into StreamedMeshLists, their tree members
// holding the lists' indices.
#include <optional>
#include <string>

#include "rivelto/polygon_object.h"
#include "rv/json_text_reader.h"

class json_value;

// A value of the text that is not JSON where a number or a literal stands
// (a hand wrote NaN, inf or 0x10): its place from the top of the file
// ("maxDepth", "machineOps[2].tool.diameter",
// "model.objects[0].triangles[12][1].x") and its text.
struct NotJsonValue {
    std::string path;
    std::string word;
};

// False when the text is not one valid JSON value (as json_value::Parse
// would refuse it); json and lists may then hold part of it, and notJson
// the first value that made it so, when that was one.
bool ReadJobText(rv::json_text::Reader& reader, json_value& json, StreamedMeshLists& lists,
                 std::optional<NotJsonValue>& notJson);
