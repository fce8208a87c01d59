// The test process's current directory, changed for one test.
#pragma once

#include <windows.h>

#include <string>

class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& folder) {
    char earlier[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, earlier);
    earlier_ = earlier;
    // A folder that cannot be entered leaves the directory as it was; tests learn of it through
    // Changed().
    changed_ = SetCurrentDirectoryA(folder.c_str()) != FALSE;
  }
  // Declare this after a temporary folder it enters: it is then destroyed first, and Windows can
  // remove the folder.
  ~ScopedCurrentDirectory() { SetCurrentDirectoryA(earlier_.c_str()); }
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

  bool Changed() const { return changed_; }

 private:
  std::string earlier_;
  bool changed_ = false;
};
