#include "job_text_reader.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "json_members.h"
#include "rv/face.h"
#include "rv/json_value.h"
#include "rv/polylinef.h"

namespace {

using rv::json_text::Reader;

// Bytes that always hold a face or an edge point in the writer's layout.
constexpr std::size_t kFaceRoom = 4096;

// What the reading fills beside the tree.
struct Context {
    StreamedMeshLists& lists;
    std::optional<NotJsonValue>& notJson;
};

// The place of a member or of an element under path.
std::string Child(const std::string& path, const std::string& key)
{
    return path.empty() ? key : path + "." + key;
}

std::string Element(const std::string& path, std::size_t index)
{
    return path + rivelto_json::ElementPath(index);
}

// Reads on through a value that ReadValue refused, the reader at its
// start, piece by piece, until the first scalar that is not JSON, whose
// place under path and text go to notJson. False once the value is found
// not to be JSON (for another reason too: an unclosed string, a missing
// comma), true when it read to its end.
bool Walk(Reader& reader, const std::string& path, std::optional<NotJsonValue>& notJson)
{
    const char c = reader.Peek();
    if (c == '{' || c == '[') {
        const char close = c == '{' ? '}' : ']';
        reader.Skip();
        for (std::size_t index = 0;; ++index) {
            if (reader.Peek() == close) break;
            std::string place = Element(path, index);
            if (c == '{') {
                std::string key;
                if (reader.Peek() != '"' || !reader.ReadKey(key) || reader.Peek() != ':') return false;
                reader.Skip();
                place = Child(path, key);
            }
            if (!Walk(reader, place, notJson)) return false;
            const char next = reader.Peek();
            if (next == ',') {
                reader.Skip();
                continue;
            }
            if (next != close) return false;
            break;
        }
        reader.Skip();
        return true;
    }
    json_value ignored;
    if (c == '"') return reader.ReadValue(ignored);
    std::string word;
    if (!reader.ReadScalar(ignored, word)) return false;
    if (word.empty()) return true;
    notJson = NotJsonValue{path, word};
    return false;
}

// A value as ReadValue reads it; one that is not JSON names its first
// scalar that is not in notJson (Walk).
bool ReadTree(Reader& reader, json_value& value, const std::string& path, Context& context)
{
    const char c = reader.Peek();
    if (c != '{' && c != '[' && c != '"') {
        std::string word;
        if (!reader.ReadScalar(value, word)) return false;
        if (word.empty()) return true;
        context.notJson = NotJsonValue{path, word};
        return false;
    }
    if (reader.ReadValue(value)) return true;
    Walk(reader, path, context.notJson);
    return false;
}

// The writer's forms of a face and of an edge, which an element read as a
// tree is held against: a number written as anything but a number ends its
// list there.
const json_value& FaceForm()
{
    static const json_value form = [] {
        json_value written;
        CFace face;
        written.Archive(json_archive_write, face);
        return written;
    }();
    return form;
}

const json_value& EdgeForm()
{
    static const json_value form = [] {
        json_value written;
        CPolylinef point;
        point.Add(0, 0, 0);
        PolygonEdge edge(point);
        edge.Archive(written, json_archive_write);
        return written;
    }();
    return form;
}

// Ends list at element index when value holds a number written as anything
// but a number; true when it did.
template <class List>
bool EndsAtNonNumber(List& list, bool& stopped, const json_value& value, const json_value& form, std::size_t index)
{
    std::optional<std::string> path = rivelto_json::FirstNonNumber(value, form);
    if (!path) return false;
    list.nonNumber = rivelto_json::PathUnder(rivelto_json::ElementPath(index), *path);
    list.ok = false;
    stopped = true;
    return true;
}

enum class Place {
    Top,         // the document
    Model,       // its "model" object
    MeshObject,  // an element of the model's "objects"
};

bool ReadObject(Reader& reader, json_value& node, Place place, const std::string& path, Context& context);

// A list's elements in order, each read by element(); trailing commas as
// the decoder takes them. The reader is at the '['.
template <class Element>
bool ReadArray(Reader& reader, Element element)
{
    reader.Skip();
    for (;;) {
        char c = reader.Peek();
        if (c == ']') break;
        if (!element()) return false;
        c = reader.Peek();
        if (c == ',') {
            reader.Skip();
            continue;
        }
        if (c == ']') break;
        return false;
    }
    reader.Skip();
    return true;
}

// One element of a list through its tree reading (read): false, or an
// archive error thrown, ends the list there with ok false, keeping the error.
template <class List, class Read>
bool ArchiveOne(List& list, bool& stopped, Read read)
{
    try {
        if (read()) return true;
    } catch (const json_archive_error& e) {
        list.threw = true;
        list.error = e.Message();
    }
    list.ok = false;
    stopped = true;
    return false;
}

// A face in the writer's layout is read straight into the list; any other
// element is read as a tree and given to the tree reading of a face, which
// decides as it would have in a tree parsed whole. path: the list's place.
bool ReadFaces(Reader& reader, json_value& member, const std::string& path, Context& context)
{
    StreamedMeshLists& lists = context.lists;
    const int index = static_cast<int>(lists.faces.size());
    lists.faces.emplace_back();
    member.SetInt(index);
    StreamedMeshLists::Faces& list = lists.faces.back();
    if (reader.Peek() != '[') {
        json_value value;
        if (!ReadTree(reader, value, path, context)) return false;
        try {
            list.ok = rivelto_json::ArchiveFaces(value, json_archive_read, list.faces);
        } catch (const json_archive_error& e) {
            list.threw = true;
            list.error = e.Message();
        }
        return true;
    }
    list.ok = true;
    if (index == 0) list.faces.reserve(lists.faceRoom);
    bool stopped = false;
    std::size_t element = 0;
    // The element's place is made only for an element read as a tree: the
    // faces in the writer's layout are millions.
    return ReadArray(reader, [&] {
        const std::size_t index = element++;
        if (stopped) {
            json_value ignored;
            return ReadTree(reader, ignored, Element(path, index), context);
        }
        reader.Ensure(kFaceRoom);
        Pointf corners[4];
        CFace face;
        if (reader.ReadPointsFast(corners, 4)) {
            face.p1 = corners[0];
            face.p2 = corners[1];
            face.p3 = corners[2];
            face.normal = corners[3];
        } else {
            json_value value;
            if (!ReadTree(reader, value, Element(path, index), context)) return false;
            if (EndsAtNonNumber(list, stopped, value, FaceForm(), list.faces.size())) return true;
            if (!ArchiveOne(list, stopped, [&] { return value.Archive(json_archive_read, face); })) return true;
        }
        if (!IsFinite(face.p1) || !IsFinite(face.p2) || !IsFinite(face.p3) || !IsFinite(face.normal)) {
            list.ok = false;
            stopped = true;
            return true;
        }
        list.faces.push_back(face);
        return true;
    });
}

// Edges are few beside the faces: each element is read as a small tree of
// its own and given to PolygonEdge::Archive. path: the list's place.
bool ReadEdges(Reader& reader, json_value& member, const std::string& path, Context& context)
{
    StreamedMeshLists& lists = context.lists;
    const int index = static_cast<int>(lists.edges.size());
    lists.edges.emplace_back();
    member.SetInt(index);
    StreamedMeshLists::Edges& list = lists.edges.back();
    if (reader.Peek() != '[') {
        json_value ignored;
        return ReadTree(reader, ignored, path, context);  // not a list: no edges, and false
    }
    list.ok = true;
    bool stopped = false;
    std::size_t element = 0;
    return ReadArray(reader, [&] {
        json_value value;
        if (!ReadTree(reader, value, Element(path, element++), context)) return false;
        if (stopped) return true;
        if (EndsAtNonNumber(list, stopped, value, EdgeForm(), list.edges.size())) return true;
        PolygonEdge edge;
        if (!ArchiveOne(list, stopped, [&] { return edge.Archive(value, json_archive_read); })) return true;
        list.edges.push_back(std::move(edge));
        return true;
    });
}

// The member key of an object of the place, at path.
bool ReadMember(Reader& reader, json_value& value, Place place, const std::string& key, const std::string& path,
                Context& context)
{
    const char c = reader.Peek();
    if (place == Place::Top && key == "model" && c == '{')
        return ReadObject(reader, value, Place::Model, path, context);
    if (place == Place::Model && key == "objects" && c == '[') {
        value.SetArray();
        std::size_t index = 0;
        return ReadArray(reader, [&] {
            auto element = std::make_unique<json_value>();
            const std::string at = Element(path, index++);
            const bool ok = reader.Peek() == '{' ? ReadObject(reader, *element, Place::MeshObject, at, context)
                                                 : ReadTree(reader, *element, at, context);
            value.Append(std::move(element));
            return ok;
        });
    }
    if (place == Place::MeshObject && key == "triangles") return ReadFaces(reader, value, path, context);
    if (place == Place::MeshObject && key == "edges") return ReadEdges(reader, value, path, context);
    return ReadTree(reader, value, path, context);
}

// The members of an object at path, the reader at its '{'; a repeated key
// replaces the earlier value, as in json_value::Parse.
bool ReadObject(Reader& reader, json_value& node, Place place, const std::string& path, Context& context)
{
    node.SetObject();
    reader.Skip();
    for (;;) {
        char c = reader.Peek();
        if (c == '}') break;
        std::string key;
        if (c != '"' || !reader.ReadKey(key)) return false;
        if (reader.Peek() != ':') return false;
        reader.Skip();
        auto value = std::make_unique<json_value>();
        if (!ReadMember(reader, *value, place, key, Child(path, key), context)) return false;
        node.SetMember(std::move(key), std::move(value));
        c = reader.Peek();
        if (c == ',') {
            reader.Skip();
            continue;
        }
        if (c == '}') break;
        return false;
    }
    reader.Skip();
    return true;
}

}  // namespace

bool ReadJobText(Reader& reader, json_value& json, StreamedMeshLists& lists, std::optional<NotJsonValue>& notJson)
{
    notJson.reset();
    Context context{lists, notJson};
    if (reader.Peek() == '{') return ReadObject(reader, json, Place::Top, {}, context);
    return reader.ReadValue(json);
}
