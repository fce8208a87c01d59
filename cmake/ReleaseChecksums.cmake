# Run by CPack once it has made the ZIPs, still in its own working folder:
# in the folder the ZIPs go to, a .sha256 file with the SHA-256 of the
# program file, of the release ZIP and of the test pack, in the format of
# sha256sum.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  get_filename_component(stem "${package}" NAME_WLE)
  file(SHA256 "${CPACK_NETWORKSWITCHER_PROGRAM}" programSum)
  file(SHA256 "${package}" packageSum)
  set(sums "${programSum}  NetworkSwitcher.exe\n${packageSum}  ${name}\n")
  set(testPack "${CPACK_PACKAGE_DIRECTORY}/${stem}-tests.zip")
  if(EXISTS "${testPack}")
    file(SHA256 "${testPack}" testPackSum)
    string(APPEND sums "${testPackSum}  ${stem}-tests.zip\n")
  endif()
  file(WRITE "${CPACK_PACKAGE_DIRECTORY}/${stem}.sha256" "${sums}")
endforeach()
