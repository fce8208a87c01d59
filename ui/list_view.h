// One-line helpers over the list view's messages, in ANSI texts.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

inline void InsertListColumn(HWND list, int index, const char* title, int width) {
  LVCOLUMNA column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = const_cast<char*>(title);
  column.iSubItem = index;
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

inline void DeleteAllListRows(HWND list) { SendMessageA(list, LVM_DELETEALLITEMS, 0, 0); }

// An empty row without image at the position; its index, or -1.
inline int InsertListRow(HWND list, int position) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = position;
  item.pszText = const_cast<char*>("");
  return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

inline void SetListCell(HWND list, int row, int column, const std::string& text) {
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

// The first selected row from the start, or -1.
inline int FirstSelectedListRow(HWND list) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                       MAKELPARAM(LVNI_SELECTED, 0)));
}

// A cell's whole text, however long; empty for row -1.
std::string ListCellText(HWND list, int row, int column);
