#include "pack/runner_console.h"

#include "evidence.h"

namespace {

// Global because a console's handler gets no pointer of the runner's: it
// only sets `interrupted`, and the running test ends as it would, so that a
// switch test can still put the connections back.
volatile LONG interrupted = 0;
volatile LONG running = 0;
volatile LONG reported = 0;  // the last report is written

BOOL WINAPI OnConsoleEvent(DWORD event) {
  InterlockedExchange(&interrupted, 1);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The console is closing: Windows ends this process when the handler
  // returns, or a few seconds later. The running test gets that time to
  // end, and the runner to write its report.
  for (int waited = 0; waited < 45 && (running || !reported); ++waited) Sleep(100);
  return FALSE;
}

}  // namespace

void WatchConsoleEvents() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }
bool RunInterrupted() { return interrupted != 0; }
void SetTestRunning(bool now) { InterlockedExchange(&running, now ? 1 : 0); }
void SetLastReportWritten() { InterlockedExchange(&reported, 1); }

void Say(const std::string& utf8) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const std::wstring wide = WideOf(utf8 + "\r\n", CP_UTF8);
  DWORD written = 0;
  if (WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
    return;
  const std::string bytes = utf8 + "\r\n";
  WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void WaitForAKey(DWORD milliseconds, const std::function<bool()>& over) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(input, &mode)) return;
  FlushConsoleInputBuffer(input);
  const DWORD start = GetTickCount();
  for (DWORD waited = 0; waited < milliseconds; waited = GetTickCount() - start) {
    const DWORD left = milliseconds - waited;
    const DWORD wait = WaitForSingleObject(input, left < 1000 ? left : 1000);
    if (wait == WAIT_TIMEOUT && (over == nullptr || !over())) continue;
    if (wait != WAIT_OBJECT_0) return;
    INPUT_RECORD record = {};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read)) return;
    if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

// A double-click gives the pack a console window of its own, which would
// stand over the program's windows and take the keys and clicks of the
// checks: it is minimised while they run. It stays the active window:
// SW_SHOWMINIMIZED, not SW_MINIMIZE, which activates the next window (the
// tester's Explorer). So the console's processes keep the foreground, and
// Windows lets them hand it on to the windows of the programs they start.
// The checks that click make sure first that nothing else is in the way.
// Where Windows Terminal hosts the console, the window that GetConsoleWindow
// gives stands in for the terminal's, and passes the request on where the
// terminal can. Where the window did not minimise, the tester is asked to
// do it by hand.
void MinimiseConsole() {
  HWND console = GetConsoleWindow();
  if (console == nullptr) return;
  ShowWindow(console, SW_SHOWMINIMIZED);
  if (IsWindowVisible(console) && IsIconic(console)) return;
  Say("这个窗口没能自己最小化：请在 10 秒内把它最小化（点右上角的“－”），然后不要再动鼠标和键盘。");
  Sleep(10000);
}

// Back for the summary, in front where Windows lets it come. Before the
// runner ends, no key that a check pressed may be left in the console's input
// for "pause" to take, or the window would close before the summary is read.
void BringBackConsole() {
  HWND console = GetConsoleWindow();
  if (console == nullptr) return;
  if (IsIconic(console)) ShowWindow(console, SW_RESTORE);
  SetForegroundWindow(console);
}

void ForgetPressedKeys() { FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

// A refused start's window, minimised at once so that it covers no window of
// the run that goes on. Where it holds the foreground, SW_MINIMIZE hands that
// on to the next window below it, the one it came over (SW_SHOWMINNOACTIVE
// would leave it the active window, with the keys of that run's checks);
// elsewhere it takes nothing. With WS_EX_NOACTIVATE, Windows does not bring
// it to the front again when the window in front closes; WS_EX_APPWINDOW
// keeps its button on the taskbar, where its title tells why it did not run.
void GetOutOfTheWay(const std::string& title) {
  SetConsoleTitleW(WideOf(title, CP_UTF8).c_str());
  HWND console = GetConsoleWindow();
  if (console == nullptr) return;
  SetWindowLongW(console, GWL_EXSTYLE,
                 GetWindowLongW(console, GWL_EXSTYLE) | WS_EX_NOACTIVATE | WS_EX_APPWINDOW);
  ShowWindow(console, GetForegroundWindow() == console ? SW_MINIMIZE : SW_SHOWMINNOACTIVE);
}

bool ConsoleIsOwn() {
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
}
