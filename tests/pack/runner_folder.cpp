#include "pack/runner_folder.h"

#include "pack/pack_rules.h"
#include "pack/runner_console.h"
#include "pack/runner_texts.h"
#include "paths.h"
#include "short_names.h"

const char kNowhereToWrite[] = "测试结果无处可写：请把测试包解压到一个可写的文件夹里再运行。";
const char kStaleResults[] =
    "请关掉打开着测试报告或 test-results 里文件的程序（例如记事本、显示这个文件夹的资源管理器窗口）"
    "再运行，或者把测试包解压到一个新的文件夹里。";
// Held open for the whole run, and gone with this process however it ends.
const wchar_t kLockName[] = L"测试进行中.lock";

namespace {

// One run per session, whichever copy of the pack it is: the checks share
// the session's one desktop (its foreground, pointer and keyboard), and each
// run would count the other's programs as left running. A run in another
// session (another user, a remote desktop) has a desktop of its own, so the
// name is in the session's namespace, Local\, which also needs no right that
// a standard user may lack. Windows releases it when this process ends,
// however it ends.
constexpr wchar_t kRunLockName[] = L"Local\\NetworkSwitcherTestPack";

}  // namespace

std::string Written(const std::wstring& path, const std::string& bytes) {
  const DWORD error = WriteFileAt(path, bytes);
  return error == ERROR_SUCCESS ? std::string()
                                : "写不进 " + Utf8(path) + "（错误 " + Decimal(error) + "）";
}

std::string ReplacedWhole(const std::wstring& path, const std::string& bytes) {
  const std::wstring fresh = path + L".new";
  const std::string unwritten = Written(fresh, bytes);
  if (!unwritten.empty()) return unwritten;
  if (MoveFileExW(ExtendedPath(fresh).c_str(), ExtendedPath(path).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return std::string();
  }
  const DWORD error = GetLastError();
  DeleteFileW(ExtendedPath(fresh).c_str());
  return "写不进 " + Utf8(path) + "（错误 " + Decimal(error) + "）";
}

// CreateProcess takes a program's path below MAX_PATH, and gtest makes its
// XML file's path absolute with the working folder as the C runtime reads it
// in ANSI.
std::wstring StartablePath(const std::wstring& path) {
  return AnsiSpellablePath(path, MAX_PATH - 12);
}

std::string UnusablePath(const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) {
    const std::wstring startable = StartablePath(path);
    if (startable.empty() || !AnsiCanSpell(startable) || startable.size() >= MAX_PATH - 12) {
      return Utf8(path);
    }
  }
  return std::string();
}

// Taken where the lock is free, also where the run that held it has ended
// and only a refused start still holds it open, waiting.
bool TakeThePc(PackRun* run) {
  run->runLock.Reset(CreateMutexW(nullptr, FALSE, kRunLockName));
  if (!run->runLock) return true;
  const DWORD taken = WaitForSingleObject(run->runLock.Get(), 0);
  return taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED;
}

bool RunLockFreed(const PackRun& run) {
  const DWORD taken = WaitForSingleObject(run.runLock.Get(), 0);
  if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) return false;
  ReleaseMutex(run.runLock.Get());
  return true;
}

// A run of another session in the same folder (which the session's lock
// does not reach) would delete this one's results under it. The lock is
// opened without sharing and deleted when it is closed, which Windows does
// when this process ends, however it ends.
DWORD TakeTheFolder(PackRun* run) {
  run->folderLock.Reset(CreateFileW(ExtendedPath(run->root + kLockName).c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return run->folderLock ? ERROR_SUCCESS : GetLastError();
}

std::wstring KeptSwitchNotice(const PackRun& run) { return run.root + Wide(kKeptSwitchNoticeName); }

// A switch test's notice that holds the states before it, left by a test
// that did not end or that left a connection changed, must outlive the
// results it lies among: it is moved to the pack's top, written there
// whole before it is deleted from the results. Where an earlier
// one is still kept there, this one is added after it, and the earlier
// states stay the ones a later test reads. Empty when done; otherwise
// what to tell the tester, and nothing is removed.
static std::vector<std::string> KeepSwitchNotices(const PackRun& run) {
  std::vector<std::wstring> notices;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(ExtendedPath(run.results + L"*.notice.txt").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      notices.push_back(run.results + entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  const std::wstring kept = KeptSwitchNotice(run);
  for (const std::wstring& notice : notices) {
    const std::string text = ReadFileAt(notice);
    if (StatesBeforeIn(text).empty()) continue;
    // With a byte-order mark, as the report has one: the tester opens
    // this file in Notepad, which on Windows 7 reads UTF-8 only so.
    const std::string earlier = ExistsAt(kept) ? ReadFileAt(kept) : std::string(kUtf8Mark);
    const std::string unkept = ReplacedWhole(kept, earlier + text);
    if (unkept.empty()) DeleteFileW(ExtendedPath(notice).c_str());
    if (!unkept.empty()) {
      return {"上一次切换测试的提醒（" + Utf8(notice) + "）保存不了：" + unkept, kStaleResults};
    }
  }
  return {};
}

// Nothing of an earlier run is removed before this run knows it can
// write: a folder that cannot be written keeps its results as they were.
// After that, no file of the earlier run may stay to pass for this run's.
std::vector<std::string> PrepareResults(const PackRun& run) {
  if (ExistsAt(run.results)) {
    const std::wstring probe = run.results + L"写入检查.tmp";
    const std::string unwritable = Written(probe, "");
    DeleteFileW(ExtendedPath(probe).c_str());
    if (!unwritable.empty()) return {unwritable, kNowhereToWrite};
  }
  const std::vector<std::string> unkept = KeepSwitchNotices(run);
  if (!unkept.empty()) return unkept;
  const std::wstring report = run.root + Wide(kReportName);
  // Read-only as a copy from a disc or a mail's attachment may leave it.
  SetFileAttributesW(ExtendedPath(report).c_str(), FILE_ATTRIBUTE_NORMAL);
  if (ExistsAt(report) && !DeleteFileW(ExtendedPath(report).c_str())) {
    return {"上一次的测试报告删不掉：" + Utf8(report) + "（错误 " + Decimal(GetLastError()) + "）",
            kStaleResults};
  }
  RemoveTreeAt(run.results);
  if (ExistsAt(run.results)) return {"上一次的结果删不掉：" + Utf8(run.results), kStaleResults};
  // A folder removed while a program still watches it (Explorer showing
  // it) stays until that program lets go, and takes no new folder of its
  // name meanwhile.
  bool made = false;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 40 && !made; ++attempt) {
    if (attempt > 0) Sleep(50);
    made = CreateDirectoryW(ExtendedPath(run.results).c_str(), nullptr) != FALSE;
    error = made ? ERROR_SUCCESS : GetLastError();
    if (error != ERROR_ACCESS_DENIED) break;
  }
  if (!made) {
    return {"建不了 " + Utf8(run.results) + "（错误 " + Decimal(error) + "）",
            error == ERROR_ACCESS_DENIED ? kStaleResults : kNowhereToWrite};
  }
  CreateDirectoryW(ExtendedPath(run.results + L"artifacts\\").c_str(), nullptr);
  SetEnvironmentVariableW(L"NETWORKSWITCHER_ARTIFACTS", (run.results + L"artifacts\\").c_str());
  const std::wstring probe = run.results + L"000.log";
  const std::string unwritable = Written(probe, "");
  DeleteFileW(ExtendedPath(probe).c_str());
  if (!unwritable.empty()) return {unwritable, kNowhereToWrite};
  return {};
}

void ReadKeptSwitchNotice(PackRun* run) {
  SetEnvironmentVariableW(L"NETWORKSWITCHER_EARLIER_SWITCH_NOTICE", KeptSwitchNotice(*run).c_str());
  if (!ExistsAt(KeptSwitchNotice(*run))) return;
  std::string kept = ReadFileAt(KeptSwitchNotice(*run));
  if (kept.compare(0, sizeof kUtf8Mark - 1, kUtf8Mark) == 0) kept.erase(0, sizeof kUtf8Mark - 1);
  run->earlierSwitch = WithoutStatesBefore(kept);
  if (run->earlierSwitch.empty()) run->earlierSwitch = "（这个文件是空的）\r\n";
  Say("");
  for (const std::string& line : EarlierSwitchWarning(run->earlierSwitch)) Say(line);
}

bool SwitchTestRequested(const PackRun& run) {
  return ExistsAt(run.root + Wide(kSwitchRequestName));
}

void RequestSwitchTest(const PackRun& run) {
  const std::wstring request = run.root + Wide(kSwitchRequestName);
  if (!SwitchTestRequested(run)) return;
  SetEnvironmentVariableW(L"NETWORKSWITCHER_SWITCH_REQUEST", request.c_str());
  Say(std::string("已找到 ") + kSwitchRequestName + "：这次也做切换测试（需要管理员权限）。");
}

void RemoveLeftCopies(const PackRun& run) { RemoveTreeAt(run.root + L"tmp\\"); }
