#pragma once
// PostList: the step of writing G-code where the user names the output file
// and, in the same save dialog, chooses the post-processor configuration.
// It gathers the configurations ("*.con") of a folder, offers those that
// read without a fault as the dialog's file kinds (description and
// extension), keeps the others with the reader's message, remembers the kind used
// last in the preference "LastPostIndex", shows the configuration's warning,
// gives the chosen name the configuration's extension and asks before an
// existing file is replaced.
//
// A PostList lives for one question: Scan, SetDefaultDir, ShowSaveDialog,
// then GetOutputPath and GetPostPath. GUI thread only; the dialogs go
// through the UI host.
#include <string>
#include <vector>

class Preferences;
class UiHost;

// One configuration of the list.
struct PostInfo {
    std::wstring path;         // the configuration file's full path
    std::wstring description;  // its DESCRIPTION; empty when it has none
    std::wstring extension;    // its FILE_EXTENSION, without the dot; empty when it has none
};

// A configuration of the folder that is not offered, and why.
struct RefusedPost {
    std::wstring path;   // the configuration file's full path
    std::wstring error;  // the reader's message, naming the line and what is wrong there
};

class PostList {
public:
    // An empty list; creates "LastPostIndex" with 0 when it is missing.
    PostList(UiHost& ui, Preferences& prefs);

    // Replaces the list by the configurations of folder (which ends with a
    // separator): every plain, not hidden file whose name ends with ".con"
    // and that the configuration reader reads without a fault, with its
    // description and extension (empty when the file has none), sorted by
    // description, upper case before lower case, equal descriptions in the
    // order the folder gives them. The files refused (a fault, or a file that
    // cannot be read) are kept apart, by file name. False, with both lists
    // empty, when the folder does not exist.
    bool Scan(const std::wstring& folder);
    const std::vector<PostInfo>& GetPosts() const { return posts_; }
    const std::vector<RefusedPost>& GetRefused() const { return refused_; }
    // The message that tells the user which configurations are not offered
    // and why, one line for each (its file name and the reader's message);
    // empty when none is refused.
    std::wstring RefusedText() const;
    // The folder the save dialog starts in.
    void SetDefaultDir(const std::wstring& folder) { defaultDir_ = folder; }

    // The save dialog titled caption, its kinds the list's entries in order
    // ("description|*.extension", joined by "|"), the one of
    // "LastPostIndex" selected first (the first when that is beyond the
    // list). True when a file was chosen that may be written: the kind used
    // is stored in "LastPostIndex" as soon as the dialog is confirmed; a kind
    // beyond the list (an empty list) is a cancel; the configuration's
    // warning, when it has one, must be answered OK ("Post Processor
    // Warning"); the name gets "." and the configuration's extension unless
    // it ends with exactly that extension (nothing for a configuration
    // without one); an existing file must be confirmed OK (" exists.
    // Overwrite?", "Warning"). False for a cancel at any step.
    bool ShowSaveDialog(const std::wstring& caption);
    // The same over a list of one entry without a path: a configuration that
    // is loaded already, with its description and extension. No warning.
    bool ShowSaveDialogWithPost(const std::wstring& caption, const std::wstring& description,
                                const std::wstring& extension);

    // The chosen output file, extension included; empty after a cancel.
    const std::wstring& GetOutputPath() const { return outputPath_; }
    // The chosen configuration file; empty until one is chosen.
    const std::wstring& GetPostPath() const { return postPath_; }

    // The dialog's file-kind text of the entries: "description|*.extension"
    // for each, joined by "|".
    static std::wstring FilterText(const std::vector<PostInfo>& posts);
    // path with "." and extension appended unless its file name already ends
    // with "." and exactly that extension (letter case counts); unchanged for
    // an empty extension.
    static std::wstring WithExtension(const std::wstring& path, const std::wstring& extension);

private:
    UiHost& ui_;
    Preferences& prefs_;
    std::vector<PostInfo> posts_;
    std::vector<RefusedPost> refused_;
    std::wstring postPath_;
    std::wstring outputPath_;
    std::wstring defaultDir_;
    std::wstring postExtension_;
};
