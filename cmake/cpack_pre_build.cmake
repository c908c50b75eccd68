# Run by cpack once the files of a package are staged, before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): every staged folder and program is made 0755 and
# every other file 0644, whatever the builder's umask, and every one is dated
# SOURCE_DATE_EPOCH (cmake/cpack_project.cmake sets it), since CPack's zips,
# unlike its .deb and tarballs, take each file's own time.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
if(staged)
  execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${staged} "${CPACK_TEMPORARY_DIRECTORY}"
    COMMAND_ERROR_IS_FATAL ANY)
endif()
