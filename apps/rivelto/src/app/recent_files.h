#pragma once
// RecentFiles: the five files opened last, slot 0 the newest, kept in the
// preferences as the texts "Recent0" … "Recent4" (an empty text is an
// unused slot). The main window owns one list for the run; the start
// screen makes its own. GUI thread only; the preferences must outlive it.
#include <array>
#include <string>

class Preferences;

class RecentFiles {
public:
    static constexpr int NUM_RECENT_FILES = 5;

    // Creates the five keys as empty texts when missing, then reads them.
    explicit RecentFiles(Preferences& prefs);
    // Saves.
    ~RecentFiles();
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;

    int Count() const { return NUM_RECENT_FILES; }
    // Slot i (asserted below NUM_RECENT_FILES).
    std::wstring Get(int i) const;
    // Paths compare exactly. A new path goes to slot 0, the others move
    // down and slot 4 drops out; a path in slot k > 0 changes places with
    // slot 0; one in slot 0 changes nothing. Then saves.
    void Add(const std::wstring& path);
    // Takes slot i (0 <= i <= 4) off the list: the later slots move up and
    // slot 4 becomes empty; then saves. Any other index changes nothing.
    void Remove(int i);
    // For 1 <= i <= 4 changes slots i and 0 and saves; otherwise nothing.
    void MoveToFront(int i);
    // Writes the slots into the preferences document (the file is written
    // by the next save of the preferences).
    void Save();

private:
    Preferences& prefs_;
    std::array<std::wstring, NUM_RECENT_FILES> slots_;
};
