# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${VELMORA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${VELMORA_MINGW_TRIPLE}-windres)
set(CMAKE_AR           /usr/bin/${VELMORA_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${VELMORA_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP      /usr/bin/${VELMORA_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and from the folders named
# in CMAKE_PREFIX_PATH (the cross-built Qt and libraries); programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The folder holding the cross-built Qt and libraries (velmora.sh passes it).
# Anything under it is searched as it is, not below the MinGW sysroot.
if(DEFINED ENV{VELMORA_WIN_DEPS})
  set(VELMORA_WIN_DEPS "$ENV{VELMORA_WIN_DEPS}" CACHE PATH "Cross-built Qt and libraries for Windows")
endif()
if(VELMORA_WIN_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VELMORA_WIN_DEPS}")
  list(APPEND CMAKE_PREFIX_PATH "${VELMORA_WIN_DEPS}")
endif()
