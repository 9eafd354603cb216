# What this build takes from Debian (deps/debian-packages), checked before
# the compilers are looked for: a missing header or program stops the
# configure step here, named with the package that has it, and never
# fails the compile later.  Where something is missing and
# VEST_INSTALL_DEPS is on, deps/install installs it first when run as root;
# otherwise the message gives the apt-get line to run.  With everything
# there the check is a few file tests.
option(VEST_INSTALL_DEPS "Install missing Debian packages while configuring (as root)" ON)
set(VEST_DEPS_ROOT "" CACHE PATH "Look for the Debian packages' files under this folder instead of / (tests; installs nothing)")

function(vest_check_deps)
  set(groups build libs)
  if(VEST_TESTS)
    list(APPEND groups gtest test)
  endif()
  if(VEST_FUZZ)
    list(APPEND groups fuzz)
  endif()
  if(CMAKE_TOOLCHAIN_FILE MATCHES "/mingw-w64\\.cmake$")
    list(APPEND groups windows)
  endif()
  set(check ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../deps/install --check)
  if(VEST_DEPS_ROOT)
    list(APPEND check --root ${VEST_DEPS_ROOT})
  endif()
  execute_process(COMMAND ${check} ${groups} RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(status EQUAL 1 AND VEST_INSTALL_DEPS)
    execute_process(COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../deps/install ${groups})
    execute_process(COMMAND ${check} ${groups} RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
  endif()
  if(NOT status EQUAL 0)
    # Indented, the lines are shown as they are, not refilled.
    string(REGEX REPLACE "\n$" "" report "${report}")
    string(REPLACE "\n" "\n " report " ${report}")
    message(FATAL_ERROR "${report}")
  endif()
endfunction()

if(CMAKE_HOST_UNIX)
  vest_check_deps()
endif()
