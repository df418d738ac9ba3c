# The Debian package "vorn", made by CPack from the install rules (scripts/package builds
# it). Library dependencies come from dpkg-shlibdeps; what the programs load at run time
# without linking it (the Qt platform plug-ins) is named here.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vorn")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${VORN_DEVELOPER_NAME}")
set(CPACK_PACKAGE_CONTACT "Vorn Analysis developers <maintainers@vornanalysis.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vornanalysis.org/")
# The first line is the synopsis; CPack indents the rest, the extended description, and
# turns its empty line into a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "flow survey analysis for sewers and open channels
Vorn Analysis is the analysis module for sewer and open-channel flow surveys.
It reads the binary files of depth, velocity and rain loggers (HED file
pairs, LOG and FLO files), shows the readings as tables and graphs, works out
flow rate and volume through the channel's cross-section, lines several
files up in analysis sheets with formulas and averaging, exports CSV and DUV
files, prints reports, and transfers files from loggers with ZMODEM over a
modem or serial cable.

This package holds the desktop application VornA and the command-line tool
vorn, which runs the same analysis in scripts and on servers.")
# The data under /usr/share is owned by root and not writable by others.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
