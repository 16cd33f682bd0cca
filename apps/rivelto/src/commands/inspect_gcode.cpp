// Save in the inspection window: one G-code file per set-up, each through
// the post-processor configuration the user picks for it in the save
// dialog, or through a configuration named by the caller into the path it
// gives. A set-up turned about X (its frame has an angle) is machined on a
// rotary axis: a configuration that drives none refuses it. The job sends
// the set-up's operations into a CPostOutput under the
// progress dialog "Writing Toolpath"; the writer keeps the program in a
// temporary file that replaces the target only once the whole program,
// END included, is written. A cancelled or failed write therefore leaves no
// file that looks finished (a file that stood there before stays as it
// was), and the user is told. A set-up whose file is not written does not
// stop the later ones. A set-up with nothing ticked, or with a ticked
// operation that needs recalculating, is refused before its save dialog;
// the operations left unticked are named in the program's header. So are
// those the set-up leaves out (cam_setup::WhyLeftOut: a move off its
// block, a cut into the part, a turned copy with nothing to cut from its
// side), which the calculation named to the user with why: a left-out
// operation is calculated, so the set-up's other toolpaths are written. A
// configuration with a fault is not offered in the save dialog; the user is
// told which and why before it. A feed rate is written at the nearest value
// the configuration prints: one written as zero or more than 5 % off fails
// the program, naming the toolpath and the rate; one written 1 to 5 % off is
// named, with its toolpath, in a warning after the program is saved.
#include "commands/inspect_toolpath.h"
#include "commands/program_tools.h"
#include "commands/with_value.h"

#include "app/app_folders.h"
#include "app/application.h"
#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "dialog_logic/post_list.h"
#include "output/post_message.h"
#include "output/post_output.h"
#include "rivelto/job.h"
#include "ui/ui_host.h"

#include "rv/dimension.h"
#include "rv/platform/file_system.h"
#include "rv/point.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <algorithm>
#include <cmath>

namespace {

// The folder part of path, without its trailing separator.
std::wstring FolderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The file of set-up index on the named route: the path itself for the
// first, "_<index + 1>" before the extension for the others.
std::wstring NamedSetupPath(const std::wstring& path, unsigned index)
{
    if (index == 0) return path;
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::size_t dot = path.rfind(L'.');
    const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1);
    const std::wstring suffix = L"_" + std::to_wstring(index + 1);
    if (!hasExtension) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

// The set-up is turned about X (CoordinateFrame::FromAngleX): its program
// needs a rotary axis to index the part.
bool NeedsRotaryAxis(const cam_setup& setup)
{
    return setup.GetFrame().Angle() != 0.0;
}

// How a written feed rate stands against the rate set: "1.6 % faster".
std::wstring RateChange(const WrittenRate& rate)
{
    if (!(rate.written > 0.0)) return TranslateText("a feed of zero, which a controller refuses");
    return WithValue(TranslateText(rate.Change() > 0.0 ? "{} % faster" : "{} % slower"),
                     ShortNumberText(std::fabs(rate.Change()) * 100.0, 1));
}

// One line for each of the set-up's written toolpaths that sets the rate
// (mm/min) as its feed or plunge rate: "Toolpath '<name>': its plunge rate
// of 10 mm/min is written F0.4 (in/min), 1.6 % faster."; empty when none
// does.
std::wstring RateUses(const cam_setup& setup, const CPostOutput& output, const WrittenRate& rate)
{
    const std::wstring unit = output.GetUnits() == 0 ? L"in/min" : L"mm/min";
    std::wstring lines;
    for (const std::shared_ptr<CMachineOp>& op : setup.GetOperations()) {
        if (!op->IsEnabled() || !op->IsVisible() || !setup.WhyLeftOut(*op).empty()) continue;
        for (const bool plunge : {false, true}) {
            const double set = plunge ? op->GetPlungerate().GetMM() : op->GetFeedrate().GetMM();
            if (std::fabs(set - rate.rate) > 1e-9 * std::max(1.0, std::fabs(set))) continue;
            if (!lines.empty()) lines += L"\n";
            lines += WithValues(TranslateText("Toolpath '{}': its {} of {} mm/min is written {} ({}), {}."),
                                {op->GetName(), TranslateText(plunge ? "plunge rate" : "feed rate"),
                                 ShortNumberText(set, 2), Utf8ToWideCopy(rate.word), unit, RateChange(rate)});
        }
    }
    return lines;
}

// Why the writer failed the set-up's program: a feed rate the configuration
// does not write closely enough is told with the toolpaths that use it.
std::wstring WhyNotWritten(const cam_setup& setup, const CPostOutput& output)
{
    const WrittenRate fault = output.GetRateFault();
    if (fault.word.empty() && fault.rate == 0.0) return output.GetOutputError();
    const std::wstring uses = RateUses(setup, output, fault);
    if (uses.empty()) return output.GetOutputError();
    return uses + L" " +
           TranslateText("Feed rates are written within 5 %: set a rate this post processor writes, or choose one "
                         "that writes more decimals.");
}

// After a program was saved: the feed rates written at the nearest value the
// configuration prints, more than 1 % off, with the toolpaths that set them;
// empty when there are none.
std::wstring RatesWrittenOff(const cam_setup& setup, const CPostOutput& output)
{
    std::wstring lines;
    for (const WrittenRate& notice : output.GetRateNotices()) {
        std::wstring uses = RateUses(setup, output, notice);
        if (uses.empty()) {
            // A rate no toolpath names as its own: told by itself.
            const std::wstring unit = output.GetUnits() == 0 ? L"in/min" : L"mm/min";
            uses = WithValues(TranslateText("The feed rate of {} mm/min is written {} ({}), {}."),
                              {ShortNumberText(notice.rate, 2), Utf8ToWideCopy(notice.word), unit,
                               RateChange(notice)});
        }
        lines += L"\n" + uses;
    }
    return lines;
}

}  // namespace

bool CCMDInspectToolpath::OpenNamedOutput(CPostOutput& output, const std::wstring& postName,
                                          const std::wstring& outputPath)
{
    if (!output.LoadPost(GetPostsFolder() + postName)) {
        // Why, too: a configuration with a fault names its line.
        Ui().ShowMessage(WithStringValue(TranslateText("Error opening post processor: %s"), postName) + L"\n" +
                             output.GetError(),
                         TranslateText("Error"));
        return false;
    }
    if (!output.OpenFile(outputPath)) {
        Ui().ShowMessage(WithStringValue(TranslateText("Error opening output file: %s"), outputPath),
                         TranslateText("Error"));
        return false;
    }
    return true;
}

bool CCMDInspectToolpath::AskOutputFileName(CPostOutput& output, std::wstring title)
{
    if (title.empty()) title = L"Enter a filename";
    Preferences& prefs = app_->GetPreferences();
    PostList posts(Ui(), prefs);
    posts.Scan(GetPostsFolder());
    std::wstring lastFolder;
    prefs.GetWString("LastSavePath", lastFolder);
    posts.SetDefaultDir(lastFolder);
    if (!posts.ShowSaveDialog(title)) return false;

    const std::wstring outputPath = posts.GetOutputPath();
    const std::wstring postPath = posts.GetPostPath();
    if (outputPath.empty()) return false;
    if (postPath.empty()) {
        Ui().ShowMessage(TranslateText("No post configuration specified - Toolpath canceled\n"),
                         TranslateText("Error"));
        return false;
    }
    if (!output.LoadPost(postPath)) {
        const std::wstring error = output.GetError();
        if (!error.empty())
            Ui().ShowMessage(TranslateText("Error loading post processor:\n") + error, TranslateText("Error"));
        return false;
    }
    if (!output.OpenFile(outputPath)) {
        // Said, so that the user does not look for a file that never came.
        Ui().ShowMessage(WithStringValue(TranslateText("Error opening output file: %s"), outputPath),
                         TranslateText("Error"));
        return false;
    }
    prefs.SetWString("LastSavePath", FolderOf(outputPath));
    return true;
}

bool CCMDInspectToolpath::CheckPostDirectory()
{
    const std::wstring postsFolder = GetPostsFolder();
    if (rv::platform::IsDirectory(ToNarrow(postsFolder))) return true;
    Ui().ShowMessage(L"Cannot open post processor directory " + postsFolder, TranslateText("Error"));
    return false;
}

void CCMDInspectToolpath::InspectWriteGcode(CRiveltoDoc* doc, std::shared_ptr<CJob> job,
                                            const std::wstring& postName, const std::wstring& outputPath)
{
    const bool named = !postName.empty() && !outputPath.empty();
    if (!doc || !job) return;
    if (!CheckPostDirectory()) return;
    const std::wstring postsFolder = GetPostsFolder();
    {
        // A folder without configurations would offer a save dialog with no
        // kinds, whose every answer writes nothing: say so instead.
        PostList posts(Ui(), app_->GetPreferences());
        posts.Scan(postsFolder);
        const std::wstring refused = posts.RefusedText();
        if (posts.GetPosts().empty()) {
            Ui().ShowMessage(TranslateText("There are no post processor configurations (*.con) in ") + postsFolder +
                                 (refused.empty() ? std::wstring() : L"\n\n" + refused),
                             TranslateText("Error"));
            return;
        }
        // The save dialog leaves them out: say which, and why, before it.
        if (!named && !refused.empty()) Ui().ShowMessage(refused, TranslateText("Warning"));
    }

    Dimension arcTolerance(0, 0.001);  // inch
    if (const std::shared_ptr<cam_setup> first = job->GetSetup(0)) {
        const std::vector<std::shared_ptr<CMachineOp>> ops = first->GetOperations();
        if (!ops.empty()) arcTolerance = ops.front()->GetTolerance();
    }

    for (unsigned i = 0; i < job->GetSetupCount(); ++i) {
        const std::shared_ptr<cam_setup> setup = job->GetSetup(i);
        if (!setup) continue;
        // Refused before the save dialog: an empty program, or moves made
        // for a tool or part that has changed since, must never reach the
        // machine.
        if (const std::wstring unticked = NothingTickedMessage(*setup, job->GetSetupName(i)); !unticked.empty()) {
            Ui().ShowMessage(unticked, TranslateText("Error"));
            continue;
        }
        if (const std::shared_ptr<CMachineOp> outdated = FirstOutdatedOperation(*setup)) {
            Ui().ShowMessage(
                WithValue(TranslateText("Toolpath '{}' has changed: calculate it again before saving G-code."),
                          outdated->GetName()),
                TranslateText("Error"));
            continue;
        }
        if (!ConfirmProgramToolNumbers(Ui(), *setup, job->GetSetupName(i))) continue;
        CPostOutput output(arcTolerance);
        if (named ? !OpenNamedOutput(output, postName, NamedSetupPath(outputPath, i))
                  : !AskOutputFileName(output, job->GetSetupName(i)))
            continue;
        output.SetUnits(kDocumentUnits);
        output.SetHome(Point(0.0, 0.0, job->GetRetractHeight()));
        if (NeedsRotaryAxis(*setup) && !output.SupportsRotaryAxis()) {
            output.Abandon();  // no file that looks like a program
            Ui().ShowMessage(TranslateText("The selected post processor doesn't support 4-axis output.\n  Please "
                                           "choose another post processor"),
                             TranslateText("Error"));
            continue;
        }
        const bool cancelled = RunWithProgress(
            [&](std::shared_ptr<rv::progress> progress) { job->IndexSetupA(i, &output, progress); },
            "Writing Toolpath");
        const std::wstring path = output.GetPathName();
        if (cancelled) {
            output.Abandon();
            Ui().ShowMessage(TranslateText("Writing the toolpath was cancelled; this file was not written:\n") + path,
                             TranslateText("Warning"));
            continue;
        }
        if (!output.Close()) {
            Ui().ShowMessage(TranslateText("The G-code file was not written:\n") + path + L"\n" +
                                 WhyNotWritten(*setup, output),
                             TranslateText("Error"));
            continue;
        }
        if (const std::wstring off = RatesWrittenOff(*setup, output); !off.empty()) {
            Ui().ShowMessage(TranslateText("The G-code file was written:\n") + path + L"\n" +
                                 TranslateText("These feed rates are written more than 1 % off, at the nearest value "
                                               "this post processor writes:") +
                                 off,
                             TranslateText("Warning"));
        }
    }
}
