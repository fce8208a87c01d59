// The program started as a person starts it, its window found and read back
// on the virtual screen, and closed again.
#include <gtest/gtest.h>
#include <windows.h>

#include "paths.h"
#include "platform/program_title.h"
#include "process.h"
#include "screenshot.h"
#include "window_probe.h"

TEST(ProgramWindow, ShowsItsTitledWindowAndEndsWithZeroWhenClosed) {
  TempFolder folder;
  StartedProgram program("\"" + ProgramPath() + "\"", folder.Path());
  ASSERT_TRUE(program.Started());

  HWND window = WaitForWindow(program.ProcessId(), "", kProgramTitle);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowText(window), kProgramTitle);

  RECT outer = {};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, 226);
  EXPECT_EQ(outer.bottom - outer.top, 156);

  // What the screen shows inside the client area is the button face.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  const RgbaImage picture = CaptureWindow(window);
  ASSERT_EQ(picture.width, 226);
  ASSERT_EQ(picture.height, 156);
  RECT client = {};
  GetClientRect(window, &client);
  POINT centre = {client.right / 2, client.bottom / 2};
  ClientToScreen(window, &centre);
  const int x = centre.x - outer.left;
  const int y = centre.y - outer.top;
  const std::uint8_t* pixel = &picture.pixels[(y * picture.width + x) * 4];
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(pixel[0], GetRValue(face));
  EXPECT_EQ(pixel[1], GetGValue(face));
  EXPECT_EQ(pixel[2], GetBValue(face));
  EXPECT_FALSE(SaveWindowScreenshot(window, "program-window").empty());

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}
