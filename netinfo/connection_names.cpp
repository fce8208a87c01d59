#include "netinfo/connection_names.h"

#include <algorithm>
#include <vector>

#include "netinfo/adapter_rules.h"
#include "netinfo/network_functions.h"
#include "platform/library_binding.h"

namespace {

constexpr std::size_t kFriendlyNameBufferSize = 256;
// One less than the buffer: the lookup never writes its last byte.
constexpr DWORD kFriendlyNameSize = 255;

BoundFunction<decltype(WideCharToMultiByte)> wideCharToMultiByte{"kernel32.dll",
                                                                 "WideCharToMultiByte"};

ConnectionNameEntry EntryFor(const NetworkFunctions& functions, HANDLE config,
                             const InterfaceEntry& found) {
  std::vector<std::uint8_t> name(found.name.begin(), found.name.end());
  std::vector<std::uint8_t> friendlyName(kFriendlyNameBufferSize, 0);
  // The name is whole and zero-terminated within its 256 bytes: the last
  // code unit is forced to zero for the call.
  name[name.size() - 2] = name[name.size() - 1] = 0;
  functions.mprConfigGetFriendlyName(config, reinterpret_cast<PWCHAR>(name.data()),
                                     reinterpret_cast<PWCHAR>(friendlyName.data()),
                                     kFriendlyNameSize);
  ConnectionNameEntry entry;
  entry.Index = found.index;
  entry.Name = WideToOemText(found.name.data(), found.name.size());
  entry.FriendlyName = WideToOemText(friendlyName.data(), friendlyName.size());
  entry.AdapterGuid = AdapterGuidOf(entry.Name);
  return entry;
}

void FillFromInterfaceTable(const NetworkFunctions& functions, HANDLE config,
                            ConnectionNameTable& table) {
  ULONG size = 0;
  if (functions.getInterfaceInfo(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) return;
  std::vector<std::uint8_t> buffer(size, 0);
  if (functions.getInterfaceInfo(reinterpret_cast<PIP_INTERFACE_INFO>(buffer.data()), &size) !=
      NO_ERROR) {
    return;
  }
  // Nothing past what either call reported, nor past the buffer.
  const std::size_t reported = std::min(static_cast<std::size_t>(size), buffer.size());
  for (const InterfaceEntry& found : InterfaceEntries(buffer.data(), reported)) {
    table.push_back(EntryFor(functions, config, found));
  }
}

}  // namespace

void BuildConnectionNameTable(ConnectionNameTable& table) {
  BuildConnectionNameTable(SystemNetworkFunctions(), table);
}

void BuildConnectionNameTable(const NetworkFunctions& functions, ConnectionNameTable& table) {
  table.clear();
  HANDLE config = nullptr;
  const bool connected = functions.mprConfigServerConnect(nullptr, &config) == NO_ERROR;
  FillFromInterfaceTable(functions, config, table);
  if (connected) functions.mprConfigServerDisconnect(config);
}

std::string WideToOemText(const std::uint8_t* source, std::size_t byteSize) {
  if (source == nullptr) return std::string();
  // A terminated copy: the conversion reads up to the first zero code unit,
  // never past the buffer.
  std::vector<wchar_t> text(byteSize / 2 + 1, L'\0');
  for (std::size_t unit = 0; unit < byteSize / 2; ++unit) {
    text[unit] = static_cast<wchar_t>(source[2 * unit] | (source[2 * unit + 1] << 8));
  }
  const int needed =
      wideCharToMultiByte(CP_OEMCP, 0, text.data(), -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string converted(static_cast<std::size_t>(needed), ' ');
  // A conversion that fails after the size was known writes nothing, which
  // would leave the blanks as the text.
  if (wideCharToMultiByte(CP_OEMCP, 0, text.data(), -1, &converted[0], needed, nullptr,
                          nullptr) <= 0) {
    return std::string();
  }
  return converted.substr(0, converted.find('\0'));
}
