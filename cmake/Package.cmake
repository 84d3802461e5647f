# A Debian package of both programs: `make package` (the `package` target) leaves
# talvir_<version>_<arch>.deb in the build folder. Its dependencies are computed from the
# binaries (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvir)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Talvir developers")
# The maintainer: a name and an e-mail address, as Debian's Maintainer field and the
# changelog's trailer line want them. A package for a distribution names its own here.
set(TALVIR_PACKAGE_MAINTAINER "Talvir developers <talvir@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package: Name <address>")
if(NOT TALVIR_PACKAGE_MAINTAINER MATCHES "^[^<>@]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "TALVIR_PACKAGE_MAINTAINER \"${TALVIR_PACKAGE_MAINTAINER}\" is not "
                      "\"Name <address>\"")
endif()
set(CPACK_PACKAGE_CONTACT "${TALVIR_PACKAGE_MAINTAINER}")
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
# no library dependency names them. The same goes for the voice: Qt TextToSpeech loads its
# speech-dispatcher plugin when the lines are first said, and espeak-ng gives the Russian
# voice; without them the program runs as before, its "Озвучивать реплики" disabled.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-liberation2, qt6-translations-l10n, qt6-wayland, qt6-speech-speechd-plugin, speech-dispatcher, speech-dispatcher-espeak-ng")

# What Debian keeps beside every package's files: the licences in machine-readable form and
# the changelog, compressed without a time stamp so the package is the same at every build.
# We package our own program, so the package is native (no Debian revision in its version)
# and its changelog is changelog.gz; changelog.Debian.gz is for a package of someone
# else's program.
install(FILES ${TALVIR_DIST}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvir)

# The changelog's date is the release date, in the form "Tue, 15 Dec 2026 00:00:00 +0000"
# (the weekday by Sakamoto's rule).
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _date "${TALVIR_RELEASE_DATE}")
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "${CMAKE_MATCH_2}")
math(EXPR _day "${CMAKE_MATCH_3}")
set(_monthOffsets 0 3 2 5 0 3 5 1 4 6 2 4)
set(_monthNames Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(_dayNames Sun Mon Tue Wed Thu Fri Sat)
math(EXPR _m "${_month} - 1")
list(GET _monthOffsets ${_m} _offset)
list(GET _monthNames ${_m} _monthName)
set(_y ${_year})
if(_month LESS 3)
  math(EXPR _y "${_y} - 1")
endif()
math(EXPR _weekday "(${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400 + ${_offset} + ${_day}) % 7")
list(GET _dayNames ${_weekday} _dayName)
if(_day LESS 10)
  set(_day "0${_day}")
endif()
set(TALVIR_CHANGELOG_DATE "${_dayName}, ${_day} ${_monthName} ${_year} 00:00:00 +0000")
configure_file(${TALVIR_DIST}/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)
if(TALVIR_GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/changelog.gz
                     COMMAND ${TALVIR_GZIP} -9nkf changelog
                     DEPENDS ${CMAKE_BINARY_DIR}/dist/changelog
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/dist VERBATIM)
  add_custom_target(talvir_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvir)
endif()

include(CPack)
