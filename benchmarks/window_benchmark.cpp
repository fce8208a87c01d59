// Figures for the program's windows: start-up to the main window shown and
// peak working set against the smallest program that shows one window, and
// the handles and GDI objects that 100 switches and 100 openings of the
// settings window leave behind. Prints figures; asserts nothing.
#include <windows.h>
#include <psapi.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "switching/profile_file.h"
#include "ui/hidden_owner.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"

namespace {

struct Search {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

struct StartUp {
  double seconds = 0;       // from CreateProcess to a visible window
  double peakMebibytes = 0;
};

StartUp MeasureStartUp(const std::string& program) {
  StartUp measured;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  std::string line = "\"" + program + "\"";
  const double start = Seconds();
  if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return measured;
  }
  Search search = {started.dwProcessId, nullptr};
  while (search.found == nullptr && Seconds() - start < 30) {
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(1);
  }
  measured.seconds = Seconds() - start;
  Sleep(500);  // settled, painted
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(started.hProcess, &memory, sizeof memory);
  measured.peakMebibytes = memory.PeakWorkingSetSize / 1048576.0;
  PostMessageA(search.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(started.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(started.hProcess, 1);
  }
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  return measured;
}

// A new kernel handle takes the lowest free slot, so one left behind by the
// switches pushes the highest slot of a batch of new ones up; one freed that
// was there before may bring it down. USER handles carry a reuse count in
// their upper half: only the slot, the lower half, is compared. Wine gives a
// new USER object the slot freed last, so that figure also depends on the
// order objects were freed in; there is no count of USER objects to ask
// instead.
template <typename Make, typename Free>
std::uintptr_t HighestOfNew(Make make, Free free, std::uintptr_t slotMask) {
  std::uintptr_t highest = 0;
  std::vector<decltype(make())> made;
  for (int i = 0; i < 64; ++i) made.push_back(make());
  for (auto object : made) {
    highest = std::max(highest, reinterpret_cast<std::uintptr_t>(object) & slotMask);
    free(object);
  }
  return highest;
}

std::uintptr_t HighestKernelHandle() {
  return HighestOfNew([] { return CreateEventA(nullptr, FALSE, FALSE, nullptr); },
                      [](HANDLE event) { CloseHandle(event); }, ~std::uintptr_t{0});
}

// Counted, not found by slot: a new GDI object takes the slot freed last, so
// objects that the work only moved to other slots raise the highest slot of
// new ones as well. Windows counts them (GetGuiResources); Wine answers 0,
// but its GetObjectType takes a bare slot number for the object there, so
// under Wine every slot is asked.
unsigned long LiveGdiObjects() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0) return counted;
  unsigned long live = 0;
  for (std::uintptr_t slot = 1; slot <= 0xFFFF; ++slot) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++live;
  }
  return live;
}

std::uintptr_t HighestUserObject() {
  return HighestOfNew([] { return CreateMenu(); }, [](HMENU menu) { DestroyMenu(menu); }, 0xFFFF);
}

struct Holdings {
  std::uintptr_t kernelSlot = 0;  // the highest slot of new kernel handles
  unsigned long gdiObjects = 0;   // live GDI objects
  std::uintptr_t userSlot = 0;    // the highest slot of new USER objects
};

Holdings MeasureHoldings() {
  return Holdings{HighestKernelHandle(), LiveGdiObjects(), HighestUserObject()};
}

bool AnyHigher(const Holdings& after, const Holdings& before) {
  return after.kernelSlot > before.kernelSlot || after.gdiObjects > before.gdiObjects ||
         after.userSlot > before.userSlot;
}

// Dispatches this thread's messages for the time: whatever the last window
// that went left to its messages (a cached device context, a brush given
// back late) is done with by then.
void Settle(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
}

// What stays after the work: measured once the windows have settled, and
// once more, later, when the first measurement is higher, since a busy
// machine can hold an object of the last round a little longer. So the line
// says LEFT BEHIND only for objects that stay. It sees kernel handles and
// USER objects that stay allocated, one or many, as a rise of the highest
// slot, and GDI objects as a rise of their count. It cannot see an object
// that is left behind only until the windows' classes or the process end,
// nor memory that is not a handle. Nor can it see a leak that is hidden by
// an object of the same kind that was there before and has been freed.
void ReportWhatStays(const char* after, const Holdings& before) {
  Settle(500);
  Holdings now = MeasureHoldings();
  if (AnyHigher(now, before)) {
    Settle(3000);
    now = MeasureHoldings();
  }
  std::printf("after %s, the highest slot of new kernel handles %#lx (before %#lx), live GDI "
              "objects %lu (before %lu), the highest slot of new USER objects %#lx (before "
              "%#lx): %s\n",
              after, static_cast<unsigned long>(now.kernelSlot),
              static_cast<unsigned long>(before.kernelSlot), now.gdiObjects, before.gdiObjects,
              static_cast<unsigned long>(now.userSlot),
              static_cast<unsigned long>(before.userSlot),
              AnyHigher(now, before) ? "LEFT BEHIND" : "nothing left behind");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: window_benchmark PROGRAM MINIMAL-PROGRAM WORKING-FOLDER\\ [SWITCHES [OPENINGS]]\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::string minimal = argv[2];
  const std::string folder = argv[3];
  const int switches = argc > 4 ? std::atoi(argv[4]) : 100;

  constexpr int kRounds = 7;
  std::vector<double> programTimes, minimalTimes, programPeaks, minimalPeaks;
  MeasureStartUp(program);  // the first start loads what later starts find cached
  MeasureStartUp(minimal);
  for (int round = 0; round < kRounds; ++round) {
    const StartUp mine = MeasureStartUp(program);
    const StartUp least = MeasureStartUp(minimal);
    programTimes.push_back(mine.seconds);
    minimalTimes.push_back(least.seconds);
    programPeaks.push_back(mine.peakMebibytes);
    minimalPeaks.push_back(least.peakMebibytes);
  }
  std::printf("start-up to the window shown: %.1f ms against %.1f ms, ratio %.2f (medians of %d)\n",
              Median(programTimes) * 1000, Median(minimalTimes) * 1000,
              Median(programTimes) / Median(minimalTimes), kRounds);
  std::printf("peak working set: %.2f MiB against %.2f MiB, ratio %.2f\n", Median(programPeaks),
              Median(minimalPeaks), Median(programPeaks) / Median(minimalPeaks));

  // The switches run in this process, on a main window of its own.
  SetCurrentDirectoryA(folder.c_str());
  UseStandinNetsh(folder);
  WriteProfileValue(kIntranetConnectName, "本地连接");
  WriteProfileValue(kExtranetConnectName, "本地连接 2");
  HWND owner = CreateHiddenOwnerWindow(GetModuleHandleA(nullptr));
  HWND window = CreateMainWindow(GetModuleHandleA(nullptr), owner);
  // Each settings window that appears gets its list filled and is painted
  // whole, then is closed. The first paint fills caches that stay (Wine keeps
  // the device contexts a paint took, with their regions). Since every
  // opening is painted, the opening before the first measurement fills them,
  // not whichever later opening happens to be painted before it is closed.
  std::atomic<bool> stopFilling{false};
  std::atomic<int> lastRows{0};
  std::thread filler([&] {
    while (!stopFilling) {
      HWND settings = FindWindowA(kSettingsWindowClass, nullptr);
      if (settings == nullptr || !IsWindowVisible(settings)) {
        Sleep(1);
        continue;
      }
      SendMessageA(GetDlgItem(settings, kFillListButtonId), BM_CLICK, 0, 0);
      lastRows = static_cast<int>(SendMessageA(GetDlgItem(settings, kAdapterListId), LVM_GETITEMCOUNT, 0, 0));
      RedrawWindow(settings, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      SendMessageA(settings, WM_CLOSE, 0, 0);
      while (IsWindow(settings)) Sleep(1);
    }
  });
  SendMessageA(GetDlgItem(window, kExtranetButtonId), BM_CLICK, 0, 0);  // everything loaded once
  Settle(500);
  const Holdings beforeSwitches = MeasureHoldings();
  for (int done = 0; done < switches; ++done) {
    const int button = done % 2 == 0 ? kIntranetButtonId : kExtranetButtonId;
    SendMessageA(GetDlgItem(window, button), BM_CLICK, 0, 0);
  }
  ReportWhatStays((std::to_string(switches) + " switches").c_str(), beforeSwitches);

  // The settings window opened again and again, its list filled each time.
  const int openings = argc > 5 ? std::atoi(argv[5]) : 100;
  SendMessageA(GetDlgItem(window, kSettingsButtonId), BM_CLICK, 0, 0);  // loaded once
  Settle(500);
  const Holdings beforeOpenings = MeasureHoldings();
  for (int done = 0; done < openings; ++done) {
    SendMessageA(GetDlgItem(window, kSettingsButtonId), BM_CLICK, 0, 0);
  }
  ReportWhatStays((std::to_string(openings) + " openings of the settings window with " +
                   std::to_string(lastRows.load()) + " rows")
                      .c_str(),
                  beforeOpenings);
  stopFilling = true;
  filler.join();
  DestroyWindow(window);
  DestroyWindow(owner);
  return 0;
}
