// A window's state: a struct made by whoever creates the window, handed in
// as the creation parameter and attached to the window in WM_NCCREATE.
#pragma once

#include <windows.h>

template <typename State>
State* StateOfWindow(HWND window) {
  return reinterpret_cast<State*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// In WM_NCCREATE, whose lParam is the CREATESTRUCTA: the state learns its
// window, and the window keeps the state.
template <typename State>
void AttachWindowState(HWND window, LPARAM createParameters) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(createParameters);
  auto* state = static_cast<State*>(create->lpCreateParams);
  state->window = window;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
}
