#pragma once
// The platform a test installs to see what the libraries tell the user:
// every message (errors and warnings come through ShowMessage) kept as
// "caption|text". The platform can be installed once only in a process, so
// every test of the process shares the one recorder.
#include <string>
#include <utility>
#include <vector>

#include "camlib/gui_platform.h"

namespace camlib::test {

class RecordingPlatform : public NullPlatform {
public:
    void ShowMessage(std::wstring text, std::wstring caption) override { messages.push_back(caption + L"|" + text); }
    std::vector<std::wstring> messages;
};

// The process's recorder, installed on first use; never deleted, as the
// platform must outlive every test.
inline RecordingPlatform& InstalledRecordingPlatform()
{
    static RecordingPlatform* recorder = [] {
        auto* made = new RecordingPlatform;
        SetPlatform(made);
        return made;
    }();
    return *recorder;
}

}  // namespace camlib::test
