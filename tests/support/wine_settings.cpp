#include "wine_settings.h"

#include <windows.h>

ProgramSetting::ProgramSetting(const std::string& program, const std::string& subkey,
                               const std::string& name, const std::string& value)
    : programKey_("Software\\Wine\\AppDefaults\\" + program),
      key_(subkey.empty() ? programKey_ : programKey_ + "\\" + subkey) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  made_ = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
}

ProgramSetting::~ProgramSetting() {
  if (key_ != programKey_) RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, programKey_.c_str());
}
