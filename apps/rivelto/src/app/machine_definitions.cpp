#include "app/machine_definitions.h"

#include "rv/file_utils.h"
#include "rv/json_value.h"
#include "rv/platform/replacing_file.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

std::wstring FileOf(const std::wstring& folder, const std::string& id)
{
    return folder + ToWide(id) + L".js";
}

// The machine of a definition file; false with the reason when the file
// cannot be used.
bool ReadDefinition(const std::string& path, CMachine& machine, std::wstring& reason)
{
    std::string text;
    json_value json;
    if (!ReadFile(path, text)) {
        reason = TranslateText("the file could not be read.");
        return false;
    }
    if (!json.Parse(text)) {
        reason = TranslateText("the file does not hold JSON.");
        return false;
    }
    std::wstring refusal;
    if (machine.FromJSON(json, &refusal)) return true;
    reason = refusal.empty() ? TranslateText("a member is missing or of the wrong type.") : refusal;
    return false;
}

}  // namespace

bool MachineDefinitions::IsPlainId(const std::string& id)
{
    return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
    });
}

std::vector<CMachine> MachineDefinitions::GetAll()
{
    if (!cache_.empty()) return cache_;
    std::vector<CMachine> machines = GetMachinePresets();

    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ToNarrow(folder_), error))
        if (entry.is_regular_file(error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        CMachine machine("");
        std::wstring reason;
        if (ReadDefinition(file.string(), machine, reason)) {
            machines.push_back(machine);
        } else if (leftOutPaths_.insert(file.string()).second) {
            untold_.push_back({file.string(), reason});
        }
    }
    cache_ = machines;
    return machines;
}

bool MachineDefinitions::Save(const CMachine& machine)
{
    if (!IsPlainId(machine.uuid)) return false;
    std::string text;
    if (!machine.ToJSON().ToCompactString(text)) return false;
    rv::platform::ReplacingFile out;
    const bool written = out.Open(ToNarrow(FileOf(folder_, machine.uuid))) &&
                         std::fwrite(text.data(), 1, text.size(), out.Stream()) == text.size() && out.Commit();
    if (!written) {
        out.Discard();
        return false;
    }
    GetAll();
    const auto same = std::find_if(cache_.begin(), cache_.end(),
                                   [&](const CMachine& cached) { return cached.uuid == machine.uuid; });
    if (same != cache_.end()) *same = machine;
    else cache_.push_back(machine);
    return true;
}

bool MachineDefinitions::Delete(const std::string& id)
{
    if (!IsPlainId(id)) return false;
    cache_.clear();
    return DeleteFileUtf8(FileOf(folder_, id));
}

std::vector<MachineDefinitions::LeftOut> MachineDefinitions::TakeLeftOut()
{
    std::vector<LeftOut> taken;
    taken.swap(untold_);
    return taken;
}
