// The maker's web site, opened from the banner of either window.
#pragma once

// The build's MakerSiteAddress setting: an absolute web address.
extern const char kMakerSiteAddress[];

// Hands the address to the user's default browser, never with an
// administrator's rights; a failure goes unnoticed.
void OpenMakerSite();
