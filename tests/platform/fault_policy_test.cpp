// A fault of the program's own ends it, also inside a window procedure that
// Windows called back from inside a system call, where Windows may swallow
// an exception; and where Windows has the process's policy for callback
// exceptions, the program turns their filter off.
#include "platform/fault_policy.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "evidence.h"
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

// Long enough for any PC; a process that something holds fails in bounded time.
constexpr DWORD kFaultingWindowTimeLimit = 20000;

CapturedRun RunFaultingWindow(const std::string& fault) {
  return RunCaptured("\"" + FixtureFolder() + "faulting_window.exe\" " + fault,
                     kFaultingWindowTimeLimit);
}

// The fixture's line of what WerSetFlags answered, for the report: where a
// box held the process all the same, it says what the fixture had asked.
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
      {"crash-in-destroy", static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)},
      // In the C runtime's code, not the program's: the handler is on the
      // procedure's frame all the same.
      {"library-crash-in-destroy", static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)},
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
  EXPECT_NE(run.output.find("WerSetFlags"), std::string::npos)
      << "the fixture did not ask Windows Error Reporting for no box\n" << run.output;
  EXPECT_EQ(run.exitCode, kStatusFailFastException) << run.output;
  EXPECT_NE(run.output.find("destroying"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("went on"), std::string::npos) << run.output;
}

}  // namespace
