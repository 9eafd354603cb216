# vest_tool(NAME SOURCES main.cpp LIBS lib...): one of the suite's programs.
function(vest_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vest_entry vest_platform)
  # A program runs for milliseconds on most files: loading the shared C++
  # runtime would be a good part of that.  The sanitizer builds keep theirs.
  if(NOT VEST_SANITIZE AND NOT VEST_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VEST_BIN_DIR})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  set_property(GLOBAL APPEND PROPERTY VEST_TOOLS ${name})
endfunction()

# vest_test(NAME SOURCES... LIBS lib... [TOOLS prog...] [LABELS l...]):
# a GoogleTest executable; TOOLS are the programs its end-to-end cases run.
function(vest_test name)
  if(NOT VEST_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;TOOLS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vest_testsupport GTest::gtest_main)
  if(ARG_TOOLS)
    add_dependencies(${name} ${ARG_TOOLS})
  endif()
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${labels}")
endfunction()

# vest_fuzz(NAME SOURCES... LIBS lib... [SEEDS dir]): a libFuzzer target, run
# as a test labelled "fuzz" for VEST_FUZZ_SECONDS.  New inputs it finds go to
# a corpus folder in the build tree; the SEEDS folder is only read.
function(vest_fuzz name)
  if(NOT VEST_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SEEDS" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vest_platform)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(dirs ${corpus})
  if(ARG_SEEDS)
    list(APPEND dirs ${ARG_SEEDS})
  endif()
  add_test(NAME fuzz.${name}
           COMMAND ${name} -max_total_time=${VEST_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 ${dirs}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()
