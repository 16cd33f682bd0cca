// "CheckForUpdates": asks the update server which builds are current and
// tells the user whether a newer stable or beta build exists, with its
// release date and download link. The request blocks the GUI thread behind
// a busy box for at most the time-out. Without an update address (neither
// the build nor the preference "UpdateServer" names one) it says so and
// asks nothing.
#include "app/application.h"
#include "app/app_version.h"
#include "app/http_get.h"
#include "app/update_address.h"
#include "app/update_answer.h"
#include "commands/command.h"
#include "ui/ui_host.h"

#include "rv/str.h"
#include "rv/translate.h"

#include <chrono>
#include <string>

namespace {

constexpr std::chrono::seconds kTimeout{10};

class CCMDCheckForUpdate : public CCAMCommand {
public:
    CCMDCheckForUpdate() : CCAMCommand(kStateAll, "CheckForUpdates", false) {}

    Result Run(CRivelto* app, CRiveltoDoc*, const json_value&) override
    {
        const std::string address = UpdateAddress(app->GetPreferences());
        if (address.empty())
            return Result::Error(WideToUtf8Copy(
                TranslateText("Rivelto cannot check for updates: no update server is configured.")));
        const std::string host = HostOfAddress(address);
        HttpGetResult got;
        {
            const auto busy = Ui().ShowBusyBox(TranslateText("Contacting ") + Utf8ToWideCopy(host));
            got = HttpGet(address, kMaxUpdateAnswerBytes, kTimeout);
        }
        if (got.status == HttpGetResult::Status::Failed)
            return Result::Error(WideToUtf8Copy(TranslateText("Couldn't connect to ")) + host);

        UpdateAnswer answer;
        if (got.status == HttpGetResult::Status::Ok)
            answer = ReadUpdateAnswer(got.body, kUpdatePlatformWord, GetMajorVersion(), GetBuildNumber());
        const std::wstring title = TranslateText("Check for Updates");
        switch (answer.kind) {
        case UpdateAnswer::Kind::Malformed:
            return Result::Error(WideToUtf8Copy(TranslateText("Data not formatted properly.")));
        case UpdateAnswer::Kind::Latest: {
            std::wstring text = TranslateText("You have the latest release of Rivelto V%d");
            if (const auto at = text.find(L"%d"); at != std::wstring::npos)
                text.replace(at, 2, std::to_wstring(GetMajorVersion()));
            Ui().ShowMessage(text, title);
            break;
        }
        case UpdateAnswer::Kind::Newer: Ui().ShowHtmlPage(title, answer.page); break;
        }
        return Result::Ok();
    }
};

CCMDCheckForUpdate theCheckForUpdateCommand;

}  // namespace
