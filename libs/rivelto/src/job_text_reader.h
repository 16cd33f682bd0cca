#pragma once
// The job file's text read as it is inflated: every member into a
// json_value tree as json_value::Parse would make it, except the polygon
// objects' triangles and edges ("model" / "objects" / each / "triangles",
// "edges"), which go straight into StreamedMeshLists, their tree members
// holding the lists' indices.
#include "rivelto/polygon_object.h"
#include "rv/json_text_reader.h"

class json_value;

// False when the text is not one valid JSON value (as json_value::Parse
// would refuse it); json and lists may then hold part of it.
bool ReadJobText(rv::json_text::Reader& reader, json_value& json, StreamedMeshLists& lists);
