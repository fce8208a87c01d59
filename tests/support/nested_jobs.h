// Windows 7 gives a process one job only: AssignProcessToJobObject refuses,
// with ERROR_ACCESS_DENIED, a process that is in a job already (nested jobs
// came with Windows 8). Wine nests them as Windows 8 does, so the tests make
// it refuse as Windows 7 does, through the binding seam, where the test
// support assigns its children to their jobs.
#pragma once

// NETWORKSWITCHER_NESTED_JOBS=refused stands for Windows 7, in the test
// pack's own proof and in the suite. The pack's runner and every test
// program read it, and hand it on to what they start: every process of the
// run that reads it has its second jobs refused as Windows 7 refuses them.
constexpr char kNestedJobsVariable[] = "NETWORKSWITCHER_NESTED_JOBS";
constexpr char kNestedJobsRefused[] = "refused";

// From this call until RestoreBoundFunctions, AssignProcessToJobObject as the
// test support calls it refuses a process that is in a job already, and
// passes every other call on to the system's.
void RefuseNestedJobs();

// Reads the variable and refuses nested jobs where it says "refused"; true
// when it does. The pack's runner calls it first thing, as every test
// program's main does.
bool RefuseNestedJobsWhereAsked();
