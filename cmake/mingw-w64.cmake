# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which C++20's
# std::thread and Qt need). KIVOADD_WINDOWS_DEPS names the folder of the cross-built dependencies
# that scripts/windows keeps outside the clone; the test programs run through wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR ${_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT DEFINED KIVOADD_WINDOWS_DEPS AND DEFINED ENV{KIVOADD_WINDOWS_DEPS})
  set(KIVOADD_WINDOWS_DEPS "$ENV{KIVOADD_WINDOWS_DEPS}")
endif()
# try_compile projects get the same toolchain; hand them the dependency folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KIVOADD_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
if(KIVOADD_WINDOWS_DEPS)
  foreach(_part qt soci xlsxwriter freexl fbclient)
    if(EXISTS "${KIVOADD_WINDOWS_DEPS}/${_part}")
      list(APPEND CMAKE_FIND_ROOT_PATH "${KIVOADD_WINDOWS_DEPS}/${_part}")
    endif()
  endforeach()
endif()
# Programs (moc, rcc, wine) are the build machine's; libraries and headers only the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test programs through wine (windows/wine-test prints their Qt Test log).
find_program(KIVOADD_WINE NAMES wine wine64)
if(KIVOADD_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../windows/wine-test")
endif()
