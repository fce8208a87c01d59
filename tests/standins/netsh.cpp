// A stand-in for Windows' netsh, for the tests and the demo: it simulates
// network connections instead of switching real ones.
//
// netsh interface set interface "NAME" disabled|enabled
//   prints exactly "\r\n" when NAME is a simulated connection, and records
//   its new state; prints an error text and ends with 1 for an unknown name
//   or a command it does not know.
// netsh interface show interface
//   prints the table of the simulated connections and their states.
//
// Files (full paths; each defaults to a file beside this program):
//   NETSH_STANDIN_STATE  netsh-state.ini: [connections] NAME=enabled|disabled,
//                        and [standin] script=SCRIPT and refuse=enabled (or
//                        disabled). With refuse, that change fails for every
//                        connection, with an error text and exit code 1.
//   NETSH_STANDIN_LOG    netsh-log.txt: every command line received, one a
//                        line.
//   NETSH_STANDIN_TIMES  netsh-times.txt: "begin TICK LINE" when a command
//                        starts and "end TICK LINE" when it ends. TICK is its
//                        GetTickCount, which all processes share. The lines
//                        come in the order they happened, so overlapping
//                        commands show.
// NETSH_STANDIN_SCRIPT (or script= in the state file) replaces the plain
// behaviour with a script of steps; see netsh_script.h.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <string>
#include <vector>

#include "netsh_script.h"

namespace {

constexpr char kConnections[] = "connections";
constexpr char kMissing[] = "\x01missing\x01";

// Read as UTF-16 and turned into ANSI here: Wine's GetEnvironmentVariableA
// cuts a value short by one byte for every double-byte character in it.
std::string EnvironmentValue(const char* name) {
  wchar_t wideName[64] = {};
  MultiByteToWideChar(CP_ACP, 0, name, -1, wideName, 64);
  static wchar_t wide[32768];
  const DWORD length = GetEnvironmentVariableW(wideName, wide, 32768);
  if (length == 0 || length >= 32768) return std::string();
  static char bytes[65536];
  const int size = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), bytes,
                                       sizeof bytes, nullptr, nullptr);
  return std::string(bytes, size > 0 ? size : 0);
}

std::string BesideProgram(const char* fileName) {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  const std::string::size_type slash = folder.find_last_of('\\');
  folder.resize(slash == std::string::npos ? 0 : slash + 1);
  return folder + fileName;
}

std::string FilePath(const char* variable, const char* defaultName) {
  const std::string given = EnvironmentValue(variable);
  return given.empty() ? BesideProgram(defaultName) : given;
}

std::string ProfileText(const char* section, const std::string& key, const std::string& file) {
  std::vector<char> buffer(32768);
  GetPrivateProfileStringA(section, key.c_str(), kMissing, buffer.data(),
                           static_cast<DWORD>(buffer.size()), file.c_str());
  return buffer.data();
}

void Write(Stream stream, const std::string& bytes) {
  HANDLE handle = GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  std::string::size_type done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
}

void WriteRepeated(Stream stream, const std::string& text, std::uint64_t count) {
  if (text.empty()) return;
  // Batches of about 64 KiB keep a large output quick.
  const std::uint64_t perBatch = text.size() >= 65536 ? 1 : 65536 / text.size();
  std::string batch;
  for (std::uint64_t i = 0; i < perBatch; ++i) batch += text;
  while (count >= perBatch) {
    Write(stream, batch);
    count -= perBatch;
  }
  for (std::uint64_t i = 0; i < count; ++i) Write(stream, text);
}

// One write of the whole line: another process's append cannot come between
// its parts.
void AppendLine(const char* variable, const char* defaultName, const std::string& line) {
  HANDLE file = CreateFileA(FilePath(variable, defaultName).c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string record = line + "\r\n";
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
}

void AppendToLog(const std::string& line) {
  AppendLine("NETSH_STANDIN_LOG", "netsh-log.txt", line);
}

void AppendToTimes(const char* what, const std::string& line) {
  AppendLine("NETSH_STANDIN_TIMES", "netsh-times.txt",
             std::string(what) + " " + std::to_string(GetTickCount()) + " " + line);
}

bool SameWord(const std::string& word, const char* keyword) {
  return lstrcmpiA(word.c_str(), keyword) == 0;
}

void WriteNumberedLines(std::uint32_t count) {
  std::string lines;
  for (std::uint32_t line = 0; line < count; ++line) {
    lines += "line " + std::to_string(line) + "\r\n";
  }
  Write(Stream::Output, lines);
}

// A reader that finds no standard input says so instead of waiting.
void EchoInput() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  std::string received;
  char buffer[4096];
  DWORD read = 0;
  bool any = input != nullptr && input != INVALID_HANDLE_VALUE;
  if (any && !ReadFile(input, buffer, sizeof buffer, &read, nullptr)) any = false;
  while (any && read > 0) {
    received.append(buffer, read);
    if (!ReadFile(input, buffer, sizeof buffer, &read, nullptr)) break;
  }
  Write(Stream::Output, any ? "input:" + received + "\r\n" : "no input\r\n");
}

DWORD ParentProcessId() {
  const DWORD self = GetCurrentProcessId();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  return parent;
}

// Another process's command line, read from its process parameters.
std::string CommandLineOfProcess(DWORD processId) {
  HANDLE process =
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (process == nullptr) return "(no parent)";
  using Query = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic = {};
  PEB peb = {};
  RTL_USER_PROCESS_PARAMETERS parameters = {};
  std::wstring line;
  const bool read =
      query != nullptr &&
      query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) == 0 &&
      ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) &&
      ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, nullptr);
  if (read) {
    line.resize(parameters.CommandLine.Length / sizeof(wchar_t));
    if (!ReadProcessMemory(process, parameters.CommandLine.Buffer, &line[0],
                           parameters.CommandLine.Length, nullptr)) {
      line.clear();
    }
  }
  CloseHandle(process);
  char bytes[65536];
  const int size = WideCharToMultiByte(CP_ACP, 0, line.data(), static_cast<int>(line.size()),
                                       bytes, sizeof bytes, nullptr, nullptr);
  return read ? std::string(bytes, size > 0 ? size : 0) : "(unreadable)";
}

std::string ImageOfProcess(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return "(no parent)";
  char path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  const bool found = QueryFullProcessImageNameA(process, 0, path, &size) != FALSE;
  CloseHandle(process);
  return found ? std::string(path, size) : "(unreadable)";
}

std::string CurrentDirectory() {
  char directory[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, directory);
  return std::string(directory, length < MAX_PATH ? length : 0);
}

// The table of "netsh interface show interface", as netsh of a Simplified
// Chinese system writes it: a connection that is on is connected.
int ShowConnections(const std::string& state) {
  std::vector<char> names(32768);
  const DWORD length = GetPrivateProfileStringA(kConnections, nullptr, "", names.data(),
                                                static_cast<DWORD>(names.size()), state.c_str());
  std::string table =
      "\r\n管理员状态     状态           类型             接口名称\r\n"
      "-------------------------------------------------------------------------\r\n";
  for (const char* name = names.data(); name < names.data() + length && *name != 0;
       name += lstrlenA(name) + 1) {
    const bool enabled = ProfileText(kConnections, name, state) == "enabled";
    table += enabled ? "已启用         已连接         专用             "
                     : "已禁用         已断开连接     专用             ";
    table += std::string(name) + "\r\n";
  }
  Write(Stream::Output, table + "\r\n");
  return 0;
}

// What netsh itself prints for these cases on a Simplified Chinese system.
int SwitchConnection(const std::vector<std::string>& words) {
  if (words.size() < 2 || !SameWord(words[1], "interface")) {
    std::string command;
    for (std::size_t i = 1; i < words.size(); ++i) command += (i > 1 ? " " : "") + words[i];
    Write(Stream::Output, "找不到下列命令: " + command + "。\r\n");
    return 1;
  }
  const std::string state = FilePath("NETSH_STANDIN_STATE", "netsh-state.ini");
  if (words.size() == 4 && SameWord(words[2], "show") && SameWord(words[3], "interface")) {
    return ShowConnections(state);
  }
  if (words.size() != 6 || !SameWord(words[2], "set") || !SameWord(words[3], "interface") ||
      (!SameWord(words[5], "disabled") && !SameWord(words[5], "enabled"))) {
    Write(Stream::Output, "为此命令提供的语法无效。请查看帮助以获取正确的语法信息。\r\n\r\n");
    return 1;
  }
  const std::string& name = words[4];
  if (name.empty() || ProfileText(kConnections, name, state) == kMissing) {
    Write(Stream::Output, "此名称的接口未与路由器一起注册。\r\n\r\n");
    return 1;
  }
  const bool enable = SameWord(words[5], "enabled");
  // A connection that cannot be put into that state, as when its adapter
  // refuses or Windows does.
  if (ProfileText("standin", "refuse", state) == (enable ? "enabled" : "disabled")) {
    Write(Stream::Output, "发生错误。\r\n\r\n");
    return 1;
  }
  WritePrivateProfileStringA(kConnections, name.c_str(), enable ? "enabled" : "disabled",
                             state.c_str());
  Write(Stream::Output, "\r\n");
  return 0;
}

std::string Script() {
  const std::string fromEnvironment = EnvironmentValue("NETSH_STANDIN_SCRIPT");
  if (!fromEnvironment.empty()) return fromEnvironment;
  const std::string fromState =
      ProfileText("standin", "script", FilePath("NETSH_STANDIN_STATE", "netsh-state.ini"));
  return fromState == kMissing ? std::string() : fromState;
}

int RunScript(const std::vector<ScriptStep>& steps, const std::vector<std::string>& words) {
  int exitCode = 0;
  for (const ScriptStep& step : steps) {
    switch (step.kind) {
      case StepKind::Standard: exitCode = SwitchConnection(words); break;
      case StepKind::Write: WriteRepeated(step.stream, step.text, step.repeat); break;
      case StepKind::Lines: WriteNumberedLines(step.number); break;
      case StepKind::Sleep: Sleep(step.number); break;
      case StepKind::Hang:
        for (;;) Sleep(INFINITE);
      case StepKind::Input: EchoInput(); break;
      case StepKind::Parent:
        Write(Stream::Output, CommandLineOfProcess(ParentProcessId()) + "\r\n");
        break;
      case StepKind::ParentImage:
        Write(Stream::Output, ImageOfProcess(ParentProcessId()) + "\r\n");
        break;
      case StepKind::Directory: Write(Stream::Output, CurrentDirectory() + "\r\n"); break;
      case StepKind::Exit: return static_cast<int>(step.number);
    }
  }
  return exitCode;
}

int Run(const std::vector<std::string>& words) {
  std::vector<ScriptStep> steps;
  const std::string script = Script();
  if (script.empty()) return SwitchConnection(words);
  if (!ParseScript(script, &steps)) {
    Write(Stream::Error, "netsh stand-in: cannot read the script: " + script + "\r\n");
    return 2;
  }
  return RunScript(steps, words);
}

}  // namespace

int main() {
  const std::string commandLine = GetCommandLineA();
  AppendToLog(commandLine);
  AppendToTimes("begin", commandLine);
  const int exitCode = Run(SplitCommandLine(commandLine));
  AppendToTimes("end", commandLine);
  return exitCode;
}
