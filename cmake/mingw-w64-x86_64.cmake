# Cross-builds the Windows program on Debian with MinGW-w64 (package
# g++-mingw-w64-x86-64-posix). The -posix compilers are the ones whose C++
# library has std::thread, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ and threads runtimes go into the .exe, so that it needs no DLLs
# beyond those of Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest and test discovery run the built .exe files under Wine.
find_program(TEAMGEN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TEAMGEN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TEAMGEN_WINE}")
endif()
