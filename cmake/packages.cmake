# `make package`: a .deb and a .tar.gz of the installed tree (cmake/install.cmake)
# for the architecture being built, amd64 natively or arm64 with
# cmake/aarch64-linux-gnu.cmake.

set(CPACK_PACKAGE_CONTACT "The Quorbel developers <developers@quorbel.invalid>")

# Debian wants its copyright file (machine-readable, made from LICENSE) and a
# changelog in the documentation folder.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE quorbel_license_lines)
list(GET quorbel_license_lines 2 quorbel_copyright_notice)  # Copyright (c) YEAR HOLDER
string(REPLACE "Copyright (c) " "" quorbel_copyright_notice "${quorbel_copyright_notice}")
list(SUBLIST quorbel_license_lines 4 -1 quorbel_license_lines)  # from "Permission is hereby..."
set(quorbel_bundled_note "")
if(QUORBEL_SQLITE_ARCHIVE)
  # The release binary carries SQLite, which its authors gave to the public domain.
  set(quorbel_bundled_note "
Comment: The binary includes SQLite from Debian's libsqlite3-dev, which its
 authors dedicated to the public domain.")
endif()
set(quorbel_copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: quorbel
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}${quorbel_bundled_note}

Files: *
Copyright: ${quorbel_copyright_notice}
License: Expat

License: Expat
")
foreach(line IN LISTS quorbel_license_lines)
  if(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND quorbel_copyright " ${line}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/copyright "${quorbel_copyright}")
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog's newest entry is the version being packaged.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog quorbel_newest_entry LIMIT_COUNT 1)
if(NOT quorbel_newest_entry MATCHES "^quorbel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not ${PROJECT_VERSION}: ${quorbel_newest_entry}")
endif()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${CMAKE_BINARY_DIR}/changelog.gz'"
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(quorbel_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(QUORBEL_DEBIAN_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(QUORBEL_DEBIAN_ARCHITECTURE amd64)
else()
  set(QUORBEL_DEBIAN_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME quorbel)
set(CPACK_PACKAGE_VENDOR "The Quorbel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bulletin of a BBS's callers by age")
set(CPACK_PACKAGE_FILE_NAME
    ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${QUORBEL_DEBIAN_ARCHITECTURE})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QUORBEL_DEBIAN_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorbel reads the user file of a bulletin board system, works out every
caller's age from the birth date in their record, counts the callers in
twelve age groups and writes the CALLERS BY AGE bulletin screen twice,
in code page 437: with ANSI colours and plain. It is meant to run as a
nightly maintenance job; examples for cron, systemd, Synchronet, ENiGMA
and Mystic are in /usr/share/doc/quorbel/examples.")

# Depends: the newest glibc symbol version the binary asks for, read at
# packaging time (dpkg-shlibdeps cannot see a cross build's C library).
set(QUORBEL_BINARY_FILE $<TARGET_FILE:quorbel>)
configure_file(cmake/cpack_options.cmake.in ${CMAKE_BINARY_DIR}/cpack_options.cmake.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/cpack_options.cmake
     INPUT ${CMAKE_BINARY_DIR}/cpack_options.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_options.cmake)

include(CPack)
