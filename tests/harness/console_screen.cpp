// console_screen FILE [WORDS]: what a tester sees at the end of a pack run
// that was started as a double-click. It attaches to the console of the
// running cmd.exe (or of the pack's runner, double-clicked itself) and
// writes the text of its screen buffer to FILE in UTF-8, line by line
// without trailing blanks. Its first line says whether the console window is
// in front, where the key that ends "pause" would go, the next whether it is
// minimised, the third its title. With WORDS, it takes
// the first console whose screen holds them: two runs may have a console each.
// Exits with 1 when there is no such console.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "process_list.h"

namespace {

std::vector<DWORD> InterpreterProcesses() {
  std::vector<DWORD> found;
  for (const PROCESSENTRY32& entry : RunningProcesses()) {
    if (lstrcmpiA(entry.szExeFile, "cmd.exe") == 0 ||
        lstrcmpiA(entry.szExeFile, "run_test_pack.exe") == 0) {
      found.push_back(entry.th32ProcessID);
    }
  }
  return found;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], size,
                      nullptr, nullptr);
  return bytes;
}

std::string ScreenText(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return std::string();
  std::string text;
  std::vector<wchar_t> row(info.dwSize.X);
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, row.data(), info.dwSize.X, COORD{0, y}, &read);
    std::wstring line(row.data(), read);
    line.erase(line.find_last_not_of(L' ') + 1);
    text += Utf8(line) + "\n";
  }
  return text;
}

std::string Title() {
  wchar_t title[1024] = {};
  GetConsoleTitleW(title, 1024);
  return Utf8(title);
}

// The words to look for, as the command line gave them in UTF-16.
std::string WordsAsked() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::string words = arguments != nullptr && count >= 3 ? Utf8(arguments[2]) : "";
  LocalFree(arguments);
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const std::string words = WordsAsked();
  FreeConsole();
  for (DWORD process : InterpreterProcesses()) {
    if (!AttachConsole(process)) continue;
    HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    HWND console = GetConsoleWindow();
    const bool inFront = console != nullptr && GetForegroundWindow() == console;
    const bool minimised = console == nullptr || IsIconic(console) || !IsWindowVisible(console);
    const std::string screenText = ScreenText(screen);
    if (screenText.find(words) == std::string::npos) {
      CloseHandle(screen);
      FreeConsole();
      continue;
    }
    const std::string text = std::string("in front: ") + (inFront ? "yes" : "no") + "\n" +
                             "minimised: " + (minimised ? "yes" : "no") + "\n" + "title: " +
                             Title() + "\n" + screenText;
    CloseHandle(screen);
    FreeConsole();
    HANDLE file = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
  }
  return 1;
}
