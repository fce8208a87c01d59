#include "netinfo/network_functions.h"

#include "platform/library_binding.h"

namespace {

// The functions of adapters and interfaces. Each names its library in the
// spelling it is known by, which is also the name a failed binding's error
// box shows.
DWORD WINAPI BoundGetAdaptersInfo(PIP_ADAPTER_INFO adapters, PULONG size) {
  static BoundFunction<decltype(GetAdaptersInfo)> function{"IPHlpApi", "GetAdaptersInfo"};
  return function(adapters, size);
}

DWORD WINAPI BoundGetPerAdapterInfo(ULONG index, PIP_PER_ADAPTER_INFO info, PULONG size) {
  static BoundFunction<decltype(GetPerAdapterInfo)> function{"IPHLPAPI.DLL", "GetPerAdapterInfo"};
  return function(index, info, size);
}

DWORD WINAPI BoundGetInterfaceInfo(PIP_INTERFACE_INFO interfaces, PULONG size) {
  static BoundFunction<decltype(GetInterfaceInfo)> function{"IPHLPAPI.DLL", "GetInterfaceInfo"};
  return function(interfaces, size);
}

DWORD WINAPI BoundMprConfigServerConnect(LPWSTR server, HANDLE* config) {
  static BoundFunction<decltype(MprConfigServerConnect)> function{"mprapi.dll",
                                                                  "MprConfigServerConnect"};
  return function(server, config);
}

DWORD WINAPI BoundMprConfigGetFriendlyName(HANDLE config, PWCHAR guidName, PWCHAR buffer,
                                           DWORD size) {
  static BoundFunction<decltype(MprConfigGetFriendlyName)> function{"mprapi.dll",
                                                                    "MprConfigGetFriendlyName"};
  return function(config, guidName, buffer, size);
}

VOID WINAPI BoundMprConfigServerDisconnect(HANDLE config) {
  static BoundFunction<decltype(MprConfigServerDisconnect)> function{
      "mprapi.dll", "MprConfigServerDisconnect"};
  function(config);
}

constexpr NetworkFunctions kSystemFunctions = {
    BoundGetAdaptersInfo,          BoundGetPerAdapterInfo,        BoundGetInterfaceInfo,
    BoundMprConfigServerConnect,   BoundMprConfigGetFriendlyName, BoundMprConfigServerDisconnect,
};

}  // namespace

const NetworkFunctions& SystemNetworkFunctions() { return kSystemFunctions; }
