/*
 * Collects the post processor configurations of a folder, offers the loadable ones as file kinds
 * in a save dialog and works out the output path. The position in posts_ is also the filter's
 * number in the dialog and the remembered preference, so the list must keep its order between
 * building the filter text and reading the choice. After ShowSaveDialog returns false the output
 * path is empty.
 */
#include "dialog_logic/post_list.h"

#include "app/preferences.h"
#include "output/post.h"
#include "ui/ui_host.h"

#include "rv/platform/file_system.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kLastPostIndex = "LastPostIndex";

// The part of path after its last separator.
std::wstring::size_type FileNameStart(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? 0 : slash + 1;
}

}  // namespace

PostList::PostList(UiHost& ui, Preferences& prefs) : ui_(ui), prefs_(prefs)
{
    prefs_.SetDefaultUInt(kLastPostIndex, 0);
}

bool PostList::Scan(const std::wstring& folder)
{
    // Emptied before the folder is tested, so a failed scan leaves no entries from an earlier
    // folder.
    posts_.clear();
    refused_.clear();
    const std::string narrowFolder = ToNarrow(folder);
    if (!rv::platform::IsDirectory(narrowFolder)) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(narrowFolder, error)) {
        // An entry whose type cannot be read counts as not regular and is skipped.
        if (!entry.is_regular_file(error)) continue;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // The length test comes first because size() - 4 would wrap round for shorter names. The
        // comparison is case-sensitive, so ".CON" is skipped.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".con") != 0) continue;
        PostInfo info;
        // The name is appended as it is, so folder must end with a separator.
        info.path = folder + ToWide(name);
        // A configuration with a fault would write a program its controller
        // refuses or cuts otherwise: it is not offered.
        Post post;
        if (!post.Load(info.path)) {
            refused_.push_back({info.path, post.GetError()});
            continue;
        }
        std::string text;
        if (Post::ScanDescription(info.path, text)) info.description = ToWide(text);
        if (Post::ScanFileExtension(info.path, text)) info.extension = ToWide(text);
        posts_.push_back(std::move(info));
    }
    // Directory order is unspecified; sorting gives the filter a steady order by description.
    std::stable_sort(posts_.begin(), posts_.end(),
                     [](const PostInfo& a, const PostInfo& b) { return a.description < b.description; });
    std::sort(refused_.begin(), refused_.end(),
              [](const RefusedPost& a, const RefusedPost& b) { return a.path < b.path; });
    return true;
}

std::wstring PostList::RefusedText() const
{
    if (refused_.empty()) return {};
    std::wstring text = TranslateText("These post processor configurations have faults and are not offered:");
    text += L"\n";
    for (const RefusedPost& post : refused_) {
        std::wstring error = post.error;
        while (!error.empty() && error.back() == L'\n') error.pop_back();
        text += L"\n" + post.path.substr(FileNameStart(post.path)) + L": " + error;
    }
    return text;
}

std::wstring PostList::FilterText(const std::vector<PostInfo>& posts)
{
    std::wstring filter;
    for (const PostInfo& post : posts) {
        if (!filter.empty()) filter += L"|";
        // Each post adds a description and pattern pair, as in "Mill|*.nc|Router|*.tap".
        filter += post.description + L"|*." + post.extension;
    }
    return filter;
}

std::wstring PostList::WithExtension(const std::wstring& path, const std::wstring& extension)
{
    if (extension.empty()) return path;
    const auto nameStart = FileNameStart(path);
    const auto dot = path.rfind(L'.');
    // A dot before the name's start belongs to a folder, so "a.b/part" still gets its extension.
    // Another extension is kept and added to: "part.txt" with "nc" becomes "part.txt.nc".
    if (dot != std::wstring::npos && dot >= nameStart && path.compare(dot + 1, std::wstring::npos, extension) == 0)
        return path;
    return path + L"." + extension;
}

bool PostList::ShowSaveDialog(const std::wstring& caption)
{
    int remembered = 0;
    if (!prefs_.GetUInt(kLastPostIndex, remembered)) prefs_.SetUInt(kLastPostIndex, 0);
    const int count = static_cast<int>(posts_.size());
    // The list may have shrunk since the number was stored: 4 remembered with 3 posts falls back
    // to the first.
    if (remembered < 0 || remembered >= count) remembered = 0;

    outputPath_.clear();
    const auto chosen = ui_.AskSaveFileOfKind(caption, defaultDir_, FilterText(posts_), remembered);
    if (!chosen) return false;
    // Stored before the questions below, so the kind is remembered even if the user then cancels.
    prefs_.SetUInt(kLastPostIndex, chosen->filter);
    if (chosen->filter < 0 || chosen->filter >= count) return false;

    const PostInfo& post = posts_[static_cast<std::size_t>(chosen->filter)];
    postPath_ = post.path;
    // The path is empty for a post given by ShowSaveDialogWithPost, which has no configuration
    // file to scan for a warning.
    if (!postPath_.empty()) {
        const std::wstring warning = ToWide(Post::ScanWarning(postPath_));
        if (!warning.empty() && !ui_.AskOkCancel(warning, TranslateText("Post Processor Warning"))) return false;
    }
    postExtension_ = post.extension;
    outputPath_ = WithExtension(chosen->path, postExtension_);
    // Asked here, after the extension is added, because the final name can differ from the one
    // picked in the dialog.
    if (rv::platform::PathExists(ToNarrow(outputPath_)) &&
        !ui_.AskOkCancel(outputPath_ + TranslateText(" exists.  Overwrite?"), TranslateText("Warning"))) {
        outputPath_.clear();
        return false;
    }
    return true;
}

bool PostList::ShowSaveDialogWithPost(const std::wstring& caption, const std::wstring& description,
                                      const std::wstring& extension)
{
    // Replaces the scanned list, so later save dialogs offer only this post until Scan runs again.
    posts_.assign(1, PostInfo{std::wstring(), description, extension});
    return ShowSaveDialog(caption);
}
