#pragma once
// The width a menu bar needs to show every menu's title whole on its one
// row, as the toolkit lays it out (its font, the text size of the desktop,
// the theme's spacing), in the pixels of the window's sizes. The bar need
// not be attached to a frame.
class wxMenuBar;

int MenuBarWidth(wxMenuBar& bar);
