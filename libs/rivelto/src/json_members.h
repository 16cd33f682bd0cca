#pragma once
// Helpers of the two-way JSON archives of the geometry model.
#include <optional>
#include <string>
#include <vector>

#include "rv/point.h"

#include "rv/json_value.h"

struct CFace;

namespace rivelto_json {

// The member key of node for an archive call: when reading, the member as
// it is (a shared undefined value when absent) and node is never changed,
// also when it is not an object; when writing, the member, created.
// Reading archive calls never change the value they are given.
inline json_value& Member(json_value& node, json_archive_mode mode, const char* key)
{
    if (mode == json_archive_read) return const_cast<json_value&>(node.Get(key));
    return node[key];
}

// A list of triangles as an array of faces (three corners, then the
// normal). Writing makes node that array. Reading clears the list; false
// when node is not an array; the elements are read in order into fresh
// faces and reading stops, false, at the first that fails, which is not
// kept. A face with a number beyond the float range fails: written again it
// would be null, which nothing reads. A coordinate that is missing or not a
// number throws json_archive_error.
bool ArchiveFaces(json_value& node, json_archive_mode mode, std::vector<CFace>& faces);

// A JSON number of any kind: an integer, an unsigned or a double.
bool IsNumber(const json_value& value);

// Every coordinate is finite.
bool IsFinite(const std::vector<Pointf>& points);

// Where read holds something other than a number (text, a bool, null, a
// list or an object) in a place where written, the writer's form of the
// same record, holds a number: the path from read to it ("tolerance",
// "stock.max.y", "[3].x"), or nothing. Members that read lacks, and members
// of read that written does not have, are not looked at; an element of a
// list is compared with written's element of the same index, or with its
// last one when written's list is shorter (the elements of a list are
// alike), and not at all when written's list is empty. A null stands for a
// number that is not finite (the writer writes such a number as null).
// With flagsMayBeBools, a bool stands for an integer 0 or 1 too (a flag
// that the readers take in either form).
std::optional<std::string> FirstNonNumber(const json_value& read, const json_value& written,
                                          bool flagsMayBeBools = false);

// The path of a list's element: "[3]".
std::string ElementPath(std::size_t index);

// path under key: "key" alone for an empty path, "key.path", or "key[3].x"
// when path starts with an element's index.
std::string PathUnder(const std::string& key, const std::string& path);

}  // namespace rivelto_json
