#include "exec/waits.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "message_window.h"

namespace {

TEST(PumpingWait, DispatchesWhatArrivesWhileItWaits) {
  std::vector<UINT> handled;
  MessageWindow window([&](UINT message, WPARAM) { handled.push_back(message); });
  window.Post(WM_APP);
  window.Post(WM_APP + 1);
  EXPECT_TRUE(PumpingWait(1));
  EXPECT_EQ(handled, (std::vector<UINT>{WM_APP, WM_APP + 1}));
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
