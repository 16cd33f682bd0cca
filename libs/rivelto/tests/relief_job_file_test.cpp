// A relief in the job file: saved and opened again whole, and a damaged
// relief member leaves the open document exactly as it was.
#include "rivelto/job_file.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/relief_model.h"
#include "rv/compress.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "support/relief_fixtures.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace relief_job_file_test {

namespace {

using rivelto::test::BumpyHeight;
using rivelto::test::MakePicture;
using rv::test::ScratchDir;

// The three channels differ and the picture is not square, so swapped colours or exchanged rows
// and columns would show after reading. Green reaches 3 × 39 = 117 and blue 7 × 29 = 203, so
// neither wraps in a byte. The move gives the base point three different values that are not zero.
std::shared_ptr<rvReliefModel> PictureRelief()
{
    const ReliefPicture picture = MakePicture(40, 30, [](int x, int y, unsigned char rgb[3]) {
        rgb[0] = static_cast<unsigned char>(BumpyHeight(x, y, 40, 30, 255));
        rgb[1] = static_cast<unsigned char>(3 * x);
        rgb[2] = static_cast<unsigned char>(7 * y);
    });
    auto relief = std::make_shared<rvReliefModel>();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(relief->CreateFromImage(picture, 0.125, 6.3, true, nullptr));
    relief->Translate(Point(-2.5, 1.25, 0.5));
    return relief;
}

// Each call builds a new relief, so two documents from here hold equal data in different objects.
// The damage test relies on this to tell a replaced geometry from a kept one.
std::shared_ptr<CRiveltoDoc> ReliefDocument()
{
    auto doc = std::make_shared<CRiveltoDoc>();
    doc->SetGeometry(PictureRelief());
    doc->GetJob()->SetStock(MakeRectStock(Point(-3, 1, 0), Point(3, 5, 8)));
    return doc;
}

// Compares exactly, with no tolerance: the file must give back every height unchanged. A failed
// ASSERT leaves only this helper, and the calling test carries on.
void ExpectSameRelief(const CGeometry& readGeometry, const rvReliefModel& written)
{
    const auto* read = dynamic_cast<const rvReliefModel*>(&readGeometry);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetImage(), written.GetImage());
    // The sizes must agree before the loop, which uses the read relief's cell counts to index the
    // written one as well.
    ASSERT_EQ(read->GetCellsX(), written.GetCellsX());
    ASSERT_EQ(read->GetCellsY(), written.GetCellsY());
    for (int iy = 0; iy < read->GetCellsY(); ++iy)
        for (int ix = 0; ix < read->GetCellsX(); ++ix)
            ASSERT_EQ(read->GetZ(ix, iy), written.GetZ(ix, iy)) << ix << ", " << iy;
    EXPECT_EQ(read->GetBasePoint(), written.GetBasePoint());
    EXPECT_EQ(read->GetDX(), written.GetDX());
    EXPECT_EQ(read->GetDY(), written.GetDY());
}

TEST(ReliefJobFile, SavedAndOpenedAgain)
{
    ScratchDir dir;
    const auto source = ReliefDocument();
    const std::wstring path = ToWide(dir.File("relief.rvf"));
    std::wstring error;
    ASSERT_TRUE(SaveJobFile(source.get(), path, error)) << ToNarrow(error);
    auto doc = std::make_shared<CRiveltoDoc>();
    ASSERT_TRUE(LoadJobFile(doc.get(), path, error)) << ToNarrow(error);
    const auto written = std::dynamic_pointer_cast<rvReliefModel>(source->GetGeometry());
    ExpectSameRelief(*doc->GetGeometry(), *written);
    EXPECT_EQ(doc->GetJob()->GetStock()->GetBounds().Max(), Point(3, 5, 8));

    // Saved again, the file is the same: nothing is rounded twice.
    std::string first, second;
    // The first bytes come from the document just loaded, not from the source, so this compares
    // what is written after one reading with what is written after two.
    ASSERT_TRUE(WriteJobBytes(doc.get(), first, error));
    auto again = std::make_shared<CRiveltoDoc>();
    ASSERT_TRUE(ReadJobBytes(again.get(), first, error)) << ToNarrow(error);
    ASSERT_TRUE(WriteJobBytes(again.get(), second, error));
    EXPECT_EQ(first, second);
}

TEST(ReliefJobFile, TheMembersAsTheFileNamesThem)
{
    const auto doc = ReliefDocument();
    json_value json;
    ASSERT_TRUE(SerializeJob(json, json_archive_write, doc.get()));
    // Starts as the opposite of the expected value, so the false below has to come from the call.
    bool isPoly = true;
    ASSERT_TRUE(json.Get("isPoly").GetBool(isPoly, false));
    EXPECT_FALSE(isPoly);
    EXPECT_FALSE(json.HasMember("model"));
    // The name occurs twice: the outer member holds the whole model, the inner one only the grid,
    // whose heights are a single list of 40 × 30 = 1200 numbers.
    const json_value& relief = json.Get("relief");
    for (const char* key : {"image", "relief", "startPoint", "dx", "dy"}) EXPECT_TRUE(relief.HasMember(key)) << key;
    EXPECT_EQ(relief.Get("relief").Get("data").Size(), 40 * 30);
}

// Makes job bytes that are sound except for the edit: the document is written to JSON, changed
// there, and only then turned into text and compressed. Reading therefore gets past decompression
// and parsing and meets the damage in the member itself. The edit works on the JSON, so one source
// serves all the cases.
std::string Edited(const CRiveltoDoc& source, const std::function<void(json_value&)>& edit)
{
    json_value json;
    EXPECT_TRUE(SerializeJob(json, json_archive_write, const_cast<CRiveltoDoc*>(&source)));
    edit(json);
    std::string text;
    json.ToString(text);
    std::string bytes;
    EXPECT_TRUE(Compress(text, bytes));
    return bytes;
}

TEST(ReliefJobFile, ADamagedReliefLeavesTheDocumentAsItWas)
{
    const std::wstring damaged = L"The job file is damaged; this member cannot be read: \"relief\"";
    struct Case {
        const char* name;
        std::function<void(json_value&)> edit;
        std::wstring message;
    };
    // The list must hold exactly width × height numbers, so 1199 and 1201 are both refused. The
    // null height keeps the count at 1200 and is reported by its own path; the other cases give
    // the general message, which names the outermost member however deep the damage lies.
    const Case cases[] = {
        {"one height short", [](json_value& j) { j["relief"]["relief"]["data"].EraseElement(0); }, damaged},
        {"one height too many", [](json_value& j) { j["relief"]["relief"]["data"].Append(1.0); }, damaged},
        {"a height that is not a number", [](json_value& j) { j["relief"]["relief"]["data"].At(5).SetNull(); },
         L"'relief.relief.data[5]' is not a number"},
        {"grid width 0", [](json_value& j) { j["relief"]["relief"]["w"].SetInt(0); }, damaged},
        {"grid width beyond the limit", [](json_value& j) { j["relief"]["relief"]["w"].SetInt(1 << 20); }, damaged},
        {"picture bytes cut short", [](json_value& j) { j["relief"]["image"]["data"].SetString("AAAA"); }, damaged},
        {"picture height negative", [](json_value& j) { j["relief"]["image"]["h"].SetInt(-30); }, damaged},
        {"no spacing", [](json_value& j) { j["relief"].RemoveMember("dx"); }, damaged},
        {"no relief at all", [](json_value& j) { j.RemoveMember("relief"); }, damaged},
    };
    const auto source = ReliefDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Edited(*source, c.edit);
        // A new document for each case, so that one case cannot hide or cause a failure in the
        // next.
        auto doc = ReliefDocument();
        // Holding the old geometry keeps it alive, so a replacement could not reuse its address
        // and pass the pointer comparison.
        const auto geometry = doc->GetGeometry();
        const auto job = doc->GetJob();
        json_value before;
        // The pointers alone would miss a change made inside the kept objects, so the whole
        // document is also compared as text, before and after.
        ASSERT_TRUE(SerializeJob(before, json_archive_write, doc.get()));
        std::string beforeText;
        before.ToString(beforeText);
        std::wstring error;
        EXPECT_FALSE(ReadJobBytes(doc.get(), bytes, error));
        EXPECT_EQ(error, c.message) << ToNarrow(error);
        EXPECT_EQ(doc->GetGeometry(), geometry);
        EXPECT_EQ(doc->GetJob(), job);
        json_value after;
        ASSERT_TRUE(SerializeJob(after, json_archive_write, doc.get()));
        std::string afterText;
        after.ToString(afterText);
        // Compared inside EXPECT_TRUE so that a failure does not print both long texts.
        EXPECT_TRUE(afterText == beforeText);
    }
}

}  // namespace

}  // namespace relief_job_file_test
