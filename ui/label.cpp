#include "ui/label.h"

#include "ui/window_class.h"

const char kLabelClass[] = "MelvorinLabel";

namespace {

// The font is the only state: kept in the window's user data.
HFONT FontOf(HWND label) {
  return reinterpret_cast<HFONT>(GetWindowLongPtrA(label, GWLP_USERDATA));
}

void OnPaint(HWND label) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(label, &paint);
  RECT client;
  GetClientRect(label, &client);
  FillRect(target, &client, GetSysColorBrush(COLOR_BTNFACE));
  char text[256] = {};
  GetWindowTextA(label, text, sizeof text);
  HGDIOBJ earlier = FontOf(label) ? SelectObject(target, FontOf(label)) : nullptr;
  SetBkMode(target, TRANSPARENT);
  SetTextColor(target, RGB(0, 0, 0));
  DrawTextA(target, text, -1, &client, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (earlier != nullptr) SelectObject(target, earlier);
  EndPaint(label, &paint);
}

LRESULT CALLBACK LabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(label);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_SETFONT:
      SetWindowLongPtrA(label, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(label, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(label));
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(label, message, wParam, lParam);
      InvalidateRect(label, nullptr, TRUE);
      return result;
    }
  }
  return DefWindowProcA(label, message, wParam, lParam);
}

}  // namespace

bool RegisterLabelClass(HINSTANCE instance) {
  return RegisterPlainWindowClass<LabelProc>(instance, kLabelClass);
}
