#include "window/menu_bar_width.h"

#include <wx/menu.h>

#include <gtk/gtk.h>

#include <algorithm>

int MenuBarWidth(wxMenuBar& bar)
{
    // The bar's own widget: GTK's least width for it is the sum of its
    // titles (a menu bar neither wraps nor shortens them); a window whose
    // content is narrower is refused by GTK's boxes, which say so on the
    // console.
    auto* widget = static_cast<GtkWidget*>(bar.GetHandle());
    if (!widget) return 0;
    int least = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(widget, &least, &natural);
    return std::max(least, natural);
}
