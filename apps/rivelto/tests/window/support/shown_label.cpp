#include "support/shown_label.h"

#include <wx/menuitem.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace rivelto::test {

namespace {

// GTK's reading of a text with mnemonic marks: "__" is one '_', a single '_'
// marks the next character and is not shown.
std::string WithoutMnemonicMarks(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

}  // namespace

std::string ShownLabel(wxWindow& control)
{
    GtkWidget* widget = control.GetHandle();
    if (widget && GTK_IS_BUTTON(widget)) {
        const char* text = gtk_button_get_label(GTK_BUTTON(widget));
        const std::string label = text ? text : "";
        return gtk_button_get_use_underline(GTK_BUTTON(widget)) ? WithoutMnemonicMarks(label) : label;
    }
    return control.GetLabel().utf8_string();
}

std::string ShownLabel(wxMenuItem& item)
{
    GtkWidget* widget = item.GetMenuItem();
    GtkWidget* child = widget && GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    if (!child || !GTK_IS_LABEL(child)) return {};
    const char* text = gtk_label_get_text(GTK_LABEL(child));
    return text ? text : "";
}

}  // namespace rivelto::test
