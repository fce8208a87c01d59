#include "ui/maker_site.h"

#include <windows.h>
#include <shellapi.h>

const char kMakerSiteAddress[] = MAKER_SITE_ADDRESS;

void OpenMakerSite() {
  ShellExecuteA(nullptr, "open", kMakerSiteAddress, nullptr, nullptr, SW_SHOWNORMAL);
}
