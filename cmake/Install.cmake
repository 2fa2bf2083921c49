# Installed as a desktop application: the program and its kel.dat together in
# lib/velmora (the program looks for kel.dat beside itself), a bin/velmora
# link to it, kelimport in bin, the menu entry, icons, AppStream metainfo and
# the user guide that "技术支持" opens.
include(GNUInstallDirs)
# One component, so that the installation test can install it on its own
# (install_manifest_velmora.txt) without overwriting the user's install_manifest.txt.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME velmora)

set(VELMORA_APP_ID example.velmora.Velmora)
set(VELMORA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# The guide lies beside the program in the build tree as well.
configure_file(${CMAKE_SOURCE_DIR}/resources/help/index.html ${CMAKE_BINARY_DIR}/help/index.html COPYONLY)

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/velmora)
install(FILES ${VELMORA_DEFAULT_DB} DESTINATION ${CMAKE_INSTALL_LIBDIR}/velmora)
install(TARGETS kelimport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin-link)
file(CREATE_LINK ../${CMAKE_INSTALL_LIBDIR}/velmora/velmora ${CMAKE_BINARY_DIR}/bin-link/velmora SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/bin-link/velmora DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${VELMORA_PACKAGING_DIR}/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMORA_PACKAGING_DIR}/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${VELMORA_PACKAGING_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${VELMORA_PACKAGING_DIR}/icons/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/help/index.html DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/help)
install(FILES ${CMAKE_SOURCE_DIR}/resources/data/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora RENAME main-table.LICENSE)
install(FILES ${CMAKE_SOURCE_DIR}/resources/data/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora RENAME main-table.README.md)
