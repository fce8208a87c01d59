// What a test looks at to see that a call gave back what it took, and a
// guard that ends a test which would otherwise wait for ever.
#pragma once

#include <windows.h>

#include <string>

#include "platform/scoped_handle.h"

// A new handle takes the lowest free slot of the process's table. Handles
// that a call opened took low slots too, so one left open pushes the highest
// of a batch of new handles up.
HANDLE HighestOfNewHandles();

// The windows of the calling thread, top-level and child, message boxes too.
int WindowsOfThisThread();

// What the process holds, as text to compare before and after a call: the
// windows of this thread and the highest of a batch of new handles.
std::string Holdings();

// The process's first thread and its first look at windows open handles
// that stay open. Calling this once, before Holdings is first compared, has
// them opened beforehand, so that they are not mistaken for what a call left
// behind.
void SettleHoldings();

// Ends the test process with the row's name on standard error when it is
// still alive after `milliseconds`: a call that hangs fails its own row
// instead of the whole run's time-out.
class HangGuard {
 public:
  HangGuard(const std::string& what, DWORD milliseconds);
  ~HangGuard();
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  static DWORD WINAPI Watch(LPVOID self);

  std::string what_;
  DWORD milliseconds_;
  ScopedHandle done_;
  ScopedHandle thread_;
};
