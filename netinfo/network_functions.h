// The IP Helper and router configuration functions that adapter discovery
// calls, as one record of function pointers: the system's, bound by name on
// first use, or a test's own that hands out data of its choosing.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <mprapi.h>

struct NetworkFunctions {
  decltype(&GetAdaptersInfo) getAdaptersInfo;
  decltype(&GetPerAdapterInfo) getPerAdapterInfo;
  decltype(&GetInterfaceInfo) getInterfaceInfo;
  decltype(&MprConfigServerConnect) mprConfigServerConnect;
  decltype(&MprConfigGetFriendlyName) mprConfigGetFriendlyName;
  decltype(&MprConfigServerDisconnect) mprConfigServerDisconnect;
};

// Each function is looked up in its library ("IPHlpApi", "IPHLPAPI.DLL",
// "mprapi.dll", from the system directory) when it is first called.
const NetworkFunctions& SystemNetworkFunctions();
