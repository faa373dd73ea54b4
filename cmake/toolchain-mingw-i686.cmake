# toolchain-mingw-i686.cmake - cross build for 32-bit x86 Windows with Debian's mingw-w64
# (i686-w64-mingw32-gcc/g++, the POSIX-thread flavour when it is there). Used by
# `./orvex windows`; the result is Orvex.dll with its import library libOrvex.dll.a.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(ORVEX_MINGW_PREFIX i686-w64-mingw32)
find_program(ORVEX_MINGW_CC NAMES ${ORVEX_MINGW_PREFIX}-gcc-posix ${ORVEX_MINGW_PREFIX}-gcc REQUIRED)
find_program(ORVEX_MINGW_CXX NAMES ${ORVEX_MINGW_PREFIX}-g++-posix ${ORVEX_MINGW_PREFIX}-g++ REQUIRED)
find_program(ORVEX_MINGW_RC NAMES ${ORVEX_MINGW_PREFIX}-windres)
set(CMAKE_C_COMPILER ${ORVEX_MINGW_CC})
set(CMAKE_CXX_COMPILER ${ORVEX_MINGW_CXX})
if(ORVEX_MINGW_RC)
  set(CMAKE_RC_COMPILER ${ORVEX_MINGW_RC})
endif()

# Headers and libraries of the target only from the mingw-w64 tree; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVEX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Floating point through SSE2, as on x86-64, instead of the x87 unit's wider intermediates:
# the same sums, the same pictures (every x86 processor since 2003 has SSE2).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# The compiler's own run-time libraries go into each binary, so that Orvex.dll and the
# programs need no mingw DLLs beside them.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
