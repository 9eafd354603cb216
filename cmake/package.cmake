# The zip a translator unpacks: the programs (bin/, from vest_tool) and the
# README.  Made with `cpack` in a build tree; from the Windows build it holds
# the .exe files.
# Beside the programs for a Windows user; among the documentation elsewhere,
# so an install into /usr/local leaves no README at its top.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  # The pages the README links, so its links work in the unpacked zip.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION docs FILES_MATCHING PATTERN "*.md")
else()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/vestria2-tools)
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
