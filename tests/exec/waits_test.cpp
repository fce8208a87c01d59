#include "exec/waits.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "exec/captured_command.h"
#include "message_window.h"
#include "platform/message_dispatch.h"
#include "process.h"
#include "standin_netsh.h"

namespace {

// A window on the screen that notes when it was last painted.
class NotingWindow {
 public:
  NotingWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "NetworkSwitcherTestNoting";
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 80,
                              60, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
  }
  ~NotingWindow() { DestroyWindow(window_); }
  NotingWindow(const NotingWindow&) = delete;
  NotingWindow& operator=(const NotingWindow&) = delete;

  HWND Handle() const { return window_; }
  std::atomic<DWORD> paintedAt{0};

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<NotingWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_PAINT && self != nullptr) {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      self->paintedAt = GetTickCount();
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
};

// What waits in the queue when the wait ends is handled. So it is when the
// time is up as the wait begins: the timer is then signalled before anything
// is dispatched, as it is for a millisecond's wait on a busy PC. A time long
// past (a negative amount) and none at all show that on any PC.
TEST(PumpingWait, DispatchesWhatArrivesWhileItWaits) {
  for (std::int32_t amount : {1, 0, -1}) {
    SCOPED_TRACE(amount);
    std::vector<UINT> handled;
    MessageWindow window([&](UINT message, WPARAM) { handled.push_back(message); });
    window.Post(WM_APP);
    window.Post(WM_APP + 1);
    EXPECT_TRUE(PumpingWait(amount));
    EXPECT_EQ(handled, (std::vector<UINT>{WM_APP, WM_APP + 1}));
    DiscardPendingMessages();
  }
}

// The runner's pause between two looks at the pipe wakes for a paint and for
// a message another thread sends, not only for its timer: while a command
// that writes nothing runs, the window repaints and a sender is answered.
TEST(PumpingWait, WakesForPaintsAndSentMessagesWhileASilentCommandRuns) {
  StandinNetsh netsh;
  ScopedEnvironment silent("NETSH_STANDIN_SCRIPT", "sleep 3000");
  NotingWindow window;
  DiscardPendingMessages();
  std::atomic<DWORD> invalidatedAt{0}, answeredAt{0};
  std::atomic<bool> done{false};
  std::thread other([&] {
    Sleep(300);
    invalidatedAt = GetTickCount();
    InvalidateRect(window.Handle(), nullptr, FALSE);
    // Sent only once painted, so the answer cannot bring the paint with it.
    for (int tries = 0; tries < 250 && window.paintedAt < invalidatedAt; ++tries) Sleep(10);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 20000, &ignored);
    answeredAt = GetTickCount();
    done = true;
  });
  RunCapturedCommand("netsh interface set interface \"本地连接\" disabled");
  const DWORD endedAt = GetTickCount();
  while (!done) {
    DispatchPendingMessages();
    Sleep(10);
  }
  other.join();
  // The command ran three seconds: the paint and the answer both came long
  // before its end.
  EXPECT_GE(window.paintedAt, invalidatedAt);
  EXPECT_LT(window.paintedAt + 1000, endedAt);
  EXPECT_LT(answeredAt + 1000, endedAt);
}

TEST(PumpingWait, ANegativeAmountIsATimeLongPast) {
  // Read as a relative time this would be an hour: the test would not end.
  EXPECT_TRUE(PumpingWait(-1, 3));
  EXPECT_TRUE(PumpingWait(-2000));
}

TEST(PumpingWait, LeavesAQuitForTheMainLoop) {
  PostQuitMessage(7);
  EXPECT_TRUE(PumpingWait(20));
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
}

TEST(PumpPendingInput, DispatchesNothingWithoutInput) {
  std::vector<UINT> handled;
  MessageWindow window([&](UINT message, WPARAM) { handled.push_back(message); });
  window.Post(WM_APP);
  PumpPendingInput();
  EXPECT_TRUE(handled.empty());
  DiscardPendingMessages();
}

// Real keyboard input to a window of this thread makes everything that
// waits be dispatched, the posted message included.
TEST(PumpPendingInput, DispatchesEverythingOnceKeyboardInputWaits) {
  std::vector<UINT> handled;
  MessageWindow window([&](UINT message, WPARAM) { handled.push_back(message); }, true);
  SetForegroundWindow(window.Handle());
  SetFocus(window.Handle());
  DiscardPendingMessages();
  ASSERT_EQ(GetFocus(), window.Handle());

  window.Post(WM_APP);
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = 'A';
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
  // The input reaches this thread's queue through the server.
  for (int tries = 0; tries < 200 && !GetInputState(); ++tries) Sleep(10);
  ASSERT_TRUE(GetInputState());

  PumpPendingInput();
  EXPECT_NE(std::find(handled.begin(), handled.end(), static_cast<UINT>(WM_APP)), handled.end());
  EXPECT_NE(std::find(handled.begin(), handled.end(), static_cast<UINT>(WM_KEYDOWN)),
            handled.end());
}

}  // namespace
