# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).
#
# The time stamps inside every package are SOURCE_DATE_EPOCH's: when it is
# not set, the time of the last commit of the source (git log -1), or, in a
# tree that is not a git checkout (an unpacked source tarball), the time of
# NEWS.md, which such a tarball keeps. So two runs of one commit make the
# same package bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_TEAMGEN_SOURCE_DIR}" log -1 --format=%ct
    RESULT_VARIABLE status OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT status STREQUAL "0" OR NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP "${CPACK_TEAMGEN_SOURCE_DIR}/NEWS.md" epoch "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
# A zip holds its files' times as local times: in UTC, the same on every
# machine.
set(ENV{TZ} UTC)
