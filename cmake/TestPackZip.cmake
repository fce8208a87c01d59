# Run by CPack after the release ZIP's entries are fixed, before the
# checksums: the test pack for a real PC, NetworkSwitcher-VERSION-win32-tests.zip
# beside the release ZIP, made of the files that the build's list names
# (written by tests/CMakeLists.txt), with the same fixed entries and time.
include("${CMAKE_CURRENT_LIST_DIR}/ReleaseEpoch.cmake")
set(testPack "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}-tests.zip")
if(NOT EXISTS "${CPACK_NETWORKSWITCHER_TEST_PACK_LIST}")
  message(WARNING "No test pack: the build has no tests (BUILD_TESTING is off)")
  file(REMOVE "${testPack}")
  return()
endif()
execute_process(COMMAND "${CPACK_NETWORKSWITCHER_PYTHON}"
                        "${CMAKE_CURRENT_LIST_DIR}/fixed-zip-entries.py" --from-list
                        "${CPACK_NETWORKSWITCHER_TEST_PACK_LIST}" "${testPack}" "${epoch}"
                RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "The test pack ${testPack} could not be written")
endif()
