#include "ui/list_view.h"

#include <vector>

std::string ListCellText(HWND list, int row, int column) {
  if (row < 0) return std::string();
  // The list copies at most the buffer's size less one: a text that fills
  // it may have been cut, so the buffer doubles until one does not.
  constexpr std::size_t kLongest = 1 << 20;
  for (std::size_t size = 512;; size *= 2) {
    std::vector<char> text(size, '\0');
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(size);
    const LRESULT copied =
        SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    if (copied < static_cast<LRESULT>(size) - 1 || size >= kLongest) {
      return item.pszText != nullptr ? std::string(item.pszText) : std::string();
    }
  }
}
