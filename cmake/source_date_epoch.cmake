# The time stamp of every package: SOURCE_DATE_EPOCH where it is set, else
# the time of the last commit of the source (git log -1), else, in a tree
# that is not a git checkout (an unpacked source tarball), the time of
# NEWS.md, which such a tarball keeps. A git checkout whose commit git cannot
# read stops the package with git's reason, rather than taking a file's
# time in silence. A checkout owned by another user than the builder is read
# all the same: git's safe.directory is lifted for this one command, which
# runs no hook and reads no setting of the checkout that could run a program.
#
# teamgen_source_date_epoch(SOURCE_DIR OUT) sets OUT. As a script
# (cmake -DSOURCE_DIR=... -P cmake/source_date_epoch.cmake) it prints it.
function(teamgen_source_date_epoch source_dir out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\", not a number of seconds")
    endif()
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  if(NOT EXISTS "${source_dir}/.git")
    file(TIMESTAMP "${source_dir}/NEWS.md" epoch "%s" UTC)
    set(${out} "${epoch}" PARENT_SCOPE)
    return()
  endif()
  find_program(TEAMGEN_GIT git)
  if(NOT TEAMGEN_GIT)
    message(FATAL_ERROR "${source_dir} is a git checkout, but git is not installed: install git, "
      "or set SOURCE_DATE_EPOCH to the time of the last commit")
  endif()
  execute_process(COMMAND "${TEAMGEN_GIT}" -c safe.directory=* -c core.fsmonitor=false -c log.showSignature=false
      -C "${source_dir}" log -1 --format=%ct
    RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_VARIABLE error
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status STREQUAL "0" OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "git cannot read the last commit of ${source_dir} for the packages' time stamp: "
      "${error}\nSet SOURCE_DATE_EPOCH to the time of the last commit (git log -1 --format=%ct).")
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  teamgen_source_date_epoch("${SOURCE_DIR}" epoch)
  message("${epoch}")
endif()
