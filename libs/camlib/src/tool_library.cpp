/*
 * Holds a list of shared tools and moves it between memory and a JSON file. Load remembers the
 * path, parses the file and lets ReadArray rebuild the list; Save writes the list back to that
 * path. When a file cannot be read in full, KeepUnusableFile copies its bytes aside or, failing
 * that, sets keepFile_, which makes Save refuse until another Load clears it. Tools read from JSON
 * enter through FindOrAdd, which merges equal ones, while Add accepts repeats.
 */
#include "camlib/tool_library.h"

#include "camlib/gui_platform.h"
#include "camlib/tool.h"
#include "camlib/tool_ranges.h"

#include "rv/file_utils.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace {

// Names tried for the copy of an unusable library: ".bak", then ".bak2" to
// ".bak<kMaxBackups>"; an existing copy is never replaced.
constexpr int kMaxBackups = 99;

std::wstring FreeBackupPath(const std::wstring& path)
{
    for (int i = 1; i <= kMaxBackups; ++i) {
        std::wstring candidate = path + L".bak";
        if (i > 1) candidate += std::to_wstring(i);
        if (!FileExists(candidate.c_str())) return candidate;
    }
    // Every name is taken; KeepUnusableFile treats the empty path as "no copy possible".
    return {};
}

}  // namespace

bool CToolLibrary::Load(const std::wstring& path)
{
    path_ = path;
    keepFile_ = false;
    tools_.clear();
    // A missing file gives no warning. path_ is already set, so a later Save writes there.
    if (!FileExists(path.c_str())) return false;

    std::string bytes;
    if (!ReadFile(path, bytes)) {
        // Passing no bytes forces the branch without a copy, so Save cannot overwrite a file whose
        // content was never seen.
        KeepUnusableFile({}, TranslateText("It cannot be opened for reading."));
        return false;
    }
    // The lines are joined without their line breaks.
    std::string text = bytes;
    // Only this copy is altered; a backup is written from bytes, as they were read.
    RemoveChar(text, '\n');
    // A file that is empty or holds only line feeds counts as a missing one: no warning, and Save
    // may replace it.
    if (text.empty()) return false;

    json_value json;
    std::wstring error;
    if (!json.Parse(text, error)) {
        spdlog::error("the tool library's JSON document is not well-formed: {}", WideToUtf8Copy(error));
        KeepUnusableFile(bytes, TranslateText("It is not well-formed JSON."));
        return false;
    }
    int unusable = 0;
    if (!ReadArray(json, unusable)) {
        KeepUnusableFile(bytes, TranslateText("It does not hold a list of tools."));
        return false;
    }
    // The readable tools stay in the list and Load still succeeds. The copy matters because the
    // next Save writes only those tools.
    if (unusable > 0) {
        std::wstring reason =
            std::to_wstring(unusable) + L" " + TranslateText("tools in it could not be read and were left out.");
        // The first tool left out for a number it cannot have is named, with
        // that number, so that the user can mend the file.
        for (int i = 0; i < json.Size(); ++i) {
            if (const auto outOfRange = ToolNumbersOutOfRange(json.At(i))) {
                reason += L"\n" + *outOfRange;
                break;
            }
        }
        KeepUnusableFile(bytes, reason);
    }
    return true;
}

void CToolLibrary::KeepUnusableFile(const std::string& bytes, const std::wstring& reason)
{
    std::wstring message = TranslateText("The tool library could not be read in full:");
    message += L"\n" + path_ + L"\n" + reason + L"\n";
    const std::wstring backup = FreeBackupPath(path_);
    // A copy needs content, a free name and a successful write; if one of them fails, the original
    // is locked against Save instead.
    if (!bytes.empty() && !backup.empty() && WriteFile(backup, bytes)) {
        message += TranslateText("A copy of it was kept as:");
        message += L"\n" + backup;
    } else {
        keepFile_ = true;
        message += TranslateText("No copy of it could be made, so it will not be replaced while the program runs.");
    }
    GetPlatform().ShowWarning(message);
}

bool CToolLibrary::Save() const
{
    // Without a path there is nowhere to write, which counts as success; a locked file counts as
    // failure, but shows no further message.
    if (path_.empty()) return true;
    if (keepFile_) return false;
    std::string text;
    ToJSON().ToCompactString(text);
    if (WriteFile(path_, text)) {
        writeFailureTold_ = false;
        return true;
    }
    // The user is told once per run of failures; a successful write arms the message again.
    if (!writeFailureTold_) {
        writeFailureTold_ = true;
        GetPlatform().ShowError(TranslateText("The tool library could not be saved:") + L"\n" + path_);
    }
    return false;
}

json_value CToolLibrary::ToJSON() const
{
    json_value json = json_value::MakeArray();
    json.Reserve(Count());
    for (const auto& tool : tools_) json.Append(tool->ToJSON());
    return json;
}

// The number of tools left out is dropped here, so true means only that json was an array.
bool CToolLibrary::FromJSON(const json_value& json)
{
    int unusable = 0;
    return ReadArray(json, unusable);
}

// Anything but an array leaves the present list untouched; an array replaces it. Merged repeats
// are not counted as unusable: five entries, one of them invalid and two the same, give three
// tools and unusable = 1.
bool CToolLibrary::ReadArray(const json_value& json, int& unusable)
{
    unusable = 0;
    if (!json.IsArray()) return false;
    tools_.clear();
    for (int i = 0; i < json.Size(); ++i) {
        auto tool = std::make_shared<CTool>();
        if (!tool->FromJSON(json.At(i)) || !tool->IsValid()) {
            ++unusable;
            continue;
        }
        FindOrAdd(tool);
    }
    return true;
}

std::shared_ptr<CTool> CToolLibrary::GetTool(int index) const
{
    return IsValidIndex(index) ? tools_[static_cast<std::size_t>(index)] : nullptr;
}

bool CToolLibrary::Add(const std::shared_ptr<CTool>& tool)
{
    if (!tool || !tool->IsValid()) return false;
    tools_.push_back(tool);
    return true;
}

bool CToolLibrary::Remove(int index)
{
    if (!IsValidIndex(index)) return false;
    tools_.erase(tools_.begin() + index);
    return true;
}

// Compares by IsSame and gives the first match, whereas IndexOf looks for the very same object.
int CToolLibrary::FindSame(const std::shared_ptr<CTool>& tool) const
{
    if (!tool) return -1;
    for (int i = 0; i < Count(); ++i) {
        if (tool->IsSame(*tools_[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

int CToolLibrary::IndexOf(const std::shared_ptr<CTool>& tool) const
{
    const auto found = std::find(tools_.begin(), tools_.end(), tool);
    return found == tools_.end() || !tool ? -1 : static_cast<int>(found - tools_.begin());
}

// Callers should go on with the returned tool, which may be an equal one already listed. A null or
// invalid tool comes back as given but is not listed, since Add refuses it.
std::shared_ptr<CTool> CToolLibrary::FindOrAdd(const std::shared_ptr<CTool>& tool)
{
    const int same = FindSame(tool);
    if (same >= 0) return tools_[static_cast<std::size_t>(same)];
    Add(tool);
    return tool;
}

std::shared_ptr<CTool> CToolLibrary::FindByUuid(const std::string& uuid) const
{
    for (const auto& tool : tools_) {
        if (tool->GetUuid() == uuid) return tool;
    }
    return nullptr;
}

// Removes every tool with this uuid, not just the first that FindByUuid would return; the change
// in size tells whether there was one.
bool CToolLibrary::RemoveByUuid(const std::string& uuid)
{
    const auto before = tools_.size();
    std::erase_if(tools_, [&](const std::shared_ptr<CTool>& tool) { return tool->GetUuid() == uuid; });
    return tools_.size() != before;
}
