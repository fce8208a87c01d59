// Windows functions bound by library and function name when they are first
// called, not imported when the program loads: the program starts on a system
// that lacks one of them. Libraries come from the system directory only.
//
//   static BoundFunction<decltype(CreatePipe)> createPipe{"kernel32.dll", "CreatePipe"};
//   createPipe(&readEnd, &writeEnd, &attributes, 0);
#pragma once

// The address of the function, loading its library on first use. When the
// library or the function cannot be found, an error box names both and the
// process ends: this never returns null.
void* BindFunction(const char* library, const char* function);

// For a function that only some Windows versions have: the same, but null
// where the library or the function is missing, and nothing is shown.
void* FindBoundFunction(const char* library, const char* function);

// Frees every library loaded by BindFunction. A BoundFunction called after
// this binds itself anew.
void FreeBoundLibraries();

// Counts the calls of FreeBoundLibraries and of the functions below, so
// bound addresses know they are stale.
unsigned BindingGeneration();

// The tests' seam, to make one Windows function fail where the program calls
// it. From this call on, every BoundFunction of that function name calls
// `replacement` instead (a later replacement of the same name takes over),
// until RestoreBoundFunctions. Returns the system's own address, bound as
// BindFunction binds it, for the replacement to pass calls on to; like every
// bound address it is stale after FreeBoundLibraries. Only binding consults
// the replacement, never a call: a BoundFunction finds out through
// BindingGeneration, so the seam adds nothing to the program's calls.
void* ReplaceBoundFunction(const char* library, const char* function, void* replacement);
// The same for a function that FindBoundFunction finds: null where the system
// has none. A null replacement stands for a system without the function.
void* ReplaceOptionalFunction(const char* library, const char* function, void* replacement);
void RestoreBoundFunctions();

template <typename Function>
class BoundFunction {
 public:
  constexpr BoundFunction(const char* library, const char* function)
      : library_(library), function_(function) {}
  BoundFunction(const BoundFunction&) = delete;
  BoundFunction& operator=(const BoundFunction&) = delete;

  template <typename... Args>
  auto operator()(Args... args) {
    return Address()(args...);
  }

  Function* Address() {
    if (address_ == nullptr || generation_ != BindingGeneration()) {
      address_ = reinterpret_cast<Function*>(BindFunction(library_, function_));
      generation_ = BindingGeneration();
    }
    return address_;
  }

 private:
  const char* library_;
  const char* function_;
  Function* address_ = nullptr;
  unsigned generation_ = 0;
};
