// What the stand-in netsh does, as a list of steps. Pure: parsing only.
//
// A script is steps separated by ";":
//   standard              act like netsh: switch a simulated connection
//   stdout TEXT           write TEXT to standard output
//   stderr TEXT           write TEXT to standard error
//   repeat N stdout TEXT  write TEXT N times (N may be large)
//   lines N               write "line 0\r\n" to "line N-1\r\n" at once
//   sleep MS              pause
//   hang                  never end
//   input                 read standard input to its end, then write
//                         "input:" and what came, or "no input" without one
//   exit CODE             end with CODE (259 included)
//   parent                write the command line of the program that started
//                         this one (the interpreter), then "\r\n"
//   parentimage           write the path of that program's file, then "\r\n"
//   directory             write the current directory, then "\r\n"
// TEXT may hold the escapes \r \n \t \0 \\ \" and \xHH (\x3B for ";").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class StepKind {
  Standard, Write, Lines, Sleep, Hang, Input, Exit, Parent, ParentImage, Directory
};
enum class Stream { Output, Error };

struct ScriptStep {
  StepKind kind = StepKind::Standard;
  Stream stream = Stream::Output;
  std::string text;                // Write: the bytes, escapes resolved
  std::uint64_t repeat = 1;        // Write: how many times
  std::uint32_t number = 0;        // Lines: how many; Sleep: milliseconds; Exit: the exit code
};

// False when a step cannot be read; the steps before it are kept.
bool ParseScript(const std::string& script, std::vector<ScriptStep>* steps);

std::string ResolveEscapes(const std::string& text);

// A netsh command line split into words: blanks separate them, double
// quotation marks group blanks into a word and are dropped. Byte-wise: no
// GBK trail byte is a blank or a quotation mark.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
