// What 运行测试.cmd has the runner say after a run of it was ended from
// outside.
#pragma once

#include <string>

// `code` is the ended run's exit code as cmd gives it, in decimal; the
// runner's own exit code.
int TellTheUnexpectedEnd(const std::wstring& code);
