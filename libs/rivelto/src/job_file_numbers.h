#pragma once
// The numbers of the job file's own members held to their ranges, and the
// messages that refuse a file for one: every value refused is named by its
// place in the file ("maxDepth", "programZero.x", "machineBoundary[0][2].y",
// "machineOps[1].stepdown"), with what it holds and, where the reader knows
// it, the range it must lie in. Lengths are millimetres.
#include <optional>
#include <string>
#include <vector>

#include "rv/bounding_box.h"
#include "rv/point.h"

class CPolyline;
class json_value;
struct SettingRange;

namespace job_numbers {

// What a number of the job's own members must be.
struct MemberRule {
    enum class Kind {
        Length,   // millimetres from low to high (or a setting's range), or 0 as well when zeroAllowed
        Flag,     // 0 or 1 (true or false as well)
        JobType,  // 0, 1 or 2
    };
    Kind kind = Kind::Length;
    double low = 0.0;
    double high = 0.0;
    bool zeroAllowed = false;
    // A setting the user types: what one of its prompts can set, which
    // takes the place of low and high.
    const SettingRange* setting = nullptr;

    bool Holds(double value) const;
    // "it must be 0, or lie between 0.001 and 10000 mm".
    std::wstring Text() const;
    // The value as the message shows it: "1e+308 mm", "0.5".
    std::wstring Shown(double value) const;
};

// The maximum depths: 0, or from 0.001 to 10000 mm.
MemberRule DepthRule();
// An operation's depths and lengths (IsOperationLength): 0, or from 0.0001
// to 10000 mm.
MemberRule OperationLengthRule();
// The retract clearance: -10000 to 10000 mm.
MemberRule RetractRule();
// The tolerance and the distances around the geometry: what their prompts
// set (the distances 0 as well, while the whole stock is machined).
MemberRule ToleranceRule();
MemberRule MarginRule();
// Program zero, the stocks' corners and the outlines' points: -1000000 to
// 1000000 mm.
MemberRule CoordinateRule();
MemberRule FlagRule();
MemberRule JobTypeRule();

// The rule of the number at path in the file: the members above, and an
// operation's lengths ("machineOps[2].maxDepth", OperationLengthRule); none
// for any other number.
std::optional<MemberRule> RuleOf(const std::string& path);

// "The job file is damaged; this member cannot be read: "path" (detail)".
std::wstring Damaged(const std::string& path, const std::wstring& detail = {});
// "'path' is not a number", with what stands there ("'maxDepth' is not a
// number (NaN)") when shown is given, and the rule of path when it has one
// ("; it must be 0, or lie between 0.001 and 10000 mm").
std::wstring NotANumber(const std::string& path, const std::string& shown = {});
// For a value of the text that is not JSON, at path: NotANumber with it
// when it reads as a number would be written (a sign, a digit or a point
// first, or NaN, inf, Infinity in any case: "NaN", "0x10", "1.2.3"), else
// Damaged with it and the rule ("machineWholeStock" (yes; it must be 0 or
// 1, or true or false)).
std::wstring NotJson(const std::string& path, const std::string& word);

// The number under key of node (path: its place in the file), held to rule:
// absent keeps value; present it must be a number rule holds (a flag may be
// true or false too). What is wrong goes to error, as above.
bool ReadMemberNumber(const json_value& node, const char* key, const std::string& path, const MemberRule& rule,
                      double& value, std::wstring& error);
// A point {"x", "y", "z"} under key of node: absent keeps point; present it
// must hold the three coordinates, each within CoordinateRule.
bool ReadPointMember(const json_value& node, const char* key, const std::string& path, Point& point,
                     std::wstring& error);
// A box {"min", "max"} under key of node: absent keeps box; present it must
// hold both corners, as points above.
bool ReadBoxMember(const json_value& node, const char* key, const std::string& path, std::optional<BoundingBox>& box,
                   std::wstring& error);
// An operation's element of the file held, value by value, to form (the
// writer's form of an operation of its kind) and to the rule of its key
// (OperationValueRuleOf), and put in the writer's form, so that every kind
// reads a number in any form JSON has (5, 5.0, 5e0, -0) and a flag as true,
// false, 0 or 1 alone: a number where the writer writes a double becomes
// one, a whole one where it writes an integer an integer, a flag the bool or
// the number 0 or 1 the writer writes; a key form lacks (a Contour's
// stepdown, written only when set) is held to its rule alone. The tools'
// numbers are put in form without a rule: the tool's own checks hold them.
// The first value its rule refuses: the sentence naming its key, what it
// holds and the range ("stepdown is 0 mm; it must lie between 0.0001 and
// 10000 mm.", "spot is \"1\"; it must be 0 or 1, or true or false."), and
// element is partly changed; nothing when every value holds. A value that
// is not a number where the writer writes one is left as it stands.
std::optional<std::wstring> HoldOperationValues(json_value& element, const json_value& form);

// Every point of the outlines read under key within CoordinateRule; the
// first that is not goes to error with its path ("machineBoundary[0][2].y").
bool CheckOutlinePoints(const std::vector<CPolyline>& outlines, const char* key, std::wstring& error);

}  // namespace job_numbers
