#include "gui/text_modifiers.h"

#include "rv/exception.h"

#include <wx/event.h>
#include <wx/textctrl.h>

namespace rvGUI {

class MarkUntilChar::FieldHandler : public wxEvtHandler {
public:
    explicit FieldHandler(MarkUntilChar& owner) : owner_(owner) {}

    bool ProcessEvent(wxEvent& event) override
    {
        owner_.Unmark(event);
        return wxEvtHandler::ProcessEvent(event);
    }

private:
    MarkUntilChar& owner_;
};

const wxColour& MarkColour()
{
    static const wxColour mark(255, 255, 140, wxALPHA_OPAQUE);
    return mark;
}

MarkUntilChar::MarkUntilChar() = default;

MarkUntilChar::MarkUntilChar(const wxColour& restore) : restore_(restore), init_(true) {}

MarkUntilChar::~MarkUntilChar()
{
    for (auto& [window, handler] : fields_) window->RemoveEventHandler(handler.get());
}

void MarkUntilChar::SetColour(const wxColour& restore)
{
    restore_ = restore;
    init_ = true;
}

void MarkUntilChar::AddWindow(wxWindow* window)
{
    if (!dynamic_cast<wxTextCtrl*>(window)) throw rv::Exception("MarkUntilChar::AddWindow() couldn't cast to wxTextCtrl");
    if (!init_) SetColour(window->GetBackgroundColour());
    window->SetBackgroundColour(MarkColour());
    auto handler = std::make_unique<FieldHandler>(*this);
    window->PushEventHandler(handler.get());
    fields_.emplace_back(window, std::move(handler));
}

void MarkUntilChar::Unmark(wxEvent& event)
{
    if (!dynamic_cast<wxKeyEvent*>(&event)) return;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window || window->GetBackgroundColour() == restore_) return;
    window->SetBackgroundColour(restore_);
    window->Refresh(true);
}

}  // namespace rvGUI
