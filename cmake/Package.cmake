# The Debian package: `cpack -G DEB` in a build folder makes valto_VERSION_ARCH.deb
# of what `cmake --install` puts under /usr. The libraries it links are found
# by dpkg-shlibdeps; what it loads at run time without linking is named here:
# Qt's SQLite driver, Qt's own Spanish texts and the metric-compatible Arial.
# Qt's PostgreSQL driver is only recommended: a desktop keeping its records in
# a file needs no server.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME valto)
set(CPACK_PACKAGE_VENDOR VALTO)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Prediagnóstico de anemias a partir de imágenes de frotis de sangre")
set(CPACK_PACKAGE_DESCRIPTION "\
Banco de trabajo de escritorio para el prediagnóstico de anemias: abre
imágenes de frotis de sangre periférica, las procesa y segmenta, analiza
los glóbulos rojos y propone un prediagnóstico junto con la historia
clínica y los valores de laboratorio. Incluye valto-cli para trabajar sin
ventanas.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VALTO <valto@valto.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://valto.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
include(CPack)
