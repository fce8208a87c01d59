# cmake -DBUILD=FOLDER -DVERSION=V -P check_release_checksums.cmake: the
# .sha256 file beside the release ZIP that CPack made in the build folder has
# two lines in the format of sha256sum, and each gives the SHA-256 of its
# file: the program as built (the ZIP's copy is compared with it by the
# release test) and the ZIP itself.
set(stem "NetworkSwitcher-${VERSION}-win32")
file(STRINGS "${BUILD}/${stem}.sha256" lines)
set(expected "NetworkSwitcher.exe=${BUILD}/ui/NetworkSwitcher.exe" "${stem}.zip=${BUILD}/${stem}.zip")
list(LENGTH lines count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "${stem}.sha256 has ${count} lines, not 2")
endif()
foreach(line entry IN ZIP_LISTS lines expected)
  string(REGEX MATCH "^([^=]+)=(.+)$" ignored "${entry}")
  set(name "${CMAKE_MATCH_1}")
  set(file "${CMAKE_MATCH_2}")
  file(SHA256 "${file}" sum)
  if(NOT line STREQUAL "${sum}  ${name}")
    message(FATAL_ERROR "the line \"${line}\" should be \"${sum}  ${name}\"")
  endif()
endforeach()
message(STATUS "${stem}.sha256 gives the SHA-256 of the program and of the ZIP")
