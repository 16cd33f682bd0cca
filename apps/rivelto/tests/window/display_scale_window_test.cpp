// The main window at the display scales a user sets for GTK: 1, text at 1.5
// (GDK_DPI_SCALE) and everything at 2 (GDK_SCALE, which doubles every
// window's device pixels). The toolkit reads the scale once at start, so
// each scale runs in a process of its own: this test program started again
// with the scale's environment and the probe below, which measures the
// window and prints one line. The side panel keeps its logical width at
// scales 1 and 2 and grows with larger text (its rows need the room); the
// view, given the same logical size at every scale, draws over its whole
// canvas (the start-up part fills the same fraction of it, at the same
// place) and the mouse points at what it is over. Three starts of the program's window, one a scale and
// side by side, are what the test costs.
#include "support/window_test_support.h"

#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rv/point.h"
#include "rv/pointf.h"
#include "view/dpi_scale.h"
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "window/view_area.h"

#include "support/gl_pixels.h"
#include "support/probe_process.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sstream>
#include <vector>

namespace display_scale_window_test {

namespace {

using namespace rivelto::test;

// Set by the parent for the probe's process.
constexpr const char* kProbeVariable = "RIVELTO_DISPLAY_SCALE_PROBE";
// The frame's client area, logical pixels: within Xvfb's 1600 × 1200 screen
// even at scale 2 (800 × 600 logical), so that the whole drawable is drawn.
// The frame's own minimum (700 × 700) is lifted for it. The view beside the
// side panel gets the same width at every scale: the client area is as
// much wider as the panel is.
constexpr int kClientWidth = 720;
constexpr int kClientHeight = 520;
constexpr int kViewWidth = 420;

// What the probe measured.
struct Measured {
    double content = 0;    // the canvas's content scale factor
    double dpi = 0;        // GetDPIScale
    int panel = 0;         // the side panel's width, logical pixels
    int charHeight = 0;    // the panel's text height, logical pixels
    double fx = 0, fy = 0; // the part's width and height over the drawable's
    double cx = 0, cy = 0; // the part's centre over the drawable's size
    double mouse = -1;     // device pixels between the mouse and the world point found under it
};

constexpr const char* kFormat =
    "display scale probe: content %lf dpi %lf panel %d char %d fx %lf fy %lf cx %lf cy %lf mouse %lf";

TEST(DisplayScaleProbe, MeasuresTheWindow)
{
    if (!std::getenv(kProbeVariable)) GTEST_SKIP() << "run by DisplayScales in a process of its own";
    AppWithWindow start;
    CMainFrame& frame = start.OpenWindow();
    ASSERT_TRUE(PumpUntil([&] {
        const auto geometry = start.app->GetDocument()->GetGeometry();
        return geometry && !geometry->IsEmpty() && start.app->QueuedCount() == 0 && !start.app->IsBusy();
    }));
    PumpPending();
    frame.SetMinSize(wxDefaultSize);
    frame.SetClientSize(kClientWidth, kClientHeight);
    wxWindow* panel = wxWindow::FindWindowByName("panel", &frame);
    ASSERT_NE(panel, nullptr);
    auto* view = dynamic_cast<GLView*>(frame.GetCanvas());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return frame.GetClientSize() == wxSize(kClientWidth, kClientHeight) &&
               view->GetSize().x == kClientWidth - panel->GetSize().x;
    }));
    const int clientWidth = panel->GetSize().x + kViewWidth;
    frame.SetClientSize(clientWidth, kClientHeight);
    ASSERT_TRUE(PumpUntil([&] {
        return frame.GetClientSize() == wxSize(clientWidth, kClientHeight) && view->GetSize().x == kViewWidth;
    })) << "client " << frame.GetClientSize().x << " x " << frame.GetClientSize().y << ", view " << view->GetSize().x
        << " x " << view->GetSize().y << ", panel " << panel->GetSize().x << ", min " << frame.GetMinSize().y << " "
        << frame.GetMinClientSize().y;
    // A frame gives the engine the new viewport, which the fit then uses.
    ASSERT_TRUE(view->MakeCurrent());
    view->RenderFrame();
    FitViewNow(view);

    Measured m;
    m.content = view->GetContentScaleFactor();
    m.dpi = GetDPIScale();
    m.panel = panel->GetSize().x;
    m.charHeight = panel->GetCharHeight();

    // The drawable in device pixels, read whole after a fresh frame.
    const wxSize client = view->GetClientSize();
    const int w = static_cast<int>(std::lround(client.x * m.content));
    const int h = static_cast<int>(std::lround(client.y * m.content));
    ASSERT_TRUE(view->MakeCurrent());
    view->RenderFrame();
    glFinish();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            if (!IsGold({p[0], p[1], p[2]})) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    ASSERT_GE(x1, 0) << "no part drawn";
    m.fx = (x1 - x0 + 1.0) / w;
    m.fy = (y1 - y0 + 1.0) / h;
    m.cx = (x0 + x1 + 1.0) / 2 / w;
    m.cy = (y0 + y1 + 1.0) / 2 / h;

    // The mouse moved over the part's centre (logical pixels, y downwards):
    // the world point found under it projects back onto the same device
    // pixel.
    const double deviceX = (x0 + x1 + 1.0) / 2;
    const double deviceY = (y0 + y1 + 1.0) / 2;  // upwards from the bottom
    wxMouseEvent motion(wxEVT_MOTION);
    motion.m_x = static_cast<int>(std::lround(deviceX / m.content));
    motion.m_y = static_cast<int>(std::lround((h - deviceY) / m.content));
    motion.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(motion);
    Point world, direction;
    ASSERT_TRUE(view->GetMouseWorldPoint(world, direction));
    const Pointf back = view->GetEngine()->WorldToScreen(Pointf(world));
    m.mouse = std::hypot(back.x - deviceX, back.y - deviceY);

    std::printf(kFormat, m.content, m.dpi, m.panel, m.charHeight, m.fx, m.fy, m.cx, m.cy, m.mouse);
    std::printf("\n");
    std::fflush(stdout);
}

// The probe's measurement and output, once it has ended; false when it
// failed or printed no measurement.
bool ReadProbe(ProbeProcess& probe, Measured& m, std::string& output)
{
    const bool passed = probe.Finish(output);
    bool found = false;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (std::sscanf(line.c_str(), kFormat, &m.content, &m.dpi, &m.panel, &m.charHeight, &m.fx, &m.fy, &m.cx,
                        &m.cy, &m.mouse) == 9)
            found = true;
    return found && passed;
}

TEST(DisplayScales, TheViewAndTheSidePanelLookTheSameAtEveryScale)
{
    if (std::getenv(kProbeVariable)) GTEST_SKIP() << "the probe's own process";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    struct Case {
        const char* what;
        const char* environment;
        double content;    // the device pixels GTK gives each logical pixel
        double textScale;  // text height over scale 1's
        bool panelGrows;   // the side panel's rows need more than its logical width
    } cases[] = {
        {"scale 1", "", 1.0, 1.0, false},
        {"text at 1.5", "GDK_DPI_SCALE=1.5", 1.0, 1.5, true},
        {"scale 2", "GDK_SCALE=2", 2.0, 1.0, false},
    };
    // The part's box may move by a device pixel or two with rounding.
    constexpr double kFractionTolerance = 0.01;
    // The three probes run side by side, each in its own process.
    std::vector<ProbeProcess> probes;
    for (const Case& c : cases)
        probes.emplace_back(std::string(c.environment) + " " + kProbeVariable + "=1",
                            "DisplayScaleProbe.MeasuresTheWindow");
    std::vector<Measured> measured(probes.size());
    std::vector<std::string> outputs(probes.size());
    std::vector<bool> read(probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i) read[i] = ReadProbe(probes[i], measured[i], outputs[i]);
    Measured reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t i = static_cast<std::size_t>(&c - cases);
        ASSERT_TRUE(read[i]) << outputs[i];
        const Measured& m = measured[i];
        EXPECT_EQ(m.content, c.content) << "the scale reached the toolkit";
        if (&c == &cases[0]) reference = m;
        EXPECT_NEAR(static_cast<double>(m.charHeight) / reference.charHeight, c.textScale, 0.2);
        if (c.panelGrows) EXPECT_GT(m.panel, reference.panel) << "the side panel grows with its text";
        else EXPECT_EQ(m.panel, reference.panel) << "the side panel keeps its logical width";
        EXPECT_NEAR(m.fx, reference.fx, kFractionTolerance) << "the part's width over the canvas's";
        EXPECT_NEAR(m.fy, reference.fy, kFractionTolerance) << "the part's height over the canvas's";
        EXPECT_NEAR(m.cx, reference.cx, kFractionTolerance) << "the part's place across the canvas";
        EXPECT_NEAR(m.cy, reference.cy, kFractionTolerance) << "the part's place up the canvas";
        EXPECT_LE(m.mouse, 2.0 * c.content) << "the mouse points at what is under it";
    }
}

}  // namespace

}  // namespace display_scale_window_test
