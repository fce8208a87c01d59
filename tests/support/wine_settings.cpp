/*
 * Changes registry settings for the length of one test. Each class writes in its constructor and
 * undoes that in its destructor, and made_ tells whether the writing worked.
 * ScopedWebAddressHandler and ScopedScreenDpi first read what was there, so that the destructor
 * can write it back, or delete what had not existed. ProgramSetting remembers no earlier value and
 * deletes its keys.
 */
#include "wine_settings.h"

#include <windows.h>

#include <vector>

#include "evidence.h"
#include "platform/fault_policy.h"

ProgramSetting::ProgramSetting(const std::string& program, const std::string& subkey,
                               const std::string& name, const std::string& value)
    : programKey_("Software\\Wine\\AppDefaults\\" + program),
      key_(subkey.empty() ? programKey_ : programKey_ + "\\" + subkey) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  // The length of a REG_SZ value counts the terminating null, hence the size plus 1.
  made_ = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
}

ProgramSetting::~ProgramSetting() {
  // RegDeleteKeyA does not delete a key that still has subkeys, so the subkey goes before the
  // program's key.
  if (key_ != programKey_) RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, programKey_.c_str());
}

namespace {

bool ReadDefaultValue(HKEY root, const char* key, std::string* value) {
  std::vector<char> buffer(4096);
  LONG size = static_cast<LONG>(buffer.size());
  if (RegQueryValueA(root, key, buffer.data(), &size) != ERROR_SUCCESS) return false;
  *value = buffer.data();
  return true;
}

bool WriteDefaultValue(HKEY root, const char* key, const std::string& value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const bool written = RegSetValueExA(opened, nullptr, 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(value.c_str()),
                                      static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return written;
}

}  // namespace

// Wine takes the handler from HKEY_CLASSES_ROOT only, not from the user's classes.
ScopedWebAddressHandler::ScopedWebAddressHandler(const std::string& commandLine) {
  made_ = true;
  for (Earlier& earlier : earlier_) {
    earlier.existed = ReadDefaultValue(HKEY_CLASSES_ROOT, earlier.key, &earlier.value);
    // The write stands before made_, so the && cannot skip it: if the http key fails, the https
    // key is still written and made_ stays false.
    made_ = WriteDefaultValue(HKEY_CLASSES_ROOT, earlier.key, commandLine) && made_;
  }
}

ScopedWebAddressHandler::~ScopedWebAddressHandler() {
  for (const Earlier& earlier : earlier_) {
    if (earlier.existed) {
      WriteDefaultValue(HKEY_CLASSES_ROOT, earlier.key, earlier.value);
    } else {
      RegDeleteKeyA(HKEY_CLASSES_ROOT, earlier.key);
    }
  }
}

DWORD ExitCodeOfAFaultInAProcedure(DWORD faultCode) {
  return RunningUnderWine() ? kStatusFailFastException : faultCode;
}

namespace {

constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kLogPixels[] = "LogPixels";

bool WriteLogPixels(const DWORD* dpi) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG result =
      dpi != nullptr ? RegSetValueExA(key, kLogPixels, 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(dpi), sizeof *dpi)
                     : RegDeleteValueA(key, kLogPixels);
  RegCloseKey(key);
  // When deleting, a value that was not there counts as success, since the wanted state is
  // reached.
  return result == ERROR_SUCCESS || (dpi == nullptr && result == ERROR_FILE_NOT_FOUND);
}

}  // namespace

ScopedScreenDpi::ScopedScreenDpi(DWORD dpi) {
  DWORD size = sizeof earlier_;
  // Read before the write below, or the destructor would give back the test's own value. With 96
  // stored and a dpi of 144, earlier_ becomes 96 and 96 is written at the end.
  hadEarlier_ = RegGetValueA(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, RRF_RT_REG_DWORD, nullptr,
                             &earlier_, &size) == ERROR_SUCCESS;
  made_ = WriteLogPixels(&dpi);
}

ScopedScreenDpi::~ScopedScreenDpi() { WriteLogPixels(hadEarlier_ ? &earlier_ : nullptr); }
