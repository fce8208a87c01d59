// A window that only receives messages, for tests of code that dispatches
// them: each message posted to it runs the test's handler.
#pragma once

#include <windows.h>

#include <functional>

class MessageWindow {
 public:
  using Handler = std::function<void(UINT message, WPARAM wParam)>;

  // Messages from WM_APP on and key messages go to the handler; visible makes a top-level
  // window on the desktop that can take keyboard focus.
  explicit MessageWindow(Handler handler, bool visible = false);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND Handle() const { return window_; }
  void Post(UINT message, WPARAM wParam = 0) const { PostMessageA(window_, message, wParam, 0); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  Handler handler_;
  HWND window_ = nullptr;
};

// Removes whatever waits in the thread's queue, dispatching only paints.
void DiscardPendingMessages();
