// Starts wxWidgets once for the whole test program, before the first test,
// on the display the tests are given (Xvfb under scripts/test).
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <gtest/gtest.h>

namespace {

class WindowTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        wxApp::SetInstance(new WindowTestApp);
        static char name[] = "rivelto_window_tests";
        static char* argv[] = {name, nullptr};
        static int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "wxWidgets could not start: is there a display?";
        ASSERT_TRUE(wxTheApp->CallOnInit());
        // wxWidgets' own error boxes would wait for a click: log to stderr.
        delete wxLog::SetActiveTarget(new wxLogStderr);
    }
    void TearDown() override
    {
        if (!wxTheApp) return;
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

::testing::Environment* const wxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
