// One of the program's Windows functions made to fail where the program calls
// it, through the binding seam: a stand-in that fails on chosen calls the way
// Windows documents the failure (its failure result and last-error code,
// nothing written to its out-parameters) and passes every other call on to
// the system's function. One fault at a time.
#pragma once

#include <string>

// The calls that fail, counted from 1 since the fault was set: `count` calls
// from call number `first` on.
struct FailingCalls {
  unsigned first = 1;
  unsigned count = 1;
};

inline constexpr unsigned kEveryCall = 0xFFFFFFFFu;
inline constexpr FailingCalls kFirstCall{1, 1};
inline constexpr FailingCalls kAllCalls{1, kEveryCall};
inline FailingCalls OnlyCall(unsigned number) { return FailingCalls{number, 1}; }

// How a stand-in goes wrong on a failing call. Fails, for every function: the
// documented failure. The others where the function has another way:
//   Overstates  PeekNamedPipe: what the pipe holds plus 16 bytes, when it holds any
//   ShortRead   ReadFile: succeeds with half the bytes asked for (at least one)
//   Grows       a size query's second call: too small after all, with a size
//               256 bytes larger written back (GetAdaptersInfo,
//               GetPerAdapterInfo, GetInterfaceInfo)
enum class FaultKind { Fails, Overstates, ShortRead, Grows };

class InjectedFault {
 public:
  // An unknown function, or a kind it has no stand-in for, sets nothing:
  // Set() says so.
  InjectedFault(const std::string& function, FailingCalls calls,
                FaultKind kind = FaultKind::Fails);
  ~InjectedFault();
  InjectedFault(const InjectedFault&) = delete;
  InjectedFault& operator=(const InjectedFault&) = delete;

  bool Set() const { return set_; }
  unsigned Failed() const;  // the calls that failed since the fault was set

 private:
  bool set_ = false;
};

const char* FaultKindName(FaultKind kind);
