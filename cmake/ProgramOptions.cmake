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
