// A fault of the program's own ends the program, also inside a window
// procedure that Windows called back from inside a system call, where Windows
// may swallow an exception. Where Windows has the process's policy for
// callback exceptions, the program turns their filter off.
#include "platform/fault_policy.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "evidence.h"
#include "exception_chain.h"
#include "paths.h"
#include "platform/library_binding.h"
#include "process.h"
#include "wine_settings.h"

namespace {

// The policy functions as a test makes them answer (Wine has none).
struct PolicyStandIn {
  BOOL getResult = TRUE;
  DWORD flags = 0;
  std::vector<DWORD> set;  // the flags of each call of the setter
};
PolicyStandIn* policy = nullptr;

BOOL WINAPI GetPolicyStandIn(LPDWORD flags) {
  *flags = policy->flags;
  return policy->getResult;
}

BOOL WINAPI SetPolicyStandIn(DWORD flags) {
  policy->set.push_back(flags);
  return TRUE;
}

struct PolicyCase {
  const char* what;
  BOOL getResult;
  DWORD flags;
  std::vector<DWORD> set;
  bool result;
};

TEST(FaultPolicy, CallbacksStopFilteringExceptionsKeepingThePolicysOtherFlags) {
  const PolicyCase cases[] = {
      {"filter on", TRUE, 0x1, {0x0}, true},
      {"filter on, another flag kept", TRUE, 0x3, {0x2}, true},
      {"filter already off", TRUE, 0x2, {0x2}, true},
      {"the policy unreadable", FALSE, 0x1, {}, false},
  };
  for (const PolicyCase& c : cases) {
    PolicyStandIn standIn{c.getResult, c.flags, {}};
    policy = &standIn;
    ReplaceOptionalFunction("kernel32.dll", "GetProcessUserModeExceptionPolicy",
                            reinterpret_cast<void*>(GetPolicyStandIn));
    ReplaceOptionalFunction("kernel32.dll", "SetProcessUserModeExceptionPolicy",
                            reinterpret_cast<void*>(SetPolicyStandIn));
    EXPECT_EQ(StopFilteringCallbackExceptions(), c.result) << c.what;
    EXPECT_EQ(standIn.set, c.set) << c.what;
    RestoreBoundFunctions();
    policy = nullptr;
  }
}

// Where the system has no such policy (Wine, Windows 7 without its service
// pack) there is nothing to do: no error box, no end.
TEST(FaultPolicy, WithoutThePolicyFunctionsNothingHappens) {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const bool systemHasThem =
      GetProcAddress(kernel, "GetProcessUserModeExceptionPolicy") != nullptr &&
      GetProcAddress(kernel, "SetProcessUserModeExceptionPolicy") != nullptr;
  EXPECT_EQ(StopFilteringCallbackExceptions(), systemHasThem);
  FreeBoundLibraries();
}

// The head of the handler chain as the procedure below saw it: a copy, as
// the registration lies in a frame that is gone once the procedure returns.
HandlerRegistration headInside = {};

LRESULT CALLBACK RecordingTheChainsHead(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP) return DefWindowProcA(window, message, wParam, lParam);
  headInside = *InnermostRegistration();
  return 42;
}

// The fault handler's registration lies in the frame of the call that runs a
// procedure, so it has to be off the chain when that call returns, or the
// chain's head would point into a frame that is gone. Nothing else need put
// the head back: a procedure called directly has no callback of the system's
// around it. Wine's calls from CallWindowProc and of a message sent within
// the thread put the head back, so there only the direct call shows a
// registration left behind; on Windows those may be direct calls too.
TEST(FaultPolicy, AProcedureRunsWithTheHandlerOnTopOfTheChainAndLeavesTheChainAsItWas) {
  HandlerRegistration* const before = InnermostRegistration();
  EXPECT_EQ(EndingOnFault<RecordingTheChainsHead>(nullptr, WM_APP, 0, 0), 42);
  // Called from here, the handler's is the one registration more.
  EXPECT_EQ(headInside.next, before);
  void* const faultHandler = headInside.handler;
  EXPECT_NE(faultHandler, nullptr);
  EXPECT_EQ(InnermostRegistration(), before) << "called directly";

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = EndingOnFault<RecordingTheChainsHead>;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "RecordingTheChainsHead";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  struct Way {
    const char* what;
    LRESULT (*call)(HWND window);
  };
  const Way ways[] = {
      {"CallWindowProcA",
       [](HWND w) {
         return CallWindowProcA(EndingOnFault<RecordingTheChainsHead>, w, WM_APP, 0, 0);
       }},
      {"SendMessageA within the thread", [](HWND w) { return SendMessageA(w, WM_APP, 0, 0); }},
  };
  for (const Way& way : ways) {
    headInside = {};
    EXPECT_EQ(way.call(window), 42) << way.what;
    EXPECT_EQ(headInside.handler, faultHandler) << way.what;
    EXPECT_EQ(InnermostRegistration(), before) << way.what;
  }
  DestroyWindow(window);
  UnregisterClassA(windowClass.lpszClassName, windowClass.hInstance);
}

// Long enough for any PC; a process that something holds fails in bounded time.
constexpr DWORD kFaultingWindowTimeLimit = 20000;

CapturedRun RunFaultingWindow(const std::string& fault) {
  return RunCaptured("\"" + FixtureFolder() + "faulting_window.exe\" " + fault,
                     kFaultingWindowTimeLimit);
}

// The fixture's line of what WerSetFlags answered, for the report: where a
// box held the process all the same, the line says what the fixture had
// asked.
void RecordWerAnswer(const std::string& fault, const CapturedRun& run) {
  const std::string::size_type start = run.output.find("WerSetFlags");
  const std::string line = start == std::string::npos
                               ? "(none)"
                               : run.output.substr(start, run.output.find('\r', start) - start);
  RecordEvidence(fault + ": " + Utf8Of(line, CP_ACP));
}

// What a run that did not end says, to the tester: on Windows a fault goes to
// Windows Error Reporting, whose box waits for a person.
const char kHeldByAnErrorReportBox[] =
    "没有在时限内结束：可能是 Windows 错误报告（WER）的“……已停止工作”框拿住了它";

// The fixture's window procedure runs under the program's fault handler, as
// the program's own procedures do, and goes wrong while DestroyWindow calls
// it back.
TEST(FaultPolicy, AFaultUnderAWindowProcedureEndsTheProgramWithItsCodeAndAHandledOneDoesNot) {
  struct Case {
    const char* fault;
    DWORD exitCode;
  };
  const Case cases[] = {
      {"crash-in-destroy", ExitCodeOfAFaultInAProcedure(EXCEPTION_ACCESS_VIOLATION)},
      // With no debugger to come, the exception's own code, under Wine too.
      {"crash-where-no-debugger-comes", static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)},
      // In the C runtime's code, not the program's: the handler is on the
      // procedure's frame all the same.
      {"library-crash-in-destroy", ExitCodeOfAFaultInAProcedure(EXCEPTION_ACCESS_VIOLATION)},
      // A C++ exception cannot be unwound through the callback: it ends the
      // program at once all the same.
      {"throw-in-destroy", kStatusFailFastException},
      // lstrlenA takes its own fault: nothing ends.
      {"sound", 0},
  };
  for (const Case& c : cases) {
    const CapturedRun run = RunFaultingWindow(c.fault);
    RecordWerAnswer(c.fault, run);
    ASSERT_TRUE(run.finished) << c.fault << ": " << kHeldByAnErrorReportBox << "\n" << run.output;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.fault << "\n" << run.output;
    EXPECT_NE(run.output.find("destroying"), std::string::npos) << c.fault << "\n" << run.output;
    EXPECT_EQ(run.output.find("went on") != std::string::npos, c.exitCode == 0)
        << c.fault << "\n" << run.output;
  }
}

// What a debugger of the fixture was told, but for the system's breakpoint
// at the fixture's start or at the attach, which the debugger passes over.
struct ExceptionSeen {
  DWORD code;
  bool firstChance;
  const void* address;
};

struct DebuggedRun {
  bool attached = false;
  bool ended = false;  // false: still running at the time limit, then ended by force
  DWORD exitCode = 0;
  std::vector<ExceptionSeen> exceptions;
};

bool IsSystemBreakpoint(const EXCEPTION_DEBUG_INFO& exception) {
  constexpr DWORD kWow64Breakpoint = 0x4000001F;  // STATUS_WX86_BREAKPOINT
  const DWORD code = exception.ExceptionRecord.ExceptionCode;
  return exception.dwFirstChance != 0 &&
         (code == static_cast<DWORD>(EXCEPTION_BREAKPOINT) || code == kWow64Breakpoint);
}

// A debugger that hands every exception back to the process unhandled, as
// one does that only watches, until the process ends.
void DebugUntilTheEnd(HANDLE process, DebuggedRun* run) {
  const ULONGLONG deadline = GetTickCount64() + kFaultingWindowTimeLimit;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    DEBUG_EVENT event = {};
    if (now >= deadline || !WaitForDebugEvent(&event, static_cast<DWORD>(deadline - now))) break;
    DWORD continueStatus = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT:
        if (IsSystemBreakpoint(event.u.Exception)) break;
        run->exceptions.push_back({event.u.Exception.ExceptionRecord.ExceptionCode,
                                   event.u.Exception.dwFirstChance != 0,
                                   event.u.Exception.ExceptionRecord.ExceptionAddress});
        continueStatus = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        run->ended = true;
        run->exitCode = event.u.ExitProcess.dwExitCode;
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
    if (run->ended) return;
  }
  TerminateProcess(process, 1);
  DebugActiveProcessStop(GetProcessId(process));
}

// Starts the fixture, with this process as its debugger from the start, or
// as the one that comes when the fixture's filter asks for it.
DebuggedRun RunFaultingWindowDebugged(bool debuggerComesAtTheCrash) {
  DebuggedRun run;
  const std::string eventName =
      "NetworkSwitcherTests.DebuggerWanted." + std::to_string(GetCurrentProcessId());
  ScopedHandle wanted(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
  std::string commandLine = "\"" + FixtureFolder() + "faulting_window.exe\" ";
  commandLine += debuggerComesAtTheCrash ? "crash-as-a-debugger-comes " + eventName
                                         : std::string("crash-in-destroy");
  STARTUPINFOA startup = {sizeof startup};
  PROCESS_INFORMATION started = {};
  const DWORD flags = CREATE_NO_WINDOW | (debuggerComesAtTheCrash ? 0 : DEBUG_ONLY_THIS_PROCESS);
  if (!wanted || !CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, flags,
                                 nullptr, nullptr, &startup, &started)) {
    return run;
  }
  ScopedHandle process(started.hProcess);
  ScopedHandle thread(started.hThread);
  if (debuggerComesAtTheCrash) {
    if (WaitForSingleObject(wanted.Get(), kFaultingWindowTimeLimit) != WAIT_OBJECT_0 ||
        !DebugActiveProcess(started.dwProcessId)) {
      TerminateProcess(process.Get(), 1);
      return run;
    }
  }
  run.attached = true;
  DebugUntilTheEnd(process.Get(), &run);
  return run;
}

std::string Account(const DebuggedRun& run) {
  char text[64];
  std::string account;
  for (const ExceptionSeen& seen : run.exceptions) {
    std::snprintf(text, sizeof text, "%s chance 0x%08lX at %p, ",
                  seen.firstChance ? "first" : "second", static_cast<unsigned long>(seen.code),
                  seen.address);
    account += text;
  }
  std::snprintf(text, sizeof text, "exit code 0x%08lX", static_cast<unsigned long>(run.exitCode));
  return account + (run.ended ? text : "did not end");
}

// A debugger there from the start is to get the fault itself as unhandled
// (second chance), with the record of where it happened, not only the end of
// the process. So is a debugger that Windows' just-in-time debugging brings
// at the crash: the AeDebug debugger, or the box's 调试 button. Wine's
// RaiseFailFastException, through which the handler hands the fault over,
// only ends the process with the fail-fast code and tells no debugger: under
// Wine that code is all there is to see of the handing over.
TEST(FaultPolicy, ADebuggerGetsTheFaultAsUnhandledAlsoWhenItComesAtTheCrash) {
  struct Case {
    const char* what;
    bool comesAtTheCrash;
  };
  const Case cases[] = {
      {"a debugger from the start", false},
      {"a debugger that comes at the crash", true},
  };
  for (const Case& c : cases) {
    const DebuggedRun run = RunFaultingWindowDebugged(c.comesAtTheCrash);
    RecordEvidence(std::string(c.what) + ": " + Account(run));
    ASSERT_TRUE(run.attached) << c.what << ": the fixture did not start, or no debugger attached";
    ASSERT_TRUE(run.ended) << c.what << ": " << kHeldByAnErrorReportBox;
    if (RunningUnderWine()) {
      EXPECT_EQ(run.exitCode, kStatusFailFastException) << c.what << ": " << Account(run);
      continue;
    }
    const auto accessViolation = [&](bool firstChance) {
      return std::find_if(run.exceptions.begin(), run.exceptions.end(),
                          [&](const ExceptionSeen& seen) {
                            return seen.firstChance == firstChance &&
                                   seen.code == static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION);
                          });
    };
    const auto secondChance = accessViolation(false);
    const auto firstChance = accessViolation(true);
    const auto none = run.exceptions.end();
    EXPECT_TRUE(secondChance != none) << c.what << ": no second chance: " << Account(run);
    // Where it happened: the record itself, not one made anew.
    if (!c.comesAtTheCrash && secondChance != none) {
      EXPECT_TRUE(firstChance != none && firstChance->address == secondChance->address)
          << c.what << ": " << Account(run);
    }
  }
}

// A window destroyed from outside its handlers: the WM_NCDESTROY handler's
// own hold is the last, and the state ends with it, not under it. With
// Wine's heap checks off, a freed block keeps whatever the state's end left
// in it, as it would on Windows: a state freed too early is found by its own
// poison, not by the heap's filling.
TEST(WindowLifetime, AWindowDestroyedOutsideItsHandlersEndsItsStateWithItsLastHold) {
  ScopedEnvironment heapUnchecked("WINEDEBUG", kWineDebugWithoutHeapChecks);
  const CapturedRun run = RunFaultingWindow("sound");
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  EXPECT_NE(run.output.find("went on"), std::string::npos) << run.output;
}

// The hold that ends last finds its state poisoned and ends the program at
// once, past the callback of DestroyWindow that would swallow an exception,
// without the fault handler. RaiseFailFastException goes to Windows Error
// Reporting, and its documentation says nothing of the error mode that keeps
// WER's box away: so the fixture asks WER itself for no box.
TEST(WindowLifetime, AStateFreedWhileItsHandlerHoldsItEndsTheProgramAtOnce) {
  ScopedEnvironment heapUnchecked("WINEDEBUG", kWineDebugWithoutHeapChecks);
  const CapturedRun run = RunFaultingWindow("unguarded-state-freed-while-held");
  RecordWerAnswer("unguarded-state-freed-while-held", run);
  ASSERT_TRUE(run.finished) << kHeldByAnErrorReportBox << "\n" << run.output;
  // The queue, the one flag of WerSetFlags that every Windows documents as
  // showing no box.
  EXPECT_NE(run.output.find("WerSetFlags(0x00000002)"), std::string::npos)
      << "the fixture did not ask Windows Error Reporting for the queue\n" << run.output;
  EXPECT_EQ(run.exitCode, kStatusFailFastException) << run.output;
  EXPECT_NE(run.output.find("destroying"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("went on"), std::string::npos) << run.output;
}

}  // namespace
