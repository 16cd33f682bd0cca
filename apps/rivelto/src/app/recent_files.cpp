#include "app/recent_files.h"

#include "app/preferences.h"

#include "rv/assert.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

std::string Key(int i)
{
    return "Recent" + std::to_string(i);
}

}  // namespace

RecentFiles::RecentFiles(Preferences& prefs) : prefs_(prefs)
{
    for (int i = 0; i < NUM_RECENT_FILES; ++i) {
        const std::string key = Key(i);
        prefs_.SetDefaultWString(key.c_str(), L"");
        prefs_.GetWString(key.c_str(), slots_[i]);
    }
}

RecentFiles::~RecentFiles()
{
    Save();
}

std::wstring RecentFiles::Get(int i) const
{
    RV_ASSERT(i >= 0 && i < NUM_RECENT_FILES);
    return slots_[i];
}

void RecentFiles::Add(const std::wstring& path)
{
    const auto found = std::find(slots_.begin(), slots_.end(), path);
    if (found == slots_.end()) {
        std::move_backward(slots_.begin(), slots_.end() - 1, slots_.end());
        slots_[0] = path;
    } else if (found != slots_.begin()) {
        std::swap(*found, slots_[0]);
    }
    Save();
}

void RecentFiles::Remove(int i)
{
    if (i < 0 || i >= NUM_RECENT_FILES) return;
    std::move(slots_.begin() + i + 1, slots_.end(), slots_.begin() + i);
    slots_.back().clear();
    Save();
}

void RecentFiles::MoveToFront(int i)
{
    if (i < 1 || i >= NUM_RECENT_FILES) return;
    std::swap(slots_[i], slots_[0]);
    Save();
}

void RecentFiles::Save()
{
    for (int i = 0; i < NUM_RECENT_FILES; ++i) {
        std::wstring stored;
        const std::string key = Key(i);
        // Only a change marks the preferences modified.
        if (prefs_.HasPref(key.c_str()) && prefs_.GetWString(key.c_str(), stored) && stored == slots_[i]) continue;
        prefs_.SetWString(key.c_str(), slots_[i]);
    }
}
