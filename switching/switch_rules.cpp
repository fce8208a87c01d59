/*
 * Builds the netsh command lines, judges their answers and picks the status texts, from arguments
 * and constants alone. The command builders insert a name unescaped, so CheckBeforeSwitch has to
 * return Run first.
 */
#include "switching/switch_rules.h"

namespace {

constexpr char kCommandStart[] = "netsh interface set interface \"";
constexpr char kTurningOffEnd[] = "\" disabled";
constexpr char kTurningOnEnd[] = "\" enabled";

constexpr SwitchTexts kToIntranetTexts = {
    "失败信息：外网禁用失败！",
    "成功信息：外网禁用成功！",
    "失败信息：内网启动失败！",
    "成功信息：内网启动成功！",
};

constexpr SwitchTexts kToExtranetTexts = {
    "失败信息：内网禁用失败！",
    "成功信息：内网禁用成功！",
    "失败信息：外网启动失败！",
    "成功信息：外网启动成功！",
};

}  // namespace

const SwitchTexts& SwitchTextsFor(SwitchDirection direction) {
  return direction == SwitchDirection::ToIntranet ? kToIntranetTexts : kToExtranetTexts;
}

std::string TurningOffCommand(const std::string& connectionName) {
  return kCommandStart + connectionName + kTurningOffEnd;
}

std::string TurningOnCommand(const std::string& connectionName) {
  return kCommandStart + connectionName + kTurningOnEnd;
}

bool CommandSucceeded(const std::string& output) { return output == "\r\n"; }

bool IsSafeConnectionName(const std::string& connectionName) {
  bool percentSeen = false;
  for (const char byte : connectionName) {
    // Where char is signed, GBK bytes from 0x80 up are negative; without the cast they would pass
    // for control bytes and refuse Chinese names.
    if (byte == '"' || static_cast<unsigned char>(byte) < 0x20) return false;
    if (byte == '%') {
      // Two percent signs need not be adjacent: "5% to 9%" is refused.
      if (percentSeen) return false;
      percentSeen = true;
    }
  }
  return true;
}

SwitchCheck CheckBeforeSwitch(const std::string& offName, const std::string& onName) {
  if (!IsSafeConnectionName(offName)) return SwitchCheck::TurningOffFails;
  if (!IsSafeConnectionName(onName)) return SwitchCheck::TurningOnFails;
  // Off "LAN" with on "" stops here; two empty names go on to Run.
  if (onName.empty() && !offName.empty()) return SwitchCheck::TurningOnFails;
  return SwitchCheck::Run;
}
