// Every number the job file holds is read as a number or not at all: a
// number that a hand or another program wrote as text (or as null), or as
// a word JSON has no form for (NaN, -inf, Infinity, 0x10), refuses the
// whole file, naming where it lies (and the word), and the open document
// stays as it was. The numbers are found in what the writer writes, not listed here, so
// that a member written later is held to the same rule.
#include "rivelto/job_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/machine_op.h"
#include "camlib/machine_op_2d.h"
#include "camlib/machine_op_registry.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/relief_model.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "support/job_documents.h"
#include "support/op_2d_fixtures.h"
#include "support/relief_fixtures.h"

namespace job_file_numbers_test {

namespace {

// A relief of 3 × 2 cells, with a toolpath.
std::shared_ptr<CRiveltoDoc> ReliefDocument()
{
    auto doc = std::make_shared<CRiveltoDoc>();
    doc->SetGeometry(rivelto::test::MakeRelief(3, 2, 0.5, 0.25, Point(1, 2, 0),
                                               [](int ix, int iy) { return 0.5 * ix + iy; }));
    doc->GetJob()->SetStock(MakeRectStock(Point(1, 2, 0), Point(2, 2.25, 3)));
    const std::shared_ptr<CMachineOp> op = CreateMachineOp(MachineOpKeys().front());
    op->SetTool(camlib::test::MillimetreFlatTool(3));
    doc->GetJob()->AddOperation(op);
    return doc;
}

// Every number of json (integers and doubles), with its path from the top
// of the file as the reader names it: "tolerance", "stock.max.y",
// "machineOps[2].tool.diameter". Of a list in the part ("model", "relief"),
// the first and the last element are walked: the triangles, edges and
// heights between are alike. Of the toolpaths' tools, which one writer
// writes for every kind, the first toolpath's are walked, and the diameter
// of every other's.
void CollectNumbers(json_value& json, const std::string& path, std::vector<std::pair<std::string, json_value*>>& out)
{
    if (json.IsInt() || json.IsUInt() || json.IsDouble()) {
        out.emplace_back(path, &json);
    } else if (json.IsObject()) {
        const bool laterTool =
            path.find("].tool") != std::string::npos && path.find("machineOps[0]") == std::string::npos;
        for (int i = 0; i < json.MemberCount(); ++i) {
            const std::string key = json.GetMemberName(i);
            if (laterTool && key != "diameter") continue;
            CollectNumbers(json[key], path.empty() ? key : path + "." + key, out);
        }
    } else if (json.IsArray()) {
        const bool part = path.rfind("model", 0) == 0 || path.rfind("relief", 0) == 0;
        for (int i = 0; i < json.Size(); i = part && i == 0 && json.Size() > 2 ? json.Size() - 1 : i + 1) {
            std::string element = path;
            element += '[';
            element += std::to_string(i);
            element += ']';
            CollectNumbers(json.At(i), element, out);
        }
    }
}

// A string that stands in the tree for a word written bare in the text,
// which no JSON value can hold.
constexpr const char* kBare = "@@bare@@";

// How a number is spoiled: in the tree, or in the text as a hand writes a
// number that JSON has no form for (bare: the word replaces kBare, quotes
// and all).
struct Damage {
    const char* name;
    std::function<void(json_value& number)> apply;
    const char* bare = nullptr;
};

const Damage kDamages[] = {
    {"a word", [](json_value& n) { n.SetString("abc"); }},
    {"its own digits as text",
     [](json_value& n) {
         std::string digits;
         n.ToCompactString(digits);
         n.SetString(digits);
     }},
    {"null", [](json_value& n) { n.SetNull(); }},
    {"NaN", [](json_value& n) { n.SetString(kBare); }, "NaN"},
    {"inf", [](json_value& n) { n.SetString(kBare); }, "-inf"},
    {"a hexadecimal number", [](json_value& n) { n.SetString(kBare); }, "0x10"},
    {"Infinity", [](json_value& n) { n.SetString(kBare); }, "Infinity"},
};

// The text with the one kBare in it replaced by word.
std::string WithBareWord(std::string text, const char* word)
{
    const std::string quoted = std::string("\"") + kBare + "\"";
    const std::size_t at = text.find(quoted);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, quoted.size(), word);
    return text;
}

// The starts of paths the walk must reach in every file: the header, the
// settings and the material.
std::vector<std::string> EveryFileHolds()
{
    return {"version", "jobType", "stock.min.x", "programZero.x", "tolerance", "material."};
}

// In a file of a part of triangles: the part with its edges and its tab,
// the outlines, the bottom set-up, and each kind of toolpath with its tool.
std::vector<std::string> MeshFileHolds()
{
    std::vector<std::string> starts = EveryFileHolds();
    for (const char* start : {"model.min.x", "model.objects[0].bounds", "model.objects[0].triangles[0][0].x",
                              "model.objects[0].edges[0].polyline[0].x", "model.supports[0].width",
                              "model.supports[0].triangles[0][0].x", "machineBoundary[0][0].x",
                              "machineExclusion[0][0].x", "bottomSetup.frame.xAxis.x", "bottomSetup.maxDepth",
                              "bottomSetup.machineOps[0].tolerance", "machineOps[0].toolBeforeEdit.diameter"})
        starts.emplace_back(start);
    for (std::size_t i = 0; i < MachineOpKeys().size(); ++i)
        starts.push_back("machineOps[" + std::to_string(i) + "].tool.diameter");
    return starts;
}

std::vector<std::string> ReliefFileHolds()
{
    std::vector<std::string> starts = EveryFileHolds();
    for (const char* start : {"relief.image.w", "relief.relief.data[5]", "relief.startPoint.x", "relief.dx",
                              "machineOps[0].tool.diameter"})
        starts.emplace_back(start);
    return starts;
}

struct Kind {
    const char* name;
    std::function<std::shared_ptr<CRiveltoDoc>()> make;
    std::vector<std::string> mustHold;  // paths the numbers spoiled must reach
};

TEST(JobFileNumbers, EveryNumberWrittenAsAnythingButANumberRefusesTheFileByItsPath)
{
    const Kind kinds[] = {
        {"a part of triangles", rivelto::test::EveryToolpathDocument, MeshFileHolds()},
        {"a relief", ReliefDocument, ReliefFileHolds()},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        json_value json;
        ASSERT_TRUE(SerializeJob(json, json_archive_write, kind.make().get()));
        std::vector<std::pair<std::string, json_value*>> numbers;
        CollectNumbers(json, {}, numbers);
        for (const std::string& start : kind.mustHold) {
            const bool reached = std::any_of(numbers.begin(), numbers.end(),
                                             [&](const auto& number) { return number.first.rfind(start, 0) == 0; });
            EXPECT_TRUE(reached) << start;
        }

        // The open document, which no refused file may change.
        auto doc = rivelto::test::EveryToolpathDocument();
        doc->GetJob()->SetTolerance(0.05);
        const auto geometry = doc->GetGeometry();
        const auto job = doc->GetJob();
        std::string before;
        {
            json_value written;
            ASSERT_TRUE(SerializeJob(written, json_archive_write, doc.get()));
            written.ToCompactString(before);
        }
        {
            // Whole, the file reads.
            std::string text;
            json.ToString(text);
            auto scratch = std::make_shared<CRiveltoDoc>();
            std::wstring error;
            EXPECT_TRUE(ReadJobBytes(scratch.get(), text, error)) << ToNarrow(error);
        }
        // Each number spoiled in turn, the damages taken in rotation (each
        // reaches every part of the file).
        std::size_t turn = 0;
        for (const auto& [path, node] : numbers) {
            const Damage& damage = kDamages[turn++ % std::size(kDamages)];
            SCOPED_TRACE(path + ", " + damage.name);
            const json_value kept = *node;
            damage.apply(*node);
            std::string text;
            json.ToString(text);
            *node = kept;
            if (damage.bare) text = WithBareWord(std::move(text), damage.bare);

            // Named by its path, with the word written bare, and then, for
            // a member whose range the reader holds it to, that range.
            std::wstring error;
            EXPECT_FALSE(ReadJobBytes(doc.get(), text, error));
            std::wstring named = L"'" + ToWide(path) + L"' is not a number";
            if (damage.bare) named += L" (" + ToWide(damage.bare) + L")";
            EXPECT_EQ(error.substr(0, named.size()), named);
            const std::wstring range = error.substr(std::min(named.size(), error.size()));
            EXPECT_TRUE(range.empty() || range.rfind(L"; it must ", 0) == 0) << ToNarrow(range);
            ASSERT_EQ(doc->GetGeometry(), geometry);
            ASSERT_EQ(doc->GetJob(), job);
            ASSERT_EQ(job->GetTolerance(), 0.05);
        }
        json_value after;
        ASSERT_TRUE(SerializeJob(after, json_archive_write, doc.get()));
        std::string afterText;
        after.ToCompactString(afterText);
        EXPECT_EQ(afterText, before);
    }
}

}  // namespace

}  // namespace job_file_numbers_test
