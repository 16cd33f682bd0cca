// The main window as start-up opens it: placed at (20, 20), 1024 x 800 on a
// first start, defaults written; a config.json that cannot be used is kept
// aside byte for byte with one message and the window opens all the same;
// the first activation queues its commands in order.
#include "app/application.h"
#include "app/preferences.h"
#include "panel_logic/job_summary.h"
#include "support/shown_label.h"
#include "support/stub_commands.h"
#include "support/window_picture.h"
#include "support/window_test_support.h"
#include "window/left_pane.h"
#include "window/main_frame.h"
#include "window/startup.h"

#include "rivelto/document.h"
#include "rv/json_value.h"
#include "rv/platform/file_system.h"
#include "rv/str.h"

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace startup_window_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::DialogAnswers;
using rivelto::test::PumpUntil;
using rivelto::test::SaveWindowPicture;
using rivelto::test::ShownLabel;
using rivelto::test::TestArtefactFolder;
using rivelto::test::TestCommand;
using rv::test::ScratchDir;

// A text that does not parse is reported with its path, but the caller still gets a value back;
// the IsObject check in ExpectStartUpDefaults is what stops the checks then.
json_value ReadJson(const std::string& path)
{
    json_value value;
    EXPECT_TRUE(value.Parse(ScratchDir::Read(path))) << path;
    return value;
}

// The defaults a start writes, as they stand in config.json.
void ExpectStartUpDefaults(const json_value& config)
{
    const json_value& prefs = config.Get("GLOBAL_PREFS");
    // Leaves only this helper when it fails; the calling test carries on.
    ASSERT_TRUE(prefs.IsObject());
    // Starts at 0 so that a read that sets nothing cannot pass for the default of 20.
    double roughing = 0;
    EXPECT_TRUE(prefs.Get("RoughingPercent").GetDouble(roughing, false));
    EXPECT_EQ(roughing, 20.0);
    // Only the presence of these keys is checked, not their values.
    for (const char* key : {"LastOpenPath", "LastSavePath", "DisplayThickLines", "ShowFullProgramZero",
                            "RetractHeight", "WindowPosX", "WindowPosY", "WindowSizeX", "WindowSizeY"})
        EXPECT_TRUE(prefs.HasMember(key)) << key;
}

TEST(StartupWindow, AFirstStartOpensAt20And20With1024By800AndWritesTheDefaults)
{
    AppWithWindow start;
    const wxRect work = wxDisplay(0u).GetClientArea();
    // The start keeps a window's corner at least 200 pixels inside the right and bottom edges of
    // the work area, as the next test shows. The display has to be roomy enough for the plain
    // default placement to apply.
    ASSERT_GE(work.width, 1024 + 200) << "the test display is too small";
    ASSERT_GE(work.height, 800 + 200);

    CMainFrame& frame = start.OpenWindow();
    EXPECT_TRUE(frame.IsShown());
    EXPECT_EQ(frame.GetPosition(), wxPoint(20, 20));
    EXPECT_EQ(frame.GetSize(), wxSize(1024, 800));
    EXPECT_EQ(frame.GetTitle(), "Rivelto V9.58");
    ASSERT_NE(frame.GetMenus(), nullptr);
    // Read straight after OpenWindow with no events pumped, so the defaults have to be on disk by
    // the time the window is open.
    ExpectStartUpDefaults(ReadJson(start.DataFile("config.json")));
}

TEST(StartupWindow, AStoredPlacementBeyondTheWorkAreaIsPulledBack)
{
    AppWithWindow start;
    Preferences& prefs = start.MakeApp().GetPreferences();
    // Stored before OpenWindow, since the placement is read when the window is opened.
    prefs.SetUInt("WindowPosX", 50000);
    prefs.SetUInt("WindowPosY", 40000);
    prefs.SetUInt("WindowSizeX", 1100);
    prefs.SetUInt("WindowSizeY", 850);
    CMainFrame& frame = start.OpenWindow();
    const wxRect work = wxDisplay(0u).GetClientArea();
    // Only the position gives way; the size stays as stored. On a work area of 1920 x 1080,
    // (50000, 40000) becomes (1720, 880), which leaves a 200 x 200 corner of the window in reach.
    EXPECT_EQ(frame.GetPosition(), wxPoint(work.width - 200, work.height - 200));
    EXPECT_EQ(frame.GetSize(), wxSize(1100, 850));
}

TEST(StartupWindow, AConfigThatCannotBeUsedIsKeptAsideAndTheWindowOpens)
{
    struct Case {
        const char* why;
        std::string bytes;
    };
    // The first two are not JSON at all. The array parses without error but is no object, so a
    // check that only asks whether the text parses would let it through.
    const Case cases[] = {
        {"truncated", "{\n  \"GLOBAL_PREFS\": {\n    \"RoughingPercent\": 35,\n    \"LastOpenPath\": \"/ho"},
        {"empty", ""},
        {"a top-level array", "[\n  {\"GLOBAL_PREFS\": {}}\n]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new app and scratch folder for each case, so a config.json.bad from the case before
        // cannot satisfy the checks.
        AppWithWindow start;
        // The data folder is made by hand because the file must be in place before the app starts
        // and reads it.
        ASSERT_TRUE(rv::platform::MakeDirectory(start.dir.File("Rivelto")));
        start.dir.Write("Rivelto/config.json", c.bytes);
        DialogAnswers answers([](wxDialog&) { return wxID_OK; });

        CMainFrame& frame = start.OpenWindow();
        EXPECT_TRUE(frame.IsShown());
        ASSERT_EQ(answers.Dialogs().size(), 1u);
        EXPECT_EQ(answers.Dialogs()[0].title, L"Warning");
        EXPECT_NE(answers.Dialogs()[0].message.find(L"config.json.bad"), std::wstring::npos)
            << answers.Dialogs()[0].message;
        // Together with the next check this shows that the old bytes were put aside before the
        // defaults were written under the original name.
        EXPECT_EQ(ScratchDir::Read(start.DataFile("config.json.bad")), c.bytes);
        ExpectStartUpDefaults(ReadJson(start.DataFile("config.json")));
    }
}

// The commands the first activation starts, recording their order.
struct FirstActivationCommands {
    // Must stay the first member: the names have to be free before the TestCommand members below
    // take them, and destruction in reverse order removes those commands before the names are
    // given back.
    rivelto::test::CommandNamesFreed freed{
        {"add_default_tools", "open_stl_file", "FitToWindow", "SetDefaultUnits", "no_file_loaded", "Open"}};
    // This list and the two params stand before the commands because the command bodies write to
    // them.
    std::vector<std::string> ran;
    json_value stlParams;
    json_value openParams;
    // Makes a body that notes its name and succeeds without doing any work. It holds the address
    // of this struct, so the struct must not be copied or moved while its commands exist. The
    // parameters of the two loading commands are copied for the test to look at afterwards.
    TestCommand::Body Record(const std::string& name)
    {
        return [this, name](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value& params) {
            ran.push_back(name);
            if (name == "open_stl_file") stlParams = params;
            if (name == "Open") openParams = params;
            return Result::Ok();
        };
    }
    TestCommand tools{"add_default_tools", false, Record("add_default_tools")};
    TestCommand stl{"open_stl_file", false, Record("open_stl_file")};
    TestCommand fit{"FitToWindow", false, Record("FitToWindow")};
    TestCommand units{"SetDefaultUnits", false, Record("SetDefaultUnits")};
    TestCommand welcome{"no_file_loaded", false, Record("no_file_loaded")};
    TestCommand open{"Open", false, Record("Open")};
};

TEST(StartupWindow, FirstActivationQueuesTheToolsThePartTheFitTheUnitsAndTheStartScreen)
{
    // Declared before the app, so the recording commands are in place when the window opens and
    // are still there while the app is torn down.
    FirstActivationCommands commands;
    AppWithWindow start;
    start.OpenWindow();
    EXPECT_TRUE(commands.ran.empty()) << "the first activation waits for the event loop";
    ASSERT_TRUE(PumpUntil([&] { return commands.ran.size() >= 5; })) << ::testing::PrintToString(commands.ran);
    EXPECT_EQ(commands.ran, (std::vector<std::string>{"add_default_tools", "open_stl_file", "FitToWindow",
                                                      "SetDefaultUnits", "no_file_loaded"}));

    // The built-in part: a binary STL of 50 x 50 x 6 mm, read as millimetres
    // without the orientation question.
    std::string data, units;
    ASSERT_TRUE(commands.stlParams.Get("data").GetString(data, false));
    // A binary STL begins with an 80-byte header and a 4-byte triangle count, so anything shorter
    // than 84 bytes could not be indexed below.
    ASSERT_GE(data.size(), 84u);
    // The count is little-endian. Each byte goes through unsigned char first, because a plain char
    // may be signed and a byte of 0x80 or more would then fill the upper bits with ones.
    const auto count = static_cast<std::uint32_t>(static_cast<unsigned char>(data[80])) |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(data[81])) << 8 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(data[82])) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(data[83])) << 24;
    // Each triangle takes 50 bytes: bytes 12, 0, 0, 0 would give a count of 12 and a size of 84 +
    // 600 = 684. A cut or padded part fails here.
    EXPECT_EQ(data.size(), 84u + 50u * count);
    EXPECT_TRUE(commands.stlParams.Get("units").GetString(units, false));
    EXPECT_EQ(units, "mm");
    bool noOrient = false;
    EXPECT_TRUE(commands.stlParams.Get("no_orient").GetBool(noOrient, false));
    EXPECT_TRUE(noOrient);

    int counter = 0;
    EXPECT_TRUE(start.app->GetPreferences().GetUInt("UpdateCounter", counter));
    EXPECT_EQ(counter, 19) << "a first start counts down from 20 and asks nothing";
}

// A first start on a fresh user data folder: the library is empty, and the
// first message of the start, "Default tools added.", shows over the side
// panel. The panel must show the job's settings behind it, not the links'
// placeholder. A picture of the panel while the message is up is kept
// (test-artefacts/first-start/).
TEST(StartupWindow, TheSidePanelShowsTheJobBehindTheFirstStartsMessage)
{
    AppWithWindow start;
    start.UseDefaultToolsCommand();
    // Same order as the summary fields listed in the handler below; the two lists are compared by
    // index, so a link added to one must be added at the same place in the other.
    const int links[] = {LeftPane::kRotateScaleLinkId, LeftPane::kMaterialLinkId, LeftPane::kStockLinkId,
                         LeftPane::kProgramZeroLinkId, LeftPane::kMaxDepthLinkId, LeftPane::kRegionsLinkId,
                         LeftPane::kToleranceLinkId,   LeftPane::kAreaLinkId,     LeftPane::kMarginLinkId};
    std::vector<std::string> shown;     // the links' texts while the message is up
    std::vector<std::string> expected;  // the job's settings then
    bool pictured = false;
    const std::string picture = TestArtefactFolder("first-start") + "side-panel-behind-default-tools-message.png";
    DialogAnswers answers([&](wxDialog& dialog) {
        auto* box = dynamic_cast<wxMessageDialog*>(&dialog);
        if (!box || box->GetMessage() != "Default tools added.") return static_cast<int>(wxID_OK);
        // With no window or pane yet, the message is simply answered; nothing is pictured, and the
        // wait below reports it.
        LeftPane* pane = start.frame ? start.frame->GetLeftPane() : nullptr;
        if (!pane) return static_cast<int>(wxID_OK);
        // A link that is not found is skipped, which makes the list shorter and fails the size
        // check at the end.
        for (const int id : links)
            if (wxWindow* link = pane->FindWindow(id)) shown.push_back(ShownLabel(*link));
        // What the job's summary gives the links now: the start-up part is
        // not loaded yet, the job is the new document's.
        const JobSummary summary = MakeJobSummary(*start.app->GetDocument(), start.app->GetDisplayMM());
        for (const std::wstring& text : {summary.rotateScale, summary.material, summary.stock, summary.programZero,
                                         summary.maxDepth, summary.regions, summary.tolerance, summary.area,
                                         summary.margin})
            expected.push_back(wxString(text).utf8_string());
        // The message's own loop runs; the panel is pictured from inside it,
        // then the message is answered.
        dialog.CallAfter([&, pane, box] {
            // Paints what is still pending at once, so the picture does not show an older state of
            // the panel.
            pane->Update();
            pictured = SaveWindowPicture(*pane, picture);
            // On GTK the message box is a native GtkDialog running its own loop, so a GTK response
            // is what ends it.
            gtk_dialog_response(GTK_DIALOG(box->GetHandle()), GTK_RESPONSE_OK);
        });
        return static_cast<int>(wxID_NONE);
    });
    CMainFrame& frame = start.OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return pictured; })) << "the default tools' message was not shown";
    std::printf("picture: %s\n", picture.c_str());

    // The sizes come first so that the loop below can index both lists.
    ASSERT_EQ(shown.size(), std::size(links));
    ASSERT_EQ(expected.size(), std::size(links));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        // Checked apart from the comparison below, which would also pass if the summary itself
        // gave the placeholder text.
        EXPECT_NE(shown[i], "Label");
        EXPECT_EQ(shown[i], expected[i]);
    }
    EXPECT_TRUE(frame.IsShown());
}

TEST(StartupWindow, AFileOnTheCommandLineIsOpenedInPlaceOfTheStartScreen)
{
    FirstActivationCommands commands;
    AppWithWindow start;
    // The path need not exist: "Open" is a recording command here and only keeps the parameters it
    // is given.
    start.OpenWindow("/parts/bracket.stl");
    ASSERT_TRUE(PumpUntil([&] { return commands.ran.size() >= 5; }));
    // The condition never holds, so this just runs the event loop for 100 ms and its result is of
    // no use. It gives a late "no_file_loaded" time to turn up as a sixth entry.
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));  // nothing more comes
    EXPECT_EQ(commands.ran, (std::vector<std::string>{"add_default_tools", "open_stl_file", "FitToWindow",
                                                      "SetDefaultUnits", "Open"}));
    std::string file;
    EXPECT_TRUE(commands.openParams.Get("filename").GetString(file, false));
    EXPECT_EQ(file, "/parts/bracket.stl");
}

TEST(StartupWindow, EveryLayoutFileOfTheImageFolderIsLoaded)
{
    ScratchDir dir;
    dir.Write("first.xrc",
              "<?xml version=\"1.0\"?>\n<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">\n"
              "  <object class=\"wxDialog\" name=\"TEST_LAYOUT_ONE\"><title>One</title></object>\n</resource>\n");
    dir.Write("second.xrc",
              "<?xml version=\"1.0\"?>\n<resource xmlns=\"http://www.wxwidgets.org/wxxrc\" version=\"2.5.3.0\">\n"
              "  <object class=\"wxDialog\" name=\"TEST_LAYOUT_TWO\"><title>Two</title></object>\n</resource>\n");
    // A file without the .xrc ending, which must be neither loaded nor counted.
    dir.Write("notes.txt", "not a layout");
    EXPECT_EQ(LoadDialogLayouts(ToWide(dir.Path() + "/")), 2);
    for (const char* name : {"TEST_LAYOUT_ONE", "TEST_LAYOUT_TWO"}) {
        // The count alone could be right with nothing usable behind it, so each dialog is built by
        // name from the global resource object.
        wxDialog* dialog = wxXmlResource::Get()->LoadDialog(nullptr, name);
        ASSERT_NE(dialog, nullptr) << name;
        // wxWidgets windows are disposed of with Destroy rather than delete.
        dialog->Destroy();
    }
    // A folder that does not exist counts as one without layouts: the result is 0.
    EXPECT_EQ(LoadDialogLayouts(ToWide(dir.Path() + "/no such folder/")), 0);
}

}  // namespace

}  // namespace startup_window_test
