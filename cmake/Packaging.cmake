# What `cmake --install` puts beside the two programs, and the Debian package
# that `cpack -G DEB` makes of it. Tests, benchmarks, fuzz targets and the
# data generators of tools/ are never installed.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/velinor)
install(DIRECTORY examples/ DESTINATION ${doc_dir}/examples)
install(FILES velinor/resources/license.txt DESTINATION ${doc_dir} RENAME copyright)

# The package carries the version that Velinor reports ("0.9.4 build 1" is
# 0.9.4.1), read from the one place that holds it.
file(STRINGS velinor/mainwindow/program_version.hpp version_line REGEX "ProgramVersionNumbers\\{")
if(NOT version_line MATCHES "\\{([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+)\\}")
  message(FATAL_ERROR "No version numbers found in velinor/mainwindow/program_version.hpp")
endif()
set(CPACK_PACKAGE_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}")

set(VELINOR_PACKAGE_CONTACT "Velinor and Symtrove developers <developers@velinor.invalid>"
    CACHE STRING "The maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velinor)
set(CPACK_PACKAGE_CONTACT "${VELINOR_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Follows Rietveld refinements; representation analysis (Symtrove)")
# Debian's extended description: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Velinor follows and steers the refinements that the Rietveld program Tarvik"
  "makes in a working folder: reports, a profile viewer, a microstructure"
  "viewer, a control-file editor and exports. Symtrove, a command-line program,"
  "analyses the irreducible representations of the little group of a"
  "propagation vector.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The dependencies are those of the shared libraries the programs link;
# this needs dpkg-shlibdeps (dpkg-dev) and file.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides those: the window icon is an SVG, drawn by Qt's plugins, which are
# loaded at run time and linked by nothing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
set(CPACK_STRIP_FILES ON)
# The package holds the Velinor built for it (velinor/CMakeLists.txt), put in
# the place of the installed one once CPack has staged the files.
if(WITH_QT_WIDGETS)
  set(put_packaged_velinor ${CMAKE_BINARY_DIR}/put_packaged_velinor.cmake)
  file(GENERATE OUTPUT ${put_packaged_velinor} CONTENT
"set(staged \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}\${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velinor\")
file(COPY_FILE \"$<TARGET_FILE:velinor_packaged>\" \"\${staged}\")
execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${staged}\" COMMAND_ERROR_IS_FATAL ANY)
")
  set(CPACK_PRE_BUILD_SCRIPTS ${put_packaged_velinor})
endif()
include(CPack)
