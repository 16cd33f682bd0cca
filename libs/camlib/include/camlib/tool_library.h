#pragma once
// CToolLibrary: the user's list of cutting tools, in the user's order, kept
// as "tools.json" in the user's data folder: one JSON array of tool objects
// (CTool::ToJSON, lengths in millimetres) written compactly on one line.
// The legacy binary library "tools_v6.txt" can be imported once.
//
// Every tool in the list was valid (CTool::IsValid) when it was added. Tools
// are shared: the library, the operations and the dialogs may hold the same
// tool object.
//
// A "tools.json" that exists but cannot be used in full (unreadable, not
// JSON, not an array, or with tools that had to be dropped) is copied beside
// it before anything else happens ("tools.json.bak", or "tools.json.bak2"
// and so on when that name is taken) and the user is told through
// GuiPlatform. When no copy can be made, the library never saves over the
// file in this run.
#include <memory>
#include <string>
#include <vector>

class CTool;
class json_value;

class CToolLibrary {
public:
    // An empty library with no file.
    CToolLibrary() = default;

    // Remembers path as the library's file (even when loading fails, so a
    // later Save writes it) and replaces the list by the file's tools.
    // False, with an empty list, when the file is missing, empty, not JSON
    // (a message on standard output) or not an array.
    bool Load(const std::wstring& path);
    // Replaces the list by the tools of the legacy binary file at path. When
    // the file cannot be read in full, fails its CRC-32 or holds no valid
    // tool, the list becomes the one default tool (a 1/8-inch ball nose).
    // Always true; the file is only read.
    bool ImportLegacy(const std::wstring& path);
    // Writes the list to the library's file through a temporary file that
    // replaces it once complete. True without writing when no file was ever
    // set; false, with the file as it was, when it cannot be written or is
    // being kept because it could not be read. A write that fails is told
    // to the user through GuiPlatform with the file's name, once: the
    // failures after it are not told again until a write succeeds.
    bool Save() const;

    // The JSON array of the tools, in list order.
    json_value ToJSON() const;
    // Replaces the list by the tools of a JSON array, in order: an element
    // that cannot be read as a tool, an invalid tool and a tool the same as
    // one already loaded (CTool::IsSame) are dropped. False, with the list
    // unchanged, when the value is not an array.
    bool FromJSON(const json_value& json);

    int Count() const { return static_cast<int>(tools_.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
    // The tool at index; empty when the index is out of range.
    std::shared_ptr<CTool> GetTool(int index) const;
    // Appends a valid tool; false (nothing appended) for an invalid tool or
    // an empty pointer.
    bool Add(const std::shared_ptr<CTool>& tool);
    // Erases the tool at index; false when the index is out of range.
    bool Remove(int index);
    // The index of the first tool that is the same as the given one
    // (CTool::IsSame), or -1 (also for an empty pointer).
    int FindSame(const std::shared_ptr<CTool>& tool) const;
    // The index of this very tool object, or -1.
    int IndexOf(const std::shared_ptr<CTool>& tool) const;
    // The library's tool that is the same as the given one when there is
    // one; otherwise the given tool, appended when it is valid.
    std::shared_ptr<CTool> FindOrAdd(const std::shared_ptr<CTool>& tool);
    // The first tool with this id, or an empty pointer.
    std::shared_ptr<CTool> FindByUuid(const std::string& uuid) const;
    // Erases every tool with this id, keeping the order of the rest; true
    // when any was erased.
    bool RemoveByUuid(const std::string& uuid);

    const std::wstring& GetPath() const { return path_; }

private:
    // FromJSON that also counts the elements dropped because they could not
    // be read or were invalid (not the duplicates).
    bool ReadArray(const json_value& json, int& unusable);
    // Copies the unusable file's bytes beside it and tells the user why;
    // when no copy can be made the file is kept from being saved over.
    void KeepUnusableFile(const std::string& bytes, const std::wstring& reason);

    std::vector<std::shared_ptr<CTool>> tools_;
    std::wstring path_;
    // Set when the file at path_ could not be used and no copy of it could
    // be made: Save then leaves it alone.
    bool keepFile_ = false;
    // Set once a failed write was told; cleared by a write that succeeds.
    mutable bool writeFailureTold_ = false;
};
