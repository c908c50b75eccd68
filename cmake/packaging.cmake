# What `cmake --install` puts where, and the packages CPack makes of it, all
# under the build folder's packages/ (CPack's own working files stay in
# cpack/):
#
# - Linux and other Unix systems: the layout of GNUInstallDirs, as a
#   distribution packages it: bin/teamgen, the manual page gzipped, and
#   under share/doc/teamgen/ the users' README.md gzipped, the changelog made
#   from NEWS.md, the licence as a Debian copyright file and the sample names
#   file (the developers' docs/ stay out), and the completions of bash, zsh
#   and fish where each shell looks (cmake/completions.cmake makes them). The
#   release build (the `release` preset) makes
#   teamgen_<version>_<architecture>.deb of it, linked against the system's
#   C++ runtime; the portable build (`portable`, linked statically) the
#   tarball teamgen-<version>-linux-x64.tar.gz of the same tree.
#   A plain `cpack` makes both of its own build.
# - Windows: one flat folder in teamgen-<version>-windows-x64.zip, the
#   program beside a README.txt written for its users (Windows line ends, the
#   banner's address), LICENSE.txt and the sample names file.
# - The web page (TEAMGEN_WEB): its two files and LICENSE.txt in
#   teamgen-<version>-web.zip.
#
# Every package is made with SOURCE_DATE_EPOCH set (from the last commit,
# unless it is set already: cmake/source_date_epoch.cmake), its files dated
# by it and their modes set (cmake/cpack_pre_build.cmake), and the Linux ones
# packed again with sorted members owned by root (cmake/cpack_post_build.cmake),
# so that one commit gives the same package bytes whoever builds it.
#
# Folders that an install makes are 0755 whatever the umask (install()
# makes programs 0755 and other files 0644 of itself).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PACKAGE_NAME teamgen)
set(CPACK_PACKAGE_VENDOR "the teamgen authors")
set(CPACK_PACKAGE_CONTACT "${TEAMGEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "research team generator for a grand-strategy game")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/cpack")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/packages")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/cpack_pre_build.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/cpack_post_build.cmake")
set(CPACK_TEAMGEN_SOURCE_DIR "${PROJECT_SOURCE_DIR}")

if(TEAMGEN_WEB)
  install(FILES ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/teamgen.js DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "teamgen-${PROJECT_VERSION}-web")
  # The files at the top of the zip, as a static server takes them.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(WIN32)
  install(TARGETS teamgen RUNTIME DESTINATION .)
  # README.txt is made with the option table (TEAMGEN_WINDOWS_README, CMakeLists.txt).
  # Notepad before Windows 10 1809 shows a file with LF line ends as one line.
  configure_file(examples/names.txt names.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/names.txt
    ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "teamgen-${PROJECT_VERSION}-windows-x64")
else()
  # The gzipped documents and the copyright file (cmake/package_docs.cmake),
  # made at build time.
  set(TEAMGEN_DOCS_DIR ${CMAKE_BINARY_DIR}/package-docs)
  set(TEAMGEN_DOCS ${TEAMGEN_DOCS_DIR}/teamgen.1.gz ${TEAMGEN_DOCS_DIR}/README.md.gz
    ${TEAMGEN_DOCS_DIR}/changelog.gz ${TEAMGEN_DOCS_DIR}/copyright)
  add_custom_command(OUTPUT ${TEAMGEN_DOCS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TEAMGEN_DOCS_DIR}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT_DIR=${TEAMGEN_DOCS_DIR}
      -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${TEAMGEN_MAINTAINER}
      -DMANUAL_PAGE=${TEAMGEN_MANUAL_PAGE} -P ${PROJECT_SOURCE_DIR}/cmake/package_docs.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/package_docs.cmake ${PROJECT_SOURCE_DIR}/NEWS.md
      ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md ${TEAMGEN_MANUAL_PAGE}
    VERBATIM)
  add_custom_target(teamgen_package_docs ALL DEPENDS ${TEAMGEN_DOCS})

  # The shells' completions, made from options.json and the category table
  # (cmake/completions.cmake).
  set(TEAMGEN_COMPLETIONS_DIR ${CMAKE_BINARY_DIR}/completions)
  set(TEAMGEN_COMPLETIONS ${TEAMGEN_COMPLETIONS_DIR}/teamgen.bash ${TEAMGEN_COMPLETIONS_DIR}/_teamgen
    ${TEAMGEN_COMPLETIONS_DIR}/teamgen.fish)
  add_custom_command(OUTPUT ${TEAMGEN_COMPLETIONS}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT_DIR=${TEAMGEN_COMPLETIONS_DIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/completions.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/completions.cmake ${PROJECT_SOURCE_DIR}/cmake/option_table.cmake
      ${PROJECT_SOURCE_DIR}/src/dialogue/options.json
      ${PROJECT_SOURCE_DIR}/src/model/category.cpp
    COMMENT "Making the completions of bash, zsh and fish from options.json"
    VERBATIM)
  add_custom_target(teamgen_completions ALL DEPENDS ${TEAMGEN_COMPLETIONS})

  install(TARGETS teamgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install (cmake --install --strip, and every package) also
  # drops the compiler's notes, as Debian's own packages do.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/teamgen\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  install(FILES ${TEAMGEN_DOCS_DIR}/teamgen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${TEAMGEN_DOCS_DIR}/README.md.gz ${TEAMGEN_DOCS_DIR}/changelog.gz
    ${TEAMGEN_DOCS_DIR}/copyright examples/names.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${TEAMGEN_COMPLETIONS_DIR}/teamgen.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME teamgen)
  install(FILES ${TEAMGEN_COMPLETIONS_DIR}/_teamgen DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
  install(FILES ${TEAMGEN_COMPLETIONS_DIR}/teamgen.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
  set(CPACK_GENERATOR DEB TGZ)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(CPACK_PACKAGE_FILE_NAME "teamgen-${PROJECT_VERSION}-linux-x64")
  else()
    set(CPACK_PACKAGE_FILE_NAME "teamgen-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
  endif()

  # The .deb: named and filed as Debian names and files it, for the machine
  # dpkg runs on; its dependencies (the C library and the C++ runtime, each
  # with the oldest version whose symbols the program uses) are found by
  # dpkg-shlibdeps.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TEAMGEN_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The long description, in paragraphs (" ." between them in the control
  # file); CPack puts the summary above it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "teamgen makes the research teams (tech teams) of a grand-strategy
game's mod and writes them to teams_XXX.csv, the semicolon-separated table
that the game reads. It asks a short dialogue on the console: the country's
tag, a file of team names, how many teams of each of ten categories and the
first team ID, and checks every answer. Each team's skill, years and
research specialities are drawn from fixed weighted tables.
.
The answers may also be given as options, for one country or several in
one command, and --seed makes a run reproducible. teamgen --check finds what
in a team file edited by hand the program could never have written.")
  find_program(TEAMGEN_DPKG dpkg)
  mark_as_advanced(TEAMGEN_DPKG)
  if(TEAMGEN_DPKG)
    execute_process(COMMAND ${TEAMGEN_DPKG} --print-architecture
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()

include(CPack)
# A source tarball is what `git archive` makes of a commit (see
# docs/DEVELOPING.md); CPack's package_source would pack the build folders
# too, so its configuration is removed and the target is not made.
file(REMOVE ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
