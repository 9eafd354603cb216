# The zip a translator unpacks: the programs (bin/, from vest_tool), the
# README and the pages it links.  Made with `cpack` in a build tree; from the
# Windows build it holds the .exe files.
# For a Windows user the README goes beside the programs, and it is the
# zip's own (windows/README.md): it begins with dropping a folder onto
# Officina.exe, not with building.  Elsewhere it goes among the
# documentation, so an install into /usr/local leaves no README at its top.
# The pages go beside the README either way, so that its links work.
if(WIN32)
  set(VEST_DOC_DIR .)
  install(FILES ${PROJECT_SOURCE_DIR}/windows/README.md DESTINATION ${VEST_DOC_DIR})
else()
  set(VEST_DOC_DIR share/doc/vestria2-tools)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${VEST_DOC_DIR})
  # The main job's page, which this README links.
  install(FILES ${PROJECT_SOURCE_DIR}/demo/README.md DESTINATION ${VEST_DOC_DIR}/demo)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${VEST_DOC_DIR}/docs FILES_MATCHING PATTERN "*.md")

# Every link of the installed pages leads to an installed file: an install
# into a scratch prefix, checked as the zip is (windows/test-windows).
if(VEST_TESTS AND NOT WIN32)
  add_test(NAME package.InstalledPagesLinkOnlyInstalledFiles
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-check
            -DDOCS=${VEST_DOC_DIR} -DCHECK=${PROJECT_SOURCE_DIR}/windows/check-links
            -P ${CMAKE_CURRENT_LIST_DIR}/installed_links_test.cmake)
  set_tests_properties(package.InstalledPagesLinkOnlyInstalledFiles PROPERTIES LABELS unit)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vestria2-tools)
set(CPACK_PACKAGE_VENDOR "Vestria 2 translation team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tools to take apart and rebuild the data files of Vestria 2")
set(CPACK_PACKAGE_VERSION 1.0)
if(WIN32)
  set(CPACK_SYSTEM_NAME win64)
endif()
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# The names of the programs the package holds, one a line, for the test of
# the zip (windows/test-windows); rewritten only when they change.
get_property(tools GLOBAL PROPERTY VEST_TOOLS)
list(JOIN tools "\n" names)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/programs.txt CONTENT "${names}\n")
