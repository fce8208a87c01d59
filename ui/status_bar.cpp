/*
 * Applies a pane list to the bar, setting the parts from the edges PaneEdges computes before it
 * fills each one.
 */
#include "ui/status_bar.h"

namespace {

int BorderFlag(std::int32_t borderStyle) {
  switch (borderStyle) {
    case kNoBorder: return SBT_NOBORDERS;
    case kRaisedBorder: return SBT_POPOUT;
    default: return 0;
  }
}

}  // namespace

void ApplyStatusPanes(HWND bar, const std::vector<StatusPane>& panes, int dpi) {
  if (panes.empty()) {
    SetStatusSimple(bar, true);
    return;
  }
  const std::vector<std::int32_t> edges = PaneEdges(panes, dpi);
  // Read before simple mode is switched off, because the failure path below has to put the old
  // mode back.
  const bool wasSimple = IsStatusSimple(bar);
  SetStatusSimple(bar, false);
  if (!SetStatusParts(bar, std::vector<int>(edges.begin(), edges.end()))) {
    SetStatusSimple(bar, wasSimple);
    return;
  }
  for (std::size_t i = 0; i < panes.size(); ++i) {
    const int pane = static_cast<int>(i);
    // The border flag shares one message parameter with the pane index.
    SetStatusText(bar, pane, BorderFlag(panes[i].borderStyle), panes[i].text);
    SetStatusIcon(bar, pane, nullptr);
    SetStatusTipText(bar, pane, panes[i].tipText);
  }
}
