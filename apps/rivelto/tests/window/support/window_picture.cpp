#include "support/window_picture.h"

#include "support/wx_test_app.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace rivelto::test {

bool SaveWindowPicture(wxWindow& window, const std::string& path)
{
    wxWindow* top = wxGetTopLevelParent(&window);
    if (!top || !window.IsShownOnScreen()) return false;
    GdkWindow* surface = gtk_widget_get_window(static_cast<GtkWidget*>(top->GetHandle()));
    // A window manager maps a new window in its own time.
    if (!surface || !PumpUntil([surface] { return gdk_window_is_viewable(surface) != FALSE; }, 2000)) return false;
    // The window's place in its top-level window's surface, logical pixels.
    int x = 0, y = 0;
    int width = gdk_window_get_width(surface);
    int height = gdk_window_get_height(surface);
    if (&window != top) {
        int originX = 0, originY = 0;
        gdk_window_get_origin(surface, &originX, &originY);
        const wxPoint screen = window.GetScreenPosition();
        x = screen.x - originX;
        y = screen.y - originY;
        width = window.GetSize().x;
        height = window.GetSize().y;
    }
    // In device pixels: the surface's scale times the logical size.
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(surface, x, y, width, height);
    if (!pixels) return false;
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixels, path.c_str(), "png", &error, nullptr);
    if (error) g_error_free(error);
    g_object_unref(pixels);
    return saved;
}

}  // namespace rivelto::test
