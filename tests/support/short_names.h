// Volumes formatted by Windows 8 and later keep no short (8.3) names by
// default: GetShortPathName then succeeds and gives the long path back. Wine
// makes up a short name for any path, so the test support's lookup is made
// to answer as such a volume does, through the binding seam.
#pragma once

// NETWORKSWITCHER_SHORT_NAMES=none stands for such a volume in the test
// pack's own proof: the pack's runner that reads it finds no short name for
// any path.
constexpr char kShortNamesVariable[] = "NETWORKSWITCHER_SHORT_NAMES";
constexpr char kNoShortNames[] = "none";

// Reads the variable and, where it says "none", makes GetShortPathNameW as
// the test support calls it give every path back as it is, until
// RestoreBoundFunctions; true when it does.
bool KeepNoShortNamesWhereAsked();
