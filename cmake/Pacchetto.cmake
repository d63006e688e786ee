# What an installation holds besides the executable and the guide (src/app), and the Debian
# package made from it with `cpack -G DEB`.

# The first-access store, copied to the user's data folder on first start.
install(FILES ${PROJECT_SOURCE_DIR}/resources/unins000.dll DESTINATION ${GLOSSORA_INSTALL_DATADIR})
# The team server's tables and roles, for whoever sets one up: psql -f schema.sql.
install(FILES ${PROJECT_SOURCE_DIR}/resources/server/schema.sql
        DESTINATION ${GLOSSORA_INSTALL_DATADIR}/server)
# The pictures are compiled into the program; these copies are for whoever needs them outside.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/img/ DESTINATION ${GLOSSORA_INSTALL_DATADIR}/img
        FILES_MATCHING PATTERN "*.svg")
install(FILES ${PROJECT_SOURCE_DIR}/resources/glossora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/img/icoIcona.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME glossora.svg)

set(CPACK_PACKAGE_NAME glossora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Studio Glossora")
set(CPACK_PACKAGE_CONTACT "Studio Glossora <info@glossora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Specialised dictionary of a trade, craft or science")
set(CPACK_PACKAGE_DESCRIPTION "Builds a specialised dictionary: every term gets an entry \
card with its sector, creator, year of coinage, explanation, definition and notes; search, \
print and export to a spreadsheet. The interface is in Italian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.glossora.example")
# The libraries come from dpkg-shlibdeps; the fonts the screens and the guide are laid out
# with are not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n")
# The editor checks spelling with the Italian word list when it is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-it")
include(CPack)
