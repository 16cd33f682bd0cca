// A plate whose openings are drawn as every kind of polyline, written by
// ezdxf in R12 and in R2000 (tests/data/dxf/plate_r12.dxf, plate_r2000.dxf),
// read whole, with its groups in other orders and damaged one place at a
// time: the same shape given in another group order reads the same, and a
// damaged entity is named at the line of its group 0 and takes nothing else
// with it (every other layer reads exactly as from the sound file).
#include "rv/dxf_reader.h"
#include "rv/str.h"

#include "support/dxf_text.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace dxf_damage_test {

namespace {

using rv::test::ReadDxfText;
using rv::test::ScratchDir;

const std::string kData = std::string(RIVELTO_TEST_DATA) + "/dxf/";
const char* const kPlates[] = {"plate_r12.dxf", "plate_r2000.dxf"};

// One group of a file: its code line and value line as written.
struct Group {
    std::string code, value;
    int Code() const { return std::stoi(code); }
};

std::vector<Group> GroupsOf(const std::string& text)
{
    std::vector<Group> groups;
    std::size_t at = 0;
    const auto line = [&] {
        const std::size_t end = text.find('\n', at);
        std::string l = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        return l;
    };
    while (at < text.size()) {
        Group g;
        g.code = line();
        g.value = line();
        groups.push_back(g);
    }
    return groups;
}

std::string TextOf(const std::vector<Group>& groups)
{
    std::string text;
    for (const Group& g : groups) text += g.code + "\n" + g.value + "\n";
    return text;
}

// The file line of group i's code line.
int LineOf(std::size_t i)
{
    return static_cast<int>(2 * i + 1);
}

// What a reading gives: each layer's polylines, exactly.
using Layers = std::map<std::string, std::vector<std::vector<Point>>>;

Layers LayersOf(const DxfReader& reader)
{
    Layers layers;
    for (const DxfBlock& block : reader.Layers())
        for (const CPolyline& polyline : block.polylines) layers[block.layer].push_back(polyline.points_);
    return layers;
}

std::string Joined(const std::vector<std::wstring>& texts)
{
    std::string out;
    for (const std::wstring& t : texts) out += ToNarrow(t) + "|";
    return out;
}

// The ENTITIES section's groups: [begin, end) of the groups, its ENDSEC at end.
struct Span {
    std::size_t begin = 0, end = 0;
};

Span EntitiesOf(const std::vector<Group>& groups)
{
    Span span;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].Code() == 2 && groups[i].value == "ENTITIES") span.begin = i + 1;
    span.end = span.begin;
    while (span.end < groups.size() && !(groups[span.end].Code() == 0 && groups[span.end].value == "ENDSEC"))
        ++span.end;
    return span;
}

// The entities of the span: the index of each one's group 0.
std::vector<std::size_t> EntityStarts(const std::vector<Group>& groups, Span span)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = span.begin; i < span.end; ++i)
        if (groups[i].Code() == 0) starts.push_back(i);
    return starts;
}

// The groups of an LWPOLYLINE (after its group 0) in another order: each
// vertex's coordinates either way round and its widths and bulge in any
// order after them, the entity's own groups anywhere among the vertices.
std::vector<Group> ShuffledLightweight(const std::vector<Group>& body, std::mt19937& random)
{
    std::vector<std::vector<Group>> vertices;
    std::vector<Group> own;
    for (const Group& g : body) {
        const int code = g.Code();
        if (code == 10) vertices.push_back({g});
        else if (!vertices.empty() && (code == 20 || code == 40 || code == 41 || code == 42 || code == 91))
            vertices.back().push_back(g);
        else own.push_back(g);
    }
    std::vector<Group> out;
    for (std::vector<Group>& vertex : vertices) {
        if (random() % 2) std::swap(vertex[0], vertex[1]);  // 20 before 10
        std::shuffle(vertex.begin() + 2, vertex.end(), random);
        out.insert(out.end(), vertex.begin(), vertex.end());
    }
    for (const Group& g : own) {
        // Between two vertices, or before the first or after the last.
        std::vector<std::size_t> places{0, out.size()};
        for (std::size_t k = 0; k < out.size(); ++k)
            if (out[k].Code() == 10 || out[k].Code() == 20) places.push_back(k);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(places[random() % places.size()]), g);
    }
    return out;
}

// The groups of another entity (after its group 0) in another order: any
// interleaving that keeps the groups of each code in their order (a
// spline's control points, knots and weights stay as they were).
std::vector<Group> Interleaved(const std::vector<Group>& body, std::mt19937& random)
{
    std::map<int, std::vector<Group>> byCode;
    for (const Group& g : body) byCode[g.Code()].push_back(g);
    std::vector<int> order;
    for (const Group& g : body) order.push_back(g.Code());
    std::shuffle(order.begin(), order.end(), random);
    std::map<int, std::size_t> next;
    std::vector<Group> out;
    for (const int code : order) out.push_back(byCode[code][next[code]++]);
    return out;
}

struct Plate {
    std::string name;
    std::vector<Group> groups;
    Layers layers;  // as the sound file reads
};

std::vector<Plate> Plates()
{
    std::vector<Plate> plates;
    for (const char* name : kPlates) {
        Plate plate{name, GroupsOf(ScratchDir::Read(kData + name)), {}};
        const auto reader = ReadDxfText(TextOf(plate.groups));
        EXPECT_EQ(Joined(reader->Errors()), "") << name;
        plate.layers = LayersOf(*reader);
        plates.push_back(std::move(plate));
    }
    return plates;
}

TEST(DxfDamage, TheSoundPlatesReadWhole)
{
    // The plate and its openings close; the slot has its round ends; the
    // R2000 plate's ellipse and spline are read.
    for (const Plate& plate : Plates()) {
        SCOPED_TRACE(plate.name);
        for (const char* layer : {"PLATE", "SLOT", "HOLE", "SQUARE", "BORE", "LAST"}) {
            ASSERT_EQ(plate.layers.count(layer), 1u) << layer;
            EXPECT_EQ(plate.layers.at(layer).size(), 1u) << layer;
        }
        EXPECT_GT(plate.layers.at("SLOT")[0].size(), 20u);
        EXPECT_EQ(plate.layers.count("OVAL"), plate.name == "plate_r2000.dxf" ? 1u : 0u);
    }
}

TEST(DxfDamage, AnyGroupOrderWithinAnEntityReadsTheSame)
{
    std::mt19937 random(97);
    for (const Plate& plate : Plates()) {
        const Span span = EntitiesOf(plate.groups);
        const std::vector<std::size_t> starts = EntityStarts(plate.groups, span);
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(plate.name + ", order " + std::to_string(round));
            std::vector<Group> groups(plate.groups.begin(), plate.groups.begin() + static_cast<std::ptrdiff_t>(span.begin));
            for (std::size_t e = 0; e < starts.size(); ++e) {
                const std::size_t from = starts[e] + 1, to = e + 1 < starts.size() ? starts[e + 1] : span.end;
                const std::vector<Group> body(plate.groups.begin() + static_cast<std::ptrdiff_t>(from),
                                              plate.groups.begin() + static_cast<std::ptrdiff_t>(to));
                groups.push_back(plate.groups[starts[e]]);
                const std::vector<Group> shuffled = plate.groups[starts[e]].value == "LWPOLYLINE"
                                                        ? ShuffledLightweight(body, random)
                                                        : Interleaved(body, random);
                groups.insert(groups.end(), shuffled.begin(), shuffled.end());
            }
            groups.insert(groups.end(), plate.groups.begin() + static_cast<std::ptrdiff_t>(span.end), plate.groups.end());
            const auto reader = ReadDxfText(TextOf(groups));
            EXPECT_EQ(Joined(reader->Errors()), "");
            EXPECT_TRUE(LayersOf(*reader) == plate.layers);
        }
    }
}

// The layer of the entity whose group 0 is at `start`.
std::string LayerOf(const std::vector<Group>& groups, std::size_t start)
{
    for (std::size_t i = start + 1; i < groups.size() && groups[i].Code() != 0; ++i)
        if (groups[i].Code() == 8) return groups[i].value;
    return {};
}

// Whether the reading gives every layer as the sound file does but `lost`,
// which it gives nothing of.
void ExpectAllBut(const Layers& read, const Layers& sound, const std::string& lost)
{
    Layers expected = sound;
    expected.erase(lost);
    Layers got = read;
    if (got.count(lost)) EXPECT_TRUE(got[lost].empty()) << lost;
    got.erase(lost);
    EXPECT_TRUE(got == expected);
}

TEST(DxfDamage, AVertexWithoutACoordinateLeavesItsPolylineOutNamed)
{
    // Every coordinate of every vertex left out in turn (its code and value
    // lines): the polyline is named at its own group 0 with the group it
    // lacks, never read as another shape, and the rest of the plate is read.
    for (const Plate& plate : Plates()) {
        const Span span = EntitiesOf(plate.groups);
        std::size_t entity = 0;  // the group 0 of the polyline the vertex belongs to
        int cases = 0;
        for (std::size_t i = span.begin; i < span.end; ++i) {
            const Group& g = plate.groups[i];
            if (g.Code() == 0 && g.value != "VERTEX" && g.value != "SEQEND") entity = i;
            const bool vertex = plate.groups[entity].value == "LWPOLYLINE" ||
                                (plate.groups[entity].value == "POLYLINE" && i > entity &&
                                 std::any_of(plate.groups.begin() + static_cast<std::ptrdiff_t>(entity) + 1,
                                             plate.groups.begin() + static_cast<std::ptrdiff_t>(i),
                                             [](const Group& h) { return h.Code() == 0; }));
            if (!vertex || (g.Code() != 10 && g.Code() != 20)) continue;
            SCOPED_TRACE(plate.name + ", group " + std::to_string(g.Code()) + " at line " + std::to_string(LineOf(i)));
            std::vector<Group> damaged = plate.groups;
            damaged.erase(damaged.begin() + static_cast<std::ptrdiff_t>(i));
            const auto reader = ReadDxfText(TextOf(damaged));
            EXPECT_EQ(Joined(reader->LeftOut()), "LINE " + std::to_string(LineOf(entity)) +
                                                     ": Polyline error: missing group " + g.code.substr(g.code.find_first_not_of(' ')) +
                                                     (g.Code() == 10 ? " (vertex x)|" : " (vertex y)|"));
            ExpectAllBut(LayersOf(*reader), plate.layers, LayerOf(plate.groups, entity));
            ++cases;
        }
        EXPECT_GE(cases, 32) << plate.name;
    }
}

TEST(DxfDamage, ADamagedTypeNameIsNamedAndTakesNothingElse)
{
    // One letter of each SECTION, ENDSEC, VERTEX and SEQEND changed in turn.
    // A damaged SEQEND ends its polyline there, which is kept; a damaged
    // VERTEX leaves its polyline out; a damaged ENDSEC or SECTION costs
    // nothing. Each is named at its line. (A file whose first group is not
    // SECTION is no DXF drawing: refused.)
    for (const Plate& plate : Plates()) {
        int cases = 0;
        std::size_t polyline = 0;
        for (std::size_t i = 0; i < plate.groups.size(); ++i) {
            const Group& g = plate.groups[i];
            if (g.Code() != 0) continue;
            if (g.value == "POLYLINE") polyline = i;
            if (g.value != "SECTION" && g.value != "ENDSEC" && g.value != "VERTEX" && g.value != "SEQEND") continue;
            std::vector<Group> damaged = plate.groups;
            damaged[i].value.back() = static_cast<char>(damaged[i].value.back() + 1);
            SCOPED_TRACE(plate.name + ", " + damaged[i].value + " at line " + std::to_string(LineOf(i)));
            bool ok = false;
            const auto reader = ReadDxfText(TextOf(damaged), true, &ok);
            ++cases;
            if (i == 0) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(ToNarrow(reader->Refusal()), "The file is not a DXF drawing.");
                continue;
            }
            EXPECT_TRUE(ok);
            const std::string line = "LINE " + std::to_string(LineOf(i));
            if (g.value == "VERTEX") {
                EXPECT_EQ(Joined(reader->LeftOut()), "LINE " + std::to_string(LineOf(polyline)) +
                                                         ": Polyline error: not a vertex, at line " + std::to_string(LineOf(i)) + ": " +
                                                         damaged[i].value + "|");
                ExpectAllBut(LayersOf(*reader), plate.layers, LayerOf(plate.groups, polyline));
            } else {
                EXPECT_EQ(Joined(reader->LeftOut()), line + ": Unknown entity type, not read: " + damaged[i].value + "|");
                EXPECT_TRUE(LayersOf(*reader) == plate.layers);
            }
        }
        EXPECT_GE(cases, 17) << plate.name;
    }
}

}  // namespace

}  // namespace dxf_damage_test
