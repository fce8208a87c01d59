// The thread's chain of frame-based exception handlers, as a 32-bit program
// has it: a list of registrations whose head is at fs:0, the innermost
// frame's first, ended by 0xFFFFFFFF.
#pragma once

#include <vector>

struct HandlerRegistration {
  HandlerRegistration* next;
  void* handler;
};

// The head of the chain: the innermost registration.
HandlerRegistration* InnermostRegistration();

// The handlers of the chain from the innermost out. It stops at the end of
// the chain, and at a registration that does not lie on the thread's stack,
// where a chain broken by its owner would lead.
std::vector<void*> HandlersOnTheChain();
