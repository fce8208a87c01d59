// The built NetworkSwitcher.exe read as a file and as Windows loads its
// resources: what it is, what it imports, what it carries.
#include <gtest/gtest.h>
#include <windows.h>
#include <imagehlp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "evidence.h"
#include "paths.h"
#include "resources/resource_ids.h"
#include "ui/png_image.h"
#include "ui/window_state.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(tolower(c)); });
  return text;
}

class ProgramFile : public testing::Test {
 protected:
  void SetUp() override {
    bytes_ = ReadWholeFile(ProgramPath());
    ASSERT_GT(bytes_.size(), sizeof(IMAGE_DOS_HEADER));
    const auto* dos = At<IMAGE_DOS_HEADER>(0);
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    nt_ = At<IMAGE_NT_HEADERS32>(dos->e_lfanew);
    ASSERT_NE(nt_, nullptr);
    ASSERT_EQ(nt_->Signature, IMAGE_NT_SIGNATURE);
  }

  template <typename T>
  const T* At(std::size_t offset) const {
    return offset + sizeof(T) <= bytes_.size() ? reinterpret_cast<const T*>(&bytes_[offset])
                                               : nullptr;
  }

  // Where a relative virtual address lies in the file.
  std::size_t FileOffset(DWORD rva) const {
    const auto* section = IMAGE_FIRST_SECTION(nt_);
    for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
      if (rva >= section->VirtualAddress &&
          rva < section->VirtualAddress + section->Misc.VirtualSize) {
        return rva - section->VirtualAddress + section->PointerToRawData;
      }
    }
    return 0;
  }

  std::vector<std::string> ImportedLibraries() const {
    std::vector<std::string> names;
    const IMAGE_DATA_DIRECTORY& directory =
        nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (std::size_t offset = FileOffset(directory.VirtualAddress);; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      const auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(offset);
      if (entry == nullptr || entry->Name == 0) break;
      names.push_back(Lower(&bytes_[FileOffset(entry->Name)]));
    }
    return names;
  }

  std::string bytes_;
  const IMAGE_NT_HEADERS32* nt_ = nullptr;
};

TEST_F(ProgramFile, IsA32BitWindowsGuiProgram) {
  EXPECT_EQ(nt_->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_EQ(nt_->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
  EXPECT_EQ(nt_->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Windows gives a program marked for Vista or later (subsystem 6.0 and up)
// the thick frame of a resizable window even on a fixed frame, which would
// shrink both windows' client areas below their layouts.
TEST_F(ProgramFile, IsMarkedForAWindowsBeforeVista) {
  EXPECT_EQ(nt_->OptionalHeader.MajorSubsystemVersion, 4);
  EXPECT_EQ(nt_->OptionalHeader.MinorSubsystemVersion, 0);
}

// Nothing in the file says when it was built; the header checksum is the
// one that the file's bytes give.
TEST_F(ProgramFile, HasNoTimeStampAndTheChecksumOfItsBytes) {
  EXPECT_EQ(nt_->FileHeader.TimeDateStamp, 0u);
  DWORD inHeader = 0, computed = 0;
  ASSERT_NE(CheckSumMappedFile(&bytes_[0], static_cast<DWORD>(bytes_.size()), &inHeader, &computed),
            nullptr);
  EXPECT_EQ(inHeader, nt_->OptionalHeader.CheckSum);
  EXPECT_NE(computed, 0u);
  EXPECT_EQ(inHeader, computed);
}

// A library that the program imports is loaded before the program's first
// line runs, before it can narrow its search for libraries, and is looked for
// first in the program's own folder, which may be a download folder. Windows
// takes its known DLLs from the system directory whatever lies beside the
// program, and the common controls from WinSxS, as the manifest asks. Any
// other library is bound when first used (platform/library_binding.h), as IP
// Helper and the router configuration are, so the program also starts
// without them.
// Nothing of the compiler's runtime ships along.
const std::vector<std::string> kComponentsOfTheManifest = {"comctl32.dll"};
// Known DLLs on every Windows from 7 to 11 (the values of the registry key
// KnownDLLs under Session Manager), of those a program like this one might
// import; a PC's own list is checked against the imports below.
const std::vector<std::string> kKnownOnEveryWindows = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll",    "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "ole32.dll",    "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll"};

bool IsIn(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(ProgramFile, ImportsOnlyLibrariesThatWindowsTakesFromTheSystemWhateverLiesBesideIt) {
  const std::vector<std::string> imports = ImportedLibraries();
  ASSERT_FALSE(imports.empty());
  for (const std::string& name : imports) {
    EXPECT_TRUE(IsIn(kKnownOnEveryWindows, name) || IsIn(kComponentsOfTheManifest, name))
        << name << " is no known DLL: it would be taken from beside the program before the "
                   "program narrows its search; bind it when first used instead";
  }
  for (const char* bound : {"iphlpapi.dll", "mprapi.dll"}) {
    EXPECT_FALSE(IsIn(imports, bound)) << bound;
  }
}

// The same against this PC's own list of known DLLs, which Wine's loader
// does not keep.
TEST_F(ProgramFile, ImportsOnlyKnownDllsOfThisPc) {
  if (RunningUnderWine()) {
    GTEST_SKIP() << "Wine 的加载器不管已知 DLL（KnownDLLs），这一项只有 Windows 回答得了";
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                          "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs", 0,
                          KEY_QUERY_VALUE, &key),
            ERROR_SUCCESS);
  std::vector<std::string> known;
  for (DWORD index = 0;; ++index) {
    char name[256] = {};
    BYTE data[512] = {};
    DWORD nameSize = sizeof name;
    DWORD dataSize = sizeof data - 1;
    DWORD type = 0;
    if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize) !=
        ERROR_SUCCESS) {
      break;
    }
    if (type == REG_SZ) known.push_back(Lower(reinterpret_cast<const char*>(data)));
  }
  RegCloseKey(key);
  std::string list;
  for (const std::string& name : known) list += (list.empty() ? "" : ", ") + name;
  RecordEvidence("known DLLs of this PC: " + list);
  for (const std::string& name : ImportedLibraries()) {
    if (IsIn(kComponentsOfTheManifest, name)) continue;
    EXPECT_TRUE(IsIn(known, name)) << name << " is no known DLL of this PC";
  }
}

// A window's state is poisoned as the state ends (kEndedMark into its mark),
// so that a handler still holding the state finds out. The store goes into
// an object whose life is over, and the compiler drops such a store unless it
// is volatile: the program's code must hold the store.
TEST_F(ProgramFile, ItsCodeStoresThePoisonOfAnEndedWindowState) {
  const std::uint32_t mark = WindowLifetime::kEndedMark;
  const std::string poison(reinterpret_cast<const char*>(&mark), sizeof mark);  // as x86 stores it
  bool found = false;
  const auto* section = IMAGE_FIRST_SECTION(nt_);
  for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
    if ((section->Characteristics & IMAGE_SCN_CNT_CODE) == 0) continue;
    const std::string code = bytes_.substr(section->PointerToRawData, section->SizeOfRawData);
    found = found || code.find(poison) != std::string::npos;
  }
  EXPECT_TRUE(found);
}

// Each window procedure runs with an exception handler of its own on its
// frame (fault_policy.h). Windows calls such a handler only if the image
// allows it. It calls none in an image with the flag that says the image has
// none (NO_SEH). Where the image lists its handlers in a load configuration
// (SafeSEH), it calls only those. The program's image has neither, so
// Windows takes any handler in it; a toolchain that wrote either would
// silently disarm the handler.
TEST_F(ProgramFile, LetsWindowsCallItsFrameExceptionHandler) {
  EXPECT_EQ(nt_->OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NO_SEH, 0);
  const IMAGE_DATA_DIRECTORY& loadConfig =
      nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG];
  EXPECT_EQ(loadConfig.VirtualAddress, 0u);
  EXPECT_EQ(loadConfig.Size, 0u);
}

class ProgramResources : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(ProgramPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }

  std::string Resource(LPCSTR type, LPCSTR name) const {
    HRSRC found = FindResourceA(module_, name, type);
    if (found == nullptr) return std::string();
    const char* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    return data ? std::string(data, SizeofResource(module_, found)) : std::string();
  }

  HMODULE module_ = nullptr;
};

// Declared DPI-aware, the program is told the system's dots per inch and
// scales its layout itself; undeclared, Windows 8.1 to 11 stretch its
// 96-DPI picture at 125 % and 150 %, blurred. Only a real PC shows the
// difference: Wine tells every program the system's figure.
TEST_F(ProgramResources, TheManifestAsksForCommonControlsSixSystemDpiAwarenessAndNoExecutionLevel) {
  const std::string manifest = Resource(RT_MANIFEST, MAKEINTRESOURCEA(1));
  ASSERT_FALSE(manifest.empty());
  const std::string::size_type controls = manifest.find("Microsoft.Windows.Common-Controls");
  ASSERT_NE(controls, std::string::npos);
  const std::string identity = manifest.substr(controls, manifest.find("/>", controls) - controls);
  EXPECT_NE(identity.find("version=\"6.0.0.0\""), std::string::npos) << identity;
  EXPECT_NE(identity.find("processorArchitecture=\"x86\""), std::string::npos) << identity;
  EXPECT_NE(identity.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos);
  EXPECT_EQ(manifest.find("requestedExecutionLevel"), std::string::npos);
  EXPECT_EQ(manifest.find("trustInfo"), std::string::npos);
  for (const char* part : {"<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">",
                           "<windowsSettings>",
                           "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/"
                           "WindowsSettings\">true</dpiAware>"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
  // Per-monitor awareness would need the layout made again on each move.
  EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
}

#pragma pack(push, 2)
struct IconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD size;
  WORD id;
};
#pragma pack(pop)

TEST_F(ProgramResources, TheIconHasEightSizesAt32Bits) {
  const std::string group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_PROGRAM));
  ASSERT_GE(group.size(), 6u);
  const WORD count = *reinterpret_cast<const WORD*>(&group[4]);
  ASSERT_EQ(count, 8);
  ASSERT_EQ(group.size(), 6 + count * sizeof(IconGroupEntry));
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    IconGroupEntry entry;
    std::memcpy(&entry, &group[6 + i * sizeof entry], sizeof entry);
    sizes.push_back(entry.width == 0 ? 256 : entry.width);
    EXPECT_EQ(entry.width, entry.height);
    EXPECT_EQ(entry.bitCount, 32) << sizes.back();
    EXPECT_EQ(entry.planes, 1) << sizes.back();
    EXPECT_FALSE(Resource(RT_ICON, MAKEINTRESOURCEA(entry.id)).empty()) << sizes.back();
  }
  EXPECT_EQ(sizes, (std::vector<int>{256, 64, 48, 40, 32, 24, 20, 16}));
}

TEST_F(ProgramResources, TheBannerIsA446By83Png) {
  const std::string png = Resource(RT_RCDATA, MAKEINTRESOURCEA(IDR_BANNER));
  const RgbaImage banner =
      DecodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
  EXPECT_EQ(banner.width, 446);
  EXPECT_EQ(banner.height, 83);
  ASSERT_FALSE(banner.pixels.empty());
  EXPECT_EQ(banner.pixels[3], 0) << "the corner is transparent";
}

// Read as Unicode, as Explorer shows it: the resource's texts are UTF-16 in
// the file, whatever the PC's code page, and the ANSI reading would lose the
// Chinese where that is not 936.
TEST(ProgramVersion, TellsWhatTheFileIs) {
  const std::wstring path = WideOf(ProgramPath(), CP_ACP);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  auto text = [&](const char* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring query = L"\\StringFileInfo\\080404b0\\" + WideOf(name, CP_ACP);
    if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) {
      return std::wstring();
    }
    return std::wstring(value);
  };
  // The test's own texts are GBK.
  const std::wstring title = WideOf("网卡切换", 936);
  EXPECT_EQ(text("ProductName"), L"Melvorin " + title);
  EXPECT_NE(text("FileDescription").find(title), std::wstring::npos);
  EXPECT_EQ(text("OriginalFilename"), L"NetworkSwitcher.exe");
  EXPECT_EQ(text("FileVersion"), L"1.0.0");
}

}  // namespace
