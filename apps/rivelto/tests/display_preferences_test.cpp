// The preferences dialog's settings: read with their defaults when the
// store lacks them, stored into config.json and into the program's view and
// edge-finding switches, and read back as stored.
#include "dialog_logic/display_preferences.h"

#include "app/app_version.h"
#include "app/preferences.h"
#include "scripted_ui/scripted_ui_host.h"
#include "view_core/shape_builders.h"

#include "rv/str.h"

#include "support/display_switches_kept.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace display_preferences_test {

namespace {

using rv::test::ScratchDir;

// Compares the four settings by hand for the round trip at the end of the last test. A field added
// to the struct must be added here too, or that test would pass without checking it.
bool operator==(const DisplayPreferences& a, const DisplayPreferences& b)
{
    return a.displayMM == b.displayMM && a.showFullProgramZero == b.showFullProgramZero &&
           a.showGeometryEdges == b.showGeometryEdges && a.showThickLines == b.showThickLines;
}

TEST(DisplayPreferences, MissingPreferencesReadAsInchesWithTheFullZeroAndThickLines)
{
    rivelto::test::DisplaySwitchesKept kept;
    // The store is empty here, so this sets the edge switch to a known value first; the true
    // expected below then doesn't depend on what an earlier test left behind.
    SetShowGeometryEdges(true);
    ScriptedUiHost ui;
    Preferences prefs(ui);
    const DisplayPreferences read = ReadDisplayPreferences(prefs);
    EXPECT_FALSE(read.displayMM);
    EXPECT_TRUE(read.showFullProgramZero);
    EXPECT_TRUE(read.showThickLines);
    EXPECT_TRUE(read.showGeometryEdges);
    EXPECT_FALSE(prefs.HasPref("DisplayMM")) << "reading creates nothing";
}

TEST(DisplayPreferences, StoredSettingsReachTheFileAndTheSwitchesAndReadBack)
{
    struct Case {
        const char* why;
        DisplayPreferences values;
    };
    // The braces fill the struct in its member order: the third row is millimetres, small zero,
    // edges on, thin lines. Its alternating values expose two neighbouring settings stored in each
    // other's place, which the uniform rows can't.
    const Case cases[] = {
        {"everything off, inches", {false, false, false, false}},
        {"everything on, millimetres", {true, true, true, true}},
        {"millimetres with thin lines and the small zero", {true, false, true, false}},
    };
    rivelto::test::DisplaySwitchesKept kept;
    // One directory serves all rows, so from the second row on the load finds the previous row's
    // file and the store has to overwrite those values.
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        {
            ScriptedUiHost ui;
            Preferences prefs(ui);
            prefs.Load(ToWide(dir.File("config.json")));
            StoreDisplayPreferences(prefs, c.values);
            EXPECT_EQ(GetShowFullProgramZero(), c.values.showFullProgramZero) << "the view's switch";
            EXPECT_EQ(GetShowGeometryEdges(), c.values.showGeometryEdges) << "the edge-finding switch";
            ASSERT_TRUE(prefs.Save());
        }
        // A new run: the switches as at start-up, the rest from config.json.
        SetShowGeometryEdges(c.values.showGeometryEdges);
        ScriptedUiHost ui;
        Preferences reread(ui);
        reread.Load(ToWide(dir.File("config.json")));
        // Each variable starts as the opposite of what is expected, so a read that reports success
        // without writing its result fails the comparisons below.
        bool zero = !c.values.showFullProgramZero, thick = !c.values.showThickLines, mm = !c.values.displayMM;
        EXPECT_TRUE(reread.GetBool("ShowFullProgramZero", zero));
        EXPECT_TRUE(reread.GetBool("DisplayThickLines", thick));
        EXPECT_TRUE(reread.GetBool("DisplayMM", mm));
        EXPECT_EQ(zero, c.values.showFullProgramZero);
        EXPECT_EQ(thick, c.values.showThickLines);
        EXPECT_EQ(mm, c.values.displayMM);
        EXPECT_TRUE(ReadDisplayPreferences(reread) == c.values);
    }
}

}  // namespace

}  // namespace display_preferences_test
