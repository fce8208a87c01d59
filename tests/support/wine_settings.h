// Wine's settings for one program (HKCU\Software\Wine\AppDefaults\PROGRAM),
// made for one test and removed afterwards. Environment variables such as
// WINEDLLOVERRIDES set by a test do not reach its children; these do.
#pragma once

#include <windows.h>

#include <string>

class ProgramSetting {
 public:
  // subkey "" for the program's own key (Version), or e.g. "DllOverrides".
  ProgramSetting(const std::string& program, const std::string& subkey, const std::string& name,
                 const std::string& value);
  ~ProgramSetting();
  ProgramSetting(const ProgramSetting&) = delete;
  ProgramSetting& operator=(const ProgramSetting&) = delete;

  bool Made() const { return made_; }

 private:
  std::string programKey_;
  std::string key_;
  bool made_ = false;
};

// The shell's handler of http and https addresses replaced by a command line
// ("%1" for the address) for one test, the earlier handler given back after.
class ScopedWebAddressHandler {
 public:
  explicit ScopedWebAddressHandler(const std::string& commandLine);
  ~ScopedWebAddressHandler();
  ScopedWebAddressHandler(const ScopedWebAddressHandler&) = delete;
  ScopedWebAddressHandler& operator=(const ScopedWebAddressHandler&) = delete;

  bool Made() const { return made_; }

 private:
  struct Earlier {
    const char* key;
    bool existed;
    std::string value;
  };
  Earlier earlier_[2] = {{"http\\shell\\open\\command", false, ""},
                         {"https\\shell\\open\\command", false, ""}};
  bool made_ = false;
};

// The dots per inch that Wine gives each program started from now on (it
// reads LogPixels of HKCU\Control Panel\Desktop as a program starts), for
// one test; the earlier setting given back after. Windows would want the
// user to sign in again.
class ScopedScreenDpi {
 public:
  explicit ScopedScreenDpi(DWORD dpi);
  ~ScopedScreenDpi();
  ScopedScreenDpi(const ScopedScreenDpi&) = delete;
  ScopedScreenDpi& operator=(const ScopedScreenDpi&) = delete;

  bool Made() const { return made_; }

 private:
  bool hadEarlier_ = false;
  DWORD earlier_ = 0;
  bool made_ = false;
};

// Wine's debug channels for a program that a test starts with its heap
// unchecked. Wine's heap checks fill freed blocks: a check of the program's
// own that reads a freed block would find it changed, under those heap
// checks alone. The seh channel stays on, for tools/wine-run to see an
// exception that Wine ignored. (WINEDEBUG set by a test reaches its
// children.)
inline constexpr char kWineDebugWithoutHeapChecks[] = "-all,err+seh";

// The exit code of a program that a fault in one of its window procedures
// ended. Where no debugger comes at the crash, it is the fault's own code.
// Under Wine it is the fail-fast code. The test prefixes have Wine's own
// just-in-time debugger, which comes at every crash
// (AeDebug: "winedbg --auto"; without it a crash waits for a dialog).
// The program's fault handler hands the fault to that debugger through
// RaiseFailFastException, and in Wine that call only ends the process, with
// the fail-fast code.
DWORD ExitCodeOfAFaultInAProcedure(DWORD faultCode);
