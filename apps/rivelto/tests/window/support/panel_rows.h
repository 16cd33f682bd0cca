#pragma once
// What the main window's side panel lists.
#include <string>
#include <vector>

class CMainFrame;

namespace rivelto::test {

// The toolpath list's rows as the panel shows them, in order.
std::vector<std::wstring> PanelToolpathRows(CMainFrame& frame);

}  // namespace rivelto::test
