// The preferences store: every value form survives a save and a load, keys
// are created and logged as the program expects, a failed save leaves the
// old file whole and says so, and a config.json that cannot be used is kept
// aside as config.json.bad (its bytes unchanged) with one message, the store
// starting from the defaults.
#include "app/preferences.h"
#include "scripted_ui/scripted_ui_host.h"

#include "rv/dimension.h"
#include "rv/platform/file_system.h"
#include "rv/str.h"

#include "support/captured_log.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace preferences_test {

namespace {

using rv::test::CapturedLog;
using rv::test::FileSizeLimit;
using rv::test::ScratchDir;

// Runs Preferences against real files in a scratch folder, with a ScriptedUiHost that records what
// the store tells the user. The tests of saved content fill one store in an inner block, let it be
// destroyed, then read the file's text or open a second store on the same path, so what they check
// has gone through the disk. The typed getters and setters work on members of GLOBAL_PREFS, while
// MarkDirty hands out the whole document. Since the destructor also saves, where a block ends
// matters as much as the calls inside it.
const std::wstring kNoWrite = L"Error|Coudn't open preferences file for writing";

// A store on dir/config.json, loaded.
struct Store {
    // Load runs in the body, once ui and prefs are both built, so a message about an unusable file
    // is already recorded when a test first looks. On the way out prefs goes first, and its
    // destructor's save can still report through ui.
    explicit Store(const ScratchDir& dir, const std::string& name = "config.json")
        : path(dir.File(name)), prefs(ui)
    {
        prefs.Load(ToWide(path));
    }
    std::string path;
    ScriptedUiHost ui;  // before the store: it outlives it
    Preferences prefs;
};

TEST(Preferences, EveryValueFormSurvivesASaveAndALoad)
{
    // Mixes what JSON has to escape (backslash, quotes, newline, tab, the control characters 1 and
    // 31) with two- and three-byte UTF-8. A hex escape runs on as long as hex digits follow, so
    // the space after \x1f and the g after \xA9 end theirs; a letter from a to f there would be
    // swallowed.
    const std::string text = "C:\\jobs\\\"part\"\n\ttab \x01\x1f r\xC3\xA9glage \xE6\x97\xA5\xE6\x9C\xAC";
    const std::wstring wide = L"\u00e9t\u00e9\n\"\\\u65e5";
    ScratchDir dir;
    {
        Store store(dir);
        Preferences& p = store.prefs;
        p.SetBool("DisplayMM", true);
        p.SetBool("DisplayThickLines", false);
        p.SetUInt("dontask_DPITooHigh", -1);
        p.SetUInt("WindowSizeX", 2147483647);
        // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the smallest
        // int has no direct literal of that type.
        p.SetUInt("WindowPosX", -2147483647 - 1);
        p.SetUInt("UpdateCounter", 0);
        p.SetDouble("RoughingPercent", 20.0);
        p.SetDouble("Ratio", -0.125);
        p.SetString("Material", text);
        p.SetWString("LastOpenPath", wide);
        p.SetDimension("RetractHeight", Dimension::Inch(0.1));
        p.SetDimension("SupportWidth", Dimension::MM(12.3456));
        EXPECT_TRUE(p.Save());
        EXPECT_FALSE(p.IsModified());
        EXPECT_TRUE(store.ui.Calls().empty());
    }
    // The integers are written signed: -1 stays -1 in the text.
    EXPECT_NE(ScratchDir::Read(dir.File("config.json")).find("\"dontask_DPITooHigh\":-1"), std::string::npos);

    Store again(dir);
    Preferences& p = again.prefs;
    // Loading fills the document without counting as a change.
    EXPECT_FALSE(p.IsModified());
    // Starting from false, the first read must turn b true and the second must turn it back, so a
    // getter that reports success without writing fails one of the two.
    bool b = false;
    EXPECT_TRUE(p.GetBool("DisplayMM", b) && b);
    EXPECT_TRUE(p.GetBool("DisplayThickLines", b) && !b);

    struct IntCase {
        const char* key;
        int value;
    };
    for (const IntCase& c : {IntCase{"dontask_DPITooHigh", -1}, IntCase{"WindowSizeX", 2147483647},
                             IntCase{"WindowPosX", -2147483647 - 1}, IntCase{"UpdateCounter", 0}}) {
        SCOPED_TRACE(c.key);
        // 12345 is none of the expected values, so a getter that returns true but leaves got alone
        // is caught. It is set again before GetInt, which would otherwise pass on what GetUInt
        // left.
        int got = 12345;
        EXPECT_TRUE(p.GetUInt(c.key, got));
        EXPECT_EQ(got, c.value);
        got = 12345;
        EXPECT_TRUE(p.GetInt(c.key, got));
        EXPECT_EQ(got, c.value);
    }
    double d = 0.0;
    EXPECT_TRUE(p.GetDouble("RoughingPercent", d));
    EXPECT_EQ(d, 20.0);
    EXPECT_TRUE(p.GetDouble("Ratio", d));
    EXPECT_EQ(d, -0.125);
    std::string narrow;
    EXPECT_TRUE(p.GetString("Material", narrow));
    EXPECT_EQ(narrow, text);
    std::wstring w;
    EXPECT_TRUE(p.GetWString("LastOpenPath", w));
    EXPECT_EQ(w, wide);
    // Stored through the narrow setter and read through the wide getter: the two string forms
    // share one stored text.
    EXPECT_TRUE(p.GetWString("Material", w));
    EXPECT_EQ(w, ToWide(text));

    // Lengths keep their unit and their four decimals.
    Dimension length;
    EXPECT_TRUE(p.GetDimension("RetractHeight", length));
    EXPECT_TRUE(length.IsInch());
    // The value compares exactly because 0.1 and 12.3456 need no more than four decimals. The
    // millimetres are computed, 0.1 * 25.4, so they get a tolerance.
    EXPECT_EQ(length.GetValue(), 0.1);
    EXPECT_NEAR(length.GetMM(), 2.54, 1e-12);
    EXPECT_TRUE(p.GetDimension("SupportWidth", length));
    EXPECT_TRUE(length.IsMM());
    EXPECT_EQ(length.GetValue(), 12.3456);
}

TEST(Preferences, OperationDefaultsAndDrillsStandBesideTheSettings)
{
    ScratchDir dir;
    {
        Store store(dir);
        // MarkDirty returns the document for editing and flags the store as modified at once,
        // before anything is written through the reference.
        json_value& document = store.prefs.MarkDirty();
        EXPECT_TRUE(store.prefs.IsModified());
        // Indexing creates the members that are missing on the way, so a nested path can be set in
        // a document that starts without it.
        document["roughDefaults"]["stepdown"].SetString("2.0000 mm");
        document["roughDefaults"]["plungerate"].SetDouble(300.0);
        document["stockEdgePrepDefaults"]["tolerance"].SetString("0.0010 in");
        document["drills"]["0.2500 in-spot"]["depth"].SetDouble(1.5);
        store.prefs.SetBool("DisplayMM", true);
        // Called before the save to show that it leaves both the groups beside GLOBAL_PREFS and an
        // ordinary setting in place.
        store.prefs.ClearDontAsk();
        EXPECT_TRUE(store.prefs.Save());
    }
    Store again(dir);
    json_value& document = again.prefs.MarkDirty();
    std::string text;
    EXPECT_TRUE(document.Get("roughDefaults").Get("stepdown").GetString(text, false));
    EXPECT_EQ(text, "2.0000 mm");
    double value = 0;
    EXPECT_TRUE(document.Get("roughDefaults").Get("plungerate").GetDouble(value, false));
    EXPECT_EQ(value, 300.0);
    EXPECT_TRUE(document.Get("stockEdgePrepDefaults").Get("tolerance").GetString(text, false));
    EXPECT_EQ(text, "0.0010 in");
    EXPECT_TRUE(document.Get("drills").Get("0.2500 in-spot").Get("depth").GetDouble(value, false));
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(again.prefs.HasPref("roughDefaults"));  // not a member of GLOBAL_PREFS
    EXPECT_TRUE(again.prefs.HasPref("DisplayMM"));
}

TEST(Preferences, MissingKeysAreLoggedAndLeaveTheCallersValue)
{
    ScriptedUiHost ui;
    Preferences prefs(ui);
    CapturedLog log;
    int value = 7;
    EXPECT_FALSE(prefs.GetUInt("UpdateCounter", value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(log.Text(), "Preference UpdateCounter can't be read (Doesn't exist)\n");

    // With the key missing, these two helpers fall back on their own defaults, false for DisplayMM
    // and true for DisplayThickLines; the failed read is still logged.
    EXPECT_FALSE(GetDisplayMM(prefs));
    EXPECT_TRUE(GetDisplayThickLines(prefs));
    EXPECT_NE(log.Text().find("Preference DisplayMM can't be read"), std::string::npos);

    // A setter of a missing key logs once, then creates it.
    CapturedLog setting;
    // The first call finds no key, logs that and creates it with 20; the second finds it and just
    // replaces 20 with 19. Hence one log line for two calls.
    prefs.SetUInt("UpdateCounter", 20);
    prefs.SetUInt("UpdateCounter", 19);
    EXPECT_EQ(setting.Text(), "Preference UpdateCounter can't be read (Doesn't exist)\n");
    EXPECT_TRUE(prefs.GetUInt("UpdateCounter", value));
    EXPECT_EQ(value, 19);

    // Defaults create a missing key only, and log nothing.
    CapturedLog defaults;
    // 20 differs from the stored 19 on purpose: reading 19 afterwards proves that the default did
    // not overwrite it.
    prefs.SetDefaultUInt("UpdateCounter", 20);
    prefs.SetDefaultUInt("dontask_DPITooHigh", -1);
    EXPECT_EQ(defaults.Text(), "");
    EXPECT_TRUE(prefs.GetUInt("UpdateCounter", value));
    EXPECT_EQ(value, 19);

    // A member of a form that does not convert reads as failure.
    prefs.SetString("RetractHeight", "0.1");  // a length without its unit
    Dimension length = Dimension::MM(3.0);
    EXPECT_FALSE(prefs.GetDimension("RetractHeight", length));
    EXPECT_EQ(length.GetMM(), 3.0);
    // Goes through the document because an array is planted here where a string is expected. The
    // failed read must leave the caller's string untouched, as a missing key does.
    prefs.MarkDirty()["GLOBAL_PREFS"]["Material"].SetArray();
    std::string material = "kept";
    EXPECT_FALSE(prefs.GetString("Material", material));
    EXPECT_EQ(material, "kept");
}

TEST(Preferences, ClearDontAskRemovesOnlyTheRememberedAnswers)
{
    ScriptedUiHost ui;
    Preferences prefs(ui);
    prefs.SetUInt("dontask_DPITooHigh", 1);
    // An answer of 0 is removed just like the 1 above, so the key's name decides and not its
    // value.
    prefs.SetUInt("dontask_Other", 0);
    prefs.SetUInt("UpdateCounter", 20);
    // Shares the first six letters of the remembered answers' keys but stops short of the rest, so
    // a match on too short a prefix would wrongly remove it.
    prefs.SetUInt("dontas", 3);
    prefs.MarkDirty()["dontask_top"].SetBool(true);
    prefs.ClearDontAsk();
    EXPECT_FALSE(prefs.HasPref("dontask_DPITooHigh"));
    EXPECT_FALSE(prefs.HasPref("dontask_Other"));
    EXPECT_TRUE(prefs.HasPref("UpdateCounter"));
    EXPECT_TRUE(prefs.HasPref("dontas"));
    EXPECT_TRUE(prefs.MarkDirty().HasMember("dontask_top"));  // only GLOBAL_PREFS is cleared
    prefs.RemovePref("UpdateCounter");
    EXPECT_FALSE(prefs.HasPref("UpdateCounter"));
}

TEST(Preferences, StartUpDefaultsFillAFirstStartsFile)
{
    ScratchDir dir;
    {
        Store store(dir);
        // Set before the defaults are created, so finding "/parts" in the file shows that
        // CreateStartUpDefaults keeps a value already there. LastSavePath, left unset, gets its
        // default.
        store.prefs.SetWString("LastOpenPath", L"/parts");
        CreateStartUpDefaults(store.prefs);
        EXPECT_TRUE(store.prefs.Save());
        EXPECT_TRUE(store.ui.Calls().empty());  // a missing file is no fault
    }
    const std::string text = ScratchDir::Read(dir.File("config.json"));
    // These are matched against the raw text, so the written form counts too: no space after the
    // colon, 20.0 with its decimal, and the length as a string with four decimals and its unit.
    for (const char* member :
         {"\"LastOpenPath\":\"/parts\"", "\"LastSavePath\":\"\"", "\"RoughingPercent\":20.0",
          "\"DisplayThickLines\":true", "\"ShowFullProgramZero\":true", "\"RetractHeight\":\"0.1000 in\"",
          "\"WindowPosX\":0", "\"WindowPosY\":0", "\"WindowSizeX\":0", "\"WindowSizeY\":0"}) {
        EXPECT_NE(text.find(member), std::string::npos) << member << " in\n" << text;
    }
}

TEST(Preferences, AFailedSaveLeavesTheOldFileAndSaysSo)
{
    ScratchDir dir;
    const std::string old = "{\n\t\"GLOBAL_PREFS\":{\n\t\t\"DisplayMM\":true\n\t}\n}\n";
    dir.Write("config.json", old);
    // An ordinary file used as a folder name, so that nothing can be created beneath it.
    dir.Write("folder-is-a-file", "x");

    struct Case {
        const char* why;
        std::string file;
        bool limitSize;
    };
    const Case cases[] = {
        {"the folder cannot hold the file (it is a file)", "folder-is-a-file/config.json", false},
        {"the disk fills up part-way", "config.json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScriptedUiHost ui;
        Preferences prefs(ui);
        prefs.Load(ToWide(dir.File(c.file)));
        // Makes the document far longer than the 100 bytes allowed below, so the write fails after
        // it has begun.
        prefs.SetString("LastOpenPath", std::string(4096, 'x'));
        bool saved = true;
        if (c.limitSize) {
            // Lives in this block alone, so the limit covers the save and not the checks that
            // follow.
            FileSizeLimit limit(100);
            ASSERT_TRUE(limit.ok());
            saved = prefs.Save();
        } else {
            saved = prefs.Save();
        }
        EXPECT_FALSE(saved);
        // The change is still pending after a failure, so a later save can try again.
        EXPECT_TRUE(prefs.IsModified());
        // The whole list is compared, so this also shows that Load said nothing, even for the path
        // that runs through a file.
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{kNoWrite});
        EXPECT_EQ(ScratchDir::Read(dir.File("config.json")), old);
        EXPECT_EQ(dir.Listing(), "config.json folder-is-a-file");  // no temporary file left
        ui.ClearCalls();
        prefs.Load(L"");  // the destructor's save has nothing to write
    }
}

TEST(Preferences, AFileThatCannotBeUsedIsKeptAsBadAndTheDefaultsAreWritten)
{
    const std::string good = "{\n\t\"GLOBAL_PREFS\":{\n\t\t\"DisplayMM\":true,\n\t\t\"Material\":\"Wood - Hard\"\n\t}\n}\n";
    struct Case {
        const char* why;
        std::string bytes;
    };
    // The truncated case keeps 36 of 72 bytes and ends inside the word true, after the DisplayMM
    // key. The array and the string are valid JSON, but their top level is not an object. An empty
    // file counts as unusable, whereas a missing one is a normal first start.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"a top-level array", "[1, 2, 3]\n"},
        {"a top-level string", "\"GLOBAL_PREFS\"\n"},
        {"not JSON at all", "\x89PNG\r\n\x1a\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new folder for each case, so a config.json.bad from the case before cannot satisfy the
        // checks.
        ScratchDir dir;
        dir.Write("config.json", c.bytes);
        {
            Store store(dir);
            // Nothing read before the fault may remain, which matters for the truncated text,
            // where this key was already reached.
            EXPECT_FALSE(store.prefs.HasPref("DisplayMM"));
            EXPECT_FALSE(GetDisplayMM(store.prefs));
            const auto messages = store.ui.Messages();
            ASSERT_EQ(messages.size(), 1u);
            // Searching backwards from position 0 can match only at the very start, so this tests
            // the prefix; the message goes on to name the file.
            EXPECT_EQ(messages[0].rfind(L"Warning|The preferences file could not be used", 0), 0u) << messages[0];
            EXPECT_NE(messages[0].find(ToWide(dir.File("config.json.bad"))), std::wstring::npos);
            EXPECT_EQ(ScratchDir::Read(dir.File("config.json.bad")), c.bytes);

            CreateStartUpDefaults(store.prefs);
            EXPECT_TRUE(store.prefs.Save());
            EXPECT_EQ(store.ui.Messages().size(), 1u);  // told once
        }
        Store next(dir);
        // The second start finds the file written from the defaults, loads it without a message
        // and leaves the set-aside copy alone.
        EXPECT_TRUE(next.prefs.HasPref("RetractHeight"));
        EXPECT_TRUE(next.ui.Calls().empty());
        EXPECT_EQ(ScratchDir::Read(dir.File("config.json.bad")), c.bytes);
    }
}

TEST(Preferences, AFileThatCannotBeSetAsideIsNeverSavedOver)
{
    ScratchDir dir;
    dir.Write("config.json", "{\"GLOBAL_PREFS\":");
    ASSERT_TRUE(rv::platform::MakeDirectory(dir.File("config.json.bad")));  // a folder in the way of the rename
    // Gives the folder some content, so it cannot be cleared away as an empty one.
    dir.Write("config.json.bad/keep", "an older file");
    {
        Store store(dir);
        ASSERT_EQ(store.ui.Messages().size(), 1u);
        EXPECT_NE(store.ui.Messages()[0].find(L"the file is left as it is"), std::wstring::npos);
        store.prefs.SetBool("DisplayMM", true);
        // The save is refused with false and without a second message, since the user was told at
        // load that the file stays as it is.
        EXPECT_FALSE(store.prefs.Save());
        EXPECT_EQ(store.ui.Messages().size(), 1u);
    }
    // Read after the block has closed, so the destructor's save is covered as well as the explicit
    // one.
    EXPECT_EQ(ScratchDir::Read(dir.File("config.json")), "{\"GLOBAL_PREFS\":");
}

TEST(Preferences, TheDestructorSavesAndAStoreWithoutAFileWritesNothing)
{
    ScratchDir dir;
    {
        Store store(dir);
        // Save is not called here; the -1 read back below can have reached the file only through
        // the destructor.
        store.prefs.SetUInt("dontask_DPITooHigh", -1);
    }
    Store again(dir);
    int answer = 0;
    EXPECT_TRUE(again.prefs.GetUInt("dontask_DPITooHigh", answer));
    EXPECT_EQ(answer, -1);

    ScriptedUiHost ui;
    Preferences loose(ui);
    loose.SetBool("DisplayMM", true);
    // Without a path there is nothing to write, and that counts as success: true is returned and
    // the user is told nothing.
    EXPECT_TRUE(loose.Save());
    EXPECT_TRUE(ui.Calls().empty());
}

}  // namespace

}  // namespace preferences_test
