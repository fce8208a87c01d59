// A SwitchView that records what a switch shows, for tests of the switch.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "switching/switch_operation.h"

// Every view operation in order, with the tick count it came at.
struct RecordingView : SwitchView {
  struct Event {
    std::string what;
    DWORD tick;
  };
  std::vector<Event> events;
  std::function<void()> onClear;
  std::function<void(const std::string&)> onPane;

  void ClearStatus() override {
    events.push_back({"clear", GetTickCount()});
    if (onClear) onClear();
  }
  void AddStatusPane(const std::string& message) override {
    events.push_back({"pane " + message, GetTickCount()});
    if (onPane) onPane(message);
  }
  void SetSwitchButtons(SwitchDirection direction) override {
    events.push_back({direction == SwitchDirection::ToIntranet ? "buttons ToIntranet"
                                                               : "buttons ToExtranet",
                      GetTickCount()});
  }

  std::vector<std::string> Sequence() const {
    std::vector<std::string> sequence;
    for (const Event& event : events) sequence.push_back(event.what);
    return sequence;
  }
};

using Sequence = std::vector<std::string>;
