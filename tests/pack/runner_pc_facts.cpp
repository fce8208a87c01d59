/*
 * Collects what the report says of the PC as a list of labelled UTF-8 lines. PcFacts, at the end,
 * calls the helpers above it and joins each answer to its label. The version, rights, error-mode
 * and registry helpers answer a bracketed text where a read fails, so the list keeps its length
 * and the run goes on. System functions that some Windows versions or Wine may lack are looked up
 * by name at run time, since a direct import would stop the program from starting there.
 */
#include "pack/runner_pc_facts.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "pack/runner_state.h"
#include "pack/runner_texts.h"

namespace {

// `view` picks the 64-bit or 32-bit registry view, and 0 leaves the process's own. The answer
// shows the value's type: a DWORD 1 reads 1, while the text 1 reads "1" in quotes.
std::string RegistryText(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
    return "(无此项)";
  }
  DWORD type = 0;
  wchar_t data[1024] = {};
  // One wchar_t is held back from the size given to the query, and the buffer starts zeroed:
  // registry text may be stored without its terminator, and Utf8 needs one.
  DWORD size = sizeof data - sizeof(wchar_t);
  const LONG result =
      RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return "(未设置)";
  if (type == REG_DWORD && size == 4) {
    DWORD value = 0;
    memcpy(&value, data, 4);
    return Decimal(value);
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) return "\"" + Utf8(data) + "\"";
  return "(类型 " + Decimal(type) + ")";
}

bool RunningInWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::string WineVersion() {
  using Version = const char*(CDECL*)();
  // Wine's ntdll exports this function and Windows's own does not, so a null pointer means real
  // Windows and gives the empty text that WindowsVersion tests for.
  const auto version = reinterpret_cast<Version>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")));
  return version != nullptr ? version() : "";
}

std::string WindowsVersion() {
  using GetVersion = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  // RtlGetVersion tells the real version, where GetVersionEx answers according to the program's
  // manifest on newer Windows. It needs the structure's size set beforehand and returns 0 on
  // success.
  const auto getVersion = reinterpret_cast<GetVersion>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  std::string text = "(不明)";
  if (getVersion != nullptr && getVersion(&info) == 0) {
    text = Decimal(info.dwMajorVersion) + "." + Decimal(info.dwMinorVersion) + "." +
           Decimal(info.dwBuildNumber);
    if (info.szCSDVersion[0] != 0) text += " " + Utf8(info.szCSDVersion);
  }
  const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  // Without the 64-bit view a 32-bit program would be redirected to the WOW6432Node copy of this
  // key.
  text += "，" + RegistryText(HKEY_LOCAL_MACHINE, key, L"ProductName", KEY_WOW64_64KEY) +
          "，版本 " + RegistryText(HKEY_LOCAL_MACHINE, key, L"DisplayVersion", KEY_WOW64_64KEY) +
          "，UBR " + RegistryText(HKEY_LOCAL_MACHINE, key, L"UBR", KEY_WOW64_64KEY);
  const std::string wine = WineVersion();
  if (!wine.empty()) text += "（Wine " + wine + "）";
  return text;
}

// DPI-aware, as the program and the tests are, so that Windows tells it the
// real scale.
std::string DisplayScale() {
  using MakeAware = BOOL(WINAPI*)();
  const auto makeAware = reinterpret_cast<MakeAware>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")));
  // Must come before the DPI is read: a process that is not aware is told 96 whatever the scale.
  if (makeAware != nullptr) makeAware();
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // 96 DPI is 100%. Multiplying first keeps the fraction: 120 gives 12000 / 96 = 125, where 120 /
  // 96 alone would be cut to 1.
  return Decimal(dpi * 100 / 96) + "%（" + Decimal(dpi) + " DPI）";
}

std::string Elevation() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "(不明)";
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const bool read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  if (!read) return "(不明)";
  return elevation.TokenIsElevated ? "以管理员身份运行（已提升）" : "未提升（标准用户的权限）";
}

// As the runner set it before anything started; its children inherit it.
std::string ErrorMode() {
  using GetMode = UINT(WINAPI*)();
  const auto getMode = reinterpret_cast<GetMode>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetErrorMode")));
  if (getMode == nullptr) return "(不明)";
  const UINT mode = getMode();
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04X", mode);
  std::string text = hex;
  // The hex shows the whole mode and only these two flags are named: mode 3 reads 0x0003 followed
  // by both names.
  if (mode & SEM_FAILCRITICALERRORS) text += " SEM_FAILCRITICALERRORS";
  if (mode & SEM_NOGPFAULTERRORBOX) text += " SEM_NOGPFAULTERRORBOX";
  return text;
}

}  // namespace

std::vector<std::string> PcFacts() {
  const wchar_t* cmdKey = L"Software\\Microsoft\\Command Processor";
  // A 64-bit and a 32-bit cmd.exe read different HKLM views, so both are shown; this HKCU key is
  // shared by the two and is read once.
  const auto cmdSetting = [&](const char* name) {
    const std::wstring wide = Wide(name);
    return std::string(name) + "：HKLM（64 位视图）" +
           RegistryText(HKEY_LOCAL_MACHINE, cmdKey, wide.c_str(), KEY_WOW64_64KEY) +
           "，HKLM（32 位视图）" +
           RegistryText(HKEY_LOCAL_MACHINE, cmdKey, wide.c_str(), KEY_WOW64_32KEY) + "，HKCU " +
           RegistryText(HKEY_CURRENT_USER, cmdKey, wide.c_str(), 0);
  };
  wchar_t systemDirectory[MAX_PATH] = {};
  GetSystemDirectoryW(systemDirectory, MAX_PATH);
  return {
      "Windows：" + WindowsVersion(),
      std::string("位数：") + (RunningInWow64() ? "64 位 Windows，32 位程序在 WOW64 下运行"
                                                : "32 位 Windows（或 32 位的 Wine）"),
      "ANSI 代码页：" + Decimal(GetACP()) + "，OEM 代码页：" + Decimal(GetOEMCP()),
      "显示缩放：" + DisplayScale(),
      "权限：" + Elevation(),
      "测试程序的错误模式：" + ErrorMode(),
      "系统目录（程序所见）：" + Utf8(systemDirectory),
      "cmd 的 " + cmdSetting("AutoRun"),
      "cmd 的 " + cmdSetting("DelayedExpansion"),
  };
}
