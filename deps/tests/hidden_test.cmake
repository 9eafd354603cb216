# Configures the project with files of Debian packages hidden and checks
# that the configure step stops before it looks for a compiler, naming each
# hidden file with its package and the apt-get line that installs it.
# The check looks in a scratch folder standing for / (VEST_DEPS_ROOT),
# which holds an empty stand-in for every file and command of the list but
# the hidden ones; installing is off, and nothing outside SCRATCH changes.
#
#   cmake -DSOURCE=<project> -DSCRATCH=<scratch folder> -P hidden_test.cmake

cmake_minimum_required(VERSION 3.20)
set(failures 0)

# expect_stop(NAME name HIDE what... [ARGS -D...] MESSAGE line...)
function(expect_stop)
  cmake_parse_arguments(C "" "NAME" "HIDE;ARGS;MESSAGE" ${ARGN})
  set(root ${SCRATCH}/${C_NAME}/root)
  file(REMOVE_RECURSE ${SCRATCH}/${C_NAME})
  file(STRINGS ${SOURCE}/deps/debian-packages lines REGEX "^[a-z]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^ ]+ +[^ ]+ +([^ ]+).*" "\\1" what "${line}")
    if(what IN_LIST C_HIDE)
      continue()
    endif()
    if(NOT what MATCHES "^/")
      set(what /usr/bin/${what})
    endif()
    string(REPLACE "*" "0" what "${what}")
    get_filename_component(dir ${root}${what} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(TOUCH ${root}${what})
  endforeach()

  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/${C_NAME}/build
                          -DVEST_INSTALL_DEPS=OFF -DVEST_DEPS_ROOT=${root} ${C_ARGS}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # The lines as CMake shows an error: each indented by two spaces.
  string(REPLACE ";" "\n   " expected "   ${C_MESSAGE}")
  string(FIND "${err}" "(message):\n${expected}\nCall Stack" at)
  set(bad)
  if(status EQUAL 0)
    set(bad "the configure step succeeded")
  elseif(at EQUAL -1)
    set(bad "the message is not\n${expected}")
  elseif(out MATCHES "compiler identification")
    set(bad "the configure step went on to the compilers")
  endif()
  if(bad)
    message("FAILED ${C_NAME}: ${bad}\n--- standard output:\n${out}\n--- standard error:\n${err}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

# Each header-only library and GoogleTest, by the header the build includes.
foreach(hidden
    "/usr/include/stb/stb_image.h libstb-dev"
    "/usr/include/CLI/CLI.hpp libcli11-dev"
    "/usr/include/nlohmann/json.hpp nlohmann-json3-dev"
    "/usr/include/xxhash.h libxxhash-dev"
    "/usr/include/gtest/gtest.h libgtest-dev")
  separate_arguments(hidden)
  list(GET hidden 0 header)
  list(GET hidden 1 package)
  get_filename_component(name ${header} NAME_WE)
  expect_stop(NAME ${name} HIDE ${header} MESSAGE
    "Missing on this machine:"
    "  ${header} (Debian package ${package})"
    "To install them, as root:"
    "  apt-get install ${package}")
endforeach()

# A program the tests run, and two at once: each named, one install line.
expect_stop(NAME tools HIDE xdelta3 msgfmt MESSAGE
  "Missing on this machine:"
  "  command xdelta3 (Debian package xdelta3)"
  "  command msgfmt (Debian package gettext)"
  "To install them, as root:"
  "  apt-get install xdelta3 gettext")

# Without the tests GoogleTest is not needed: only the library is named.
expect_stop(NAME no-tests HIDE /usr/include/gtest/gtest.h /usr/include/xxhash.h ARGS -DVEST_TESTS=OFF MESSAGE
  "Missing on this machine:"
  "  /usr/include/xxhash.h (Debian package libxxhash-dev)"
  "To install them, as root:"
  "  apt-get install libxxhash-dev")

# The Windows build needs the cross compiler, Wine and the GoogleTest
# sources, installed without their recommended packages, and the
# header-only libraries as the Linux build does.
expect_stop(NAME windows HIDE x86_64-w64-mingw32-g++-posix /usr/lib/wine/wine64 /usr/include/CLI/CLI.hpp
  ARGS -DVEST_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/mingw-w64.cmake MESSAGE
  "Missing on this machine:"
  "  /usr/include/CLI/CLI.hpp (Debian package libcli11-dev)"
  "  command x86_64-w64-mingw32-g++-posix (Debian package g++-mingw-w64-x86-64-posix)"
  "  /usr/lib/wine/wine64 (Debian package wine64)"
  "To install them, as root:"
  "  apt-get install libcli11-dev"
  "  apt-get install --no-install-recommends g++-mingw-w64-x86-64-posix wine64")

# The fuzz build: clang and its fuzzer runtime.
expect_stop(NAME fuzz HIDE clang++ /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a
  ARGS -DVEST_TESTS=OFF -DVEST_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ MESSAGE
  "Missing on this machine:"
  "  command clang++ (Debian package clang)"
  "  /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a (Debian package libclang-rt-14-dev)"
  "To install them, as root:"
  "  apt-get install clang libclang-rt-14-dev")

if(failures)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
