/*
 * Checks CToolLibrary as a list of tools and as a JSON file on disk. Load remembers the path even
 * when it fails, and Save later writes to that path, so most file tests go through the two in that
 * order. A file that cannot be read in full is copied aside before anything may overwrite it, and
 * if no copy can be made, Save refuses. The tests compare the folder's contents byte by byte and
 * capture standard output, where the console platform prints the messages meant for the user.
 */
#include "camlib/tool.h"
#include "camlib/tool_library.h"

#include "support/captured_log.h"
#include "support/stdout_of.h"
#include "support/temp_folder.h"

#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tool_library_test {

namespace {

using camlib::test::ReadBytes;
using camlib::test::StdoutOf;
using camlib::test::TempFolder;

// A diameter of 0 is accepted here and gives a tool that the library's Add refuses.
std::shared_ptr<CTool> InchTool(int number, double diameter)
{
    auto tool = MakeFlatTool(number, diameter, 0.5, 0.125, 1.5, 2);
    tool->SetFeedrate(Dimension::Inch(30.0));
    tool->SetRPM(12000);
    // The quote has to be escaped in the JSON text and the letter outside ASCII has to be encoded,
    // so the save and load test covers both.
    tool->SetDescription(L"1/8\" f\u00fcr Alu");
    return tool;
}

std::shared_ptr<CTool> MillimetreTool(int number, double diameter)
{
    auto tool = MakeTool();
    tool->SetUnits(1);
    tool->SetToolNumber(number);
    tool->SetDiameter(diameter);
    tool->SetCornerRadius(1.0);
    tool->SetFluteLength(22.0);
    tool->SetOverallLength(60.0);
    tool->SetTaperAngle(2.5);
    tool->SetNumFlutes(4);
    return tool;
}

// The JSON text of one tool element with the given diameter (millimetres),
// tool number and id; the other members are plain.
std::string Element(double diameterMM, int number, const std::string& uuid)
{
    // The text comes from the tool's own ToJSON, so its member names follow the writer. Nothing
    // checks the tool at this point, which lets a test write a diameter of 0.
    auto tool = MakeTool();
    tool->SetUnits(1);
    tool->SetToolNumber(number);
    tool->SetDiameter(diameterMM);
    json_value json = tool->ToJSON();
    // A new tool already has an id, so leaving it out means removing the member, not just skipping
    // the assignment.
    if (uuid.empty()) {
        json.RemoveMember("uuid");
    } else {
        json["uuid"].SetString(uuid);
    }
    std::string text;
    json.ToCompactString(text);
    return text;
}

// A JSON array of the elements, each given as text. Built by appending:
// GCC 12 takes a literal + std::string for an overlapping copy (-Wrestrict)
// in an optimised build.
std::string Array(const std::vector<std::string>& elements)
{
    // The elements are pasted in unparsed, so one of them may be something other than an object,
    // such as 17. An empty list gives "[]".
    std::string text = "[";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) text += ",";
        text += elements[i];
    }
    text += "]";
    return text;
}

TEST(CToolLibrary, SavedFileIsOneCompactLineInMillimetresAndLoadsBack)
{
    TempFolder folder;
    CToolLibrary library;
    ASSERT_FALSE(library.Load(folder.WFile("tools.json")));  // no file yet: the path is still kept
    ASSERT_TRUE(library.Add(InchTool(3, 0.125)));
    ASSERT_TRUE(library.Add(MillimetreTool(7, 6.0)));
    // Save takes no path; it uses the one handed to the failed Load above.
    ASSERT_TRUE(library.Save());

    const std::string text = ReadBytes(folder.File("tools.json"));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
    // The file holds millimetres for an inch tool too: 0.125 * 25.4 = 3.175. The displayInch
    // member is what lets loading turn it back into an inch tool.
    EXPECT_NE(text.find("\"diameter\":3.175,\"displayInch\":true"), std::string::npos) << text;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"tools.json"});  // no temporary file left

    CToolLibrary loaded;
    ASSERT_TRUE(loaded.Load(folder.WFile("tools.json")));
    ASSERT_EQ(loaded.Count(), 2);
    // Comparing index by index also checks that the order of the tools survives.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto saved = library.GetTool(i);
        const auto read = loaded.GetTool(i);
        EXPECT_TRUE(read->IsSame(*saved));
        EXPECT_EQ(read->GetUnits(), saved->GetUnits());
        EXPECT_EQ(read->GetUuid(), saved->GetUuid());
        EXPECT_EQ(read->GetDescription(), saved->GetDescription());
        EXPECT_EQ(read->GetRPM(), saved->GetRPM());
        // Six decimals of a millimetre in the file: an inch value comes back
        // within half a millionth of a millimetre.
        EXPECT_NEAR(read->GetDiameter(), saved->GetDiameter(), 0.5e-6);
        EXPECT_NEAR(read->GetFeedrate().GetValue(), saved->GetFeedrate().GetValue(), 0.5e-6);
    }
    EXPECT_EQ(loaded.GetTool(0)->GetUnits(), 0);
    // The bound is tighter than in the loop because this value is in inches: half a millionth of a
    // millimetre is about 2e-8 inch.
    EXPECT_NEAR(loaded.GetTool(0)->GetDiameter(), 0.125, 0.5e-6 / 25.4);
}

// Tools are left out for two different reasons. A repeat of an earlier tool is dropped silently,
// while an element that cannot be read or is invalid counts as a loss, so the file is copied and
// the user is warned.
TEST(CToolLibrary, LoadingDropsRepeatsInvalidToolsAndUnreadableElements)
{
    // These ids are shorter than the 64 characters of a new tool's id; loading takes them as they
    // stand.
    const std::string a = "aaaaaaaaaaaaaaaaaaaaaa";
    const std::string b = "bbbbbbbbbbbbbbbbbbbbbb";
    const std::string c = "cccccccccccccccccccccc";
    struct Case {
        const char* name;
        std::string text;
        // What Load returns: true once the top level is an array, even if elements of it are
        // dropped.
        bool loads;
        std::vector<std::string> uuids;  // of the tools loaded, in order
        bool backup;                     // the file is copied aside and the user told
    };
    // An element on a line of its own, the file ending in a line break.
    std::string onLines = "[\n";
    onLines += Element(6.0, 1, a);
    onLines += "\n]\n";
    // Two tools count as one when their sizes differ by no more than 5e-4, and the first is kept:
    // 6.0004 repeats 6.0, 6.0006 does not. The tool number must match as well. An empty file, or
    // one of line breaks alone, fails to load but brings neither a copy nor a message.
    const Case cases[] = {
        {"empty array", "[]", true, {}, false},
        {"4e-4 mm apart load as one", Array({Element(6.0, 1, a), Element(6.0004, 1, b)}), true, {a}, false},
        {"6e-4 apart stay two", Array({Element(6.0, 1, a), Element(6.0006, 1, b)}), true, {a, b}, false},
        {"another number stays two", Array({Element(6.0, 1, a), Element(6.0, 2, b)}), true, {a, b}, false},
        {"element without uuid", Array({Element(6.0, 1, a), Element(4.0, 2, ""), Element(3.0, 3, c)}), true, {a, c},
         true},
        {"tool of diameter 0", Array({Element(0.0, 1, a), Element(3.0, 3, c)}), true, {c}, true},
        {"element that is no object", Array({Element(6.0, 1, a), "17"}), true, {a}, true},
        {"lines joined", onLines, true, {a}, false},
        {"top level object", "{\"tools\":[]}", false, {}, true},
        {"not JSON", "[{\"diameter\":", false, {}, true},
        {"empty file", "", false, {}, false},
        {"line breaks only", "\n\n", false, {}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder folder;
        folder.Write("tools.json", test.text);
        CToolLibrary library;
        library.Add(InchTool(1, 0.25));  // loading replaces what was there
        bool loaded = false;
        const std::string out = StdoutOf([&] { loaded = library.Load(folder.WFile("tools.json")); });
        EXPECT_EQ(loaded, test.loads);
        // Where Load fails the expected list is empty, so the tool added before is gone even then.
        std::vector<std::string> uuids;
        for (int i = 0; i < library.Count(); ++i) uuids.push_back(library.GetTool(i)->GetUuid());
        EXPECT_EQ(uuids, test.uuids);

        EXPECT_EQ(ReadBytes(folder.File("tools.json")), test.text);  // loading never writes the file
        if (test.backup) {
            EXPECT_EQ(ReadBytes(folder.File("tools.json.bak")), test.text);
            EXPECT_NE(out.find("Warning:The tool library could not be read in full:"), std::string::npos) << out;
        } else {
            // Without a loss, the folder holds no second file and nothing is printed.
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"tools.json"});
            EXPECT_EQ(out, "");
        }
    }
}

TEST(CToolLibrary, AToolWithANumberOutOfRangeIsLeftOutWithOneMessageNamingFileAndMember)
{
    const std::string a = "aaaaaaaaaaaaaaaaaaaaaa";
    const std::string b = "bbbbbbbbbbbbbbbbbbbbbb";
    const std::string c = "cccccccccccccccccccccc";
    // Two hostile tools: the first one found is named.
    const auto hostile = [](const std::string& uuid, const char* key, double value) {
        // Starts from a readable element and overwrites one member, so the tool is refused for
        // that value alone. The shared description means that the member's name tells the two
        // tools apart in the message.
        json_value json = json_value();
        json.Parse(Element(6.0, 2, uuid));
        json["description"].SetString("Too many");
        json[key].SetDouble(value);
        std::string text;
        json.ToCompactString(text);
        return text;
    };
    // The order matters, since the message names the first refused tool. 2e9 would still fit a
    // 32-bit integer, so the limit on the number of flutes is lower than that of the type.
    const std::string text =
        Array({Element(6.0, 1, a), hostile(b, "numFlutes", 2e9), hostile(c, "feedrate", 1e300)});
    TempFolder folder;
    folder.Write("tools.json", text);
    CToolLibrary library;
    // Load still succeeds, as one of the three tools could be read.
    const std::string out = StdoutOf([&] { EXPECT_TRUE(library.Load(folder.WFile("tools.json"))); });
    ASSERT_EQ(library.Count(), 1);
    EXPECT_EQ(library.GetTool(0)->GetUuid(), a);
    // Position 0 means that the warning is the first thing printed.
    EXPECT_EQ(out.find("Warning:The tool library could not be read in full:"), 0u) << out;
    EXPECT_NE(out.find(folder.File("tools.json")), std::string::npos) << "the file named: " << out;
    EXPECT_NE(out.find("2 tools in it could not be read"), std::string::npos) << out;
    EXPECT_NE(out.find("The tool was not used: \"Too many\"\nnumFlutes is "), std::string::npos) << out;
    EXPECT_EQ(out.find("feedrate"), std::string::npos) << "one message, the first tool named: " << out;
    EXPECT_EQ(ReadBytes(folder.File("tools.json.bak")), text) << "the file is kept aside";
}

TEST(CToolLibrary, ParseErrorIsReportedAndTheFileSurvivesTheNextSave)
{
    TempFolder folder;
    const std::string broken = "[{\"displayInch\":true,\"diameter\":3.175";
    folder.Write("tools.json", broken);
    CToolLibrary library;
    // Starts as true so that the check for false proves the lambda ran and stored the result.
    bool loaded = true;
    // Has to exist before Load runs, or the error would be logged without being captured.
    rv::test::CapturedLog log("[%l] %v");
    const std::string out = StdoutOf([&] { loaded = library.Load(folder.WFile("tools.json")); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(library.Count(), 0);
    // The parse error goes to the log; what the user is told goes through
    // the platform's message (the console platform prints it).
    EXPECT_EQ(log.Text(), "[error] the tool library's JSON document is not well-formed: No JSON decoded\n");
    EXPECT_EQ(out.find("No JSON decoded"), std::string::npos) << out;
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(out.rfind("Warning:The tool library could not be read in full:", 0), 0u) << out;
    EXPECT_NE(out.find(folder.File("tools.json.bak")), std::string::npos) << out;

    // What the program does next: import the legacy file (absent here, so
    // the default tool) and save at shut-down.
    library.ImportLegacy(folder.WFile("tools_v6.txt"));
    // Saving over the broken file is allowed here because its copy was made during Load.
    ASSERT_TRUE(library.Save());
    EXPECT_EQ(ReadBytes(folder.File("tools.json.bak")), broken);
    CToolLibrary reloaded;
    EXPECT_TRUE(reloaded.Load(folder.WFile("tools.json")));
    EXPECT_EQ(reloaded.Count(), 1);

    // A second broken file never replaces the first copy.
    folder.Write("tools.json", "oops");
    StdoutOf([&] { reloaded.Load(folder.WFile("tools.json")); });
    EXPECT_EQ(ReadBytes(folder.File("tools.json.bak")), broken);
    // The second copy takes the next free name; the numbering goes from .bak straight to .bak2.
    EXPECT_EQ(ReadBytes(folder.File("tools.json.bak2")), "oops");
}

TEST(CToolLibrary, FileThatCannotBeCopiedIsNeverSavedOver)
{
    TempFolder folder;
    folder.Write("tools.json", "not json");
    folder.Write("tools.json.bak", "earlier copy");
    // Together with the plain .bak this takes 99 names, which leaves Load none to copy to.
    for (int i = 2; i <= 99; ++i) folder.Write("tools.json.bak" + std::to_string(i), "earlier copy");
    CToolLibrary library;
    const std::string out = StdoutOf([&] { library.Load(folder.WFile("tools.json")); });
    EXPECT_NE(out.find("No copy of it could be made"), std::string::npos) << out;
    library.ImportLegacy(folder.WFile("tools_v6.txt"));
    // The import has given the library a tool to write, but the file on disk is the sole copy of
    // its contents, so Save has to refuse.
    EXPECT_FALSE(library.Save());
    EXPECT_EQ(ReadBytes(folder.File("tools.json")), "not json");

    // A folder in place of the file cannot be read either.
    TempFolder other;
    std::filesystem::create_directory(other.File("tools.json"));
    CToolLibrary second;
    StdoutOf([&] { EXPECT_FALSE(second.Load(other.WFile("tools.json"))); });
    // With a valid tool in the list, the refusal below cannot be put down to an empty library.
    second.Add(InchTool(1, 0.125));
    EXPECT_FALSE(second.Save());
    EXPECT_TRUE(std::filesystem::is_directory(other.File("tools.json")));
}

TEST(CToolLibrary, SaveWithoutPathWritesNothingAndAFailedSaveKeepsTheFile)
{
    CToolLibrary unnamed;
    unnamed.Add(InchTool(1, 0.125));
    // Having no path is not a failure: there is nowhere to write, so Save reports success.
    EXPECT_TRUE(unnamed.Save());

    TempFolder folder;
    CToolLibrary library;
    // The load fails, but its path is kept and points into a folder that does not exist, which
    // makes the following saves fail.
    library.Load(folder.WFile("missing-folder/tools.json"));
    library.Add(InchTool(1, 0.125));
    // Told once, with the file's name; the failures after it quietly.
    const std::string first = StdoutOf([&] { EXPECT_FALSE(library.Save()); });
    EXPECT_NE(first.find("The tool library could not be saved:"), std::string::npos) << first;
    EXPECT_NE(first.find(folder.File("missing-folder/tools.json")), std::string::npos) << first;
    EXPECT_EQ(StdoutOf([&] { EXPECT_FALSE(library.Save()); }), "");
    // A failed save leaves no temporary file behind and does not create the missing folder.
    EXPECT_TRUE(folder.Names().empty());
    // Once a write succeeds, the next failure is told again.
    std::filesystem::create_directory(folder.File("missing-folder"));
    EXPECT_TRUE(library.Save());
    // Takes the folder away again so that the next save fails; its message must appear because the
    // success in between ended the silence.
    std::filesystem::remove_all(folder.File("missing-folder"));
    EXPECT_NE(StdoutOf([&] { EXPECT_FALSE(library.Save()); }), "");
}

// Follows one list through a series of changes, so each step depends on the ones before it and the
// indexes checked later shift when a line is moved.
TEST(CToolLibrary, ListOperations)
{
    CToolLibrary library;
    const auto eighth = InchTool(1, 0.125);
    const auto quarter = InchTool(2, 0.25);
    const auto invalid = InchTool(3, 0.0);
    EXPECT_TRUE(library.Add(eighth));
    EXPECT_TRUE(library.Add(quarter));
    EXPECT_FALSE(library.Add(invalid));
    EXPECT_FALSE(library.Add(nullptr));
    EXPECT_EQ(library.Count(), 2);
    // An index outside the list, below or above, gives null.
    EXPECT_EQ(library.GetTool(-1), nullptr);
    EXPECT_EQ(library.GetTool(2), nullptr);
    EXPECT_FALSE(library.IsValidIndex(2));

    // The same sizes in another object: found by IsSame, not by identity.
    const auto twin = CloneTool(*quarter);
    // Feedrate plays no part in IsSame, so the twin still counts as the same tool as quarter.
    twin->SetFeedrate(Dimension::Inch(99.0));
    EXPECT_EQ(library.FindSame(twin), 1);
    EXPECT_EQ(library.IndexOf(twin), -1);
    EXPECT_EQ(library.IndexOf(quarter), 1);
    EXPECT_EQ(library.IndexOf(nullptr), -1);
    EXPECT_EQ(library.FindSame(nullptr), -1);
    // Returns the object already in the list, not the one passed in, so a caller has to go on with
    // the result.
    EXPECT_EQ(library.FindOrAdd(twin), quarter);
    EXPECT_EQ(library.Count(), 2);
    const auto half = InchTool(4, 0.5);
    EXPECT_EQ(library.FindOrAdd(half), half);
    // An invalid tool comes back as it was passed but is not added: the count below is 3, not 4.
    EXPECT_EQ(library.FindOrAdd(invalid), invalid);
    EXPECT_EQ(library.Count(), 3);

    EXPECT_EQ(library.FindByUuid(half->GetUuid()), half);
    EXPECT_EQ(library.FindByUuid("nothing"), nullptr);
    // Add does not look for repeats, so the list is now eighth, quarter, half and the copy.
    library.Add(CloneTool(*eighth));  // a copy carries the same id
    // Removes each tool with the id, not just the first: four tools become two.
    EXPECT_TRUE(library.RemoveByUuid(eighth->GetUuid()));
    ASSERT_EQ(library.Count(), 2);
    EXPECT_EQ(library.GetTool(0), quarter);
    EXPECT_EQ(library.GetTool(1), half);
    EXPECT_FALSE(library.RemoveByUuid(eighth->GetUuid()));
    EXPECT_FALSE(library.Remove(2));
    // Later tools move down, so half is at index 0 afterwards.
    EXPECT_TRUE(library.Remove(0));
    EXPECT_EQ(library.GetTool(0), half);
}

TEST(CToolLibrary, FromJsonOfSomethingElseThanAnArrayKeepsTheList)
{
    CToolLibrary library;
    library.Add(InchTool(1, 0.125));
    // A value that is not an array is refused before the list is touched. An empty array is a
    // valid library and clears it.
    EXPECT_FALSE(library.FromJSON(json_value::MakeObject()));
    EXPECT_FALSE(library.FromJSON(json_value()));
    EXPECT_EQ(library.Count(), 1);
    EXPECT_TRUE(library.FromJSON(json_value::MakeArray()));
    EXPECT_EQ(library.Count(), 0);
}

}  // namespace

}  // namespace tool_library_test
