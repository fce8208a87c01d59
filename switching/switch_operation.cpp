#include "switching/switch_operation.h"

#include <windows.h>

#include "exec/captured_command.h"
#include "exec/waits.h"
#include "platform/message_dispatch.h"
#include "switching/delay_clock.h"
#include "switching/profile_file.h"

namespace {

constexpr int kDelayBetweenCommands = 2000;

}  // namespace

void SwitchNetwork(SwitchDirection direction, SwitchView& view) {
  const std::string extranetName = ReadProfileValue(kExtranetConnectName);
  const std::string intranetName = ReadProfileValue(kIntranetConnectName);
  const bool toIntranet = direction == SwitchDirection::ToIntranet;
  const std::string& offName = toIntranet ? extranetName : intranetName;
  const std::string& onName = toIntranet ? intranetName : extranetName;
  const std::string turningOff = TurningOffCommand(offName);
  const std::string turningOn = TurningOnCommand(onName);
  const SwitchTexts& texts = SwitchTextsFor(direction);

  // Checked before anything runs: a name that can never be turned on must
  // not leave the PC with both connections off.
  if (!IsSafeConnectionName(offName)) {
    view.ReportStatus(texts.turningOffFailure);
    return;
  }
  if (!IsSafeConnectionName(onName)) {
    view.ReportStatus(texts.turningOnFailure);
    return;
  }

  if (!CommandSucceeded(RunCapturedCommand(turningOff))) {
    view.ReportStatus(texts.turningOffFailure);
    return;
  }
  view.ClearStatus();
  DispatchingDelay(kDelayBetweenCommands);
  view.AddStatusPane(texts.turningOffSuccess);

  if (!CommandSucceeded(RunCapturedCommand(turningOn))) {
    view.ReportStatus(texts.turningOnFailure);
    return;
  }
  view.ReportStatus(texts.turningOnSuccess);
  view.SetSwitchButtons(direction);
}

void DispatchingDelay(int milliseconds) {
  if (milliseconds <= 0) return;
  const auto duration = static_cast<std::uint32_t>(milliseconds);
  const std::uint32_t start = GetTickCount();
  for (;;) {
    DispatchPendingMessages();
    DispatchPendingMessages();
    if (DelayOver(start, GetTickCount(), duration)) return;
    DispatchPendingMessages();
    DispatchPendingMessages();
    // Asleep until the next message or the end of the time, not spinning.
    SleepUntilMessageOrTime(DelayRemaining(start, GetTickCount(), duration));
  }
}
