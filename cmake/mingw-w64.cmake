# Cross-compiles the suite into native 64-bit Windows console programs with
# Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix).
#
# The programs link the C and C++ runtimes statically, so each .exe runs on
# a bare Windows with nothing beside it but the system's own DLLs.  Built
# programs and tests run here under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEST_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEST_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEST_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEST_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VEST_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static takes libstdc++, libgcc and winpthread into the program.  The
# release build leaves out the symbol tables (-s), which take half of a
# statically linked .exe and serve no player.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# What runs a built .exe on this machine (ctest, test discovery): Wine,
# through a wrapper that keeps Wine's own start-up out of the tests' way.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../windows/wine-run)
