#include "ui/maker_site.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/library_binding.h"

const char kMakerSiteAddress[] = MAKER_SITE_ADDRESS;

namespace {

// The shell is large and needed only when the banner is pressed: loading it
// with the program would make every start slower.
BoundFunction<decltype(ShellExecuteA)> shellExecute{"shell32.dll", "ShellExecuteA"};

}  // namespace

void OpenMakerSite() {
  shellExecute(nullptr, "open", kMakerSiteAddress, nullptr, nullptr, SW_SHOWNORMAL);
}
