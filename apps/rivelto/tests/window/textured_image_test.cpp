// An image drawn as a textured ribbon, read back from OpenGL: a picture of
// four coloured quarters, written by the test, shows its columns across the
// ribbon and its rows along it, the image's bottom row at the ribbon's
// start; padded textures show only the image; transparent pixels let the
// background through. A missing or unreadable picture gives texture 0 and
// the program goes on.
#include "view/gl_engine.h"
#include "view/gl_view.h"
#include "view/render_controller.h"
#include "view/textured_image.h"

#include "rivelto/document.h"

#include "support/gl_pixels.h"
#include "support/scratch_dir.h"
#include "support/wx_test_app.h"

#include <wx/frame.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace textured_image_test {

namespace {

using rivelto::test::PumpEvents;
using rivelto::test::PumpUntil;

struct Rgb {
    int r, g, b;
};

// Quarters of the picture: the top rows' left and right halves, then the
// bottom rows'.
constexpr Rgb kTopLeft{0, 200, 0};
constexpr Rgb kTopRight{230, 230, 0};
constexpr Rgb kBottomLeft{220, 0, 0};
constexpr Rgb kBottomRight{0, 0, 220};

// Writes a PNG of width x height in the four quarters; with alpha the top
// right quarter is fully transparent and the rest opaque.
std::string WriteQuarters(const rv::test::ScratchDir& dir, const std::string& name, int width, int height,
                          bool alpha)
{
    wxImage image(width, height);
    if (alpha) image.SetAlpha();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool top = y < height / 2, left = x < width / 2;
            const Rgb c = top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
            image.SetRGB(x, y, c.r, c.g, c.b);
            if (alpha) image.SetAlpha(x, y, top && !left ? 0 : 255);
        }
    const std::string path = dir.File(name);
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    return path;
}

// Draws the ribbon from (0, 0, 0) to (40, 0, 0), 20 wide, in the x-y plane.
class RibbonRenderer : public CRenderController {
public:
    void Draw(bool, CRiveltoDoc*) override
    {
        if (state_ && image) image->DrawRibbon(*state_, Point(0, 0, 0), Point(40, 0, 0), 20, Point(1, 0, 0), Point(0, 1, 0));
    }
    void SetEngine(rvGL::RenderState* state) override { state_ = state; }
    BoundingBox GetBounds(bool, CRiveltoDoc*) override
    {
        BoundingBox box;
        box.Extend(Point(0, -10, -1));
        box.Extend(Point(40, 10, 1));
        return box;
    }

    TexturedImage* image = nullptr;

private:
    rvGL::RenderState* state_ = nullptr;
};

class TexturedRibbon : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rivelto::test::StartWxApp()) GTEST_SKIP() << "no display";
        wxInitAllImageHandlers();  // for the pictures the test writes
        frame = new wxFrame(nullptr, wxID_ANY, "ribbon test", wxPoint(20, 20), wxDefaultSize);
        frame->SetClientSize(400, 300);
        view = new GLView(frame, std::make_shared<CRiveltoDoc>());
        frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen() && view->GetClientSize() == wxSize(400, 300); }, 5000));
        ASSERT_TRUE(PumpUntil([&] { return view->MakeCurrent(); }, 5000));
        engine = view->GetEngine();
        renderer = std::make_shared<RibbonRenderer>();
        engine->SetRenderController(renderer);
        engine->SetTopView();
        engine->SetCenter(Point(20, 0, 0));
        engine->FitBox(Point(0, -10, 0), Point(40, 10, 0));
    }
    void TearDown() override
    {
        if (!frame) return;
        engine->SetRenderController(nullptr);
        frame->Destroy();
        PumpEvents(20);
    }

    rv::test::ScratchDir dir;
    wxFrame* frame = nullptr;
    GLView* view = nullptr;
    CGLEngine* engine = nullptr;
    std::shared_ptr<RibbonRenderer> renderer;
};

bool Near(const Rgb& seen, const Rgb& wanted)
{
    return std::abs(seen.r - wanted.r) <= 12 && std::abs(seen.g - wanted.g) <= 12 && std::abs(seen.b - wanted.b) <= 12;
}

std::string Text(const Rgb& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

TEST_F(TexturedRibbon, ShowsThePicturesColumnsAcrossAndItsRowsAlongTheRibbon)
{
    constexpr Rgb kWhite{255, 255, 255};
    struct Case {
        const char* why;
        int width, height;
        bool alpha;
        int textureWidth, textureHeight;
        Rgb topRightSeen;  // the transparent quarter shows the background
    };
    const Case cases[] = {
        {"64 x 32, not padded", 64, 32, false, 64, 32, kTopRight},
        {"100 x 50, padded to 128 x 64", 100, 50, false, 128, 64, kTopRight},
        {"with alpha, a transparent quarter", 64, 32, true, 64, 32, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(view->MakeCurrent());
        TexturedImage image(WriteQuarters(dir, std::to_string(c.width) + (c.alpha ? "a" : "") + ".png", c.width,
                                          c.height, c.alpha));
        ASSERT_NE(image.GetTextureId(), 0u);
        EXPECT_EQ(image.GetLayout().textureWidth, c.textureWidth);
        EXPECT_EQ(image.GetLayout().textureHeight, c.textureHeight);
        renderer->image = &image;

        // The image's first column at y -10 (a + o), its bottom row at x 0.
        const struct {
            const char* where;
            Point world;
            Rgb wanted;
        } samples[] = {
            {"bottom left", Point(10, -5, 0), kBottomLeft},  {"bottom right", Point(10, 5, 0), kBottomRight},
            {"top left", Point(30, -5, 0), kTopLeft},         {"top right", Point(30, 5, 0), c.topRightSeen},
            {"beyond the side", Point(20, 15, 0), kWhite},    {"beyond the end", Point(45, 0, 0), kWhite},
        };
        for (const auto& sample : samples) {
            const rivelto::test::Pixel pixel = rivelto::test::PixelAt(*view, sample.world);
            const Rgb seen{pixel.r, pixel.g, pixel.b};
            EXPECT_TRUE(Near(seen, sample.wanted)) << sample.where << ": " << Text(seen);
        }
        renderer->image = nullptr;
        image.Release();
        EXPECT_EQ(image.GetTextureId(), 0u);
    }
}

TEST_F(TexturedRibbon, AMissingOrUnreadablePictureGivesTextureZeroAndNothingElse)
{
    const std::string garbage = dir.Write("garbage.png", "this is not a picture");
    for (const std::string& path : {dir.File("missing.png"), garbage}) {
        SCOPED_TRACE(path);
        int width = -1, height = -1, textureWidth = -1, textureHeight = -1;
        EXPECT_EQ(LoadImageTexture(path, width, height, textureWidth, textureHeight), 0u);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(textureWidth, 0);
        EXPECT_EQ(textureHeight, 0);
        TexturedImage image(path);
        EXPECT_EQ(image.GetTextureId(), 0u);
    }
}

}  // namespace

}  // namespace textured_image_test
