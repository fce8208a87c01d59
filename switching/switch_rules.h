// Pure rules of a switch: which connection goes off and which on, the netsh
// command texts, the success test and the status texts. No Windows calls here.
#pragma once

#include <string>

enum class SwitchDirection { ToIntranet, ToExtranet };

// The four status texts of one direction.
struct SwitchTexts {
  const char* turningOffFailure;
  const char* turningOffSuccess;
  const char* turningOnFailure;
  const char* turningOnSuccess;
};

const SwitchTexts& SwitchTextsFor(SwitchDirection direction);

// netsh interface set interface "NAME" disabled / enabled, the name byte for
// byte as the profile file gave it.
std::string TurningOffCommand(const std::string& connectionName);
std::string TurningOnCommand(const std::string& connectionName);

// netsh answers a change it made with exactly CR LF, and with anything else
// when it made none.
bool CommandSucceeded(const std::string& output);

// A name that cannot change the command it goes into: cmd.exe would end the
// quoting at a double quotation mark, expand a variable between two percent
// signs and take control bytes as line ends. A lone percent sign stays as it
// is ("LAN 100%"). GBK trail bytes are never '"' or '%', so the test goes
// byte by byte. An empty name is safe.
bool IsSafeConnectionName(const std::string& connectionName);

// What a switch knows before it runs anything: whether it runs, or which of
// its steps fails at once. A name that could change its command fails its
// step. So does an empty name to turn on while the name to turn off is not
// empty: that step could only turn the working connection off and leave the
// PC on neither network. With both names empty the first command runs, and
// fails, as it would for any connection that is not there.
enum class SwitchCheck { Run, TurningOffFails, TurningOnFails };
SwitchCheck CheckBeforeSwitch(const std::string& offName, const std::string& onName);
