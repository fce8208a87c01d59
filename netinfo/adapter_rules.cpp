#include "netinfo/adapter_rules.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kMaxAddressLength = 8;
constexpr std::size_t kEntrySize = 260;   // 4-byte index, 256-byte name
constexpr std::size_t kNameOffset = 4;

}  // namespace

std::string MacAddressText(const std::uint8_t* address, std::uint32_t length) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  const std::uint32_t count = std::min(length, kMaxAddressLength);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += '-';
    text += kDigits[address[i] >> 4];
    text += kDigits[address[i] & 0x0F];
  }
  return text;
}

std::string AdapterTypeName(std::int32_t type) {
  switch (type) {
    case 1: return "OTHER";
    case 6: return "ETHERNET";
    case 9: return "TOKENRING";
    case 15: return "FDDI";
    case 23: return "PPP";
    case 24: return "LOOPBACK";
    case 28: return "SLIP";
    case 71: return "IEEE80211";
    default: return std::to_string(type);
  }
}

std::string AdapterGuidOf(const std::string& name) {
  for (std::string::size_type i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (byte == '{') return name.substr(i);
    if (byte >= 0x80) ++i;  // and its second byte
  }
  return name;
}

std::string FixedText(const char* array, std::size_t size) {
  const void* zero = std::memchr(array, '\0', size);
  return std::string(array, zero ? static_cast<const char*>(zero) - array : size);
}

std::vector<InterfaceEntry> InterfaceEntries(const std::uint8_t* buffer, std::size_t size) {
  std::vector<InterfaceEntry> entries;
  if (buffer == nullptr || size < 4) return entries;
  std::int32_t count = 0;
  std::memcpy(&count, buffer, 4);
  if (count <= 0) return entries;
  // Bytes past the reported size read as zero.
  auto copy = [&](std::size_t from, void* to, std::size_t length) {
    std::memset(to, 0, length);
    if (from < size) std::memcpy(to, buffer + from, std::min(length, size - from));
  };
  // Only the entries that start in the buffer are made: a count past what the
  // buffer holds would only add empty entries, and a wild one could ask for
  // gigabytes.
  const std::size_t present = (size - 4 + kEntrySize - 1) / kEntrySize;
  entries.resize(std::min(static_cast<std::size_t>(count), present));
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::size_t start = 4 + k * kEntrySize;
    copy(start, &entries[k].index, 4);
    copy(start + kNameOffset, entries[k].name.data(), entries[k].name.size());
  }
  return entries;
}

std::string ConnectionNameFor(const ConnectionNameTable& table, const std::string& adapterName) {
  for (const ConnectionNameEntry& entry : table) {
    if (entry.AdapterGuid == adapterName) return entry.FriendlyName;
  }
  return std::string();
}
