// The main window: two buttons that switch the networks, the settings
// button, the banner and the status bar that reports each switch.
#pragma once

#include <windows.h>

#include <functional>

#include "switching/switch_operation.h"
#include "ui/control_table.h"

extern const char kMainWindowClass[];

// Control identifiers; 1 and 2 are IDOK and IDCANCEL of the dialog keys.
enum MainWindowControl {
  kIntranetButtonId = 101,  // 内网 "使用内网"
  kExtranetButtonId = 102,  // 外网 "使用外网"
  kSettingsButtonId = 103,  // 按钮1 "设置"
  kMainPictureBoxId = 104,  // 图片框1
  kMainStatusBarId = 105,   // 状态条1
};

// The window's controls as its layout describes them, in tab order.
ControlTable MainWindowLayout();

// Creates and shows the main window, centred; null when it cannot be made.
// The hidden owner window owns the settings window while that is open.
HWND CreateMainWindow(HINSTANCE instance, HWND hiddenOwner);

// Runs the work with the window's SwitchView, as its switch buttons run
// SwitchNetwork. The window may be closed while the work dispatches
// messages; the view then touches nothing.
void UseSwitchViewOf(HWND mainWindow, const std::function<void(SwitchView&)>& work);
