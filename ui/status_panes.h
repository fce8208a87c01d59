// The status bar's panes as a list, and where each pane ends. Pure: no
// Windows calls here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum PaneBorder : std::int32_t {
  kSunkenBorder = 0,  // the normal border
  kNoBorder = 1,      // SBT_NOBORDERS
  kRaisedBorder = 2,  // SBT_POPOUT
};

struct StatusPane {
  std::int32_t width = 0;          // pixels at 96 DPI; -1 reaches to the bar's right end and is the last
  std::int32_t borderStyle = kSunkenBorder;
  std::int32_t iconIndex = -1;     // -1: no icon
  std::string text;
  std::string tipText;             // empty: no tooltip
};

// The pane the bar shows from the start, and the one a switch reports in.
StatusPane InitialStatusPane();
StatusPane MessagePane(const std::string& message);

// The right edge of each pane: the running sum of the widths, each scaled
// from 96 dots per inch to dpi. A pane of width -1 gets the edge -1 and is
// the last one listed.
std::vector<std::int32_t> PaneEdges(const std::vector<StatusPane>& panes, int dpi);
