// Where the tests find the build's programs and put their files.
#pragma once

#include <string>

// Folders end in a backslash.
std::string BuildFolder();      // the CMake build folder
std::string StandinFolder();    // the stand-in programs (netsh.exe)
std::string FixtureFolder();    // programs and libraries that tests start or load
std::string ArtifactFolder();   // screenshots and other files for a person to look at
std::string ProgramPath();      // NetworkSwitcher.exe

// A path in the ANSI code page for a UTF-16 one that exists: itself where the
// code page can spell it, otherwise its short (8.3) form, which is ASCII, as
// Windows gives an ANSI program; lossy only where the volume keeps no short
// names.
std::string AnsiPathOf(const std::wstring& path);

std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// A new empty folder, removed with everything in it when the owner goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }  // ends in a backslash
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};
