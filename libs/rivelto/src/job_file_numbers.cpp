/*
 * Holds the numbers of a job file to their ranges and words the messages that refuse a file. A
 * MemberRule carries a range or a small set of values, and RuleOf finds the rule from a path, so
 * that a message about an unreadable value can still state what was expected. The Read functions
 * take members from JSON and write to the caller's variable once the checks have passed.
 * HoldOperationValues works in place instead, walking an operation's element side by side with its
 * form through the mutually recursive HoldMembers and HoldValue. CheckOutlinePoints applies the
 * coordinate range to outlines that are already polylines.
 */
#include "job_file_numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "camlib/operation_ranges.h"
#include "json_members.h"
#include "rivelto/job_setting_ranges.h"
#include "rv/json_value.h"
#include "rv/polyline.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

namespace job_numbers {

namespace {

// The largest coordinate a job file may hold (mm): far beyond any machine,
// short of what would overflow the toolpath arithmetic.
constexpr double kMaxCoordinateMM = 1e6;
// A set-up's maximum depth (mm): 0, or from the least a program prints to
// ten metres.
constexpr double kLeastDepthMM = 0.001;
constexpr double kMaxDepthMM = 1e4;
// The largest retract clearance (mm), above or below the stock's top.
constexpr double kMaxRetractMM = 1e4;

bool PathStartsWith(std::string_view text, std::string_view start)
{
    // substr clamps the length, so a text shorter than start compares unequal instead of being
    // read past its end.
    return text.substr(0, start.size()) == start;
}

// The operation's own key a path in an operation list ends on
// ("machineOps[2].maxDepth": "maxDepth"); empty for a path elsewhere or in
// a tool.
std::string OperationKeyOf(std::string_view path)
{
    for (const std::string_view list : {"machineOps[", "bottomSetup.machineOps["}) {
        if (!PathStartsWith(path, list)) continue;
        // The search starts behind the opening bracket, so it finds the end of the operation's
        // index. A path that stops at the element, such as "machineOps[2]", has no key and gives
        // an empty string.
        const std::size_t close = path.find("].", list.size());
        if (close == std::string_view::npos) return {};
        const std::string_view inside = path.substr(close + 2);
        if (PathStartsWith(inside, "tool.") || PathStartsWith(inside, "toolBeforeEdit.")) return {};
        // The last dot is cut at first and the index after it: "contours[0].points[1]" becomes
        // "points[1]", then "points". Without a dot the whole of inside is the key.
        std::string_view key = inside.substr(inside.rfind('.') == std::string_view::npos ? 0 : inside.rfind('.') + 1);
        key = key.substr(0, key.find('['));
        return std::string(key);
    }
    return {};
}

// A word of the text that a hand meant as a number.
bool LooksLikeANumber(std::string_view word)
{
    if (word.empty()) return false;
    const char first = word.front();
    // The cast matters: isdigit is undefined for a negative char, which a byte of non-ASCII text
    // can be. A signed word such as "-inf" is already accepted here.
    if (first == '-' || first == '+' || first == '.' || std::isdigit(static_cast<unsigned char>(first)) != 0)
        return true;
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // The whole word must match, so a word that merely begins with "inf" is not taken for a
    // number.
    return lower == "nan" || lower == "inf" || lower == "infinity";
}

}  // namespace

bool MemberRule::Holds(double value) const
{
    // Flag and JobType are decided inside the switch; Length leaves it for the range tests below.
    // NaN equals nothing, so it fails the two sets as well.
    switch (kind) {
    case Kind::Flag: return value == 0.0 || value == 1.0;
    case Kind::JobType: return value == 0.0 || value == 1.0 || value == 2.0;
    case Kind::Length: break;
    }
    // Zero is tested ahead of the range because it can lie outside it: a depth of 0 holds although
    // the least depth is 0.001.
    if (zeroAllowed && value == 0.0) return true;
    if (setting) return setting->Holds(value);
    return value >= low && value <= high;  // false for NaN
}

std::wstring MemberRule::Text() const
{
    switch (kind) {
    case Kind::Flag: return TranslateText("it must be 0 or 1, or true or false");
    case Kind::JobType: return TranslateText("it must be 0, 1 or 2");
    case Kind::Length: break;
    }
    // The bounds are chosen as Holds chooses them, setting before low and high. The two must
    // change together, or the message would state a range that is not the one enforced.
    const double least = setting ? setting->LowestMM() : low;
    const double most = setting ? setting->HighestMM() : high;
    const char* const pattern =
        zeroAllowed ? "it must be 0, or lie between {} and {} mm" : "it must lie between {} and {} mm";
    return TranslateFormat(pattern, least, most);
}

std::wstring MemberRule::Shown(double value) const
{
    return TranslateFormat(kind == Kind::Length ? "{} mm" : "{}", value);
}

MemberRule DepthRule()
{
    // The values follow the order of MemberRule's fields: kind, low, high, zeroAllowed, setting.
    // Reordering the fields would silently change these rules.
    return {MemberRule::Kind::Length, kLeastDepthMM, kMaxDepthMM, true, nullptr};
}

MemberRule OperationLengthRule()
{
    return {MemberRule::Kind::Length, kLeastOperationLengthMM, kMaxOperationLengthMM, true, nullptr};
}

MemberRule RetractRule()
{
    return {MemberRule::Kind::Length, -kMaxRetractMM, kMaxRetractMM, false, nullptr};
}

MemberRule ToleranceRule()
{
    // The two zeros are placeholders: with a setting given, neither Holds nor Text looks at low
    // and high.
    return {MemberRule::Kind::Length, 0.0, 0.0, false, &kToleranceRange};
}

MemberRule MarginRule()
{
    return {MemberRule::Kind::Length, 0.0, 0.0, true, &kDistanceAroundGeometryRange};
}

MemberRule CoordinateRule()
{
    return {MemberRule::Kind::Length, -kMaxCoordinateMM, kMaxCoordinateMM, false, nullptr};
}

MemberRule FlagRule()
{
    return {MemberRule::Kind::Flag};
}

MemberRule JobTypeRule()
{
    return {MemberRule::Kind::JobType};
}

std::optional<MemberRule> RuleOf(const std::string& path)
{
    // These names must match the whole path. "machineOps[2].maxDepth" therefore does not get the
    // set-up's DepthRule but falls through to the operation lengths at the end.
    const std::pair<const char*, MemberRule> named[] = {
        {"maxDepth", DepthRule()},          {"bottomSetup.maxDepth", DepthRule()},
        {"retract", RetractRule()},         {"tolerance", ToleranceRule()},
        {"machineMargin", MarginRule()},    {"geometryMargin", MarginRule()},
        {"machineWholeStock", FlagRule()},  {"jobType", JobTypeRule()},
        {"units", FlagRule()},              {"maxDepthChosen", FlagRule()},
    };
    for (const auto& [key, rule] : named)
        if (path == key) return rule;
    // A prefix covers whatever lies below it, so "stock.min.x" and "machineBoundary[0][2].y" both
    // get the coordinate range. The closing dot or bracket keeps a longer name with the same
    // beginning from matching.
    for (const char* points : {"programZero.", "stock.", "bottomSetup.stock.", "bottomSetup.frame.origin.",
                               "machineBoundary[", "machineExclusion["})
        if (PathStartsWith(path, points)) return CoordinateRule();
    // OperationKeyOf gives an empty key for tool members and for paths outside the operation
    // lists, so a tool's number does not borrow the rule of an operation's key.
    if (IsOperationLengthKey(OperationKeyOf(path))) return OperationLengthRule();
    return std::nullopt;
}

std::wstring Damaged(const std::string& path, const std::wstring& detail)
{
    std::wstring text =
        TranslateText("The job file is damaged; this member cannot be read:") + L" \"" + ToWide(path) + L"\"";
    if (!detail.empty()) text += L" (" + detail + L")";
    return text;
}

std::wstring NotANumber(const std::string& path, const std::string& shown)
{
    std::wstring text = L"'" + ToWide(path) + L"' " + TranslateText("is not a number");
    if (!shown.empty()) text += L" (" + ToWide(shown) + L")";
    if (const std::optional<MemberRule> rule = RuleOf(path)) text += L"; " + rule->Text();
    return text;
}

std::wstring NotJson(const std::string& path, const std::string& word)
{
    // "0x10" starts with a digit and is reported as not a number; "yes" goes on to the
    // damaged-member message, with the rule added when the path has one.
    if (LooksLikeANumber(word)) return NotANumber(path, word);
    std::wstring detail = ToWide(word);
    if (const std::optional<MemberRule> rule = RuleOf(path)) detail += L"; " + rule->Text();
    return Damaged(path, detail);
}

bool ReadMemberNumber(const json_value& node, const char* key, const std::string& path, const MemberRule& rule,
                      double& value, std::wstring& error)
{
    // Absence counts as success and leaves value alone, so the caller sets its default beforehand
    // and must itself check for a member that is required.
    if (!node.HasMember(key)) return true;
    const json_value& member = node.Get(key);
    // A bool is turned into 0 or 1 for a flag alone; under another kind of rule it goes on to the
    // number test.
    if (rule.kind == MemberRule::Kind::Flag && member.IsBool()) {
        bool flag = false;
        member.GetBool(flag, false);
        value = flag ? 1.0 : 0.0;
        return true;
    }
    // Read into a local first, so that a refused number leaves the caller's value as it was.
    double read = 0.0;
    if (!rivelto_json::IsNumber(member) || !member.GetDouble(read, true)) {
        error = NotANumber(path);
        return false;
    }
    if (!rule.Holds(read)) {
        // For a maxDepth of 20000 the detail gives that value in mm, then the range from 0.001 to
        // 10000 with 0 allowed.
        error = Damaged(path, rule.Shown(read) + L"; " + rule.Text());
        return false;
    }
    value = read;
    return true;
}

bool ReadPointMember(const json_value& node, const char* key, const std::string& path, Point& point,
                     std::wstring& error)
{
    if (!node.HasMember(key)) return true;
    const json_value& member = node.Get(key);
    // The axes point into this local copy, and point is assigned after the loop, so a failure on z
    // does not leave a new x and y behind.
    Point read;
    const std::pair<const char*, double*> axes[] = {{"x", &read.x}, {"y", &read.y}, {"z", &read.z}};
    for (const auto& [axis, coordinate] : axes) {
        // ReadMemberNumber accepts an absent member, so without this test a point lacking "y"
        // would pass with whatever Point starts with.
        if (!member.HasMember(axis)) {
            error = Damaged(path);
            return false;
        }
        if (!ReadMemberNumber(member, axis, path + "." + axis, CoordinateRule(), *coordinate, error)) return false;
    }
    point = read;
    return true;
}

bool ReadBoxMember(const json_value& node, const char* key, const std::string& path, std::optional<BoundingBox>& box,
                   std::wstring& error)
{
    if (!node.HasMember(key)) return true;
    const json_value& member = node.Get(key);
    Point corners[2];
    const char* names[2] = {"min", "max"};
    for (int i = 0; i < 2; ++i) {
        // ReadPointMember likewise accepts an absent corner, so a missing one has to be caught
        // here. The message then names the box, not the corner.
        if (!member.HasMember(names[i])) {
            error = Damaged(path);
            return false;
        }
        if (!ReadPointMember(member, names[i], path + "." + names[i], corners[i], error)) return false;
    }
    box = BoundingBox(corners[0], corners[1]);
    return true;
}

namespace {

// The value as the file holds it, for a message: "2", "0.5", "\"1\"".
std::wstring Held(const json_value& value)
{
    std::string text;
    value.ToCompactString(text);
    return ToWide(text);
}

// What stands for a form that has no value at a place.
const json_value& NoForm()
{
    // Static because callers keep a reference to it; a local value would be gone by the time they
    // use it.
    static const json_value none;
    return none;
}

// A flag (on) in the writer's form of it.
void SetFlag(json_value& value, const json_value& form, bool on)
{
    // A form that is no number, including the undefined one from NoForm, ends in the last branch
    // and gives a bool.
    if (form.IsInt()) value.SetInt(on ? 1 : 0);
    else if (form.IsUInt()) value.SetUInt(on ? 1u : 0u);
    else if (form.IsDouble()) value.SetDouble(on ? 1.0 : 0.0);
    else value.SetBool(on);
}

// Where a value of an operation of type lies: under key, held to the rule
// of key when ruled.
struct Place {
    // Borrowed, not copied: the string must outlive the walk. HoldOperationValues keeps it in a
    // local variable for that long.
    const std::string& type;
    std::string key;
    bool ruled;
};

// One value held to form at place.
std::optional<std::wstring> HoldValue(json_value& value, const json_value& form, const Place& place);

std::optional<std::wstring> HoldMembers(json_value& value, const json_value& form, const Place& place)
{
    for (int i = 0; i < value.MemberCount(); ++i) {
        const std::string key = value.GetMemberName(i);
        const bool tool = key == "tool" || key == "toolBeforeEdit";
        // The member's own key replaces the one handed down, so a nested number is judged by its
        // innermost name. Once ruled is false it stays false for everything below, which exempts
        // the whole tool.
        if (auto why = HoldValue(value[key], form.Get(key), {place.type, key, place.ruled && !tool})) return why;
    }
    return std::nullopt;
}

std::optional<std::wstring> HoldValue(json_value& value, const json_value& form, const Place& place)
{
    const std::string& key = place.key;
    const bool ruled = place.ruled;
    // An object where the form has something else is still walked, with no form for its members,
    // so their rules apply all the same.
    if (value.IsObject()) return HoldMembers(value, form.IsObject() ? form : NoForm(), place);
    if (value.IsArray()) {
        for (int i = 0; i < value.Size(); ++i) {
            // Elements beyond the form's last are held to that last one: with a form of one entry,
            // element 5 uses min(5, 0) = 0. The array's place is passed on unchanged, so its
            // elements are judged under the array's key.
            const json_value& like =
                form.IsArray() && form.Size() > 0 ? form.At(std::min(i, form.Size() - 1)) : NoForm();
            if (auto why = HoldValue(value.At(i), like, place)) return why;
        }
        return std::nullopt;
    }
    const OperationValueRule rule = OperationValueRuleOf(place.type, key);
    // A missing form still counts as a number's place, so that a key the form lacks reaches its
    // rule. A form holding text, for example, leaves the value untouched.
    const bool numberForm = rivelto_json::IsNumber(form) || form.IsBool() || !form.IsDefined();
    if (!numberForm) return std::nullopt;
    double number = 0.0;
    const bool isNumber = rivelto_json::IsNumber(value) && value.GetDouble(number, true);
    // A bool in the form makes this a flag even within a tool, where ruled is false; a flag known
    // just by its rule needs ruled.
    if (form.IsBool() || (ruled && rule.kind == OperationValueRule::Kind::Flag)) {
        bool on = false;
        if (value.IsBool()) value.GetBool(on, false);
        else if (isNumber && (number == 0.0 || number == 1.0)) on = number == 1.0;
        // Text where the writer writes a number refuses the file, as any
        // number written as text does.
        else if (isNumber || (value.IsString() && !rivelto_json::IsNumber(form)))
            return OperationValueRule{OperationValueRule::Kind::Flag}.Sentence(key, 0.0, Held(value));
        else return std::nullopt;
        SetFlag(value, form, on);
        return std::nullopt;
    }
    // Left for the later reading to deal with; nothing is converted or refused here.
    if (!isNumber) return std::nullopt;
    number += 0.0;  // -0 is 0
    if (ruled && !rule.Holds(number)) return rule.Sentence(key, number);
    const bool whole = number == std::floor(number);
    // Without a form, the rule decides whether the number is stored as an integer.
    if (form.IsUInt() || (!form.IsDefined() && rule.whole)) {
        // The range is tested before the cast, since converting a double that does not fit is
        // undefined. A value such as 5.5 or -1 keeps its form as read.
        if (whole && number >= 0.0 && number <= static_cast<double>(std::numeric_limits<unsigned>::max()))
            value.SetUInt(static_cast<unsigned>(number));
    } else if (form.IsInt()) {
        // The bound is symmetric, so the lowest int, -2147483648, is not converted either.
        if (whole && std::fabs(number) <= static_cast<double>(std::numeric_limits<int>::max()))
            value.SetInt(static_cast<int>(number));
    } else {
        // Reached also without a form when the rule does not ask for a whole number: an integer 5
        // becomes the double 5.0.
        value.SetDouble(number);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::wstring> HoldOperationValues(json_value& element, const json_value& form)
{
    std::string type;
    // The type is read before the walk because OperationValueRuleOf needs it along with the key to
    // find a rule.
    element.Get("type").GetString(type, false);
    constexpr bool kRuled = true;
    return HoldMembers(element, form, {type, {}, kRuled});
}

bool CheckOutlinePoints(const std::vector<CPolyline>& outlines, const char* key, std::wstring& error)
{
    const MemberRule rule = CoordinateRule();
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const std::vector<Point>& points = outlines[i].points_;
        for (std::size_t j = 0; j < points.size(); ++j) {
            const std::array<std::pair<const char*, double>, 3> axes = {
                {{"x", points[j].x}, {"y", points[j].y}, {"z", points[j].z}}};
            for (const auto& [axis, coordinate] : axes) {
                // Holds is false for NaN and for infinities, so those are refused along with
                // coordinates that are too large.
                if (rule.Holds(coordinate)) continue;
                // The path is rebuilt from the indices, outline first and then point: i = 0, j = 2
                // and axis "y" under "machineBoundary" give "machineBoundary[0][2].y".
                const std::string path = key + rivelto_json::ElementPath(i) + rivelto_json::ElementPath(j) + "." + axis;
                error = Damaged(path, rule.Shown(coordinate) + L"; " + rule.Text());
                return false;
            }
        }
    }
    return true;
}

}  // namespace job_numbers
