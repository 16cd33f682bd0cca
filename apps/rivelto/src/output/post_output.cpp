#include "output/post_output.h"

#include "output/post_message.h"
#include "output/printed_arc.h"

#include "camlib/stock.h"
#include "camlib/tool.h"

#include "rv/rigid_transform.h"
#include "rv/str.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

CPostOutput::CPostOutput(const Dimension& arcTolerance) : arcTolerance_(arcTolerance) {}

// The replacing file removes its temporary file: an output still open is
// abandoned, never left as a program without its end.
CPostOutput::~CPostOutput() = default;

bool CPostOutput::LoadPost(const std::wstring& path)
{
    loaded_ = post_.Load(path);
    return loaded_;
}

bool CPostOutput::LoadPostText(const char* text)
{
    loaded_ = post_.LoadText(text);
    return loaded_;
}

// ---- Opening and closing ------------------------------------------------------

// On an open writer the answer is false and nothing changes. Replacing only
// the stored path and answering true would report a file as opened that is
// never written, while the moves keep going to the first one.
bool CPostOutput::OpenFile(const std::wstring& path)
{
    if (open_) return false;
    // A wide character that UTF-8 cannot encode, or a NUL that would cut the
    // path short, would name another file.
    std::string utf8;
    try {
        utf8 = WideToUtf8Codecvt(path);
    } catch (const std::range_error&) {
        return false;
    }
    if (utf8.find('\0') != std::string::npos) return false;
    if (!file_.Open(utf8)) return false;

    open_ = true;
    text_.clear();
    writeError_.clear();
    outputPath_ = path;
    const std::size_t slash = path.find_last_of(L"/\\");
    if (slash == std::wstring::npos) {
        post_.SetFileName(path);
        post_.SetPathName(path);
    } else {
        post_.SetFileName(path.substr(slash + 1));
        post_.SetPathName(path.substr(0, slash + 1));
    }
    return true;
}

bool CPostOutput::OpenMemory()
{
    if (open_) return false;
    open_ = true;
    text_.clear();
    writeError_.clear();
    outputPath_.clear();
    post_.SetFileName(std::wstring());
    post_.SetPathName(std::wstring());
    return true;
}

bool CPostOutput::Close()
{
    if (!open_) return lastCloseOk_;
    if (Failed()) {
        Abandon();
        return false;
    }
    WriteLine(post_.EndText().c_str());
    if (Failed()) {
        Abandon();
        return false;
    }
    bool ok = true;
    if (file_.IsOpen() && !file_.Commit()) {
        NoteWriteError(errno);
        ok = false;
    }
    open_ = false;
    lastCloseOk_ = ok;
    return ok;
}

void CPostOutput::Abandon()
{
    if (!open_) return;
    file_.Discard();
    open_ = false;
    lastCloseOk_ = false;
}

std::wstring CPostOutput::GetOutputError() const
{
    if (!post_.GetOutputError().empty()) return post_.GetOutputError();
    return writeError_;
}

WrittenRate CPostOutput::InInputUnits(WrittenRate rate) const
{
    const int units = post_.GetUnits();
    rate.rate = Dimension::Convert(rate.rate, units, inputUnits_);
    rate.written = Dimension::Convert(rate.written, units, inputUnits_);
    return rate;
}

WrittenRate CPostOutput::GetRateFault() const
{
    return InInputUnits(post_.GetRateFault());
}

std::vector<WrittenRate> CPostOutput::GetRateNotices() const
{
    std::vector<WrittenRate> notices;
    for (const WrittenRate& notice : post_.GetRateNotices()) notices.push_back(InInputUnits(notice));
    return notices;
}

WrittenRate CPostOutput::WriteRate(double rate) const
{
    WrittenRate written = post_.WriteRate(Out(rate));
    written.rate = rate;
    written.written = Dimension::Convert(written.written, post_.GetUnits(), inputUnits_);
    return written;
}

bool CPostOutput::Failed() const
{
    return !post_.GetOutputError().empty() || !writeError_.empty();
}

// ---- Writing -----------------------------------------------------------------------

void CPostOutput::WriteLine(const char* text)
{
    if (!open_ || !text || !*text) return;
    Write(text);
}

// Only while open, like WriteLine: a spindle stop sent after Close must not
// grow the memory copy past the program the file got.
void CPostOutput::WriteText(const std::string& text)
{
    if (!open_ || text.empty()) return;
    Write(text);
}

void CPostOutput::Write(const std::string& text)
{
    if (text == "\n") return;
    text_ += text;
    if (!file_.IsOpen() || !writeError_.empty()) return;

    // The file is binary: every line feed goes out as CR LF.
    crlf_.clear();
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        crlf_.append(text, from, at - from);
        crlf_ += "\r\n";
        from = at + 1;
    }
    crlf_.append(text, from, std::string::npos);
    if (std::fwrite(crlf_.data(), 1, crlf_.size(), file_.Stream()) != crlf_.size()) NoteWriteError(errno);
}

void CPostOutput::NoteWriteError(int error)
{
    if (!writeError_.empty()) return;
    writeError_ = PostMessage("Error writing output file \"{}\": {}",
                              {outputPath_, Utf8ToWideCopy(std::strerror(error ? error : EIO))});
}

double CPostOutput::Out(double value) const
{
    return Dimension::Convert(value, inputUnits_, post_.GetUnits());
}

// ---- Settings ------------------------------------------------------------------------

void CPostOutput::SetHome(const Point& home)
{
    post_.SetHome(Out(home.x), Out(home.y), Out(home.z));
}

void CPostOutput::SetPlungeRate(double rate)
{
    post_.SetPlungeRate(Out(rate));
}

void CPostOutput::SetRapidRate(double rate)
{
    post_.SetRapidRate(Out(rate));
}

void CPostOutput::SetFeedRate(double rate)
{
    post_.SetFeedRate(Out(rate));
}

// The height is kept as given: answered in the configuration's units, a
// caller that moves to it in millimetres would go 25.4 times too low under an
// inch configuration.
void CPostOutput::SetSafeZ(double z)
{
    safeZ_ = z;
    post_.SetSafeZ(Out(z));
}

void CPostOutput::SetExtents(const Point& min, const Point& max)
{
    post_.SetExtents(Out(min.x), Out(min.y), Out(min.z), Out(max.x), Out(max.y), Out(max.z));
}

bool CPostOutput::SetStock(RigidTransform frame, std::shared_ptr<CStock> stock)
{
    if (!stock) return false;
    const int units = post_.GetUnits();
    if (frame.IsIdentity()) {
        post_.SetStockText(stock->GetAptLine(frame, inputUnits_, units));
    } else {
        // A rotated frame: the block that holds the stock in that frame.
        const CRectStock block(stock->GetBoundsIn(frame));
        post_.SetStockText(block.GetAptLine(RigidTransform(), inputUnits_, units));
    }
    return true;
}

bool CPostOutput::SupportsRotaryAxis()
{
    return open_ && post_.HasRotaryAxis();
}

// ---- Program texts ----------------------------------------------------------------

bool CPostOutput::Start()
{
    if (!open_) return false;
    WriteText(post_.StartText());
    return true;
}

void CPostOutput::SetSpindleSpeed(int rpm)
{
    if (!open_) return;
    WriteText(post_.SpindleSpeedText(rpm));
}

bool CPostOutput::ToolChange(std::shared_ptr<CTool> tool)
{
    if (!open_ || !tool) return false;
    // The last tool is kept as it was written, so that a tool object changed
    // after it was passed (a new speed) is still seen as a change.
    if (lastTool_ && lastTool_->IsSame(*tool) && lastTool_->GetRPM() == tool->GetRPM()) return true;
    WriteText(post_.ToolChangeText(*tool));
    lastTool_ = std::make_shared<const CTool>(*tool);
    return true;
}

bool CPostOutput::CommentText(const char* text)
{
    if (!open_) return false;
    // The line fitting writes the comment's parentheses as "<" and ">".
    WriteText(post_.CommentText(text ? text : ""));
    return true;
}

// ---- Moves ------------------------------------------------------------------------------

void CPostOutput::Retract()
{
    if (!open_) return;
    WriteText(post_.RetractMove());
}

void CPostOutput::Plunge(double z)
{
    if (!open_) return;
    WriteText(post_.PlungeMove(Out(z)));
}

void CPostOutput::Rapid(const Point& target)
{
    if (!open_) return;
    WriteText(post_.RapidMove(Out(target.x), Out(target.y), Out(target.z)));
}

void CPostOutput::RapidXY(const Point& target)
{
    if (!open_) return;
    double z = 0.0;
    post_.GetVariable("Z", z);
    WriteText(post_.RapidMove(Out(target.x), Out(target.y), z));
}

void CPostOutput::RapidZ(double z)
{
    if (!open_) return;
    double x = 0.0, y = 0.0;
    post_.GetVariable("X", x);
    post_.GetVariable("Y", y);
    WriteText(post_.RapidMove(x, y, Out(z)));
}

void CPostOutput::Feed(const Point& target)
{
    if (!open_) return;
    WriteText(post_.FeedMove(Out(target.x), Out(target.y), Out(target.z)));
}

void CPostOutput::ArcXY(const Point& centre, const Point& start, const Point& end, bool ccw)
{
    if (!open_) return;
    const double tolerance = arcTolerance_.GetValueInUnits(inputUnits_);
    // The arc lies at the current Z; I and J are the centre minus the start.
    const double x = Out(end.x), y = Out(end.y);
    const double i = Out(centre.x - start.x), j = Out(centre.y - start.y);
    if (!post_.SupportsArcs() || !PrintsAsMeant(centre, start, end, ccw, i, j)) {
        ArcAsLines(centre, start, end, ccw, tolerance);
        return;
    }
    WriteText(ccw ? post_.ArcCCW(x, y, i, j) : post_.ArcCW(x, y, i, j));
}

bool CPostOutput::PrintsAsMeant(const Point& centre, const Point& start, const Point& end, bool ccw, double i,
                                double j) const
{
    const PostVar* vx = post_.FindVariable("X");
    const PostVar* vy = post_.FindVariable("Y");
    const PostVar* vi = post_.FindVariable("I");
    const PostVar* vj = post_.FindVariable("J");
    if (!vx || !vy || !vi || !vj) return false;
    // The printed numbers are what the controller reads; with scales that
    // differ between the axes or between a coordinate and its centre offset
    // they draw no arc of this one.
    const double scale = vx->GetScale();
    if (vy->GetScale() != scale || vi->GetScale() != scale || vj->GetScale() != scale) return false;
    double x0 = 0.0, y0 = 0.0;
    post_.GetVariable("X", x0);
    post_.GetVariable("Y", y0);
    PlaneArc printed;
    printed.sx = vx->WrittenNumber(x0);  // where the controller stands
    printed.sy = vy->WrittenNumber(y0);
    printed.ex = vx->WrittenNumber(Out(end.x));
    printed.ey = vy->WrittenNumber(Out(end.y));
    printed.cx = printed.sx + vi->WrittenNumber(i);
    printed.cy = printed.sy + vj->WrittenNumber(j);
    printed.ccw = ccw;
    // A value that cannot print is the writer's fault to report: the arc
    // goes to Post, which notes it.
    if (!std::isfinite(printed.cx) || !std::isfinite(printed.cy) || !std::isfinite(printed.ex) ||
        !std::isfinite(printed.ey))
        return true;
    PlaneArc meant;
    meant.cx = Out(centre.x) * scale;
    meant.cy = Out(centre.y) * scale;
    meant.sx = Out(start.x) * scale;
    meant.sy = Out(start.y) * scale;
    meant.ex = Out(end.x) * scale;
    meant.ey = Out(end.y) * scale;
    meant.ccw = ccw;
    // Every controller takes an arc whose two radii agree to the last
    // printed digit; and the cut may stray from the arc meant by the arc
    // tolerance and two steps of that digit (the rounding of the start, the
    // end and the centre), no more than chords in its place would.
    const double step = std::max(vx->Step(), vy->Step());
    const double r1 = std::hypot(printed.sx - printed.cx, printed.sy - printed.cy);
    const double r2 = std::hypot(printed.ex - printed.cx, printed.ey - printed.cy);
    if (!(std::fabs(r1 - r2) <= step)) return false;
    const double tolerance = Out(arcTolerance_.GetValueInUnits(inputUnits_)) * scale;
    return ArcsWithin(printed, meant, std::max(tolerance, 0.0) + 2.0 * step);
}

void CPostOutput::RotaryMove(double angle)
{
    if (!open_) return;
    WriteText(post_.RotaryMove(angle));
}
