#include "standin_netsh.h"

#include <sstream>

StandinNetsh::StandinNetsh()
    : state_("NETSH_STANDIN_STATE", folder_.File("netsh-state.ini")),
      log_("NETSH_STANDIN_LOG", folder_.File("netsh-log.txt")),
      times_("NETSH_STANDIN_TIMES", folder_.File("netsh-times.txt")),
      script_("NETSH_STANDIN_SCRIPT", "") {
  Connections("本地连接=enabled\r\n本地连接 2=disabled\r\n");
}

void StandinNetsh::Connections(const std::string& lines) const {
  WriteWholeFile(StatePath(), "[connections]\r\n" + lines);
}

// Lines of "begin TICK LINE" and "end TICK LINE". An end belongs to the
// earliest run of the same line that has not ended.
CommandRuns ParseCommandTimes(const std::string& times) {
  CommandRuns result;
  std::istringstream lines(times);
  std::string record;
  int running = 0;
  while (std::getline(lines, record)) {
    if (!record.empty() && record.back() == '\r') record.pop_back();
    std::istringstream words(record);
    std::string what;
    DWORD tick = 0;
    words >> what >> tick;
    std::string line;
    std::getline(words >> std::ws, line);
    if (what == "begin") {
      // A begin that comes while an earlier command still runs is an overlap.
      if (running++ > 0) result.oneAtATime = false;
      result.runs.push_back({line, tick, 0, false});
    } else if (what == "end") {
      --running;
      for (CommandRun& run : result.runs) {
        if (run.line == line && !run.ended) {
          run.end = tick;
          run.ended = true;
          break;
        }
      }
    }
  }
  // A count other than 0 means that begins and ends do not pair up, as when a command is still
  // running; that too counts as not one at a time.
  if (running != 0) result.oneAtATime = false;
  return result;
}
