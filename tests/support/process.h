// Starting programs from a test, with their output captured or their windows
// to look at. Every child runs in a job, so nothing outlives its test.
#pragma once

#include <windows.h>

#include <string>

#include "platform/scoped_handle.h"

struct CapturedRun {
  std::string output;        // standard output and standard error, in the order written
  DWORD exitCode = 0;
  bool finished = false;     // false: not started, or still running at the time-out, then ended by force
  bool started = false;
  DWORD startError = 0;      // GetLastError of a start that failed
};

// Runs the command line with both output streams into one pipe and no
// standard input; waits for the end of the child and everything it started.
CapturedRun RunCaptured(const std::string& commandLine, DWORD timeoutMs = 60000);
// The same in UTF-16, started in the working folder (empty: this process's).
CapturedRun RunCaptured(const std::wstring& commandLine, DWORD timeoutMs,
                        const std::wstring& workingFolder);

// A program started with its own working folder; ended with its job.
class StartedProgram {
 public:
  // Suspended, it waits for Resume: a test can first set hooks on its thread.
  // With a token, it runs with that token's rights instead of this process's.
  StartedProgram(const std::string& commandLine, const std::string& workingFolder,
                 bool suspended = false, HANDLE token = nullptr);
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  ~StartedProgram();

  bool Started() const { return static_cast<bool>(process_); }
  DWORD ProcessId() const { return processId_; }
  DWORD ThreadId() const { return threadId_; }
  void Resume();
  HANDLE Process() const { return process_.Get(); }
  // The exit code, or STILL_ACTIVE when it has not ended within the time.
  DWORD WaitForExit(DWORD timeoutMs);
  // How many processes have run in its job so far, itself and every process
  // it started, ended ones too; 0 where the job could not be made.
  DWORD ProcessesStarted() const;

 private:
  ScopedHandle job_;
  ScopedHandle process_;
  ScopedHandle thread_;
  DWORD processId_ = 0;
  DWORD threadId_ = 0;
};

// Whether User Account Control split this process's rights, and which half
// it runs with: TokenElevationTypeDefault where it did not (or cannot tell).
TOKEN_ELEVATION_TYPE ElevationTypeOfThisProcess();

// The limited token that User Account Control pairs with this process's
// elevated one, for a program started with a standard user's rights (Wine
// gives every process such an elevated token); empty where this process
// runs with no such pair.
ScopedHandle LimitedTokenOfThisProcess();

// Sets an environment variable of the test process, which its children
// inherit, and gives back the earlier value when it goes.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const std::string& name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::string earlier_;
  bool hadEarlier_ = false;
};
