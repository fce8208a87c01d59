#include "ui/maker_site.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/desktop_shell.h"
#include "platform/elevation.h"
#include "platform/library_binding.h"

const char kMakerSiteAddress[] = MAKER_SITE_ADDRESS;

namespace {

// The shell is large and needed only when the banner is pressed: loading it
// with the program would make every start slower.
BoundFunction<decltype(ShellExecuteA)> shellExecute{"shell32.dll", "ShellExecuteA"};

}  // namespace

void OpenMakerSite() {
  // Started from a program that runs as administrator, the browser would
  // run as administrator too, and so would every page opened in it. The
  // desktop's shell starts it with the user's own rights instead; where the
  // shell cannot be reached, nothing opens.
  if (ProcessIsElevated(GetCurrentProcess())) {
    OpenThroughDesktopShell(kMakerSiteAddress);
    return;
  }
  shellExecute(nullptr, "open", kMakerSiteAddress, nullptr, nullptr, SW_SHOWNORMAL);
}
