#pragma once
// The document as the job file holds it: its JSON text, for comparing a
// document before and after an edit byte for byte.
#include "rivelto/job_file.h"
#include "rv/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace rivelto::test {

inline std::string JobText(CRiveltoDoc* doc)
{
    json_value json;
    EXPECT_TRUE(SerializeJob(json, json_archive_write, doc));
    std::string text;
    json.ToString(text);
    return text;
}

}  // namespace rivelto::test
