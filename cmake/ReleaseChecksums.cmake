# Run by CPack once it has made the ZIP, still in its own working folder:
# in the folder the ZIP goes to, a .sha256 file with the SHA-256 of the
# program file and of the ZIP, in the format of sha256sum.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  get_filename_component(stem "${package}" NAME_WLE)
  file(SHA256 "${CPACK_NETWORKSWITCHER_PROGRAM}" programSum)
  file(SHA256 "${package}" packageSum)
  file(WRITE "${CPACK_PACKAGE_DIRECTORY}/${stem}.sha256"
       "${programSum}  NetworkSwitcher.exe\n${packageSum}  ${name}\n")
endforeach()
