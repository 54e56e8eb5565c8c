# Installing vorn like any desktop program (cmake --install) and packing it
# for Debian (cpack -G DEB): the program, its menu entry, icons, AppStream
# metainfo, manual page and the Debian documentation files.
include(GNUInstallDirs)

set(VORN_APP_ID io.github.tessalsoft.Vorn)
set(VORN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS vorn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VORN_PACKAGING_DIR}/${VORN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VORN_PACKAGING_DIR}/${VORN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VORN_PACKAGING_DIR}/icons/${VORN_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${VORN_PACKAGING_DIR}/icons/hicolor/${size}x${size}/${VORN_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants the manual page and the changelog compressed, reproducibly (-n:
# no name or time stamp in the archive).
find_program(VORN_GZIP gzip REQUIRED)
set(VORN_GZ_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging)
add_custom_command(
  OUTPUT ${VORN_GZ_DIR}/vorn.1.gz ${VORN_GZ_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_GZ_DIR}
  COMMAND ${VORN_GZIP} -9nc ${VORN_PACKAGING_DIR}/vorn.1 > ${VORN_GZ_DIR}/vorn.1.gz
  COMMAND ${VORN_GZIP} -9nc ${VORN_PACKAGING_DIR}/changelog > ${VORN_GZ_DIR}/changelog.gz
  DEPENDS ${VORN_PACKAGING_DIR}/vorn.1 ${VORN_PACKAGING_DIR}/changelog
  VERBATIM)
add_custom_target(vorn_packaging_docs ALL
  DEPENDS ${VORN_GZ_DIR}/vorn.1.gz ${VORN_GZ_DIR}/changelog.gz)
install(FILES ${VORN_GZ_DIR}/vorn.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VORN_PACKAGING_DIR}/copyright ${VORN_GZ_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorn)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VENDOR "Tessal Soft")
set(CPACK_PACKAGE_CONTACT "Tessal Soft <vorn@tessalsoft.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "countdown to events, with a Japanese interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorn keeps a list of named events, each with a start date and time, a length\n\
in minutes and an optional yearly, monthly, daily or anniversary recurrence.\n\
Its main window counts down to the chosen event, or up from it once it has\n\
passed, in seconds, minutes, hours, days, weeks, months and years.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries (D-Bus for the notifications among them) and the C and C++
# run times come from what the binary links; the fonts are drawn by name
# (IPAGothic, IPAPGothic), so they are named here, and so is libical3, which
# reads and writes the iCalendar files (named too in case the scan of the
# binary misses it).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, libical3")
include(CPack)
