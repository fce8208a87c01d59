// The settings window: every adapter of the PC in a list, and the two
// buttons that store the picked connection as the intranet's or the
// extranet's in the profile file.
#pragma once

#include <windows.h>

#include "ui/control_table.h"

// Control identifiers; 1 and 2 are IDOK and IDCANCEL of the dialog keys.
enum SettingsWindowControl {
  kAdapterListId = 201,       // 超级列表框1
  kFillListButtonId = 202,    // 按钮1 "获取网卡"
  kAddIntranetButtonId = 203, // 按钮2 "添加内网"
  kAddExtranetButtonId = 204, // 按钮3 "添加外网"
  kConnectionLabelId = 205,   // 标签1 "连接名称："
  kConnectionEditId = 206,    // 编辑框1
  kAdapterLabelId = 207,      // 标签2 "网卡名称："
  kAdapterEditId = 208,       // 编辑框2
  kSettingsPictureBoxId = 209,  // 图片框1
};

extern const char kSettingsWindowClass[];

// The window's controls as its layout describes them, in tab order.
ControlTable SettingsWindowLayout();

// Shows the settings window, owned by the hidden owner, with every other
// window of the program disabled, and returns when it has been closed; false
// when it could not be made.
bool OpenSettingsWindow(HINSTANCE instance, HWND hiddenOwner);
