# Run by cpack once it has made a package (CPACK_POST_BUILD_SCRIPTS): the
# Linux packages are packed again by packaging/repack, so that their bytes
# are the same whoever builds them, with whatever umask and on whatever file
# system. The zips take their modes from the staged files, which
# cmake/cpack_pre_build.cmake sets, and have no owners.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.(deb|tar\\.gz)$")
    execute_process(COMMAND sh "${CPACK_TEAMGEN_SOURCE_DIR}/packaging/repack" "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
