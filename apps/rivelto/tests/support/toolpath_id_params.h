#pragma once
// The parameters that point a toolpath command at an existing toolpath.
#include "rv/json_value.h"

#include <string>

namespace rivelto::test {

// {"UUID": id}
inline json_value WithId(const std::string& id)
{
    json_value params = json_value::MakeObject();
    params["UUID"].SetString(id);
    return params;
}

}  // namespace rivelto::test
