# Cross-building the Windows form (a PE32 DLL) with the i686 mingw-w64
# toolchain, in its POSIX thread model (GoogleTest's locks need std::mutex);
# everything of the compiler's runtime is linked statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(NEPA_MINGW i686-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${NEPA_MINGW}-g++-posix REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${NEPA_MINGW}-gcc-posix REQUIRED)
set(CMAKE_ASM_COMPILER ${CMAKE_C_COMPILER})
find_program(CMAKE_RC_COMPILER NAMES ${NEPA_MINGW}-windres)

# Packages are searched only under the cross root, and under the roots a
# project adds with -DCMAKE_FIND_ROOT_PATH=<prefix> (as for an installed
# Windows form of this library).
if(NOT /usr/${NEPA_MINGW} IN_LIST CMAKE_FIND_ROOT_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH /usr/${NEPA_MINGW})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
