/*
 * Builds the two ready-made panes and turns pane widths into right edges.
 */
#include "ui/status_panes.h"

#include "ui/scaling.h"

StatusPane InitialStatusPane() {
  StatusPane pane;
  pane.width = 50;
  pane.borderStyle = kNoBorder;
  pane.text = "提示信息：";
  pane.tipText = "成功";
  return pane;
}

StatusPane MessagePane(const std::string& message) {
  StatusPane pane;
  pane.width = 150;
  pane.text = message;
  return pane;
}

std::vector<std::int32_t> PaneEdges(const std::vector<StatusPane>& panes, int dpi) {
  std::vector<std::int32_t> edges;
  std::int32_t edge = 0;
  for (const StatusPane& pane : panes) {
    // The control reads -1 as its right end, so it stays unscaled and later panes are dropped.
    if (pane.width == -1) {
      edges.push_back(-1);
      break;
    }
    // At 96 DPI, widths 50 and 150 give edges 50 and 200.
    edge += ScaledPixels(pane.width, dpi);
    edges.push_back(edge);
  }
  return edges;
}
