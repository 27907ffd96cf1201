# Cross-compiling for 64-bit Windows with Debian's mingw-w64, the variant
# with POSIX threads (std::thread and std::mutex need it; its runtime is
# libwinpthread-1.dll, which goes into the deployed folder).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DVOJKAR_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DVOJKAR_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DVOJKAR_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${DVOJKAR_MINGW}-windres)

# Libraries and headers come from the mingw sysroot and from the prefixes
# given in CMAKE_PREFIX_PATH (the Qt built for Windows); programs from the
# host.
set(CMAKE_FIND_ROOT_PATH /usr/${DVOJKAR_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
