// The post list: which configurations of a folder it offers and in what
// order, the dialog's file kinds, the remembered kind, the configuration's
// warning, the extension the chosen name gets and the overwrite question.
// The save dialog and the questions are answered by the scripted UI host.
#include "dialog_logic/post_list.h"

#include "app/preferences.h"
#include "scripted_ui/scripted_ui_host.h"

#include "rv/str.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace post_list_test {

namespace {

using rv::test::ScratchDir;

// A configuration file: its header lines and the two lines every
// configuration needs.
std::string Config(const std::string& description, const std::string& extension,
                   const std::vector<std::string>& warnings = {})
{
    std::string text = "; a test configuration\n";
    if (!description.empty()) text += "DESCRIPTION = \"" + description + "\"\n";
    if (!extension.empty()) text += "FILE_EXTENSION = \"" + extension + "\"\n";
    for (const std::string& warning : warnings) text += "WARNING = \"" + warning + "\"\n";
    text += "UNITS = mm\nFEED_RATE_MOVE = G1 [X] [Y] [Z] [F]\nEND = M2\n";
    return text;
}

// Gives each test its own scratch folder, scripted host and preferences, so neither configurations
// nor a remembered kind carry over from one test to the next.
class PostListTest : public ::testing::Test {
protected:
    PostListTest() : prefs(ui) {}

    // The trailing slash matters: the tests expect a configuration's path to be this text with the
    // bare file name appended.
    std::wstring Folder() const { return ToWide(dir.Path() + "/"); }
    int LastPostIndex()
    {
        // No test stores or expects -1, so a failed read cannot pass for a remembered kind.
        int index = -1;
        EXPECT_TRUE(prefs.GetUInt("LastPostIndex", index));
        return index;
    }

    ScratchDir dir;
    // Must stay declared before prefs, whose constructor takes it: members are built in the order
    // of their declaration.
    ScriptedUiHost ui;
    Preferences prefs;
};

// The order is by character code, not alphabetical: 'A' (65) and 'B' (66) come before 'a' (97),
// and an empty description comes before them all.
TEST_F(PostListTest, OffersTheConfigurationsSortedByDescriptionUpperCaseFirst)
{
    // The file names run against the descriptions: sorted by description the three come out as c,
    // b, a, so a list sorted by file name would fail.
    dir.Write("b.con", Config("Beta", "tap"));
    dir.Write("a.con", Config("alpha", "nc"));
    dir.Write("c.con", Config("Alpha", "ngc"));
    dir.Write("none.con", Config("", ""));  // listed, with empty texts, first
    // This file and the next three must be passed over: another ending, a leading dot, an ending
    // in capitals, and a directory whose name ends like a configuration's.
    dir.Write("notes.txt", Config("Not a configuration", "txt"));
    dir.Write(".hidden.con", Config("Hidden", "nc"));
    dir.Write("upper.CON", Config("Other case", "nc"));
    std::filesystem::create_directory(dir.File("folder.con"));

    PostList list(ui, prefs);
    ASSERT_TRUE(list.Scan(Folder()));
    struct Row {
        const char* file;
        const wchar_t* description;
        const wchar_t* extension;
    } const expected[] = {
        {"none.con", L"", L""},
        {"c.con", L"Alpha", L"ngc"},
        {"b.con", L"Beta", L"tap"},
        {"a.con", L"alpha", L"nc"},
    };
    // Stops the test on a wrong count, since the loop below indexes the list by the expected rows.
    ASSERT_EQ(list.GetPosts().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(list.GetPosts()[i].path, Folder() + ToWide(expected[i].file));
        EXPECT_EQ(list.GetPosts()[i].description, expected[i].description);
        EXPECT_EQ(list.GetPosts()[i].extension, expected[i].extension);
    }
    // Two fields per configuration, the description and its pattern, joined by bars. The
    // configuration without texts still takes its two fields, an empty one and "*.", which keeps
    // the kind's index equal to the index in the list.
    EXPECT_EQ(PostList::FilterText(list.GetPosts()), L"|*.|Alpha|*.ngc|Beta|*.tap|alpha|*.nc");

    // A failed scan also drops the four configurations found by the scan before it.
    EXPECT_FALSE(list.Scan(ToWide(dir.File("missing/"))));
    EXPECT_TRUE(list.GetPosts().empty());
}

// A configuration the reader refuses is not offered: a program written
// through it would be refused by its controller or cut otherwise. The list
// keeps it with the reader's message, which names the line and the fault.
TEST_F(PostListTest, ConfigurationsWithAFaultAreNotOfferedAndTheListSaysWhy)
{
    dir.Write("good.con", Config("Good", "nc"));
    dir.Write("twice.con", Config("Twice", "nc") + "UNITS = inch\n");
    dir.Write("token.con", Config("Token", "nc") + "START = G21 [FF]\n");
    dir.Write("empty.con", "");
    dir.Write("bom.con", "\xEF\xBB\xBF" + Config("Marked", "tap"));  // read past: offered
    // The zero byte is added as a counted string, because a plain literal would end at it and add
    // nothing.
    dir.Write("nul.con", Config("Nul", "nc") + std::string(1, '\0') + "\n");
    std::filesystem::create_directory(dir.File("unreadable.con"));  // a folder: passed over as before

    PostList list(ui, prefs);
    ASSERT_TRUE(list.Scan(Folder()));
    // Two of the seven entries are offered and four refused; the directory appears in neither
    // list.
    ASSERT_EQ(list.GetPosts().size(), 2u);
    EXPECT_EQ(list.GetPosts()[0].description, L"Good");
    EXPECT_EQ(list.GetPosts()[1].description, L"Marked");
    EXPECT_EQ(list.GetPosts()[1].extension, L"tap");
    EXPECT_EQ(PostList::FilterText(list.GetPosts()), L"Good|*.nc|Marked|*.tap");

    // The refused ones are expected in order of file name, which differs from the order they were
    // written in above.
    const struct {
        const char* file;
        const wchar_t* error;
    } refused[] = {
        {"empty.con", L"Post Processor Error: The configuration is empty: UNITS and FEED_RATE_MOVE are not defined."},
        {"nul.con", L"Post Processor Error in line 7: The byte 0x00 at character 1 cannot be in a text file."},
        {"token.con", L"Post Processor Error in line 7: The token [FF] of START names no variable."},
        {"twice.con", L"Post Processor Error in line 7: UNITS is given a second time; line 4 gives it first."},
    };
    ASSERT_EQ(list.GetRefused().size(), std::size(refused));
    // The heading ends its own line and every entry begins with a line feed, which leaves a blank
    // line after the heading and none at the end of the text.
    std::wstring text = L"These post processor configurations have faults and are not offered:\n";
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(refused[i].file);
        EXPECT_EQ(list.GetRefused()[i].path, Folder() + ToWide(refused[i].file));
        EXPECT_EQ(list.GetRefused()[i].error, refused[i].error);
        // The text names the bare file, while the entry's path holds the folder as well.
        text += L"\n" + ToWide(refused[i].file) + L": " + refused[i].error;
    }
    EXPECT_EQ(list.RefusedText(), text);

    // Mended, it is offered again.
    dir.Write("twice.con", Config("Twice", "nc"));
    // Scanning again rebuilds both lists instead of adding to them: twice.con moves from the
    // refused, now 3 instead of 4, to the offered, now 3 instead of 2.
    ASSERT_TRUE(list.Scan(Folder()));
    EXPECT_EQ(list.GetPosts().size(), 3u);
    EXPECT_EQ(list.GetRefused().size(), 3u);
}

// The extension is given without its dot, and the comparison is with the dot and the extension at
// the very end of the name. So "part.nc.bak" gets a second ".nc", and "part.txt" keeps its ".txt"
// in front of the new one.
TEST(PostListExtension, TheNameGetsTheConfigurationsExtensionUnlessItEndsWithIt)
{
    const struct Case {
        const wchar_t* chosen;
        const wchar_t* extension;
        const wchar_t* written;
    } cases[] = {
        {L"/w/part", L"nc", L"/w/part.nc"},
        {L"/w/part.nc", L"nc", L"/w/part.nc"},
        {L"/w/part.NC", L"nc", L"/w/part.NC.nc"},  // letter case counts
        {L"/w/part.txt", L"nc", L"/w/part.txt.nc"},
        {L"/w/part.nc.bak", L"nc", L"/w/part.nc.bak.nc"},
        {L"/w.nc/part", L"nc", L"/w.nc/part.nc"},  // a dot in the folder is no extension
        {L"/w/part", L"", L"/w/part"},             // a configuration without one adds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.chosen));
        EXPECT_EQ(PostList::WithExtension(c.chosen, c.extension), c.written);
    }
}

// Three dialogs in a row on one list: one confirmed with the second kind, one with the first, and
// one cancelled.
TEST_F(PostListTest, TheSaveDialogOffersTheKindsAndRemembersTheOneUsed)
{
    dir.Write("a.con", Config("Alpha", "nc"));
    dir.Write("b.con", Config("Beta", "tap"));
    const std::wstring out = ToWide(dir.File("part"));

    PostList list(ui, prefs);
    EXPECT_EQ(LastPostIndex(), 0);  // made by the list
    list.Scan(Folder());
    list.SetDefaultDir(L"/start/here");
    // Answers are scripted before the dialog that uses them. Kinds count from 0, so 1 is Beta, and
    // the name "part" becomes "part.tap".
    ui.AnswerFileOfKind(out, 1);
    ASSERT_TRUE(list.ShowSaveDialog(L"Top Setup"));
    EXPECT_EQ(list.GetOutputPath(), out + L".tap");
    EXPECT_EQ(list.GetPostPath(), Folder() + L"b.con");
    EXPECT_EQ(LastPostIndex(), 1);

    // The next dialog starts at the kind used, and a remembered kind beyond
    // the list (configurations removed since) starts at the first.
    ui.AnswerFileOfKind(out, 0);
    ASSERT_TRUE(list.ShowSaveDialog(L"Bottom Setup"));
    // With two kinds the valid indexes are 0 and 1. The dialog must start at 0, yet the stored 7
    // stays, because this dialog is cancelled.
    prefs.SetUInt("LastPostIndex", 7);
    // An empty name is the scripted cancel; it must also clear the output path left by the dialog
    // confirmed before.
    ui.AnswerFileOfKind(L"", 0);
    EXPECT_FALSE(list.ShowSaveDialog(L"again"));
    EXPECT_TRUE(list.GetOutputPath().empty());
    const auto dialogs = ui.CallsOf(UiCallKind::SaveFileOfKind);
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].text, L"Top Setup");
    EXPECT_EQ(dialogs[0].initial, L"/start/here");
    // The first choice is the filter text, the second the index of the starting kind, written as
    // text.
    EXPECT_EQ(dialogs[0].choices, (std::vector<std::wstring>{L"Alpha|*.nc|Beta|*.tap", L"0"}));
    EXPECT_EQ(dialogs[1].choices[1], L"1");
    EXPECT_EQ(dialogs[2].choices[1], L"0");
    EXPECT_EQ(LastPostIndex(), 7);  // a cancelled dialog stores nothing
    // Neither configuration has a warning, and the dialog just picks names without creating files,
    // so there is nothing to overwrite.
    EXPECT_TRUE(ui.CallsOf(UiCallKind::OkCancel).empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// The order under test: the dialog is confirmed, its kind is stored, the warning is asked, then
// the overwrite question. A refusal at either question makes the call return false with an empty
// output path.
TEST_F(PostListTest, TheWarningAndTheOverwriteQuestionMustBeAnsweredOk)
{
    dir.Write("a.con", Config("Warned", "nc", {"Check the tool lengths.", "Spindle turns counter-clockwise."}));
    // The user picks "old" and the file is "old.nc", so the question has to be about the name
    // after the extension is added.
    const std::string existing = dir.Write("old.nc", "G0 X0\n");
    const std::wstring warning = L"Check the tool lengths.\nSpindle turns counter-clockwise.\n";
    struct Case {
        const char* what;
        std::string chosen;
        bool warningOk;
        // Whether a second question is expected; it also decides whether an answer is queued for
        // it.
        bool askOverwrite;
        bool overwriteOk;
        bool accepted;
    } const cases[] = {
        {"warning refused", dir.File("new"), false, false, false, false},
        {"warning accepted, new file", dir.File("new"), true, false, false, true},
        {"existing file refused", dir.File("old"), true, true, false, false},
        {"existing file replaced", dir.File("old"), true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is shared by the four cases, so earlier calls are cleared to let the question
        // count below hold for one case.
        ui.ClearCalls();
        // A value other than the 0 expected below, so that the check shows the dialog stored its
        // kind.
        prefs.SetUInt("LastPostIndex", 5);
        PostList list(ui, prefs);
        list.Scan(Folder());
        ui.AnswerFileOfKind(ToWide(c.chosen), 0);
        // The answers are used in the order queued: the warning's first, then the overwrite
        // question's.
        ui.AnswerOkCancel(c.warningOk);
        if (c.askOverwrite) ui.AnswerOkCancel(c.overwriteOk);
        EXPECT_EQ(list.ShowSaveDialog(L"Save"), c.accepted);
        EXPECT_EQ(LastPostIndex(), 0);  // stored as soon as the dialog was confirmed
        EXPECT_EQ(list.GetOutputPath().empty(), !c.accepted);
        const auto questions = ui.CallsOf(UiCallKind::OkCancel);
        ASSERT_EQ(questions.size(), c.askOverwrite ? 2u : 1u);
        EXPECT_EQ(questions[0].caption, L"Post Processor Warning");
        EXPECT_EQ(questions[0].text, warning);
        if (c.askOverwrite) {
            EXPECT_EQ(questions[1].caption, L"Warning");
            EXPECT_EQ(questions[1].text, ToWide(existing) + L" exists.  Overwrite?");
        }
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

// Unlike a real cancel, the kind is stored here: the host does return a name, so the index goes
// from 3 to 0, but without a configuration to go with it the call still returns false.
TEST_F(PostListTest, AFolderWithoutConfigurationsOffersNoKindAndEndsLikeACancel)
{
    PostList list(ui, prefs);
    EXPECT_FALSE(list.Scan(ToWide(dir.File("no-such-folder/"))));
    prefs.SetUInt("LastPostIndex", 3);
    ui.AnswerFileOfKind(ToWide(dir.File("part")), 0);
    EXPECT_FALSE(list.ShowSaveDialog(L"Save"));
    EXPECT_EQ(LastPostIndex(), 0);
    EXPECT_TRUE(list.GetOutputPath().empty());
    EXPECT_TRUE(list.GetPostPath().empty());
    const auto dialogs = ui.CallsOf(UiCallKind::SaveFileOfKind);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].choices[0], L"");
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(PostListTest, ALoadedConfigurationIsOfferedAloneWithoutAPathOrWarning)
{
    dir.Write("a.con", Config("Alpha", "nc", {"never shown"}));
    PostList list(ui, prefs);
    // Fills the list with Alpha first, so the filter text checked below shows that the loaded
    // configuration takes its place rather than joining it.
    list.Scan(Folder());
    prefs.SetUInt("LastPostIndex", 1);
    ui.AnswerFileOfKind(ToWide(dir.File("part")), 0);
    // The loaded configuration is given by description and extension alone, which is why the post
    // path stays empty and no warning is asked.
    ASSERT_TRUE(list.ShowSaveDialogWithPost(L"Save", L"Loaded", L"ngc"));
    EXPECT_EQ(LastPostIndex(), 0);
    EXPECT_TRUE(list.GetPostPath().empty());
    EXPECT_EQ(list.GetOutputPath(), ToWide(dir.File("part.ngc")));
    EXPECT_EQ(ui.CallsOf(UiCallKind::SaveFileOfKind)[0].choices[0], L"Loaded|*.ngc");
    EXPECT_TRUE(ui.CallsOf(UiCallKind::OkCancel).empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace post_list_test
