// The program's message dispatch with a real window and real buttons.
#include "platform/message_dispatch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace {

std::vector<WPARAM> commands;

LRESULT CALLBACK RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) commands.push_back(wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

class DialogKeys : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RecordCommands;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "DialogKeysTest";
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, "DialogKeysTest", "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50,
                              50, 300, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    first_ = Button("first", 1, 10);
    second_ = Button("second", 2, 50);
    SetForegroundWindow(window_);
    SetFocus(first_);
    DispatchPendingMessages();
    commands.clear();
  }
  void TearDown() override { DestroyWindow(window_); }

  HWND Button(const char* caption, int id, int top) const {
    return CreateWindowExA(0, "BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, top, 100,
                           30, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  }
  static void Key(HWND target, WPARAM key) {
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
  }

  HWND window_ = nullptr;
  HWND first_ = nullptr;
  HWND second_ = nullptr;
};

TEST_F(DialogKeys, TabMovesTheFocusAndEscapeAsksTheWindowToCancel) {
  ASSERT_EQ(GetActiveWindow(), window_);
  ASSERT_EQ(GetFocus(), first_);
  Key(first_, VK_TAB);
  DispatchPendingMessages();
  EXPECT_EQ(GetFocus(), second_);

  Key(second_, VK_ESCAPE);
  DispatchPendingMessages();
  EXPECT_EQ(commands, std::vector<WPARAM>{IDCANCEL});
}

TEST(DispatchPendingMessages, LeavesAQuitAtTheHeadOfTheQueue) {
  PostQuitMessage(3);
  DispatchPendingMessages();
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
}

}  // namespace
