// The report 测试报告.txt, replaced whole each time it is written: the
// unfinished one before the listing and before each check, and the whole
// one at the end, with the summary on the console.
#pragma once

#include <cstddef>
#include <string>

#include "pack/runner_state.h"

// The PC's time, as the report gives the start and the end.
std::string LocalTimeText();

// Written in the report's place before the listing (k past the checks)
// and before each check. A run that ends there, with the console closed
// or the PC gone down, leaves this report: it cannot pass for a finished
// run's, and it says where the run stopped.
void WriteUnfinishedReport(PackRun* run, std::size_t k);
// The report at the end and the summary on the console; the runner's exit
// code.
int Finish(const PackRun& run);
