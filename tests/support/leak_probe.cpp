#include "leak_probe.h"

#include <cstdio>

HANDLE HighestOfNewHandles() {
  HANDLE handles[64];
  for (HANDLE& handle : handles) handle = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE highest = handles[0];
  for (HANDLE handle : handles) {
    if (handle > highest) highest = handle;
    CloseHandle(handle);
  }
  return highest;
}

namespace {

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  EnumChildWindows(window, CountWindow, count);
  return TRUE;
}

}  // namespace

int WindowsOfThisThread() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

std::string Holdings() {
  char text[64];
  const int windows = WindowsOfThisThread();
  std::snprintf(text, sizeof text, "%d windows, new handles up to %p", windows,
                HighestOfNewHandles());
  return text;
}

void SettleHoldings() {
  HangGuard guard("settling", 60000);
  WindowsOfThisThread();
}

HangGuard::HangGuard(const std::string& what, DWORD milliseconds)
    : what_(what), milliseconds_(milliseconds), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  thread_.Reset(CreateThread(nullptr, 0, Watch, this, 0, nullptr));
}

HangGuard::~HangGuard() {
  SetEvent(done_.Get());
  WaitForSingleObject(thread_.Get(), INFINITE);
}

DWORD WINAPI HangGuard::Watch(LPVOID self) {
  auto* guard = static_cast<HangGuard*>(self);
  if (WaitForSingleObject(guard->done_.Get(), guard->milliseconds_) == WAIT_TIMEOUT) {
    std::fprintf(stderr, "hangs: %s\n", guard->what_.c_str());
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  }
  return 0;
}
