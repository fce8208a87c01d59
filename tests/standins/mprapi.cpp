// The stand-in mprapi.dll: the three router configuration functions that the
// program calls, answering friendly connection names from a table the test
// gives it. Wine's own MprConfigServerConnect fails and its
// MprConfigGetFriendlyName is not there at all.
//
//   MPRAPI_STANDIN_NAMES         NAME=FRIENDLY|NAME=FRIENDLY...: an interface
//                                name ending in NAME (letter case aside) has
//                                that friendly name, as "\DEVICE\TCPIP_{GUID}"
//                                ends in "{GUID}". NAME "#N" stands for the
//                                N-th interface of the interface table, for a
//                                demo that cannot know the GUIDs beforehand.
//                                Any other name is not found. "\uXXXX" stands
//                                for that UTF-16 code unit, for a shell whose
//                                environment Wine reads only as ASCII.
//   MPRAPI_STANDIN_FAIL_CONNECT  not empty: MprConfigServerConnect fails
//
// The variables are read at each call. MprStandinConnects (those that
// succeeded), MprStandinDisconnects (every call) and MprStandinOpenHandles
// count for a test that has the library loaded.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <string>
#include <vector>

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

std::wstring ResolveEscapes(const std::wstring& text) {
  std::wstring resolved;
  for (std::wstring::size_type i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 5 < text.size() && text[i + 1] == L'u') {
      resolved += static_cast<wchar_t>(wcstoul(text.substr(i + 2, 4).c_str(), nullptr, 16));
      i += 5;
    } else {
      resolved += text[i];
    }
  }
  return resolved;
}

// "#N": the name of the N-th interface of the machine's interface table.
std::wstring InterfaceNumbered(const std::wstring& key) {
  const long number = wcstol(key.c_str() + 1, nullptr, 10);
  ULONG size = 0;
  if (number < 1 || GetInterfaceInfo(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) {
    return std::wstring();
  }
  std::vector<char> buffer(size);
  auto* info = reinterpret_cast<IP_INTERFACE_INFO*>(buffer.data());
  if (GetInterfaceInfo(info, &size) != NO_ERROR || number > info->NumAdapters) {
    return std::wstring();
  }
  return info->Adapter[number - 1].Name;
}

bool Matches(const std::wstring& interfaceName, const std::wstring& key) {
  if (key[0] == L'#') {
    const std::wstring numbered = InterfaceNumbered(key);
    return !numbered.empty() && EndsWithIgnoringCase(interfaceName, numbered) &&
           numbered.size() == interfaceName.size();
  }
  return EndsWithIgnoringCase(interfaceName, key);
}

// The friendly name the table gives the interface, or false.
bool FriendlyNameOf(const std::wstring& interfaceName, std::wstring* friendly) {
  const std::wstring table = ResolveEscapes(Variable(L"MPRAPI_STANDIN_NAMES"));
  std::wstring::size_type start = 0;
  while (start < table.size()) {
    std::wstring::size_type end = table.find(L'|', start);
    if (end == std::wstring::npos) end = table.size();
    const std::wstring pair = table.substr(start, end - start);
    const std::wstring::size_type equals = pair.find(L'=');
    if (equals != std::wstring::npos && equals > 0 &&
        Matches(interfaceName, pair.substr(0, equals))) {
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

// Every call counts, so a disconnect without a connect shows.
__declspec(dllexport) VOID WINAPI MprConfigServerDisconnect(HANDLE config) {
  InterlockedIncrement(&disconnects);
  if (IsOurHandle(config)) InterlockedDecrement(&openHandles);
}

__declspec(dllexport) LONG WINAPI MprStandinConnects() { return connects; }
__declspec(dllexport) LONG WINAPI MprStandinDisconnects() { return disconnects; }
__declspec(dllexport) LONG WINAPI MprStandinOpenHandles() { return openHandles; }

}  // extern "C"
