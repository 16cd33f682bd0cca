// A post-processor configuration of any content: read from memory and from a
// file (the same bytes) it gives the same answer and message, true exactly
// when the message is empty; bytes with a NUL, which the text ends at, are
// refused from the file. A configuration that reads drives every template
// through a small program into memory, identically for both readers: each
// text is empty or ends with a line feed, none holds a NUL, and after an
// output fault (a value that cannot print, a feed rate not written within
// 1 %) every text is empty. The G-code writer then writes arcs through it
// (short ones whose printed ends may coincide, full circles), lines or
// chords as it finds, and closes with success exactly when it noted no
// fault.
#include "output/post.h"
#include "output/post_output.h"

#include "rv/dimension.h"
#include "rv/point.h"

#include "camlib/tool.h"

#include "rv/str.h"

#include "fuzz_input_file.h"
#include "fuzz_script.h"

#include <string>
#include <vector>

namespace {

struct Written {
    std::string text;
    bool faulted;  // an output fault was known once the text was made
    bool operator==(const Written&) const = default;
};

// Every setting and text operation once or more, in the order a writer calls
// them; returns the texts.
std::vector<Written> RunProgram(Post& post)
{
    CTool tool;
    tool.SetUnits(1);
    tool.SetToolNumber(4);
    tool.SetDiameter(6.0);
    tool.SetCornerRadius(1.0);
    tool.SetFluteLength(20.0);
    tool.SetOverallLength(50.0);
    tool.SetRPM(12000);

    std::vector<Written> texts;
    auto keep = [&](const std::string& text) { texts.push_back({text, !post.GetOutputError().empty()}); };
    post.SetFileName(L"part\u00e4[X].nc");
    post.SetPathName(L"/tmp/");
    post.SetStockText("STOCK/BLOCK, 100.000, 50.000, 20.000, 50.000, 25.000, 20.000");
    post.SetHome(0, 0, 25);
    post.SetExtents(-50, -25, -20, 50, 25, 0);
    post.SetSafeZ(5);
    keep(post.SetRapidRate(5000));
    keep(post.SetFeedRate(800));
    keep(post.SetPlungeRate(200));
    keep(post.StartText());
    keep(post.ToolChangeText(tool));
    keep(post.RetractMove());
    keep(post.CommentText("Roughing [X] [N|@]"));
    keep(post.RapidMove(-10, -5, 5));
    keep(post.RapidMove(-10, -5, 1));
    keep(post.PlungeMove(-1));
    keep(post.PlungeMove(-2));
    keep(post.FeedMove(10, -5, -2));
    keep(post.FeedMove(10, -5, -2));
    keep(post.FeedMove(10, 5, -2));
    keep(post.ArcCW(0, 15, -10, 0));
    keep(post.ArcCW(-10, 5, 0, -10));
    keep(post.ArcCCW(0, -5, 10, 0));
    keep(post.RotaryMove(90));
    keep(post.FeedMove(-0.0001, 0, -2));
    keep(post.SetFeedRate(800));
    keep(post.FeedMove(0, 0, -2));
    keep(post.RetractMove());
    keep(post.RetractMove());
    tool.SetToolNumber(7);
    keep(post.ToolChangeText(tool));
    keep(post.SpindleSpeedText(0));
    keep(post.EndText());
    return texts;
}

// Arcs through the writer: a quarter, a short one, one whose ends print
// alike, a full circle, both ways.
void WriteArcs(const std::string& configuration)
{
    CPostOutput writer(Dimension::MM(0.01));
    if (!writer.LoadPostText(configuration.c_str())) return;
    writer.OpenMemory();
    writer.SetUnits(1);
    writer.SetSafeZ(5);
    writer.SetFeedRate(800);
    writer.SetPlungeRate(200);
    writer.Start();
    writer.Retract();
    writer.Rapid(Point(10, 0, 5));
    writer.Plunge(-1);
    const Point centre(0, 0, -1);
    writer.ArcXY(centre, Point(10, 0, -1), Point(0, 10, -1), true);
    writer.ArcXY(centre, Point(0, 10, -1), Point(0.0004, 10, -1), false);
    writer.ArcXY(Point(0.0004, -40, -1), Point(0.0004, 10, -1), Point(0.0008, 10, -1), true);
    writer.ArcXY(Point(0.0008, 5, -1), Point(0.0008, 10, -1), Point(0.0008, 10, -1), false);
    writer.ArcXY(Point(0.0008, 10.005, -1), Point(0.0008, 10, -1), Point(0.0008, 10.01, -1), true);
    const bool closed = writer.Close();
    FuzzCheck(closed == writer.GetOutputError().empty());
    FuzzCheck(writer.GetText().find('\0') == std::string::npos);
    const WrittenRate& fault = writer.GetRateFault();
    FuzzCheck(fault.word.empty() || !closed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    Post fromText;
    const bool textRead = fromText.LoadText(data.c_str());
    FuzzCheck(textRead == fromText.GetError().empty());

    Post fromFile;
    const bool fileRead = fromFile.Load(ToWide(FuzzInputFile(bytes, size)));
    FuzzCheck(fileRead == fromFile.GetError().empty());
    if (data.find('\0') != std::string::npos) {
        // The text ends at the NUL; the file holds it, and is refused.
        FuzzCheck(!fileRead);
        return 0;
    }
    FuzzCheck(fileRead == textRead);
    FuzzCheck(fromFile.GetError() == fromText.GetError());
    if (!textRead) return 0;
    FuzzCheck(fromFile.GetUnits() == fromText.GetUnits() && (fromText.GetUnits() == 0 || fromText.GetUnits() == 1));
    FuzzCheck(fromFile.GetDescription() == fromText.GetDescription());
    FuzzCheck(fromFile.HasRotaryAxis() == fromText.HasRotaryAxis());

    const std::vector<Written> texts = RunProgram(fromText);
    FuzzCheck(RunProgram(fromFile) == texts);
    for (const Written& written : texts) {
        FuzzCheck(written.text.empty() || written.text.back() == '\n');
        FuzzCheck(written.text.find('\0') == std::string::npos);
        // No text at or after a fault, whatever operation met it.
        if (written.faulted) FuzzCheck(written.text.empty());
    }
    const std::wstring& fault = fromText.GetOutputError();
    FuzzCheck(fault.empty() || fault.rfind(L"Post Processor Error: Variable ", 0) == 0 ||
              fault.rfind(L"Post Processor Error: The feed rate ", 0) == 0);
    FuzzCheck(fromText.GetRateFault().word.empty() || fault.rfind(L"Post Processor Error: The feed rate ", 0) == 0);
    WriteArcs(data);
    return 0;
}
