#pragma once
// What a control shows of its label on the screen, as the toolkit draws it,
// not as wxWidgets keeps it: GTK reads mnemonic marks its own way, and a
// label that wxWidgets hands on escaped can show other characters.
#include <string>

class wxMenuItem;
class wxWindow;

namespace rivelto::test {

// The text (UTF-8) of control as shown: a GTK button's text (GTK's own
// link is one) with its mnemonic marks resolved as GTK resolves them (a
// doubled '_' shows one, a single one shows none, only when the button
// reads marks at all); for a control that wxWidgets draws itself, its
// label.
std::string ShownLabel(wxWindow& control);
// The text (UTF-8) a menu item shows: its GTK label's text once the item is
// in a menu bar that is set on a frame; empty before.
std::string ShownLabel(wxMenuItem& item);

}  // namespace rivelto::test
