// The recent-files list: five slots kept in "Recent0" … "Recent4"; a new
// file goes to the front, a known one changes places with slot 0, a removed
// one lets the later ones move up.
#include "app/preferences.h"
#include "app/recent_files.h"
#include "scripted_ui/scripted_ui_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace recent_files_test {

namespace {

std::vector<std::wstring> Slots(const RecentFiles& list)
{
    std::vector<std::wstring> slots;
    for (int i = 0; i < list.Count(); ++i) slots.push_back(list.Get(i));
    return slots;
}

// Reads the preference keys directly, without a RecentFiles, so a comparison with Slots tells
// whether the list and what is stored agree.
std::vector<std::wstring> Stored(Preferences& prefs)
{
    std::vector<std::wstring> slots;
    for (const char* key : {"Recent0", "Recent1", "Recent2", "Recent3", "Recent4"}) {
        // Differs from an empty text so that a key that was not stored can be told from an empty
        // slot.
        std::wstring value = L"(missing)";
        prefs.GetWString(key, value);
        slots.push_back(value);
    }
    return slots;
}

// Each test gets its own host and preferences. ui has to be declared before prefs, which is
// constructed from it.
struct RecentFilesTest : ::testing::Test {
    ScriptedUiHost ui;
    Preferences prefs{ui};
    // Fills the five slots with A … E (A in slot 0).
    void FillAToE(RecentFiles& list)
    {
        // Added in reverse because a new path goes to the front: the last one added, A, ends in
        // slot 0.
        for (const wchar_t* path : {L"E", L"D", L"C", L"B", L"A"}) list.Add(path);
    }
};

TEST_F(RecentFilesTest, AFirstStartHasFiveEmptySlotsStoredAsEmptyTexts)
{
    RecentFiles list(prefs);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(Slots(list), std::vector<std::wstring>(5));
    // Nothing has been added yet, so constructing the list is enough to store the five empty
    // texts.
    EXPECT_EQ(Stored(prefs), std::vector<std::wstring>(5));
}

// The swap is not a shift: adding the known C to A B C D E gives C B A D E and not C A B D E. A
// new path does shift the others, and indexes outside 0 to 4 change nothing.
TEST_F(RecentFilesTest, AddAndMoveToFrontSwapWithTheFirstSlot)
{
    using Paths = std::vector<std::wstring>;
    struct Case {
        const char* why;
        const wchar_t* add;  // or null: move instead
        int move;
        Paths expected;
        bool remove = false;  // take slot `move` off instead of moving it
    };
    const Case cases[] = {
        {"a known path changes places with slot 0", L"C", 0, {L"C", L"B", L"A", L"D", L"E"}},
        {"the path in slot 0 changes nothing", L"A", 0, {L"A", L"B", L"C", L"D", L"E"}},
        {"a new path pushes slot 4 out", L"F", 0, {L"F", L"A", L"B", L"C", L"D"}},
        {"paths compare with their letter case", L"a", 0, {L"a", L"A", L"B", L"C", L"D"}},
        {"move 3 to the front: a swap", nullptr, 3, {L"D", L"B", L"C", L"A", L"E"}},
        {"move 0: nothing", nullptr, 0, {L"A", L"B", L"C", L"D", L"E"}},
        {"move 5: nothing", nullptr, 5, {L"A", L"B", L"C", L"D", L"E"}},
        {"move -1: nothing", nullptr, -1, {L"A", L"B", L"C", L"D", L"E"}},
        {"remove 2: the later slots move up", nullptr, 2, {L"A", L"B", L"D", L"E", L""}, true},
        {"remove 0", nullptr, 0, {L"B", L"C", L"D", L"E", L""}, true},
        {"remove 4", nullptr, 4, {L"A", L"B", L"C", L"D", L""}, true},
        {"remove 5: nothing", nullptr, 5, {L"A", L"B", L"C", L"D", L"E"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The rows share one set of preferences, so the keys of the row before are removed for the
        // new list to start empty.
        for (const char* key : {"Recent0", "Recent1", "Recent2", "Recent3", "Recent4"}) prefs.RemovePref(key);
        RecentFiles list(prefs);
        FillAToE(list);
        if (c.add) list.Add(c.add);
        else if (c.remove) list.Remove(c.move);
        else list.MoveToFront(c.move);
        EXPECT_EQ(Slots(list), c.expected);
        EXPECT_EQ(Stored(prefs), c.expected);  // every change is written through
    }
}

TEST_F(RecentFilesTest, AListReadsWhatAnotherStored)
{
    {
        // The inner block ends this list before the second one is made, so the second can know the
        // paths only from the preferences.
        RecentFiles first(prefs);
        first.Add(L"/parts/bracket.stl");
        first.Add(L"/jobs/plate.rvf");
    }
    RecentFiles second(prefs);
    EXPECT_EQ(second.Get(0), L"/jobs/plate.rvf");
    EXPECT_EQ(second.Get(1), L"/parts/bracket.stl");
    EXPECT_EQ(second.Get(2), L"");
}

}  // namespace

}  // namespace recent_files_test
