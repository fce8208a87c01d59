# The time that every entry of the release ZIP and of the test pack gets, as
# "epoch" (seconds since 1970): SOURCE_DATE_EPOCH when it is set, otherwise
# the time of the last commit, and 1980-01-01 where the sources are no git
# work tree. A work tree whose time git cannot tell stops the package: its
# ZIP would not match.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
elseif(EXISTS "${CPACK_NETWORKSWITCHER_SOURCE_DIR}/.git")
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY "${CPACK_NETWORKSWITCHER_SOURCE_DIR}"
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE gitResult ERROR_VARIABLE gitError)
  if(NOT gitResult EQUAL 0)
    message(FATAL_ERROR "git cannot tell the time of the last commit: ${gitResult} ${gitError}")
  endif()
else()
  message(WARNING "No git work tree and no SOURCE_DATE_EPOCH: the ZIP's entries get 1980-01-01")
  set(epoch 0)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is no number of seconds: ${epoch}")
endif()
