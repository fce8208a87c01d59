#include "ui/program_icon.h"

#include "resources/resource_ids.h"

namespace {

HICON ProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_SHARED));
}

}  // namespace

HICON LargeProgramIcon(HINSTANCE instance) { return ProgramIcon(instance, SM_CXICON, SM_CYICON); }
HICON SmallProgramIcon(HINSTANCE instance) {
  return ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
}
