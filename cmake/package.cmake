# The Debian package: `cpack --config <build>/CPackConfig.cmake` (or the `package` target) writes
# insects_<version>-<revision>_<arch>.deb from any build tree; its files go under /usr whatever
# the tree's own install prefix. Depends is computed from the program by dpkg-shlibdeps.
# `./dev package` makes the release package.

set(INSECTS_PACKAGE_MAINTAINER "Insects developers <insects@example.org>"
    CACHE STRING "The Maintainer of the Debian package")

# The version is the top entry of the changelog, whose upstream part must be the project's.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/doc/changelog INSECTS_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT INSECTS_CHANGELOG_TOP MATCHES "^insects \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "doc/changelog does not start with an entry 'insects (VERSION-REVISION)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "doc/changelog is at version ${CMAKE_MATCH_1}, the project at "
                      "${PROJECT_VERSION}: add a changelog entry for the new version")
endif()
set(INSECTS_PACKAGE_REVISION ${CMAKE_MATCH_2})

find_program(INSECTS_DPKG dpkg)
if(NOT INSECTS_DPKG)
  return()  # not a Debian machine: no package
endif()
execute_process(COMMAND ${INSECTS_DPKG} --print-architecture
                OUTPUT_VARIABLE INSECTS_PACKAGE_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME insects)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Staged with DESTDIR, so that the install sees the prefix /usr and the manual page names the
# texts' folder of the installed package.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSECTS_PROGRAM /usr/${INSECTS_PROGRAM_DIR}/insects)
set(CPACK_INSECTS_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_program.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "text-mode reference and identification aid on insects and other arthropods")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A program for an 80 by 25 character terminal in the manner of the DOS
reference works it re-creates: descriptions of 28 major groups of
arthropods, general advice and first aid on ten kinds of poisonous
arthropods, an interactive identification key that leads couplet by couplet
to a group, and an alphabetical index of names. Choosing the crickets and
grasshoppers first plays three cricket songs through the sound output.")
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${INSECTS_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${INSECTS_PACKAGE_ARCH})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${INSECTS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The cricket songs sound through ALSA's library (and through it PipeWire or PulseAudio, whose
# ALSA plugins come with them); without it they are silent with the same timing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libasound2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
