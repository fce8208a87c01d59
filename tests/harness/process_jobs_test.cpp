// The test support's trees of processes where a job of their own cannot
// hold them: the fixture process_tree starts StartedProgram and RunCaptured
// from inside a job of someone else's, with nested jobs refused as Windows 7
// refuses them (nested_jobs.h). Wine nests jobs as Windows 8 does, lets a
// process break away from a job that allows it (CREATE_BREAKAWAY_FROM_JOB)
// and refuses the flag, with ERROR_ACCESS_DENIED, in a job that does not.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

#include "nested_jobs.h"
#include "paths.h"
#include "process.h"

namespace {

std::string Probe() { return "\"" + FixtureFolder() + "process_tree.exe\""; }

// A name of this test's own for the grandchild's mutex.
std::string MutexName(const std::string& what) {
  return "Local\\NetworkSwitcherTree-" + std::to_string(GetCurrentProcessId()) + "-" + what;
}

// The probe's command in a job of its own that lets its processes break
// away ("allow") or not ("forbid"), or in none. A second job is refused as on
// Windows 7 or nested as on Windows 8, whatever the run's own setting.
CapturedRun RunEnclosed(const std::string& enclosure, const std::string& command, bool refused) {
  const ScopedEnvironment jobs(kNestedJobsVariable, refused ? kNestedJobsRefused : "");
  return RunCaptured(Probe() + " enclose " + enclosure + " " + Probe() + " " + command, 60000);
}

bool Says(const CapturedRun& run, const std::string& line) {
  return run.output.find(line + "\r\n") != std::string::npos;
}

struct StartedCase {
  const char* what;
  const char* enclosure;
  bool refused;            // a second job, as on Windows 7
  const char* processes;   // as the probe says ProcessesStarted
};

const StartedCase kStartedCases[] = {
    {"OutsideEveryJob", "none", true, "2"},
    {"InAJobThatLetsItBreakAway", "allow", true, "2"},
    // Windows 7 under a Task Scheduler or a Run as that forbids breaking away.
    {"InAJobThatForbidsBreakingAway", "forbid", true, "uncounted"},
    // Windows 8 and later nest the jobs.
    {"InAJobThatForbidsBreakingAwayWhereJobsNest", "forbid", false, "2"},
};

void PrintTo(const StartedCase& c, std::ostream* os) { *os << c.what; }

class StartedTree : public testing::TestWithParam<StartedCase> {};

// The program and its grandchild are counted where a job holds them, and
// said to be uncounted where none can; they end together either way.
TEST_P(StartedTree, IsCountedWhereAJobHoldsItAndEndsAsAWhole) {
  const StartedCase& c = GetParam();
  const CapturedRun run =
      RunEnclosed(c.enclosure, "started 30000 " + MutexName(c.what), c.refused);
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  const bool enclosed = std::string(c.enclosure) != "none";
  EXPECT_TRUE(Says(run, std::string("in a job: ") + (enclosed ? "yes" : "no"))) << run.output;
  EXPECT_TRUE(Says(run, std::string("processes: ") + c.processes)) << run.output;
  EXPECT_TRUE(Says(run, "grandchild: ended")) << run.output;
}

INSTANTIATE_TEST_SUITE_P(, StartedTree, testing::ValuesIn(kStartedCases),
                         [](const testing::TestParamInfo<StartedCase>& info) {
                           return std::string(info.param.what);
                         });

struct CapturedCase {
  const char* what;
  const char* enclosure;
  // The probe's RunCaptured: its time-out, the grandchild's sleep, and
  // whether the child ends at once ("leave") or sleeps as long ("stay"), or
  // the grandchild's parent ends before it while the first process runs
  // ("middle").
  const char* run;
  const char* result;    // what RunCaptured gave back
  bool grandchildWoke;   // the grandchild's whole sleep was waited for
};

// Nested jobs refused in every case, as on Windows 7.
const CapturedCase kCapturedCases[] = {
    {"WaitsForAGrandchild", "none", "30000 1500 %s leave",
     "finished: 1, outlived: 0, exit code: 0", true},
    {"WaitsForAGrandchildInAJobThatLetsItBreakAway", "allow", "30000 1500 %s leave",
     "finished: 1, outlived: 0, exit code: 0", true},
    {"WaitsForAGrandchildInAJobThatForbidsBreakingAway", "forbid", "30000 1500 %s leave",
     "finished: 1, outlived: 0, exit code: 0", true},
    // Where no job holds the tree, only its following while the first
    // process runs knows the grandchild once its parent has gone.
    {"WaitsForAGrandchildWhoseParentEndedFirstInAJobThatForbidsBreakingAway", "forbid",
     "30000 3000 %s middle", "finished: 1, outlived: 0, exit code: 0", true},
    {"EndsTheTreeAtTheTimeOut", "none", "5000 40000 %s stay",
     "finished: 0, outlived: 0, exit code: 0", false},
    {"EndsTheTreeAtTheTimeOutInAJobThatLetsItBreakAway", "allow", "5000 40000 %s stay",
     "finished: 0, outlived: 0, exit code: 0", false},
    {"EndsTheTreeAtTheTimeOutInAJobThatForbidsBreakingAway", "forbid", "5000 40000 %s stay",
     "finished: 0, outlived: 0, exit code: 0", false},
    {"EndsAGrandchildThatOutlivesTheTimeOut", "none", "5000 40000 %s leave",
     "finished: 1, outlived: 1, exit code: 0", false},
    {"EndsAGrandchildThatOutlivesTheTimeOutInAJobThatLetsItBreakAway", "allow",
     "5000 40000 %s leave", "finished: 1, outlived: 1, exit code: 0", false},
    {"EndsAGrandchildThatOutlivesTheTimeOutInAJobThatForbidsBreakingAway", "forbid",
     "5000 40000 %s leave", "finished: 1, outlived: 1, exit code: 0", false},
};

void PrintTo(const CapturedCase& c, std::ostream* os) { *os << c.what; }

class CapturedTree : public testing::TestWithParam<CapturedCase> {};

// RunCaptured comes back once the child and its grandchild have ended: on
// their own within the time-out, or ended by force after it.
TEST_P(CapturedTree, ComesBackOnceTheWholeTreeHasEnded) {
  const CapturedCase& c = GetParam();
  std::string arguments = c.run;
  arguments.replace(arguments.find("%s"), 2, MutexName(c.what));
  const CapturedRun run = RunEnclosed(c.enclosure, "captured " + arguments, true);
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  EXPECT_TRUE(Says(run, std::string("started: 1, ") + c.result)) << run.output;
  EXPECT_TRUE(Says(run, "asleep")) << run.output;
  EXPECT_EQ(Says(run, "awake"), c.grandchildWoke) << run.output;
  EXPECT_TRUE(Says(run, "grandchild: gone")) << run.output;
}

INSTANTIATE_TEST_SUITE_P(, CapturedTree, testing::ValuesIn(kCapturedCases),
                         [](const testing::TestParamInfo<CapturedCase>& info) {
                           return std::string(info.param.what);
                         });

// A process older than the tree, whose parent id names the tree's first
// process only because the id came round again after its own parent ended,
// is no part of the tree: ending the tree leaves it running.
TEST(TreeWhoseIdCameRoundAgain, LeavesTheOlderProcessThatNamesIt) {
  const CapturedRun run = RunCaptured(Probe() + " reused 60000 " + MutexName("Reused"), 120000);
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  ASSERT_TRUE(Says(run, "the id came round: yes")) << run.output;
  EXPECT_TRUE(Says(run, "older process: running")) << run.output;
}

// A test program in the pack's job on Windows 7 that is ended by force takes
// the program it started with it: that program broke away into a job that
// only the test program holds.
TEST(StartedTreeOfAnEndedTestProgram, EndsWithIt) {
  ScopedEnvironment windows7(kNestedJobsVariable, kNestedJobsRefused);
  const std::string name = MutexName("EndedTestProgram");
  // The test program, in a job of this test's, as in the runner's.
  StartedProgram testProgram(Probe() + " started 30000 " + name + " hold", "");
  ASSERT_TRUE(testProgram.Started());
  HANDLE grandchild = nullptr;
  for (int waited = 0; grandchild == nullptr && waited < 2000; ++waited) {
    grandchild = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
    if (grandchild == nullptr) Sleep(10);
  }
  ASSERT_NE(grandchild, nullptr);
  const ScopedHandle held(grandchild);
  ASSERT_EQ(WaitForSingleObject(held.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // The test program alone, as Task Manager or a crash would end it.
  TerminateProcess(testProgram.Process(), 1);
  ASSERT_EQ(WaitForSingleObject(testProgram.Process(), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(held.Get(), 10000), static_cast<DWORD>(WAIT_ABANDONED))
      << "the program that the ended test program started still runs";
}

struct CutShortCase {
  const char* what;
  const char* how;      // the probe's: own, as the runner; given, as a test program
  bool endJob;          // the probe's job ends, as the runner's end ends a test program's
};

const CutShortCase kCutShortCases[] = {
    {"RunnerEndedByTaskManager", "own", false},
    {"TestProgramEndedWithTheRunner", "given", true},
};

void PrintTo(const CutShortCase& c, std::ostream* os) { *os << c.what; }

class StartCutShort : public testing::TestWithParam<CutShortCase> {};

// Ended between making a process and putting it into a job of its own, the
// starter leaves nothing behind: the new process was born in a job that
// ends with the starter.
TEST_P(StartCutShort, LeavesNothingRunning) {
  const CutShortCase& c = GetParam();
  const std::string name = MutexName(std::string("CutShort") + c.what);
  StartedProgram starter(Probe() + " cut-short " + c.how + " 60000 " + name, "");
  ASSERT_TRUE(starter.Started());
  ScopedHandle signal;
  for (int waited = 0; !signal && waited < 2000; ++waited) {
    signal.Reset(OpenEventA(SYNCHRONIZE, FALSE, name.c_str()));
    if (!signal) Sleep(10);
  }
  ASSERT_TRUE(signal);
  ASSERT_EQ(WaitForSingleObject(signal.Get(), 20000), WAIT_OBJECT_0);
  // The starter stays stopped: its child's id cannot have come round.
  const ScopedHandle child(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE,
                                       FirstChildOf(starter.ProcessId())));
  ASSERT_TRUE(child);

  if (c.endJob) {
    starter.Stop();
  } else {
    TerminateProcess(starter.Process(), 1);
  }
  ASSERT_EQ(WaitForSingleObject(starter.Process(), 10000), WAIT_OBJECT_0);
  const DWORD childEnd = WaitForSingleObject(child.Get(), 10000);
  if (childEnd != WAIT_OBJECT_0) TerminateProcess(child.Get(), 1);
  EXPECT_EQ(childEnd, WAIT_OBJECT_0) << "the process made in the start cut short still runs";
}

INSTANTIATE_TEST_SUITE_P(, StartCutShort, testing::ValuesIn(kCutShortCases),
                         [](const testing::TestParamInfo<CutShortCase>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
