#pragma once
// A timer that plays the user in the hole list (dlgHoles) of a command run
// in the window: once the list shows, the test's steps, then a button.
#include "dialogs/hole_list_dialog.h"

#include "support/dialog_driving.h"

#include <wx/timer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

namespace rivelto::test {

// Plays the user in the hole list once it shows: steps, then the button. A
// list that never shows, or stays shown 10 s after the button, fails the
// test and is hidden, so that the command's wait ends.
class HoleListPlayer : public wxTimer {
public:
    HoleListPlayer(std::function<void(dlgHoles&)> steps, int button) : steps_(std::move(steps)), button_(button)
    {
        Start(20);
    }
    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* list = dynamic_cast<dlgHoles*>(window);
            if (!list || !list->IsShown()) continue;
            if (!played) {
                played = true;
                playedAt_ = std::chrono::steady_clock::now();
                steps_(*list);
                Press(*list, button_);
            } else if (std::chrono::steady_clock::now() - playedAt_ > std::chrono::seconds(10)) {
                ADD_FAILURE() << "the hole list stayed open";
                list->Hide();
            }
            return;
        }
        if (!played && std::chrono::steady_clock::now() - started_ > std::chrono::seconds(30)) {
            ADD_FAILURE() << "the hole list never showed";
            Stop();
        }
    }
    bool played = false;

private:
    std::function<void(dlgHoles&)> steps_;
    int button_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point playedAt_;
};

}  // namespace rivelto::test
