/*
 * Converts between JSON text and values for comparisons in tests.
 */
#include "support/json_text.h"

#include <gtest/gtest.h>

#include "rv/json_value.h"

namespace rv::test {

std::string Compact(const json_value& v)
{
    std::string out;
    v.ToCompactString(out);
    return out;
}

json_value Node(const std::string& text)
{
    json_value v;
    if (text != "undefined") {
        // A failed expectation does not stop here; v is still returned.
        EXPECT_TRUE(v.Parse(text)) << text;
    }
    return v;
}

}  // namespace rv::test
