// The UI host's own machinery: the busy box, the progress dialog, the local
// event loop and the calls made later on the GUI thread.
#include "window/wx_ui_host.h"

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>

#include <utility>

namespace {

class WxBusyBox : public UiHost::BusyBox {
public:
    explicit WxBusyBox(const std::wstring& message) : info_(wxString(message)) {}

private:
    wxBusyInfo info_;
};

class WxProgressDialog : public UiHost::ProgressDialog {
public:
    WxProgressDialog(const std::wstring& title, const std::wstring& message, int maximum)
        : dialog_(wxString(title), wxString(message), maximum, wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                  wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE)
    {
    }
    void Update(int value) override { dialog_.Update(value); }
    void Update(int value, const std::wstring& message) override { dialog_.Update(value, wxString(message)); }
    bool WasCancelled() override { return dialog_.WasCancelled(); }

private:
    wxGenericProgressDialog dialog_;
};

// A local loop, active from construction to destruction.
class WxEventLoop : public UiHost::EventLoop {
public:
    WxEventLoop() : activator_(&loop_) {}
    void DispatchOne(std::chrono::milliseconds wait) override
    {
        loop_.DispatchTimeout(static_cast<unsigned long>(wait.count()));
    }

private:
    wxGUIEventLoop loop_;
    wxEventLoopActivator activator_;  // after the loop: made after it, gone before it
};

}  // namespace

std::unique_ptr<UiHost::BusyBox> WxUiHost::ShowBusyBox(const std::wstring& message)
{
    return std::make_unique<WxBusyBox>(message);
}

std::unique_ptr<UiHost::ProgressDialog> WxUiHost::ShowProgressDialog(const std::wstring& title,
                                                                     const std::wstring& message, int maximum)
{
    return std::make_unique<WxProgressDialog>(title, message, maximum);
}

std::unique_ptr<UiHost::EventLoop> WxUiHost::EnterEventLoop()
{
    return std::make_unique<WxEventLoop>();
}

void WxUiHost::Yield()
{
    if (wxTheApp) wxTheApp->Yield(true);
}

void WxUiHost::CallAfter(std::function<void()> call)
{
    if (wxTheApp) wxTheApp->CallAfter(std::move(call));
}
