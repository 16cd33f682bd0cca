// The template engine: what each move and setting sets, the choice of
// template by the kind of the move before, the expansion of tokens, the line
// numbers, and the output faults.
#include "output/post.h"
#include "output/post_message.h"

#include "camlib/tool.h"

#include "rv/str.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// Ids of the text values, after the 28 variables (Post::TokenId).
constexpr int kToolDesc = 28;
constexpr int kPathName = 29;
constexpr int kFileName = 30;
constexpr int kCutviewerTool = 31;

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

// The printable ASCII of a wide text: every other character becomes "_", so
// that a name cannot break a line or carry bytes a controller rejects.
std::string PrintableAscii(const std::wstring& text)
{
    std::string ascii;
    ascii.reserve(text.size());
    for (const wchar_t c : text) ascii += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '_';
    return ascii;
}

std::string PrintableAscii(const std::string& utf8)
{
    return PrintableAscii(Utf8ToWideCopy(utf8));
}

// The marks of a user's text in a line being expanded: control characters,
// which neither a template nor a user's text written there can hold.
constexpr char kUserBegin = '\x01';
constexpr char kUserEnd = '\x02';

std::string MarkedUserText(const std::string& text)
{
    return kUserBegin + text + kUserEnd;
}

// A user's text cut to at most size bytes, at a character, ending in "...".
std::string Shortened(const std::string& text, std::size_t size)
{
    if (text.size() <= size) return text;
    const std::string_view more = "...";
    if (size < more.size()) return std::string(size, '.');
    std::size_t keep = size - more.size();
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return text.substr(0, keep) + std::string(more);
}

// One line with its user's texts marked, written: within MaxProgramLineLength
// (the user's texts cut, the longest first), parentheses of a user's text in
// a comment "( ... )" as "<" and ">", and no "%" of a user's text at its
// start.
std::string FitLine(std::string_view marked, std::size_t limit)
{
    struct Piece {
        std::string text;
        bool user = false;
    };
    std::vector<Piece> pieces(1);
    int depth = 0;
    for (const char c : marked) {
        if (c == kUserBegin || c == kUserEnd) {
            depth += c == kUserBegin ? 1 : -1;
            const bool user = depth > 0;
            if (pieces.back().user != user) pieces.push_back({std::string(), user});
            continue;
        }
        pieces.back().text += c;
    }
    std::size_t fixed = 0;
    std::vector<std::size_t> sizes;
    for (const Piece& piece : pieces) {
        if (piece.user) {
            sizes.push_back(piece.text.size());
        } else {
            fixed += piece.text.size();
        }
    }
    // The largest share every user's text may keep so that the line fits.
    const std::size_t room = limit > fixed ? limit - fixed : 0;
    std::size_t share = 0;
    std::size_t total = 0;
    for (const std::size_t size : sizes) total += size;
    if (total > room) {
        std::size_t low = 0;
        std::size_t high = *std::max_element(sizes.begin(), sizes.end());
        while (low < high) {
            const std::size_t mid = (low + high + 1) / 2;
            std::size_t kept = 0;
            for (const std::size_t size : sizes) kept += std::min(size, mid);
            if (kept <= room) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        share = low;
    } else {
        share = std::string::npos;
    }
    std::string line;
    int open = 0;
    for (Piece& piece : pieces) {
        if (piece.user) {
            std::string text = Shortened(piece.text, share);
            for (char& c : text) {
                if (open > 0 && c == '(') c = '<';
                if (open > 0 && c == ')') c = '>';
            }
            const bool atStart = line.find_first_not_of(" \t") == std::string::npos;
            const std::size_t first = text.find_first_not_of(" \t");
            if (atStart && first != std::string::npos && text[first] == '%') text[first] = '_';
            line += text;
            continue;
        }
        for (const char c : piece.text) {
            if (c == '(') ++open;
            if (c == ')' && open > 0) --open;
        }
        line += piece.text;
    }
    return line;
}

// The shortest text that reads back as x ("nan", "inf", "1e+300").
std::wstring NumberText(double x)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return Utf8ToWideCopy(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace

// ---- Values -----------------------------------------------------------------------

void Post::Set(VarId id, double x, bool force)
{
    PostVar& var = Var(id);
    if (!var.SetValue(x, force)) NoteFault(var, x);
}

void Post::NoteFault(const PostVar& var, double x)
{
    if (outputError_.empty()) {
        outputError_ = PostMessage("Post Processor Error: Variable {} cannot print the value {}.",
                                   {Utf8ToWideCopy(var.GetName()), NumberText(x)});
    }
}

WrittenRate Post::WriteRate(const PostVar& var, double rate)
{
    WrittenRate written;
    written.rate = rate;
    PostVar copy = var;
    copy.ForceValue(rate);
    written.word = copy.TakeText();
    const std::size_t first = written.word.find_first_not_of(" \t");
    written.word.erase(0, first == std::string::npos ? written.word.size() : first);
    // The controller reads the printed number; the scale only changes what
    // number stands for the rate.
    const double scale = var.GetScale();
    written.written = scale != 0.0 ? var.WrittenNumber(rate) / scale : 0.0;
    return written;
}

WrittenRate Post::WriteRate(double rate) const
{
    return WriteRate(Var(VarId::F), rate);
}

bool Post::RateHolds(const WrittenRate& written)
{
    return written.rate > 0.0 && written.written > 0.0 && !written.word.empty() &&
           std::fabs(written.Change()) <= RateTolerance;
}

bool Post::RateExact(const WrittenRate& written)
{
    return RateHolds(written) && std::fabs(written.Change()) <= RateNoticeTolerance;
}

void Post::CheckRate(const PostVar& var)
{
    if (!outputError_.empty()) return;
    const WrittenRate written = WriteRate(var, var.GetValue());
    if (RateExact(written)) return;
    if (RateHolds(written)) {
        // Written at the nearest value the format prints; told once a rate.
        for (const WrittenRate& told : rateNotices_) {
            if (told.rate == written.rate) return;
        }
        rateNotices_.push_back(written);
        return;
    }
    rateFault_ = written;
    const std::wstring unit = units_ == 0 ? L"in/min" : L"mm/min";
    const std::wstring word = Utf8ToWideCopy(written.word);
    if (!(written.written > 0.0)) {
        outputError_ = PostMessage("Post Processor Error: The feed rate {} {} is written {}, a feed of zero, which a "
                                   "controller refuses.",
                                   {ShortNumberText(written.rate, 4), unit, word});
        return;
    }
    const double change = written.Change();
    outputError_ = PostMessage(change > 0.0 ? "Post Processor Error: The feed rate {} {} is written {}, {} % faster; "
                                              "feed rates are written within 5 %."
                                            : "Post Processor Error: The feed rate {} {} is written {}, {} % slower; "
                                              "feed rates are written within 5 %.",
                               {ShortNumberText(written.rate, 4), unit, word, ShortNumberText(std::fabs(change) * 100.0, 1)});
}

const std::string& Post::SetFeedRate(double rate)
{
    feedRate_ = rate;
    Set(VarId::FC, rate, true);
    lastMove_ = MoveKind::None;
    line_.clear();
    return line_;
}

const std::string& Post::SetPlungeRate(double rate)
{
    plungeRate_ = rate;
    Set(VarId::FP, rate, true);
    lastMove_ = MoveKind::None;
    line_.clear();
    return line_;
}

const std::string& Post::SetRapidRate(double rate)
{
    rapidRate_ = rate;
    Set(VarId::FR, rate, true);
    line_.clear();
    return line_;
}

void Post::SetSafeZ(double z)
{
    Set(VarId::SZ, z, false);
}

void Post::SetHome(double x, double y, double z)
{
    Set(VarId::XH, x, true);
    Set(VarId::YH, y, true);
    Set(VarId::ZH, z, true);
}

void Post::SetExtents(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax)
{
    Set(VarId::XMIN, xmin, false);
    Set(VarId::YMIN, ymin, false);
    Set(VarId::ZMIN, zmin, false);
    Set(VarId::XMAX, xmax, false);
    Set(VarId::YMAX, ymax, false);
    Set(VarId::ZMAX, zmax, false);
    SetStockSize(xmax - xmin, ymax - ymin, zmax - zmin);
}

void Post::SetStockSize(double dx, double dy, double dz)
{
    Set(VarId::STOCKX, dx, false);
    Set(VarId::STOCKY, dy, false);
    Set(VarId::STOCKZ, dz, false);
}

void Post::SetStockText(const std::string& text)
{
    cutviewerStock_ = PrintableAscii(text);
}

void Post::SetFileName(const std::wstring& name)
{
    fileName_ = name;
}

void Post::SetPathName(const std::wstring& name)
{
    pathName_ = name;
}

// ---- Expansion ----------------------------------------------------------------------

std::string Post::NextLineNumber()
{
    PostVar& n = Var(VarId::N);
    std::string text = n.TakeText();
    Set(VarId::N, n.GetValue() + lineIncrement_, false);
    return text;
}

std::string Post::TakeToken(int id, bool forced)
{
    PostVar& var = vars_[static_cast<std::size_t>(id)];
    std::string text = forced ? var.ForceCurrent() : var.TakeText();
    if (forced && var.Failed()) NoteFault(var, var.GetValue());
    // A rate goes to the controller only where it is printed: F for every
    // feed, arc and plunge, FC and FP the feed and plunge rates themselves.
    const auto kind = static_cast<VarId>(id);
    if (!text.empty() && (kind == VarId::F || kind == VarId::FC || kind == VarId::FP)) CheckRate(var);
    return text;
}

bool Post::Expand(std::string& line)
{
    const int lineNumber = static_cast<int>(VarId::N);
    bool holdsNumber = false;
    bool printed = false;
    for (const bool forced : {false, true}) {
        const std::string_view closing = forced ? "|@]" : "]";
        std::size_t at = line.find('[');
        while (at != std::string::npos) {
            // A token is "[", a name of capitals that is one of the 33, and
            // the closing of its pass.
            std::size_t end = at + 1;
            while (end < line.size() && IsUpper(line[end])) ++end;
            const std::string_view name = std::string_view(line).substr(at + 1, end - at - 1);
            const int id = TokenId(name);
            if (id < 0 || std::string_view(line).substr(end, closing.size()) != closing) {
                at = line.find('[', at + 1);
                continue;
            }
            const std::size_t length = end + closing.size() - at;

            std::string text;
            if (id == lineNumber) {
                text = NextLineNumber();
            } else if (id < static_cast<int>(kVarCount)) {
                holdsNumber = true;
                text = TakeToken(id, forced);
                printed = printed || forced || !text.empty();
            } else if (forced) {
                // A text value has no forced form: the expansion ends here.
                line.erase(at, length);
                return false;
            } else {
                printed = true;
                switch (id) {
                case kToolDesc: text = toolDesc_; break;
                case kPathName: text = PrintableAscii(pathName_); break;
                case kFileName: text = PrintableAscii(fileName_); break;
                case kCutviewerTool: text = cutviewerTool_; break;
                default: text = cutviewerStock_; break;
                }
                text = MarkedUserText(text);
            }
            line.replace(at, length, text);
            at = line.find('[', at + text.size());
        }
    }
    return !holdsNumber || printed;
}

const std::string& Post::ExpandLine(const std::string& text, bool drop)
{
    line_ = text;
    const bool any = Expand(line_);
    // After a fault the program is broken: no further line, so that nothing
    // moves on a value that was not printed (a retract to a safe height that
    // could not be set).
    if ((drop && !any) || !outputError_.empty()) {
        line_.clear();
        return line_;
    }
    std::string fitted;
    std::size_t begin = 0;
    while (begin < line_.size()) {
        const std::size_t end = std::min(line_.find('\n', begin), line_.size());
        fitted += FitLine(std::string_view(line_).substr(begin, end - begin), MaxProgramLineLength);
        if (end < line_.size()) fitted += '\n';
        begin = end + 1;
    }
    line_ = std::move(fitted);
    return line_;
}

const std::string& Post::FirstOf(std::initializer_list<const std::string*> chain)
{
    for (const std::string* text : chain) {
        if (!text->empty()) return *text;
    }
    static const std::string none;
    return none;
}

const std::string& Post::RapidTemplate(bool afterRapid) const
{
    if (afterRapid) return FirstOf({&rapid_, &feed_});
    return FirstOf({&firstRapid_, &rapid_, &firstFeed_, &feed_});
}

// ---- Texts ------------------------------------------------------------------------

const std::string& Post::StartText()
{
    Set(VarId::N, lineStart_, true);
    return ExpandLine(start_, false);
}

const std::string& Post::EndText()
{
    return ExpandLine(end_, false);
}

const std::string& Post::RapidMove(double x, double y, double z)
{
    Set(VarId::X, x, false);
    Set(VarId::Y, y, false);
    Set(VarId::Z, z, false);
    const bool afterRapid = lastMove_ == MoveKind::Rapid;
    lastMove_ = MoveKind::Rapid;
    return ExpandLine(RapidTemplate(afterRapid), false);
}

const std::string& Post::RetractMove()
{
    Set(VarId::Z, Var(VarId::SZ).GetValue(), true);
    const bool afterRapid = lastMove_ == MoveKind::Rapid || lastMove_ == MoveKind::Retract;
    lastMove_ = MoveKind::Retract;
    return ExpandLine(retract_.empty() ? RapidTemplate(afterRapid) : retract_, false);
}

const std::string& Post::PlungeMove(double z)
{
    Set(VarId::Z, z, false);
    if (lastMove_ != MoveKind::Plunge) Set(VarId::F, plungeRate_, true);
    lastMove_ = MoveKind::Plunge;
    return ExpandLine(FirstOf({&firstFeed_, &feed_}), false);
}

const std::string& Post::FeedChain()
{
    const bool afterFeed = lastMove_ == MoveKind::Feed;
    if (!afterFeed) Set(VarId::F, feedRate_, true);
    lastMove_ = MoveKind::Feed;
    return ExpandLine(afterFeed ? feed_ : FirstOf({&firstFeed_, &feed_}), true);
}

const std::string& Post::FeedMove(double x, double y, double z)
{
    Set(VarId::X, x, false);
    Set(VarId::Y, y, false);
    Set(VarId::Z, z, false);
    return FeedChain();
}

const std::string& Post::RotaryMove(double angle)
{
    Set(VarId::R, angle, true);
    return FeedChain();
}

const std::string& Post::Arc(MoveKind kind, double x, double y, double i, double j)
{
    Set(VarId::X, x, false);
    Set(VarId::Y, y, false);
    Set(VarId::I, i, false);
    Set(VarId::J, j, false);
    const bool again = lastMove_ == kind;
    if (!again) Set(VarId::F, feedRate_, true);
    lastMove_ = kind;
    const bool cw = kind == MoveKind::ArcCW;
    const std::string& text = cw ? (again ? cw_ : FirstOf({&firstCw_, &cw_})) : (again ? ccw_ : FirstOf({&firstCcw_, &ccw_}));
    return ExpandLine(text, true);
}

const std::string& Post::ArcCW(double x, double y, double i, double j)
{
    return Arc(MoveKind::ArcCW, x, y, i, j);
}

const std::string& Post::ArcCCW(double x, double y, double i, double j)
{
    return Arc(MoveKind::ArcCCW, x, y, i, j);
}

const std::string& Post::ToolChangeText(const CTool& tool)
{
    if (toolSeen_) Set(VarId::TP, Var(VarId::T).GetValue(), false);
    Set(VarId::T, tool.GetToolNumber(), false);
    Set(VarId::S, tool.GetRPM(), false);
    toolSeen_ = true;
    // Every size with its unit: in the tool's own, which is how the
    // machinist knows it, whatever the program's.
    toolDesc_ = PrintableAscii(tool.GetTextDescriptionWithUnits());
    cutviewerTool_ = PrintableAscii(tool.GetAptLine(units_));
    return ExpandLine(toolChange_, false);
}

const std::string& Post::SpindleSpeedText(int rpm)
{
    spindleSpeed_ = rpm;
    Set(VarId::S, rpm, true);
    Set(VarId::N, lineStart_, true);
    return ExpandLine(changeRpm_, false);
}

const std::string& Post::CommentText(const std::string& comment)
{
    if (!comments_) {
        line_.clear();
        return line_;
    }
    std::string body = comment;
    for (char& c : body) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return ExpandLine(commentStart_ + MarkedUserText(body) + commentEnd_, false);
}
