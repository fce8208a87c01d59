// Runs a command line through the command interpreter in a hidden console,
// with its standard output and standard error captured in one pipe.
#pragma once

#include <string>

// Waits for the command's end while dispatching the thread's messages, so any
// event handler may run inside. Returns every byte the command wrote, as
// written (a chunk holding a zero byte gives only its bytes before it); empty
// when it wrote nothing or could not start. A command is not started when
// no pipe can be made for its answer. The exit code is not returned.
std::string RunCapturedCommand(const std::string& command);
