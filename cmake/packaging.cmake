# A Debian package of the program: `cpack -G DEB` in a build folder (see
# scripts/package.sh). Shared-library dependencies are read from the binary
# by dpkg-shlibdeps; what the program needs at run time without linking it
# (the X11 platform plugin, Qt's Japanese translation, the Japanese font)
# is declared by hand.
set(CPACK_PACKAGE_NAME markhollow)
set(CPACK_PACKAGE_VENDOR "Markhollow developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML source editor with a Japanese user interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Edits the raw HTML of one page at a time, with tool buttons and small dialogs that insert exact HTML fragments, find and replace that understands Japanese, a recovery journal, and pages kept in their own encoding (Shift_JIS, UTF-8, EUC-JP and more).")
set(CPACK_PACKAGE_CONTACT "Markhollow developers <markhollow@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, xdg-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
