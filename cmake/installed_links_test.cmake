# Installs the build into a fresh scratch prefix and checks that every
# relative link of the pages installed there leads to an installed file.
#
#   cmake -DBUILD=<build tree> -DPREFIX=<scratch> -DDOCS=<doc folder under it>
#         -DCHECK=<windows/check-links> -P installed_links_test.cmake

cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed:\n${err}")
endif()
if(NOT EXISTS ${PREFIX}/${DOCS}/README.md)
  message(FATAL_ERROR "the install holds no ${DOCS}/README.md")
endif()
execute_process(COMMAND ${CHECK} ${PREFIX}/${DOCS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a link of the installed pages leads to no installed file (above)")
endif()
