# Run by CPack once it has made the ZIP, before its checksums are taken.
# CPack stores each file's times and its packer's user and group ids; the
# ZIP is written again with none of them (fixed-zip-entries.py), with the
# entries' time of ReleaseEpoch.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/ReleaseEpoch.cmake")
if(NOT CPACK_NETWORKSWITCHER_PYTHON)
  message(FATAL_ERROR "No Python 3 to write the release ZIP with fixed entries")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND "${CPACK_NETWORKSWITCHER_PYTHON}"
                          "${CMAKE_CURRENT_LIST_DIR}/fixed-zip-entries.py" "${package}" "${epoch}"
                  RESULT_VARIABLE fixed)
  if(NOT fixed EQUAL 0)
    message(FATAL_ERROR "The entries of ${package} could not be fixed")
  endif()
endforeach()
