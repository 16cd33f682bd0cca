// "open_image_file" run by name through the executor with a scripted user:
// the settings dialog opens on the start values, the relief gets the
// picture's pixels (or the reduced picture's) and the heights of its greys,
// the job is reset around it and only the fit is queued. Pictures the reader
// refuses, or under 2 × 2 pixels, are told before any dialog and change
// nothing; a cancelled dialog, a cancelled fill and a fill that runs out of
// memory change nothing either.
#include "commands/image_import.h"
#include "dialog_logic/image_settings_fields.h"

#include "rivelto/job_file.h"
#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"

#include "support/app_fixture.h"
#include "support/loader_checks.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace open_image_file_test {

namespace {

using namespace rivelto::test;

std::shared_ptr<rvReliefModel> ReliefOf(CRiveltoDoc* doc)
{
    return std::dynamic_pointer_cast<rvReliefModel>(doc->GetGeometry());
}

std::string JobText(CRiveltoDoc* doc)
{
    json_value json;
    EXPECT_TRUE(SerializeJob(json, json_archive_write, doc));
    std::string text;
    json.ToCompactString(text);
    return text;
}

// The height the relief must have at a picture pixel: the greys mapped
// linearly onto 0 to zSize, black low.
double ExpectedHeight(int grey, int lowest, int highest, double zSize)
{
    return (grey - lowest) * zSize / (highest - lowest);
}

class OpenImageFile : public AppFixture {
protected:
    std::string WritePicture(const std::string& name, const ReliefPicture& picture, PictureKind kind)
    {
        return dir.Write(name, EncodePicture(picture, kind));
    }
};

TEST_F(OpenImageFile, ThePictureBecomesAReliefWithTheChosenSizeAndTheJobIsReset)
{
    Start();
    CRiveltoDoc* doc = app->GetDocument();
    const int w = 40, h = 30;
    const std::string path = WritePicture("cone.png", ConeOnRamp(w, h), PictureKind::Png);
    ImageSettingsValues shown;
    ui.AnswerImageSettings([&shown](ImageSettingsValues& values) {
        shown = values;
        values.xSize = 100.0;
        values.zSize = 5.0;
        values.allowResize = false;
        values.blackIsLow = true;
        return true;
    });
    ASSERT_TRUE(app->ExecuteCommand("open_image_file", LoaderParams(path)));
    EXPECT_TRUE(ui.ScriptErrors().empty());

    // The dialog opened on the start values, Y in the picture's proportions.
    EXPECT_EQ(shown.imageWidth, w);
    EXPECT_EQ(shown.imageHeight, h);
    EXPECT_DOUBLE_EQ(shown.xSize, 200.0);
    EXPECT_DOUBLE_EQ(shown.ySize, 150.0);
    EXPECT_DOUBLE_EQ(shown.zSize, 10.0);
    EXPECT_DOUBLE_EQ(shown.pixelsPerMM, 150.0 / 25.4);
    EXPECT_TRUE(shown.allowResize);
    EXPECT_TRUE(shown.blackIsLow);
    EXPECT_EQ(shown.displayMM, app->GetDisplayMM());

    const auto relief = ReliefOf(doc);
    ASSERT_NE(relief, nullptr);
    ASSERT_EQ(relief->GetCellsX(), w);
    ASSERT_EQ(relief->GetCellsY(), h);
    EXPECT_DOUBLE_EQ(relief->GetDX(), 100.0 / (w - 1));
    EXPECT_DOUBLE_EQ(relief->GetDY(), 100.0 / (w - 1));
    int lowest = 0, highest = 0;
    ConeOnRampRange(w, h, lowest, highest);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_NEAR(relief->GetZ(x, h - 1 - y), ExpectedHeight(ConeOnRampGrey(x, y, w, h), lowest, highest, 5.0),
                        1e-4)
                << x << ", " << y;

    // The job is reset around the relief; the fill ran under "Load Image".
    const BoundingBox stock = doc->GetJob()->GetStock()->GetBounds();
    EXPECT_NEAR(stock.Max().x, 100.0, 1e-6);
    EXPECT_NEAR(stock.Max().z, 5.0, 1e-5);
    EXPECT_FALSE(doc->CanUndo());
    const std::vector<UiCall> progress = ui.CallsOf(UiCallKind::ProgressDialog);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].caption, L"Load Image");
    EXPECT_EQ(window.steps, (std::vector<std::wstring>{L"AddRecentFile " + ToWide(path), L"OnGeometryLoaded"}));
    // Only the fit is queued, once pending events are done.
    EXPECT_TRUE(QueuedText(*app).empty());
    ui.RunPendingCalls();
    EXPECT_EQ(QueuedText(*app), std::vector<std::string>{"FitToWindow "});
}

TEST_F(OpenImageFile, ResizingReducesThePictureToTheChosenDensityNeverEnlargingIt)
{
    Start();
    const int w = 100, h = 50;
    const ReliefPicture picture = ConeOnRamp(w, h);
    const std::string path = WritePicture("wide.bmp", picture, PictureKind::Bmp);
    struct Case {
        const char* why;
        double xSize, perMM;
        bool resize;
        int columns, rows;
    };
    const Case cases[] = {
        {"2 per mm over 20 mm: 40 x 20", 20.0, 2.0, true, 40, 20},
        {"the start density over 200 mm asks for more columns than there are", 200.0, 150.0 / 25.4, true, 100, 50},
        {"resizing not allowed keeps the pixels", 20.0, 2.0, false, 100, 50},
        {"X raised to 2 mm", 0.5, 150.0 / 25.4, false, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.AnswerImageSettings([&c](ImageSettingsValues& values) {
            values.xSize = c.xSize;
            values.pixelsPerMM = c.perMM;
            values.allowResize = c.resize;
            values.zSize = 0.05;
            return true;
        });
        ASSERT_TRUE(app->ExecuteCommand("open_image_file", LoaderParams(path)));
        const auto relief = ReliefOf(app->GetDocument());
        ASSERT_NE(relief, nullptr);
        EXPECT_EQ(relief->GetCellsX(), c.columns);
        EXPECT_EQ(relief->GetCellsY(), c.rows);
        EXPECT_DOUBLE_EQ(relief->GetDX(), std::max(c.xSize, 2.0) / (c.columns - 1));
        // Z raised to 0.2 mm.
        EXPECT_NEAR(relief->GetBoundsFiltered(false).Max().z, 0.2, 1e-6);
        // Nearest pixels: grid cell (x, rows − 1 − y) has the grey of source
        // pixel (x·W / columns, y·H / rows).
        const ReliefPicture kept = relief->GetImage();
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < c.columns; ++x)
                ASSERT_EQ(kept.Pixel(x, y)[0], picture.Pixel(x * w / c.columns, y * h / c.rows)[0]) << x << ", " << y;
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(OpenImageFile, PicturesThatCannotBeReadAreToldBeforeTheDialogAndChangeNothing)
{
    Start();
    CRiveltoDoc* doc = app->GetDocument();
    const std::string png = EncodePicture(ConeOnRamp(40, 30), PictureKind::Png);
    struct Case {
        const char* why;
        std::string path;
        std::wstring reason;
    };
    const Case cases[] = {
        {"a missing file", dir.File("missing.png"), L"The picture file cannot be read"},
        {"an empty file", dir.Write("empty.png", ""), L"The file is not a BMP, JPEG or PNG picture"},
        {"text named .png", dir.Write("text.png", "just some words\n"), L"The file is not a BMP, JPEG or PNG picture"},
        {"a truncated PNG", dir.Write("cut.png", png.substr(0, png.size() / 2)), L"The picture cannot be read: "},
        {"one pixel wide", WritePicture("line.png", ConeOnRamp(1, 400), PictureKind::Png),
         L"The picture must be at least 2 x 2 pixels"},
    };
    const std::string before = JobText(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const DocumentState state(doc);
        EXPECT_FALSE(app->ExecuteCommand("open_image_file", LoaderParams(c.path)));
        const std::vector<std::wstring> messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(L"Error|File could not be oppened\n" + c.reason, 0), 0u) << messages[0];
        EXPECT_TRUE(ui.CallsOf(UiCallKind::ImageSettings).empty());
        state.ExpectUnchanged();
        EXPECT_EQ(JobText(doc), before);
        EXPECT_TRUE(window.steps.empty());
        ui.ClearCalls();
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(OpenImageFile, CancelAndFailedFillsChangeNothing)
{
    Start();
    CRiveltoDoc* doc = app->GetDocument();
    const std::string path = WritePicture("cone.png", ConeOnRamp(40, 30), PictureKind::Png);
    const std::string before = JobText(doc);
    const DocumentState state(doc);

    // The file dialog cancelled, then the settings dialog cancelled.
    ui.AnswerFile(L"");
    EXPECT_FALSE(app->ExecuteCommand("open_image_file"));
    const std::vector<UiCall> asked = ui.CallsOf(UiCallKind::OpenFile);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].choices,
              std::vector<std::wstring>{L"Image files (*.bmp *.png *.jpg)|*.bmp;*.png;*.jpg;*.jpeg"});
    ui.AnswerImageSettings([](ImageSettingsValues&) { return false; });
    EXPECT_FALSE(app->ExecuteCommand("open_image_file", LoaderParams(path)));
    EXPECT_TRUE(ui.Messages().empty());

    // Cancel pressed in the progress dialog while the fill runs (it waits
    // for the press: the small picture would be done before); then memory
    // running out.
    ReplaceReliefImageFill(
        [](const ReliefPicture& image, const ImageImportSettings& settings, rvReliefModel& relief,
           std::shared_ptr<rv::progress> progress) {
            // The relief's fill returns false once it meets the cancel (the
            // relief model's own tests show where); the relief is half made.
            relief.CreateFromImage(image, 1.0, settings.zSize, false, nullptr);
            while (!progress->IsCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        });
    ui.AnswerImageSettings([](ImageSettingsValues&) { return true; });
    ui.PressCancel();
    EXPECT_FALSE(app->ExecuteCommand("open_image_file", LoaderParams(path)));
    ReplaceReliefImageFill(
        [](const ReliefPicture&, const ImageImportSettings&, rvReliefModel&, std::shared_ptr<rv::progress>) -> bool {
            throw std::bad_alloc();
        });
    ui.AnswerImageSettings([](ImageSettingsValues&) { return true; });
    EXPECT_FALSE(app->ExecuteCommand("open_image_file", LoaderParams(path)));
    ReplaceReliefImageFill(nullptr);
    EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"Error|Error reading image file.",
                                                        L"Error|Error reading image file."}));

    state.ExpectUnchanged();
    EXPECT_EQ(JobText(doc), before);
    EXPECT_TRUE(window.steps.empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());

    // And the command still works afterwards.
    ui.AnswerImageSettings([](ImageSettingsValues&) { return true; });
    EXPECT_TRUE(app->ExecuteCommand("open_image_file", LoaderParams(path)));
    EXPECT_NE(ReliefOf(doc), nullptr);
}

TEST_F(OpenImageFile, AResolutionThatLeavesUnderTwoRowsIsRefused)
{
    Start();
    CRiveltoDoc* doc = app->GetDocument();
    const DocumentState state(doc);
    // 100 x 50 pixels over X 2 mm at 1 pixel per mm: 2 columns, 1 row.
    const std::string path = WritePicture("flat.png", ConeOnRamp(100, 50), PictureKind::Png);
    ui.AnswerImageSettings([](ImageSettingsValues& values) {
        values.xSize = 2.0;
        values.pixelsPerMM = 1.0;
        values.allowResize = true;
        return true;
    });
    EXPECT_FALSE(app->ExecuteCommand("open_image_file", LoaderParams(path)));
    EXPECT_EQ(ui.Messages(),
              std::vector<std::wstring>{L"Error|The chosen resolution leaves the picture under 2 x 2 pixels"});
    EXPECT_TRUE(ui.CallsOf(UiCallKind::ProgressDialog).empty());
    state.ExpectUnchanged();
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST(ImageImport, ReductionTargetsAndCellSizes)
{
    struct Case {
        const char* why;
        int w, h;
        double xSize, perMM;
        bool resize;
        std::optional<PictureSize> target;
    };
    const Case cases[] = {
        {"1000 x 500 at the start values: 1181 columns are not fewer", 1000, 500, 200, 150 / 25.4, true, std::nullopt},
        {"2 per mm: 400 x 200", 1000, 500, 200, 2, true, PictureSize{400, 200}},
        {"resizing not allowed", 1000, 500, 200, 2, false, std::nullopt},
        {"density -1 (kept pixels)", 1000, 500, 200, -1, true, std::nullopt},
        {"rows rounding to 0", 1000, 1, 200, 2, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ImageImportSettings settings;
        settings.xSize = c.xSize;
        settings.pixelsPerMM = c.perMM;
        settings.allowResize = c.resize;
        EXPECT_EQ(ImageReductionTarget(settings, c.w, c.h), c.target);
    }
    EXPECT_DOUBLE_EQ(ImageCellSize(200, 1000), 200.0 / 999);
    EXPECT_DOUBLE_EQ(ImageCellSize(200, 400), 200.0 / 399);
}

}  // namespace

}  // namespace open_image_file_test
