# A Debian package (cpack -G DEB in the build directory) that installs below /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora team")
set(CPACK_PACKAGE_CONTACT "Velmora team <velmora@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for the Chinese Library Classification (中国图书馆分类法)")
set(CPACK_PACKAGE_DESCRIPTION "Velmora shows the Chinese Library Classification, 4th edition, as a tree,
lists a class with its subclasses and finds classes by code, name or subject
terms. It comes with the public main table; its auxiliary tables are a
partial selection.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmora.example")
# The shared libraries the programs link (Qt 6, SQLite, the C++ runtime) are
# found by dpkg-shlibdeps; Qt's platform plugins and libxlsxwriter are loaded at
# run time, so their packages are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
execute_process(COMMAND dpkg-query -S ${VELMORA_XLSXWRITER_FILE} OUTPUT_VARIABLE xlsxwriterOwner ERROR_QUIET)
string(REGEX MATCH "^[^:,]+" xlsxwriterPackage "${xlsxwriterOwner}")
if(NOT xlsxwriterPackage)
  message(FATAL_ERROR "No package holds ${VELMORA_XLSXWRITER_FILE}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, ${xlsxwriterPackage}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk, xdg-utils")
include(CPack)
