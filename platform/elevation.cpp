#include "platform/elevation.h"

#include "platform/library_binding.h"
#include "platform/scoped_handle.h"

bool ProcessIsElevated(HANDLE process) {
  static BoundFunction<decltype(OpenProcessToken)> openProcessToken{"advapi32.dll",
                                                                    "OpenProcessToken"};
  static BoundFunction<decltype(GetTokenInformation)> getTokenInformation{"advapi32.dll",
                                                                          "GetTokenInformation"};
  ScopedHandle token;
  if (!openProcessToken(process, TOKEN_QUERY, token.Receive())) return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  return getTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}
