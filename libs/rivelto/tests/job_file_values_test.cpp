// Every value of the job file reads as JSON may write it, or is refused by
// its key with its range: a number in any of JSON's forms (5, 5.0, 5e0,
// -0), a flag as true, false, 0 or 1 and nothing else, a choice as one of
// its own values. A job member outside its range refuses the file; a
// toolpath's value outside the range its calculation needs leaves that
// toolpath out, named with its key and range, and the rest of the job
// opens. The values are found in what the writer writes; what each may
// hold is worked out here by the kind of value it is, not taken from the
// reader.
#include "rivelto/job_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/machine_op_2d.h"
#include "camlib/op_contour.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_pocket.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "support/job_documents.h"

namespace job_file_values_test {

namespace {

// What a value is, as a user knows it.
enum class Kind {
    Length,      // a depth or distance an operation keeps: 0, or 0.0001 to 10000 mm
    Step,        // a stepdown or stepover: a calculation steps by it, so never 0
    Tolerance,   // an operation's: 0.001 mm (the least a calculation keeps) to 10000 mm
    Rate,        // a feed or a speed: 0 or more
    Count,       // a whole number, 0 or more
    Angle,       // degrees from the horizontal: 0 to 90
    SteepAngle,  // the steepest slope cut: 0 to 90, or -1 for none
    BreakThrough,  // how far a drill passes the block: 0 to 25 mm
    Coordinate,  // any place within reach: the range has no say below 1e7
    Flag,        // 0 or 1, true or false
    Choice,      // 0, 1 or 2
    JobDepth,    // a set-up's maximum depth: 0, or 0.001 to 10000 mm
    Retract,     // -10000 to 10000 mm
    JobSetting,  // the tolerance and margins: what their prompts set (checked for the forms alone)
    Other,       // the forms alone: the tools (held by their own checks), the material, the frame
};

struct Value {
    std::string path;  // as the reader names it: "machineOps[3].stepdown"
    std::string key;   // its last key: "stepdown"
    bool toolpath;     // in a toolpath's list (left out), else a job member (refused)
    Kind kind;
    json_value* node;
};

bool InToolpath(const std::string& path)
{
    return path.rfind("machineOps[", 0) == 0 || path.rfind("bottomSetup.machineOps[", 0) == 0;
}

bool Under(const std::string& path, const char* part)
{
    return path.find(part) != std::string::npos;
}

// The kind of a value, by where it lies, its key and the type of the
// toolpath it belongs to.
Kind KindOf(const std::string& path, const std::string& key, const json_value& node, const std::string& type)
{
    if (InToolpath(path)) {
        if (Under(path, ".tool.") || Under(path, ".toolBeforeEdit.")) return Kind::Other;
        if (node.IsBool() || key == "enabled" || key == "millType") return Kind::Flag;
        if (key == "maxDepth" || key == "xMargin" || key == "yMargin" || key == "extraDistance" ||
            key == "stockToLeave" || key == "arcFitTolerance")
            return Kind::Length;
        if (key == "stepdown" || key == "stepover") return Kind::Step;
        if (key == "tolerance") return Kind::Tolerance;
        if (key == "feedrate" || key == "plungerate" || key == "ramprate") return Kind::Rate;
        if (key == "rpm" || key == "adaptiveStep") return Kind::Count;
        if (key == "entryAngle" || key == "rampAngle" || key == "helixAngle" || key == "minAngle") return Kind::Angle;
        // A parallel finish's may be unticked; a finish's is also the
        // waterline's shallowest.
        if (key == "maxAngle") return type == "parallelfinish" ? Kind::SteepAngle : Kind::Angle;
        if (key == "direction" || key == "finishType") return Kind::Choice;
        if (key == "breakThrough") return Kind::BreakThrough;
        if (key == "x" || key == "y" || key == "z") return Kind::Coordinate;
        return Kind::Other;
    }
    if (key == "machineWholeStock" || key == "maxDepthChosen" || key == "units") return Kind::Flag;
    if (key == "jobType") return Kind::Choice;
    if (path == "maxDepth" || path == "bottomSetup.maxDepth") return Kind::JobDepth;
    if (path == "retract") return Kind::Retract;
    if (path == "tolerance" || path == "machineMargin" || path == "geometryMargin") return Kind::JobSetting;
    return Kind::Other;
}

// Every number and bool of json outside the part ("model", "relief") and
// the header ("version", "magic", "isPoly"), with its path.
void Collect(json_value& json, const std::string& path, const std::string& key, std::vector<Value>& out,
             std::string type = {})
{
    if (json.IsInt() || json.IsUInt() || json.IsDouble() || json.IsBool()) {
        out.push_back({path, key, InToolpath(path), KindOf(path, key, json, type), &json});
    } else if (json.IsObject()) {
        if (json.HasMember("type") && json.Get("type").IsString()) json.Get("type").GetString(type, false);
        for (int i = 0; i < json.MemberCount(); ++i) {
            const std::string name = json.GetMemberName(i);
            if (path.empty() && (name == "model" || name == "relief" || name == "version" || name == "magic" ||
                                 name == "isPoly"))
                continue;
            Collect(json[name], path.empty() ? name : path + "." + name, name, out, type);
        }
    } else if (json.IsArray()) {
        for (int i = 0; i < json.Size(); ++i)
            Collect(json.At(i), path + "[" + std::to_string(i) + "]", key, out, type);
    }
}

// The number as a word of the text: its shortest round trip in e notation.
std::string ExponentForm(double value)
{
    char text[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

// A string that stands in the tree for a word of the text (a number in
// one of JSON's forms, a value as a hand writes it), which replaces it,
// quotes and all.
constexpr const char* kBare = "@@bare@@";

std::string Text(const json_value& json, const std::string& bare)
{
    std::string text;
    json.ToString(text);
    if (bare.empty()) return text;
    const std::string quoted = std::string("\"") + kBare + "\"";
    const std::size_t at = text.find(quoted);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, quoted.size(), bare);
    return text;
}

// What a bad form of a value must do: open (and be saved back as it was
// set), or be refused (a job member) or leave its toolpath out (a toolpath's
// value), named by its key and range.
enum class Outcome { Opens, Refused };

// The outcome of a number set to value, by the kind alone.
Outcome NumberOutcome(Kind kind, double value)
{
    const auto within = [&](double low, double high) { return value >= low && value <= high; };
    bool holds = true;
    switch (kind) {
    case Kind::Length: holds = value == 0.0 || within(0.0001, 1e4); break;
    case Kind::Step: holds = within(0.0001, 1e4); break;
    case Kind::Tolerance: holds = within(0.001, 1e4); break;
    case Kind::Rate: holds = within(0.0, 1e7); break;
    case Kind::Count: holds = within(0.0, 1e7) && value == std::floor(value); break;
    case Kind::Angle: holds = within(0.0, 90.0); break;
    case Kind::SteepAngle: holds = value == -1.0 || within(0.0, 90.0); break;
    case Kind::BreakThrough: holds = within(0.0, 25.0); break;
    case Kind::Coordinate: holds = within(-1e7, 1e7); break;
    case Kind::Flag: holds = value == 0.0 || value == 1.0; break;
    case Kind::Choice: holds = within(0.0, 2.0) && value == std::floor(value); break;
    case Kind::JobDepth: holds = value == 0.0 || within(0.001, 1e4); break;
    case Kind::Retract: holds = within(-1e4, 1e4); break;
    case Kind::JobSetting:
    case Kind::Other: break;
    }
    return holds ? Outcome::Opens : Outcome::Refused;
}

struct Document {
    std::shared_ptr<CRiveltoDoc> doc;
    std::string saved;  // the first save, compact
    json_value json;    // the first save
    std::vector<Value> values;
};

Document Written()
{
    Document d;
    d.doc = rivelto::test::EveryToolpathDocument();
    // A parallel finish with its steepest angle unticked writes -1; a
    // Contour's and a Pocket's steps are written once set.
    for (const auto& op : d.doc->GetJob()->GetSetup(0)->GetOperations()) {
        if (auto* parallel = dynamic_cast<rvOpParallelFinish*>(op.get())) parallel->SetMaxAngle(-1.0);
        if (auto* flat = dynamic_cast<CMachineOp2D*>(op.get());
            flat && (dynamic_cast<rvOpContour*>(flat) || dynamic_cast<rvOpPocket*>(flat))) {
            flat->SetStepdownMM(1.5);
            flat->SetStepoverMM(2.0);
        }
    }
    EXPECT_TRUE(SerializeJob(d.json, json_archive_write, d.doc.get()));
    d.json.ToCompactString(d.saved);
    Collect(d.json, {}, {}, d.values);
    return d;
}

// Reads text into a fresh document: the error, the message of what was left
// out, and the job saved again when it opened.
struct Read {
    bool opened = false;
    std::wstring error;
    std::wstring leftOut;
    std::string saved;
    json_value json;
};

Read ReadText(const std::string& text)
{
    Read read;
    auto doc = std::make_shared<CRiveltoDoc>();
    read.opened = ReadJobBytes(doc.get(), text, read.error, read.leftOut);
    if (read.opened) {
        EXPECT_TRUE(SerializeJob(read.json, json_archive_write, doc.get()));
        read.json.ToCompactString(read.saved);
    }
    return read;
}

// The node at path in json ("machineOps[2].tool.diameter").
const json_value* At(const json_value& json, const std::string& path)
{
    const json_value* node = &json;
    std::size_t i = 0;
    while (i < path.size() && node != nullptr) {
        if (path[i] == '.') ++i;
        if (path[i] == '[') {
            const std::size_t close = path.find(']', i);
            const int index = std::stoi(path.substr(i + 1, close - i - 1));
            node = index < node->Size() ? &node->At(index) : nullptr;
            i = close + 1;
        } else {
            const std::size_t end = path.find_first_of(".[", i);
            const std::string key = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
            node = node->HasMember(key) ? &node->Get(key) : nullptr;
            i = end == std::string::npos ? path.size() : end;
        }
    }
    return node;
}

TEST(JobFileValues, EveryNumberReadsInEachOfJsonsFormsAsTheSameJob)
{
    Document d = Written();
    ASSERT_GT(d.values.size(), 100u);
    {
        // Save, open, save: the same file.
        const Read again = ReadText(Text(d.json, {}));
        ASSERT_TRUE(again.opened) << ToNarrow(again.error);
        EXPECT_EQ(again.leftOut, L"");
        EXPECT_EQ(again.saved, d.saved);
    }
    int rewritten = 0;
    for (Value& v : d.values) {
        if (v.node->IsBool()) continue;
        double number = 0.0;
        v.node->GetDouble(number, true);
        const json_value kept = *v.node;
        std::vector<std::pair<std::string, std::string>> forms;  // name, bare word
        if (number == std::floor(number) && std::fabs(number) < 1e9)
            forms.emplace_back("an integer", std::to_string(static_cast<long long>(number)));
        forms.emplace_back("e notation", ExponentForm(number));
        if (number == 0.0) forms.emplace_back("-0", "-0");
        for (const auto& [name, word] : forms) {
            SCOPED_TRACE(v.path + " as " + name + " (" + word + ")");
            v.node->SetString(kBare);
            const std::string text = Text(d.json, word);
            *v.node = kept;
            const Read read = ReadText(text);
            ASSERT_TRUE(read.opened) << ToNarrow(read.error);
            EXPECT_EQ(read.leftOut, L"");
            EXPECT_EQ(read.saved, d.saved);
            ++rewritten;
        }
    }
    EXPECT_GT(rewritten, 200);
}

TEST(JobFileValues, EachBadFormIsRefusedOrLeftOutByItsKeyWithItsRange)
{
    Document d = Written();
    struct Bad {
        const char* name;
        double number;        // the number written, or NaN for a word
        const char* word;     // the word, for a form that is not a number
        bool forFlags;        // tried on flags too
    };
    const Bad bads[] = {
        {"1e308", 1e308, nullptr, true},    {"negative", -5.0, nullptr, false},
        {"zero", 0.0, nullptr, false},      {"a hair's breadth", 1e-320, nullptr, false},
        {"2", 2.0, nullptr, true},          {"0.5", 0.5, nullptr, true},
        {"-1", -1.0, nullptr, true},        {"the text \"1\"", NAN, "\"1\"", true},
    };
    int refused = 0;
    int opened = 0;
    for (Value& v : d.values) {
        if (v.kind == Kind::Other || v.kind == Kind::JobSetting) continue;
        // Where the stock and outlines lie is no range's concern below 1e7.
        if (v.kind == Kind::Coordinate || (!v.toolpath && v.kind != Kind::Flag && v.kind != Kind::Choice &&
                                           v.kind != Kind::JobDepth && v.kind != Kind::Retract))
            continue;
        const json_value kept = *v.node;
        for (const Bad& bad : bads) {
            if (v.kind == Kind::Flag && !bad.forFlags) continue;
            // Text where the writer writes a number refuses the whole file
            // (another test); a flag the writer writes as a bool is a flag's.
            if (bad.word && !kept.IsBool()) continue;
            // The job's type changes the whole job; a file not in
            // millimetres is refused as such.
            if (v.key == "jobType" && bad.number == 0.0) continue;
            SCOPED_TRACE(v.path + " as " + bad.name);
            std::string word = bad.word ? bad.word : "";
            if (!bad.word) v.node->SetDouble(bad.number);
            else v.node->SetString(kBare);
            const std::string text = Text(d.json, word);
            json_value edited = *v.node;
            *v.node = kept;
            const Outcome expected = bad.word ? Outcome::Refused : NumberOutcome(v.kind, bad.number);
            const Read read = ReadText(text);
            if (expected == Outcome::Opens) {
                ++opened;
                ASSERT_TRUE(read.opened) << ToNarrow(read.error);
                EXPECT_EQ(read.leftOut, L"");
                // The value set comes back as it was set; but a toolpath's
                // tolerance is the job's, which reaches every toolpath.
                const json_value* back = At(read.json, v.path);
                ASSERT_NE(back, nullptr);
                double was = 0.0;
                double now = -12345.0;
                edited.GetDouble(was, true);
                if (v.kind == Kind::Tolerance) d.json.Get("tolerance").GetDouble(was, true);
                back->GetDouble(now, true);
                EXPECT_EQ(now, was);
                continue;
            }
            ++refused;
            const std::wstring key = ToWide(v.key);
            if (v.toolpath) {
                // The rest of the job opens; this toolpath is named with its
                // key and range.
                ASSERT_TRUE(read.opened) << ToNarrow(read.error);
                EXPECT_NE(read.leftOut.find(L"1 toolpath could not be read"), std::wstring::npos)
                    << ToNarrow(read.leftOut);
                EXPECT_NE(read.leftOut.find(key + L" is"), std::wstring::npos) << ToNarrow(read.leftOut);
                EXPECT_NE(read.leftOut.find(L"it must"), std::wstring::npos) << ToNarrow(read.leftOut);
            } else {
                EXPECT_FALSE(read.opened);
                const std::wstring& said = read.error;
                EXPECT_NE(said.find(ToWide(v.path)), std::wstring::npos) << ToNarrow(said);
                EXPECT_NE(said.find(L"it must"), std::wstring::npos) << ToNarrow(said);
            }
        }
    }
    EXPECT_GT(refused, 100);
    EXPECT_GT(opened, 50);
}

// The value a user edits a member to: another value its kind holds, a
// small step away from what was written so that it stays in reach of the
// part and of its neighbours (a corner radius within its tool, a margin
// within the stock).
double EditedNumber(const Value& v, double was)
{
    // A tool's flags and counts, which the sweep of forms leaves to the
    // tool's own checks.
    if (v.key == "automaticParameters" || v.key == "displayInch" || v.key == "isMM") return was == 0.0 ? 1.0 : 0.0;
    if (v.key == "numFlutes" || v.key == "toolNumber") return was + 1.0;
    switch (v.kind) {
    case Kind::Flag: return was == 0.0 ? 1.0 : 0.0;
    case Kind::Choice: return was == 0.0 ? 1.0 : 0.0;
    case Kind::Count: return was + 1.0;
    case Kind::Angle: return was >= 45.0 ? was - 5.0 : was + 5.0;
    case Kind::SteepAngle: return was < 0.0 ? 30.0 : was >= 45.0 ? was - 5.0 : was + 5.0;
    case Kind::BreakThrough:
    case Kind::Coordinate:
    case Kind::Length:
    case Kind::Step:
    case Kind::Rate:
    case Kind::JobDepth:
    case Kind::Retract: return was + 0.5;
    case Kind::Tolerance:
    case Kind::JobSetting:
    case Kind::Other: break;
    }
    return was == 0.0 ? 0.01 : was * 1.1;
}

// The members whose edit the job replaces on opening by design, and why:
// what they read as is worked out from the rest of the file.
struct Replaced {
    const char* key;     // the member's last key
    const char* within;  // a part of its path, or ""
    const char* from;    // the job member it takes its value from, or none: it reads as written before
    const char* reason;
};

const Replaced kReplaced[] = {
    {"tolerance", "machineOps[", "tolerance",
     "a toolpath calculates to the job's tolerance: the job's reaches every toolpath when the file opens"},
    {"displayMM", "machineOps[", nullptr,
     "a cutout's lengths in a job file are millimetres whatever it says: it is written true for other readers"},
    {"isMM", "material", nullptr,
     "a material's numbers have one unit whatever it says: it is written false for other readers"},
};

const Replaced* ReplacedOnOpening(const Value& v)
{
    for (const Replaced& r : kReplaced)
        if (v.key == r.key && Under(v.path, r.within)) return &r;
    return nullptr;
}

double NumberOf(const json_value& node)
{
    if (node.IsBool()) {
        bool on = false;
        node.GetBool(on, false);
        return on ? 1.0 : 0.0;
    }
    double number = 0.0;
    node.GetDouble(number, true);
    return number;
}

TEST(JobFileValues, EveryMemberEditedToAnotherValueComesBackAsEdited)
{
    Document d = Written();
    int edited = 0;
    for (Value& v : d.values) {
        const json_value kept = *v.node;
        const double was = NumberOf(kept);
        const double now = EditedNumber(v, was);
        SCOPED_TRACE(v.path + " edited from " + ExponentForm(was) + " to " + ExponentForm(now));
        if (kept.IsBool()) v.node->SetBool(now != 0.0);
        else v.node->SetDouble(now);
        const std::string text = Text(d.json, {});
        *v.node = kept;
        const Read read = ReadText(text);
        if (v.path == "units") {
            // A job's lengths are millimetres: one in inches is refused as such.
            EXPECT_FALSE(read.opened);
            EXPECT_NE(read.error.find(L"not in millimetres"), std::wstring::npos) << ToNarrow(read.error);
            continue;
        }
        if (Under(v.path, "frame.xAxis") || Under(v.path, "frame.yAxis")) {
            // A frame's axes are of unit length and square to each other: one
            // number of them edited alone makes no turn, and would shear the
            // part.
            EXPECT_FALSE(read.opened);
            EXPECT_NE(read.error.find(L"\"bottomSetup\""), std::wstring::npos) << ToNarrow(read.error);
            continue;
        }
        ASSERT_TRUE(read.opened) << ToNarrow(read.error);
        EXPECT_EQ(read.leftOut, L"");
        const json_value* back = At(read.json, v.path);
        ASSERT_NE(back, nullptr);
        if (const Replaced* replaced = ReplacedOnOpening(v)) {
            SCOPED_TRACE(replaced->reason);
            EXPECT_EQ(NumberOf(*back), replaced->from ? NumberOf(d.json.Get(replaced->from)) : was);
            continue;
        }
        EXPECT_EQ(NumberOf(*back), now);
        ++edited;
    }
    EXPECT_GT(edited, 200);
}

// The values seen to go wrong, each worked out by hand: what opens (and
// the value read), what is refused, what is left out, and the words said.
TEST(JobFileValues, TheCasesSeenReadAsWorkedOutByHand)
{
    struct Case {
        const char* type;  // the toolpath's type, or "" for a job member
        const char* key;
        const char* word;  // as written in the text
        double reads;      // the value saved again when it opens
        const wchar_t* said;  // what the message holds when it does not open or leaves out
    } const cases[] = {
        {"face", "maxDepth", "5", 5.0, nullptr},
        {"face", "maxDepth", "1", 1.0, nullptr},
        {"face", "maxDepth", "5e0", 5.0, nullptr},
        {"contour", "stepdown", "3", 3.0, nullptr},
        {"contour", "stepdown", "0", 0.0, L"contour (stepdown is 0 mm; it must lie between 0.0001 and 10000 mm.)"},
        {"contour", "stepdown", "0.0", 0.0, L"contour (stepdown is 0 mm; it must lie between 0.0001 and 10000 mm.)"},
        {"contour", "tolerance", "-5", 0.0, L"contour (tolerance is -5 mm; it must lie between 0.001 and 10000 mm.)"},
        {"contour", "tolerance", "0", 0.0, L"contour (tolerance is 0 mm; it must lie between 0.001 and 10000 mm.)"},
        {"contour", "tolerance", "1e-320", 0.0, L"contour (tolerance is 1e-320 mm; it must lie between 0.001"},
        {"drilling", "spot", "\"1\"", 0.0, L"drilling (spot is \"1\"; it must be 0 or 1, or true or false.)"},
        {"drilling", "spot", "2", 0.0, L"drilling (spot is 2; it must be 0 or 1, or true or false.)"},
        {"drilling", "enabled", "-1", 0.0, L"drilling (enabled is -1; it must be 0 or 1, or true or false.)"},
        {"contour", "enabled", "0.5", 0.0, L"contour (enabled is 0.5; it must be 0 or 1, or true or false.)"},
        {"drilling", "spot", "1", 1.0, nullptr},
        {"parallelrough", "millType", "0", 0.0, nullptr},
        {"parallelrough", "millType", "1.5", 0.0, L"parallelrough (millType is 1.5; it must be 0 or 1, or true or false.)"},
        {"parallelfinish", "maxAngle", "-1", -1.0, nullptr},
        {"parallelfinish", "maxAngle", "-1.0", -1.0, nullptr},
        {"parallelfinish", "direction", "3", 0.0, L"parallelfinish (direction is 3; it must be 0, 1 or 2.)"},
        {"", "maxDepthChosen", "0", 0.0, nullptr},
        {"", "maxDepthChosen", "1", 1.0, nullptr},
        {"", "maxDepthChosen", "2", 0.0, L"\"maxDepthChosen\" (2; it must be 0 or 1, or true or false)"},
        {"", "units", "0.5", 0.0, L"\"units\" (0.5; it must be 0 or 1, or true or false)"},
        {"", "units", "-1", 0.0, L"\"units\" (-1; it must be 0 or 1, or true or false)"},
        {"", "units", "1e308", 0.0, L"\"units\" (1e+308; it must be 0 or 1, or true or false)"},
        {"", "units", "true", 1.0, nullptr},
        {"", "machineWholeStock", "0.5", 0.0, L"\"machineWholeStock\" (0.5; it must be 0 or 1, or true or false)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.key + " " + c.word);
        Document d = Written();
        json_value* node = nullptr;
        std::string path = c.key;
        if (*c.type == '\0') {
            node = &d.json[c.key];
        } else {
            json_value& ops = d.json["machineOps"];
            for (int i = 0; i < ops.Size() && node == nullptr; ++i) {
                std::string type;
                ops.At(i).Get("type").GetString(type, false);
                if (type != c.type) continue;
                node = &ops.At(i)[c.key];
                path = "machineOps[" + std::to_string(i) + "]." + c.key;
            }
        }
        ASSERT_NE(node, nullptr);
        node->SetString(kBare);
        const Read read = ReadText(Text(d.json, c.word));
        if (c.said == nullptr) {
            ASSERT_TRUE(read.opened) << ToNarrow(read.error);
            EXPECT_EQ(read.leftOut, L"");
            const json_value* back = At(read.json, path);
            ASSERT_NE(back, nullptr);
            double now = -12345.0;
            if (back->IsBool()) {
                bool on = false;
                back->GetBool(on, false);
                now = on ? 1.0 : 0.0;
            } else {
                back->GetDouble(now, true);
            }
            EXPECT_EQ(now, c.reads);
        } else if (*c.type == '\0') {
            EXPECT_FALSE(read.opened);
            EXPECT_NE(read.error.find(c.said), std::wstring::npos) << ToNarrow(read.error);
        } else {
            ASSERT_TRUE(read.opened) << ToNarrow(read.error);
            EXPECT_NE(read.leftOut.find(c.said), std::wstring::npos) << ToNarrow(read.leftOut);
        }
    }
}

}  // namespace

}  // namespace job_file_values_test
