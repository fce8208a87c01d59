// The stand-in mprapi.dll: the three router configuration functions that the
// program calls, answering friendly connection names from a table the test
// gives it. Wine's own MprConfigServerConnect fails and its
// MprConfigGetFriendlyName is not there at all.
//
//   MPRAPI_STANDIN_NAMES         NAME=FRIENDLY|NAME=FRIENDLY...: an interface
//                                name ending in NAME (letter case aside), as
//                                "\DEVICE\TCPIP_{GUID}" ends in "{GUID}", has
//                                that friendly name; any other is not found
//   MPRAPI_STANDIN_FAIL_CONNECT  not empty: MprConfigServerConnect fails
//
// The variables are read at each call. MprStandinConnects,
// MprStandinDisconnects and MprStandinOpenHandles count for a test that has
// the library loaded.
#include <windows.h>

#include <string>

namespace {

LONG connects = 0;
LONG disconnects = 0;
LONG openHandles = 0;
// Handles are addresses in here, so a stray one is told apart.
char handleSpace[1024];

std::wstring Variable(const wchar_t* name) {
  static wchar_t value[32768];
  const DWORD length = GetEnvironmentVariableW(name, value, 32768);
  return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

bool IsOurHandle(HANDLE handle) {
  const char* at = static_cast<const char*>(handle);
  return at >= handleSpace && at < handleSpace + sizeof handleSpace;
}

bool EndsWithIgnoringCase(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() &&
         CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str() + text.size() - end.size(),
                        static_cast<int>(end.size()), end.c_str(),
                        static_cast<int>(end.size())) == CSTR_EQUAL;
}

// The friendly name the table gives the interface, or false.
bool FriendlyNameOf(const std::wstring& interfaceName, std::wstring* friendly) {
  const std::wstring table = Variable(L"MPRAPI_STANDIN_NAMES");
  std::wstring::size_type start = 0;
  while (start < table.size()) {
    std::wstring::size_type end = table.find(L'|', start);
    if (end == std::wstring::npos) end = table.size();
    const std::wstring pair = table.substr(start, end - start);
    const std::wstring::size_type equals = pair.find(L'=');
    if (equals != std::wstring::npos && equals > 0 &&
        EndsWithIgnoringCase(interfaceName, pair.substr(0, equals))) {
      *friendly = pair.substr(equals + 1);
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" {

__declspec(dllexport) DWORD WINAPI MprConfigServerConnect(LPWSTR, HANDLE* config) {
  if (!Variable(L"MPRAPI_STANDIN_FAIL_CONNECT").empty()) return ERROR_ACCESS_DENIED;
  const LONG number = InterlockedIncrement(&connects);
  InterlockedIncrement(&openHandles);
  *config = handleSpace + (number % sizeof handleSpace);
  return NO_ERROR;
}

__declspec(dllexport) DWORD WINAPI MprConfigGetFriendlyName(HANDLE config, PWCHAR guidName,
                                                           PWCHAR buffer, DWORD bufferSize) {
  if (!IsOurHandle(config)) return ERROR_INVALID_HANDLE;
  std::wstring friendly;
  if (guidName == nullptr || !FriendlyNameOf(guidName, &friendly)) return ERROR_NOT_FOUND;
  const DWORD needed = static_cast<DWORD>((friendly.size() + 1) * sizeof(wchar_t));
  if (buffer == nullptr || bufferSize < needed) return ERROR_INSUFFICIENT_BUFFER;
  CopyMemory(buffer, friendly.c_str(), needed);
  return NO_ERROR;
}

__declspec(dllexport) VOID WINAPI MprConfigServerDisconnect(HANDLE config) {
  if (!IsOurHandle(config)) return;
  InterlockedIncrement(&disconnects);
  InterlockedDecrement(&openHandles);
}

__declspec(dllexport) LONG WINAPI MprStandinConnects() { return connects; }
__declspec(dllexport) LONG WINAPI MprStandinDisconnects() { return disconnects; }
__declspec(dllexport) LONG WINAPI MprStandinOpenHandles() { return openHandles; }

}  // extern "C"
