# What `make install` and the packages put where: the binary, the manual page
# and the documentation with the example configuration and the event recipes.
include(GNUInstallDirs)

install(TARGETS quorbel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page goes in compressed, as Debian wants it; -n keeps the
# archive free of the build's name and time.
set(QUORBEL_MANUAL ${CMAKE_SOURCE_DIR}/man/quorbel.1)
if(EXISTS ${QUORBEL_MANUAL})
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/quorbel.1.gz
    COMMAND sh -c "gzip -9n -c '${QUORBEL_MANUAL}' > '${CMAKE_BINARY_DIR}/quorbel.1.gz'"
    DEPENDS ${QUORBEL_MANUAL}
    VERBATIM)
  add_custom_target(quorbel_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/quorbel.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/quorbel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  # A build works without it; an installation does not.
  install(CODE "message(FATAL_ERROR \"${QUORBEL_MANUAL} is missing\")")
endif()

install(FILES README.md LICENSE docs/figures.schema.json DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
          examples/demo/QUORBEL.CFG
          examples/quorbel.crontab
          examples/quorbel.service
          examples/quorbel.timer
          examples/synchronet-event.txt
          examples/enigma-event.hjson
          examples/mystic-event.txt
          examples/wwiv-event.txt
          examples/renegade.crontab
          examples/nginx-bulletin.conf
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
