#include "MachineOps/op_key_reader.h"

#include "rv/json_value.h"

#include <climits>

namespace cam::ops {

void KeyReader::Length(const char* key, Dimension& field, NumberForm form)
{
    double value = 0.0;
    if (ReadNumber(object.Get(key), form, value))
        field = Dimension::MM(value);
    else
        complete = false;
}

void KeyReader::Count(const char* key, int& field)
{
    unsigned value = 0;
    if (!object.Get(key).GetUInt(value, true)) {
        complete = false;
        return;
    }
    if (value <= static_cast<unsigned>(INT_MAX)) field = static_cast<int>(value);
}

void KeyReader::Flag(const char* key, bool& field, bool convert)
{
    if (!object.Get(key).GetBool(field, convert)) complete = false;
}

}  // namespace cam::ops
