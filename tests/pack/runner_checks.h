// The checks of a run: listing them from the pack's test programs, and
// running one, a test with its time limit, the files it leaves, its
// evidence and its notice, or one of the runner's own.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pack/pack_rules.h"
#include "pack/runner_state.h"

// Every test of the packed programs, then the runner's own checks.
void ListChecks(PackRun* run, const std::vector<PackedProgram>& packed);
// Check k, said on the console as it ends.
void RunOne(PackRun* run, std::size_t k);

// Each check's files are named by its number: a test's name can be long,
// and the folder deep.
std::wstring Stem(std::size_t k);
bool IsSwitchTest(const Check& check);
