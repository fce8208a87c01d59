# Compile and link settings shared by the program and everything that tests it.
add_library(program_options INTERFACE)

# Sources are UTF-8; the texts in them are the program's own, held in the ANSI
# code page of a Simplified Chinese system (GBK).
target_compile_options(program_options INTERFACE
  -finput-charset=UTF-8 -fexec-charset=GBK
  -Wall -Wextra -Wno-missing-field-initializers)

target_compile_definitions(program_options INTERFACE
  WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0601 WINVER=0x0601)

# One file to copy: no mingw runtime DLL beside the executable.
target_link_options(program_options INTERFACE -static -static-libgcc -static-libstdc++)

# Windows gives a program that says it was made for Windows Vista or later
# (subsystem version 6.0 and up) the thick frame of a resizable window, even
# on a fixed frame. The client areas of the windows shrink under it, and
# their controls are laid out for the thin fixed frame. So the subsystem
# version is 4.0, the toolchain's default, set here so that it stays.
target_link_options(program_options INTERFACE
  -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0)

# Nothing in a file depends on when it was built: no time stamp in the PE
# header. The header checksum, which the linker computes, then depends only on
# the file's bytes.
target_link_options(program_options INTERFACE -Wl,--no-insert-timestamp)
# Nor where it was built: the test programs name their sources in their
# messages, by paths relative to the source and build folders.
target_compile_options(program_options INTERFACE
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
