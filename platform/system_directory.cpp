/*
 * Turns a failed call, or a path too long for the buffer, into empty text.
 */
#include "platform/system_directory.h"

#include <windows.h>

std::string SystemDirectory() {
  char buffer[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::string();
  return std::string(buffer, length);
}
