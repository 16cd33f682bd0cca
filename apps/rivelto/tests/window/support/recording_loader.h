#pragma once
// A loader command of the test's own in place of the program's: it reads
// nothing and records the "filename" of each run (a run without one, such
// as the built-in start-up part's, is not recorded).
#include "support/stub_commands.h"

#include "rv/json_value.h"

#include <string>
#include <vector>

namespace rivelto::test {

class RecordingLoader {
public:
    // name must point to static text.
    explicit RecordingLoader(const char* name)
        : freed_({name}),
          command_(name, false, [this](TestCommand&, CRivelto*, CRiveltoDoc*, const json_value& params) {
              std::string file;
              if (params.Get("filename").GetString(file, false)) files.push_back(file);
              return Result::Ok();
          })
    {
    }

    std::vector<std::string> files;  // UTF-8, in the order of the runs

private:
    CommandNamesFreed freed_;
    TestCommand command_;
};

}  // namespace rivelto::test
