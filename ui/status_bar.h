// The status bar control: one-line helpers over its messages, and the pane
// list applied to it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/status_panes.h"

inline void SetStatusSimple(HWND bar, bool simple) { SendMessageA(bar, SB_SIMPLE, simple, 0); }
inline bool IsStatusSimple(HWND bar) { return SendMessageA(bar, SB_ISSIMPLE, 0, 0) != 0; }
inline bool SetStatusParts(HWND bar, std::vector<int> edges) {
  return SendMessageA(bar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data())) != 0;
}
inline void SetStatusText(HWND bar, int pane, int borderFlag, const std::string& text) {
  SendMessageA(bar, SB_SETTEXTA, pane | borderFlag, reinterpret_cast<LPARAM>(text.c_str()));
}
inline void SetStatusIcon(HWND bar, int pane, HICON icon) {
  SendMessageA(bar, SB_SETICON, pane, reinterpret_cast<LPARAM>(icon));
}
inline void SetStatusTipText(HWND bar, int pane, const std::string& tip) {
  SendMessageA(bar, SB_SETTIPTEXTA, pane, reinterpret_cast<LPARAM>(tip.c_str()));
}

// An empty list is simple mode without text; otherwise the parts, their
// widths scaled to the dots per inch, then each pane's text with its border,
// no icon, and its tip. When the parts cannot be set the bar stays in the
// mode it had.
void ApplyStatusPanes(HWND bar, const std::vector<StatusPane>& panes, int dpi);
