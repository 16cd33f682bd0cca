#pragma once
// StartScreen: what the start screen offers, apart from its window: a link
// per recent file (from a recent-files list of its own, read from the
// preferences), the load buttons, the set-up menu's two commands. The
// window (the UI host's ShowStartScreen) calls these and closes when they
// say so. GUI thread only; the application outlives it.
#include "app/recent_files.h"

#include <string>
#include <vector>

class CRivelto;

class StartScreen {
public:
    explicit StartScreen(CRivelto& app);

    struct Link {
        int slot = 0;        // the recent-files slot, 0 … 4
        std::wstring label;  // the file's name with its extension
        std::wstring path;
    };
    // One link per recent file that is set, in slot order.
    std::vector<Link> Links() const;

    // The load buttons: queues "Open" without parameters, which asks for
    // the file once the start screen has closed. The screen then closes.
    void Load();
    // A recent file's link: runs "Open" with the file at once, past the
    // executor (no error box). When it succeeded (the file's loader is
    // queued) the slot changes places with the first and the screen closes:
    // true. Otherwise (an empty slot too) nothing changes and the screen
    // stays: false.
    bool OpenRecent(int slot);
    // The set-up menu: "ListTools" and "selectmachine", which may run while
    // the start screen stays open.
    void ListTools();
    void SetMachine();

private:
    CRivelto& app_;
    RecentFiles recent_;
};

// The name with extension of a path whose folders are separated by "/" or
// "\" ("C:\parts\bracket.stl" gives "bracket.stl").
std::wstring FileNameOfPath(const std::wstring& path);
