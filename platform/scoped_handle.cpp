#include "platform/scoped_handle.h"

#include "platform/library_binding.h"

void KernelHandleTraits::Close(HANDLE handle) {
  // Closing is one of the process and pipe functions, bound like the others.
  static BoundFunction<decltype(CloseHandle)> closeHandle{"kernel32.dll", "CloseHandle"};
  closeHandle(handle);
}
