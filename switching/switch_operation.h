// The switch: turns the connection of the network being left off and, two
// seconds later, the chosen network's connection on, through netsh.
#pragma once

#include <string>

#include "switching/switch_rules.h"

// What a switch needs of the window whose button started it.
class SwitchView {
 public:
  // Removes every pane of the status bar; it shows no text.
  virtual void ClearStatus() = 0;
  // Adds one pane, 150 pixels wide, showing the message.
  virtual void AddStatusPane(const std::string& message) = 0;
  // Disables the button of the network now in use and enables the other.
  virtual void SetSwitchButtons(SwitchDirection direction) = 0;

  // The bar holds exactly one pane, showing the message.
  void ReportStatus(const std::string& message) {
    ClearStatus();
    AddStatusPane(message);
  }

 protected:
  ~SwitchView() = default;
};

// Reads both connection names from the profile file, runs the turning-off
// command, and after its success waits two seconds (dispatching messages) and
// runs the turning-on command; reports every outcome through the view. A name
// that could change the command line runs nothing and fails its step, and so
// does an empty name to turn on beside a name to turn off (CheckBeforeSwitch).
//
// Called again while a switch runs (a click handled inside one of its
// waits), it only tells the running switch the newest direction and returns;
// the running switch goes on reporting through the view it started with.
// When the newest direction is its own, the running switch goes on.
// Otherwise it drops what is left of its steps unreported and starts over in
// the newest direction: as soon as its command has ended, or at once when it
// is in its delay. So one command runs at a time, and the last click decides
// which network is on.
void SwitchNetwork(SwitchDirection direction, SwitchView& view);

// Waits the time while dispatching every message as it arrives, sleeping in
// between; lasts more than the time by at most one tick and a dispatch.
void DispatchingDelay(int milliseconds);
