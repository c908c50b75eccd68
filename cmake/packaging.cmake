# What `cmake --install` puts where, and the packages CPack makes of it, all
# under the build folder's packages/:
#
# - Linux and other Unix systems: the layout of GNUInstallDirs, as a
#   distribution packages it (bin/teamgen, the manual page, the users'
#   README.md and the sample names file under share/doc/teamgen/; the
#   developers' docs/ stay out), as a .deb and as a tarball
#   of the same tree: teamgen_<version>_<architecture>.deb and
#   teamgen-<version>-linux-x64.tar.gz.
# - Windows: one flat folder in teamgen-<version>-windows-x64.zip, the
#   program beside a README.txt written for its users (Windows line ends, the
#   banner's address) and the sample names file.
# - The web page (TEAMGEN_WEB): its two files in teamgen-<version>-web.zip.
set(CPACK_PACKAGE_NAME teamgen)
set(CPACK_PACKAGE_VENDOR teamgen)
set(CPACK_PACKAGE_CONTACT "${TEAMGEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "generates research teams for a grand-strategy game")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TEAMGEN_DISCUSSION_URL}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)

if(TEAMGEN_WEB)
  install(FILES ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/teamgen.js DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "teamgen-${PROJECT_VERSION}-web")
  # The two files at the top of the zip, as a static server takes them.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(WIN32)
  install(TARGETS teamgen RUNTIME DESTINATION .)
  # README.txt is made with the option table (TEAMGEN_WINDOWS_README, CMakeLists.txt).
  # Notepad before Windows 10 1809 shows a file with LF line ends as one line.
  configure_file(examples/names.txt names.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/names.txt
    DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "teamgen-${PROJECT_VERSION}-windows-x64")
else()
  install(TARGETS teamgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${TEAMGEN_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md examples/names.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB TGZ)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(CPACK_PACKAGE_FILE_NAME "teamgen-${PROJECT_VERSION}-linux-x64")
  else()
    set(CPACK_PACKAGE_FILE_NAME "teamgen-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
  endif()

  # The .deb: named and filed as Debian names and files it, for the machine
  # dpkg runs on; its dependencies (the C library, with the oldest version
  # whose symbols the program uses) are found by dpkg-shlibdeps.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TEAMGEN_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The long description; CPack puts the summary above it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "teamgen asks a short dialogue on the console (a country's tag, a file of
team names and how many teams of each of ten categories are wanted) and
writes the research teams to teams_XXX.csv, the semicolon-separated table
that the game reads. Every team's skill, years and specialities are drawn
from fixed weighted tables; --seed makes a run reproducible.")
  find_program(TEAMGEN_DPKG dpkg)
  mark_as_advanced(TEAMGEN_DPKG)
  if(TEAMGEN_DPKG)
    execute_process(COMMAND ${TEAMGEN_DPKG} --print-architecture
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()

include(CPack)
