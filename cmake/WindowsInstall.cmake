# Installed on Windows as one folder: the program with kelimport.exe, kel.dat,
# the guide, OpenCC's data and the licences beside it. packaging/windows/build.sh
# adds Qt's plugins and every DLL the programs import, and makes the installer.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME velmora)

# The guide lies beside the program in the build tree as well.
configure_file(${CMAKE_SOURCE_DIR}/resources/help/index.html ${CMAKE_BINARY_DIR}/help/index.html COPYONLY)

install(TARGETS velmora kelimport RUNTIME DESTINATION .)
install(FILES ${VELMORA_DEFAULT_DB} DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/resources/help/index.html DESTINATION help)
install(FILES ${VELMORA_OPENCC_DATA} DESTINATION opencc)
install(FILES ${CMAKE_SOURCE_DIR}/resources/data/LICENSE DESTINATION doc RENAME main-table.LICENSE.txt)
install(FILES ${CMAKE_SOURCE_DIR}/resources/data/README.md DESTINATION doc RENAME main-table.README.md)
