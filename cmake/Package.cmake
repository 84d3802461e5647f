# A Debian package of both programs: `make package` (the `package` target) leaves
# talvir_<version>_<arch>.deb in the build folder. Its dependencies are computed from the
# binaries (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvir)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Talvir developers")
# A package for a distribution names its maintainer here, with an e-mail address.
set(CPACK_PACKAGE_CONTACT "Talvir developers" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian-language conversation partner that learns as it talks")
# The first line of the control file's description is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Talvir (ТАЛЬВИР) answers the phrases you type from its plain-text knowledge
base and learns as you talk: a phrase it does not know becomes a line it may
later say itself, and what you answer to a line it said becomes that line's
answer. It greets you, prompts you after a silence, adds remarks and
follow-up lines, and keeps a transcript of every dialogue.
.
The package holds the window program talvir (also usable in a terminal with
talvir --console) and its configuration tool talvir-setup.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds the Wayland platform and the classic fonts' free equivalents at run time, so
# no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n, qt6-wayland")
include(CPack)
