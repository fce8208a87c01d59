#include "exception_chain.h"

#include <windows.h>

static_assert(sizeof(void*) == 4, "the chain at fs:0 is a 32-bit program's");

namespace {

HandlerRegistration* const kEndOfChain = reinterpret_cast<HandlerRegistration*>(0xFFFFFFFF);
constexpr std::size_t kLongestChain = 1000;  // a chain that leads round in a ring ends here

// The thread's stack, from the thread's own information block at fs:0.
bool OnTheStack(const void* address) {
  const NT_TIB* tib;
  asm volatile("movl %%fs:0x18, %0" : "=r"(tib));  // NT_TIB.Self
  return address >= tib->StackLimit && address < tib->StackBase;
}

}  // namespace

HandlerRegistration* InnermostRegistration() {
  HandlerRegistration* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

std::vector<void*> HandlersOnTheChain() {
  std::vector<void*> handlers;
  for (HandlerRegistration* registration = InnermostRegistration();
       registration != kEndOfChain && OnTheStack(registration) && handlers.size() < kLongestChain;
       registration = registration->next) {
    handlers.push_back(registration->handler);
  }
  return handlers;
}
