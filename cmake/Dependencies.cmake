# libpng and GoogleTest are built from Debian's source packages with the same
# toolchain as the program; tools/setup.sh puts the libpng sources in place.
set(LIBPNG_SOURCE_DIR "${CMAKE_SOURCE_DIR}/.deps/libpng" CACHE PATH
    "Unpacked source of Debian's libpng1.6 package")
set(GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
    "Source of GoogleTest (Debian's googletest package)")

if(NOT EXISTS "${LIBPNG_SOURCE_DIR}/png.h")
  message(FATAL_ERROR "No libpng source in ${LIBPNG_SOURCE_DIR}: run tools/setup.sh")
endif()

# zlib from Debian's libz-mingw-w64-dev, linked statically.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

set(PNG_SHARED OFF CACHE BOOL "" FORCE)
set(PNG_STATIC ON CACHE BOOL "" FORCE)
set(PNG_TESTS OFF CACHE BOOL "" FORCE)
set(PNG_EXECUTABLES OFF CACHE BOOL "" FORCE)
set(PNG_HARDWARE_OPTIMIZATIONS OFF CACHE BOOL "" FORCE)
set(SKIP_INSTALL_ALL ON)
add_subdirectory("${LIBPNG_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/libpng" EXCLUDE_FROM_ALL SYSTEM)
# pnglibconf.h is generated into the binary folder.
target_include_directories(png_static SYSTEM INTERFACE
  "${LIBPNG_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/libpng")
