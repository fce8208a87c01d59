#include "switching/switch_operation.h"

#include <windows.h>

#include <functional>

#include "exec/captured_command.h"
#include "exec/waits.h"
#include "platform/message_dispatch.h"
#include "switching/delay_clock.h"
#include "switching/profile_file.h"

namespace {

constexpr int kDelayBetweenCommands = 2000;

// The switch that is running its steps, with the direction of the newest
// click on a switch button. At most one runs in the process, not one per
// window: the connections are the PC's, and no two commands may change them
// at once, whoever asks for the change.
struct RunningSwitch {
  SwitchDirection wanted;
};
RunningSwitch* runningSwitch = nullptr;

void DispatchingDelayUntil(int milliseconds, const std::function<bool()>& cutShort) {
  if (milliseconds <= 0) return;
  const auto duration = static_cast<std::uint32_t>(milliseconds);
  const std::uint32_t start = GetTickCount();
  for (;;) {
    DispatchPendingMessages();
    DispatchPendingMessages();
    if (cutShort() || DelayOver(start, GetTickCount(), duration)) return;
    DispatchPendingMessages();
    DispatchPendingMessages();
    if (cutShort()) return;
    // Asleep until the next message or the end of the time, not spinning.
    SleepUntilMessageOrTime(DelayRemaining(start, GetTickCount(), duration));
  }
}

// One switch in one direction. Messages are dispatched only inside a command
// and the delay, so a newer click can only have come there: it is looked for
// after each of them, and then nothing more is run or reported.
void RunSwitchSteps(SwitchDirection direction, SwitchView& view, const RunningSwitch& running) {
  const auto overtaken = [&] { return running.wanted != direction; };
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
  switch (CheckBeforeSwitch(offName, onName)) {
    case SwitchCheck::TurningOffFails: view.ReportStatus(texts.turningOffFailure); return;
    case SwitchCheck::TurningOnFails: view.ReportStatus(texts.turningOnFailure); return;
    case SwitchCheck::Run: break;
  }

  const bool turnedOff = CommandSucceeded(RunCapturedCommand(turningOff));
  if (overtaken()) return;
  if (!turnedOff) {
    view.ReportStatus(texts.turningOffFailure);
    return;
  }
  view.ClearStatus();
  DispatchingDelayUntil(kDelayBetweenCommands, overtaken);
  if (overtaken()) return;
  view.AddStatusPane(texts.turningOffSuccess);

  const bool turnedOn = CommandSucceeded(RunCapturedCommand(turningOn));
  if (overtaken()) return;
  if (!turnedOn) {
    view.ReportStatus(texts.turningOnFailure);
    return;
  }
  view.ReportStatus(texts.turningOnSuccess);
  view.SetSwitchButtons(direction);
}

}  // namespace

void SwitchNetwork(SwitchDirection direction, SwitchView& view) {
  if (runningSwitch != nullptr) {
    // A click during a switch is the user's newest choice. Run here, inside
    // the running switch's wait, a second switch would race it on the same
    // connections and could leave both on; the running one takes it up.
    runningSwitch->wanted = direction;
    return;
  }
  RunningSwitch running{direction};
  runningSwitch = &running;
  for (SwitchDirection now = direction;; now = running.wanted) {
    RunSwitchSteps(now, view, running);
    if (running.wanted == now) break;
  }
  runningSwitch = nullptr;
}

void DispatchingDelay(int milliseconds) {
  DispatchingDelayUntil(milliseconds, [] { return false; });
}
