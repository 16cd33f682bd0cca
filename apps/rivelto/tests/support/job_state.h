#pragma once
// The state of a job's operations as text, for telling whether a dialog or
// command left the job alone.
#include "support/compact_json.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "rivelto/job.h"

#include <string>

namespace rivelto::test {

// "modified;" or "saved;", then every operation of every set-up as compact
// JSON with "*" when it needs recalculating, each followed by ";".
inline std::string JobState(const CJob& job)
{
    std::string state = job.IsModified() ? "modified;" : "saved;";
    for (const auto& setup : job.GetSetups())
        for (const auto& op : setup->GetOperations()) state += Json(op->ToJSON()) + (op->IsDirty() ? "*" : "") + ";";
    return state;
}

}  // namespace rivelto::test
