# Cross-compiles the Windows build with MinGW-w64 on Debian:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake
# The posix thread model is the one whose libstdc++ has std::mutex and
# std::thread; the default win32 one has neither. The runtime libraries are
# linked in statically so the executables need no MinGW DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORU_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORU_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORU_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORU_MINGW_TRIPLE}-windres)

# Third-party libraries built for the target (scripts/build-win-deps) are
# found through KORU_WIN_DEPS_PREFIX; nothing of the build machine is.
set(CMAKE_FIND_ROOT_PATH /usr/${KORU_MINGW_TRIPLE} ${KORU_WIN_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
