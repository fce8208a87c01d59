/*
 * Gives the shell a command line with the log's path and the address, and takes the log file's
 * appearance as the sign of an opening.
 */
#include "standin_opener.h"

#include <windows.h>

// log_ is declared before handler_, so its path is ready here.
StandinOpener::StandinOpener()
    : handler_("\"" + StandinFolder() + "opener.exe\" \"" + log_ + "\" \"%1\"") {}

bool StandinOpener::WaitForAnOpening(unsigned timeoutMs) const {
  const DWORD start = GetTickCount();
  while (!FileExists(log_)) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(50);
  }
  Sleep(1000);
  return true;
}

std::string StandinOpener::Opened() const { return ReadWholeFile(log_); }

std::string StandinOpener::StartedBy() const { return ReadWholeFile(log_ + ".started-by"); }
