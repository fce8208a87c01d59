// Figures for the switch and the runner under the stand-in netsh: the
// processor time a switch costs this process, the time it adds to its wait
// and commands, the runner against a bare CreateProcess of the same command,
// and how soon the window answers during a switch, also one that takes a
// second click. Prints figures; asserts nothing.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "exec/capture_rules.h"
#include "exec/captured_command.h"
#include "platform/message_dispatch.h"
#include "switching/profile_file.h"
#include "switching/switch_operation.h"
#include "switching/switch_rules.h"

namespace {

const char kIntranet[] = "本地连接";
const char kExtranet[] = "本地连接 2";

// User and kernel time of this process, in milliseconds; Wine counts it in
// steps of 10 ms.
double ProcessorMilliseconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ticks = [](const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

double TimeOf(const std::function<void()>& work) {
  const double start = Seconds();
  work();
  return Seconds() - start;
}

double ProcessorTimeOf(const std::function<void()>& work) {
  const double start = ProcessorMilliseconds();
  work();
  return ProcessorMilliseconds() - start;
}

// Notes when each step of the switch ended: a step's end shows as a change
// of the status bar.
struct TimingView : SwitchView {
  std::vector<double> times;
  void ClearStatus() override { times.push_back(Seconds()); }
  void AddStatusPane(const std::string&) override { times.push_back(Seconds()); }
  void SetSwitchButtons(SwitchDirection) override {}
};

std::string SystemFolder() {
  char folder[MAX_PATH] = {};
  GetSystemDirectoryA(folder, MAX_PATH);
  return folder;
}

std::string SystemFile(const char* name) { return SystemFolder() + "\\" + name; }

struct BareChild {
  HANDLE readEnd = nullptr;
  PROCESS_INFORMATION started = {};
};

// The child started exactly as the runner starts it: hidden, the write end of
// a new pipe as both output streams, no standard input.
BareChild StartBare(const std::string& command) {
  BareChild child;
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE writeEnd = nullptr;
  CreatePipe(&child.readEnd, &writeEnd, &inheritable, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = startup.hStdError = writeEnd;
  std::string line = InterpreterCommandLine(2 /* the NT family */, command);
  CreateProcessA(SystemFile("cmd.exe").c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                 SystemFolder().c_str(), &startup, &child.started);
  CloseHandle(writeEnd);
  return child;
}

void EndBare(BareChild& child) {
  WaitForSingleObject(child.started.hProcess, INFINITE);
  CloseHandle(child.started.hProcess);
  CloseHandle(child.started.hThread);
  CloseHandle(child.readEnd);
}

// Waited for with one blocking wait instead of polling.
void BareRun(const std::string& command) {
  BareChild child = StartBare(command);
  EndBare(child);
}

// Read in a tight blocking loop until the pipe breaks.
std::size_t BareCapture(const std::string& command) {
  BareChild child = StartBare(command);
  std::vector<char> buffer(65536);
  std::size_t total = 0;
  DWORD read = 0;
  while (ReadFile(child.readEnd, buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                  nullptr) &&
         read > 0) {
    total += read;
  }
  EndBare(child);
  return total;
}

// How long a message sent from another thread waits for its answer while the
// work runs: one every 20 ms, to a window of this thread, as another
// program's SendMessage to the main window would.
struct AnswerTimes {
  std::vector<double> waits;  // milliseconds
};

AnswerTimes AnswerTimesDuring(const std::function<void()>& work) {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                nullptr);
  AnswerTimes times;
  std::atomic<bool> done{false}, senderEnded{false};
  std::thread sender([&] {
    for (; !done; Sleep(20)) {
      const double start = Seconds();
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer) && !done) {
        times.waits.push_back((Seconds() - start) * 1000.0);
      }
    }
    senderEnded = true;
  });
  work();
  done = true;
  // The last message is answered here, after the work.
  while (!senderEnded) {
    DispatchPendingMessages();
    Sleep(1);
  }
  sender.join();
  DestroyWindow(window);
  return times;
}

// A click on the other switch button in the middle of the delay, as a
// window procedure runs it: a posted message that only a wait of the switch
// dispatches.
class SecondClick {
 public:
  explicit SecondClick(SwitchView& view) : view_(view) {
    window_ = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  ~SecondClick() { DestroyWindow(window_); }
  void Post() const { PostMessageA(window_, WM_APP, 0, 0); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SecondClick*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message != WM_APP) return CallWindowProcA(self->original_, window, message, wParam, lParam);
    SwitchNetwork(SwitchDirection::ToIntranet, self->view_);
    return 0;
  }

  SwitchView& view_;
  HWND window_ = nullptr;
  WNDPROC original_ = nullptr;
};

// A delay that dispatches and looks at the clock without ever sleeping: the
// measure of what the sleeping delay saves.
void SpinningDelay(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    DispatchPendingMessages();
    DispatchPendingMessages();
    if (GetTickCount() - start > milliseconds) return;
    DispatchPendingMessages();
    DispatchPendingMessages();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: switch_benchmark WORKING-FOLDER (with a trailing backslash)\n");
    return 2;
  }
  const std::string folder = argv[1];
  SetCurrentDirectoryA(folder.c_str());
  UseStandinNetsh(folder);
  WriteProfileValue(kIntranetConnectName, kIntranet);
  WriteProfileValue(kExtranetConnectName, kExtranet);
  const std::string intranetOff = TurningOffCommand(kIntranet);
  RunCapturedCommand("exit 0");  // binds the functions before anything is measured

  // One switch to the extranet: turning off, clear, delay, pane, turning on,
  // clear, pane; then back by hand for the next round.
  constexpr int kSwitches = 5;
  double switchProcessor = 0;
  std::vector<double> overhead;
  for (int round = 0; round < kSwitches; ++round) {
    TimingView view;
    double start = 0, end = 0;
    switchProcessor += ProcessorTimeOf([&] {
      start = Seconds();
      SwitchNetwork(SwitchDirection::ToExtranet, view);
      end = Seconds();
    });
    if (view.times.size() == 4) {
      const double turningOff = view.times[0] - start;
      const double turningOn = view.times[2] - view.times[1];
      overhead.push_back((end - start - 2.0 - turningOff - turningOn) * 1000.0);
    }
    RunCapturedCommand(TurningOffCommand(kExtranet));
    RunCapturedCommand(TurningOnCommand(kIntranet));
  }
  if (overhead.empty()) {
    std::fprintf(stderr, "the switch failed: is the stand-in netsh installed?\n");
    return 1;
  }
  // The window's answers while one switch runs, and while a switch takes a
  // second click in its delay and ends on the other network.
  TimingView plainView;
  const AnswerTimes plain = AnswerTimesDuring([&] {
    SwitchNetwork(SwitchDirection::ToExtranet, plainView);
  });
  RunCapturedCommand(TurningOffCommand(kExtranet));
  RunCapturedCommand(TurningOnCommand(kIntranet));
  struct ClickInDelay : TimingView {
    const SecondClick* click = nullptr;
    void ClearStatus() override {
      if (times.empty() && click != nullptr) click->Post();
      TimingView::ClearStatus();
    }
  } clickView;
  SecondClick click(clickView);
  clickView.click = &click;
  double clickedSwitch = 0;
  const AnswerTimes clicked = AnswerTimesDuring([&] {
    clickedSwitch = TimeOf([&] { SwitchNetwork(SwitchDirection::ToExtranet, clickView); });
  });

  const double delayProcessor = ProcessorTimeOf([] { DispatchingDelay(2000); });
  const double spinningProcessor = ProcessorTimeOf([] { SpinningDelay(2000); });
  const double commandProcessor = ProcessorTimeOf([&] {
    for (int round = 0; round < 10; ++round) RunCapturedCommand(intranetOff);
  }) / 10;
  const double bareProcessor = ProcessorTimeOf([&] {
    for (int round = 0; round < 10; ++round) BareRun(intranetOff);
  }) / 10;

  constexpr int kRuns = 25;
  std::vector<double> runner, bare;
  SetEnvironmentVariableA("NETSH_STANDIN_SCRIPT", "exit 0");
  for (int round = 0; round < kRuns; ++round) {
    runner.push_back(TimeOf([&] { RunCapturedCommand(intranetOff); }));
    bare.push_back(TimeOf([&] { BareRun(intranetOff); }));
  }

  // 8 MiB in 16-byte pieces.
  SetEnvironmentVariableA("NETSH_STANDIN_SCRIPT", "repeat 524288 stdout 0123456789ABCDE\\n");
  constexpr double kMebibytes = 8.0;
  constexpr int kCaptures = 3;
  std::vector<double> capturing, reading;
  std::size_t captured = 0, read = 0;
  for (int round = 0; round < kCaptures; ++round) {
    capturing.push_back(TimeOf([&] { captured = RunCapturedCommand(intranetOff).size(); }));
    reading.push_back(TimeOf([&] { read = BareCapture(intranetOff); }));
  }

  std::printf("(a) processor time of this process during one full switch: %.1f ms (mean of %d)\n"
              "    the 2000 ms delay alone: %.1f ms (spinning instead of sleeping: %.0f ms);\n"
              "    one command: %.1f ms, of which starting it and waiting bare: %.1f ms "
              "(means of 10)\n",
              switchProcessor / kSwitches, kSwitches, delayProcessor, spinningProcessor,
              commandProcessor, bareProcessor);
  std::printf("(b) switch wall time beyond 2000 ms and its two commands: %.1f ms (median of %d)\n",
              Median(overhead), kSwitches);
  std::printf("(c) RunCapturedCommand of a silent command: %.1f ms, bare CreateProcess and wait: "
              "%.1f ms, ratio %.3f (medians of %d)\n",
              Median(runner) * 1000.0, Median(bare) * 1000.0, Median(runner) / Median(bare), kRuns);
  std::printf("(d) 8 MiB captured: %.1f MiB/s (%zu bytes), tight blocking read: %.1f MiB/s "
              "(%zu bytes), ratio %.3f (medians of %d)\n",
              kMebibytes / Median(capturing), captured, kMebibytes / Median(reading), read,
              Median(reading) / Median(capturing), kCaptures);
  auto longest = [](const std::vector<double>& waits) {
    return waits.empty() ? 0.0 : *std::max_element(waits.begin(), waits.end());
  };
  std::printf("(e) a message sent from another thread every 20 ms, answered during one switch: "
              "median %.2f ms, longest %.1f ms (%zu messages);\n"
              "    during a switch with a second click in its delay: median %.2f ms, longest "
              "%.1f ms (%zu messages), the switch %.2f s\n",
              Median(plain.waits), longest(plain.waits), plain.waits.size(), Median(clicked.waits),
              longest(clicked.waits), clicked.waits.size(), clickedSwitch);
  return 0;
}
