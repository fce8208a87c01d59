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
  std::function<void()> onEvent;  // after every one, once it is recorded

  void ClearStatus() override {
    Record("clear");
    if (onClear) onClear();
  }
  void AddStatusPane(const std::string& message) override {
    Record("pane " + message);
    if (onPane) onPane(message);
  }
  void SetSwitchButtons(SwitchDirection direction) override {
    Record(direction == SwitchDirection::ToIntranet ? "buttons ToIntranet" : "buttons ToExtranet");
  }

  std::vector<std::string> Sequence() const {
    std::vector<std::string> sequence;
    for (const Event& event : events) sequence.push_back(event.what);
    return sequence;
  }

 private:
  void Record(const std::string& what) {
    events.push_back({what, GetTickCount()});
    if (onEvent) onEvent();
  }
};

using Sequence = std::vector<std::string>;
