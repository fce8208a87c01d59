/*
 * Takes over the painting of a Static control by subclassing it. DrawAsLabel keeps the control's
 * former procedure in its user data and installs LabelProc, which answers painting and background
 * erasing itself and passes other messages on to the former one.
 */
#include "ui/label.h"

#include "platform/fault_policy.h"

namespace {

// The Static class's own procedure, which does everything but the drawing:
// kept in the window's user data, which the class leaves to the program.
WNDPROC StaticProcedureOf(HWND label) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(label, GWLP_USERDATA));
}

void OnPaint(HWND label) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(label, &paint);
  RECT client;
  GetClientRect(label, &client);
  FillRect(target, &client, GetSysColorBrush(COLOR_BTNFACE));
  // Text beyond 255 bytes is cut off, as one byte is kept for the terminating zero.
  char text[256] = {};
  GetWindowTextA(label, text, sizeof text);
  const auto font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
  HGDIOBJ earlier = font != nullptr ? SelectObject(target, font) : nullptr;
  SetBkMode(target, TRANSPARENT);
  SetTextColor(target, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(target, text, -1, &client, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The device context gets its earlier font back before EndPaint releases it.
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
  }
  const WNDPROC staticProcedure = StaticProcedureOf(label);
  return staticProcedure != nullptr
             ? CallWindowProcA(staticProcedure, label, message, wParam, lParam)
             : DefWindowProcA(label, message, wParam, lParam);
}

}  // namespace

void DrawAsLabel(HWND label) {
  // Saved before the replacement, so that LabelProc finds it from its first message on. Call this
  // once per control: a second call would save the replacement itself, and forwarding would never
  // end.
  SetWindowLongPtrA(label, GWLP_USERDATA, GetWindowLongPtrA(label, GWLP_WNDPROC));
  SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EndingOnFault<LabelProc>));
  InvalidateRect(label, nullptr, TRUE);
}
