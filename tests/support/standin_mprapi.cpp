/*
 * Gives each interface that the system lists a connection name, and puts the pairs, keyed by
 * adapter GUID, into an environment variable. The constructor makes devices, names, table and
 * variable in turn, each from what came before, so the order in which the class declares these
 * members matters. The counters are read from the mprapi.dll that is already loaded.
 */
#include "standin_mprapi.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include "netinfo/adapter_rules.h"

namespace {

// The device names of the interfaces, in Wine's order.
std::vector<std::string> InterfaceDevices() {
  std::vector<std::string> devices;
  ULONG size = 0;
  // The first call has no buffer and is expected to fail with the size needed; any other answer
  // gives an empty list.
  if (GetInterfaceInfo(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) return devices;
  std::vector<std::uint8_t> buffer(size);
  auto* info = reinterpret_cast<IP_INTERFACE_INFO*>(buffer.data());
  if (GetInterfaceInfo(info, &size) != NO_ERROR) return devices;
  for (LONG k = 0; k < info->NumAdapters; ++k) {
    char device[256] = {};
    WideCharToMultiByte(CP_ACP, 0, info->Adapter[k].Name, -1, device, sizeof device, nullptr,
                        nullptr);
    devices.push_back(device);
  }
  return devices;
}

std::vector<std::string> ConnectionNames(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < count; ++k) {
    names.push_back(k == 0 ? "本地连接" : "本地连接 " + std::to_string(k + 1));
  }
  return names;
}

std::string NamesTable(const std::vector<std::string>& devices,
                       const std::vector<std::string>& names) {
  std::string table;
  for (std::size_t k = 0; k < devices.size(); ++k) {
    // Two devices give GUID=本地连接|GUID=本地连接 2, with a bar only between entries. There must be a
    // name for each device.
    table += (k ? "|" : "") + AdapterGuidOf(devices[k]) + "=" + names[k];
  }
  return table;
}

}  // namespace

StandinConnectionNames::StandinConnectionNames()
    : devices_(InterfaceDevices()),
      names_(ConnectionNames(devices_.size())),
      table_(NamesTable(devices_, names_)),
      variable_("MPRAPI_STANDIN_NAMES", table_) {}

std::string StandinConnectionNames::NetshConnections() const {
  std::string lines;
  for (const std::string& name : names_) lines += name + "=enabled\r\n";
  return lines;
}

long MprapiStandinCount(const char* counter) {
  HMODULE standin = GetModuleHandleA("mprapi.dll");
  auto count = reinterpret_cast<LONG(WINAPI*)()>(
      reinterpret_cast<void*>(GetProcAddress(standin, counter)));
  return count ? count() : -1;
}
