#include "standin_mprapi.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include "netinfo/adapter_rules.h"

namespace {

// The GUID texts of the interfaces, in Wine's order.
std::vector<std::string> InterfaceGuids() {
  std::vector<std::string> guids;
  ULONG size = 0;
  if (GetInterfaceInfo(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) return guids;
  std::vector<std::uint8_t> buffer(size);
  auto* info = reinterpret_cast<IP_INTERFACE_INFO*>(buffer.data());
  if (GetInterfaceInfo(info, &size) != NO_ERROR) return guids;
  for (LONG k = 0; k < info->NumAdapters; ++k) {
    char device[256] = {};
    WideCharToMultiByte(CP_ACP, 0, info->Adapter[k].Name, -1, device, sizeof device, nullptr,
                        nullptr);
    guids.push_back(AdapterGuidOf(device));
  }
  return guids;
}

std::vector<std::string> ConnectionNames(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < count; ++k) {
    names.push_back(k == 0 ? "本地连接" : "本地连接 " + std::to_string(k + 1));
  }
  return names;
}

std::string NamesTable(const std::vector<std::string>& guids,
                       const std::vector<std::string>& names) {
  std::string table;
  for (std::size_t k = 0; k < guids.size(); ++k) {
    table += (k ? "|" : "") + guids[k] + "=" + names[k];
  }
  return table;
}

}  // namespace

StandinConnectionNames::StandinConnectionNames()
    : names_(ConnectionNames(InterfaceGuids().size())),
      table_(NamesTable(InterfaceGuids(), names_)),
      variable_("MPRAPI_STANDIN_NAMES", table_) {}

std::string StandinConnectionNames::NetshConnections() const {
  std::string lines;
  for (const std::string& name : names_) lines += name + "=enabled\r\n";
  return lines;
}
