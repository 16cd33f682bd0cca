#pragma once
// JSON pieces shared by the facing, pocket, contour and stock-edge
// preparation operations.
#include <vector>

class CMachineOp2D;
class json_value;
struct ContourSelection;

namespace cam::ops {

// Which JSON values a reader takes as a number.
enum class NumberForm {
    DoubleOnly,  // a JSON double; an integer is refused
    AnyNumber,   // a double, an integer or an unsigned
    Converted,   // any number, a bool (0 or 1) or a string (its leading
                 // number, 0 when it has none)
};

// Whether the value is a JSON number of any kind (a double, an integer or
// an unsigned).
bool IsNumber(const json_value& value);

// The value as a number of the form into out; false, out untouched, for
// anything else (null, arrays, objects and a missing key always).
bool ReadNumber(const json_value& value, NumberForm form, double& out);

// The common keys of object as CMachineOp::ReadCommonJSON is to see them:
// "uuid", "description", "enabled", "tool" and "toolBeforeEdit" as they are; "tolerance",
// "feedrate" and "plungerate" as doubles when they are numbers of the form
// rates, "rpm" when it is one of the form speed; a key of another kind is
// left out, so that the reader leaves its field.
json_value CommonKeys(const json_value& object, NumberForm rates, NumberForm speed);

// An array with one ContourSelection::ToJSON object per contour, in order;
// empty when there are none.
json_value ContoursToJSON(const std::vector<ContourSelection>& contours);

// When "contours" holds an array, every element is read into a new
// selection and appended through op.AddContour, whether or not it read
// completely; anything else appends nothing.
void AppendContoursFromJSON(const json_value& object, CMachineOp2D& op);

}  // namespace cam::ops
