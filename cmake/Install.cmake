# Install rules: both programs, the delivered working directory, the desktop entries, the
# icon, the AppStream metadata and the manual pages, in the places a Linux desktop looks.
include(GNUInstallDirs)

set(TALVIR_APP_ID "io.github.talvir.Talvir")
set(TALVIR_SETUP_APP_ID "io.github.talvir.TalvirSetup")
# The date of this version, for the metadata's release entry and the manual pages.
set(TALVIR_RELEASE_DATE "2026-12-15")
set(TALVIR_DIST ${CMAKE_SOURCE_DIR}/dist)

# How a program finds what it needs at run time: its version, its desktop entry, the
# delivered working directory beside its bin/ once installed, and the source tree's data/
# while it runs from this build folder.
file(RELATIVE_PATH TALVIR_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/talvir")
target_compile_definitions(talvir_qtplatform PRIVATE
  TALVIR_VERSION="${PROJECT_VERSION}"
  TALVIR_DATA_FROM_BIN="${TALVIR_DATA_FROM_BIN}"
  TALVIR_BUILD_DIR="${CMAKE_BINARY_DIR}"
  TALVIR_SOURCE_DATA="${CMAKE_SOURCE_DIR}/data")
target_compile_definitions(talvir PRIVATE TALVIR_APP_ID="${TALVIR_APP_ID}")
target_compile_definitions(talvir-setup PRIVATE
  TALVIR_SETUP_APP_ID="${TALVIR_SETUP_APP_ID}" TALVIR_APP_ID="${TALVIR_APP_ID}")

install(TARGETS talvir talvir-setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Lock files and temporaries that a program run in data/ may have left are not delivered.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/talvir
        PATTERN ".*" EXCLUDE)

install(FILES ${TALVIR_DIST}/${TALVIR_APP_ID}.desktop ${TALVIR_DIST}/${TALVIR_SETUP_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

install(FILES ${TALVIR_DIST}/icons/talvir.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TALVIR_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${TALVIR_DIST}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TALVIR_APP_ID}.png)
endforeach()

configure_file(${TALVIR_DIST}/${TALVIR_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${TALVIR_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TALVIR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# What the program is and where its data come from: the word list's licence asks that
# its copyright notice travel with every binary copy.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/DATA_SOURCES.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvir)

# Manual pages, compressed as Debian keeps them (without a time stamp, so the package
# is the same at every build).
find_program(TALVIR_GZIP gzip)
foreach(page talvir talvir-setup)
  configure_file(${TALVIR_DIST}/man/${page}.1.in ${CMAKE_BINARY_DIR}/dist/man/${page}.1 @ONLY)
  if(TALVIR_GZIP)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/man/${page}.1.gz
                       COMMAND ${TALVIR_GZIP} -9nkf ${page}.1
                       DEPENDS ${CMAKE_BINARY_DIR}/dist/man/${page}.1
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/dist/man VERBATIM)
    list(APPEND TALVIR_MAN_PAGES ${CMAKE_BINARY_DIR}/dist/man/${page}.1.gz)
  else()
    list(APPEND TALVIR_MAN_PAGES ${CMAKE_BINARY_DIR}/dist/man/${page}.1)
  endif()
endforeach()
add_custom_target(talvir_man_pages ALL DEPENDS ${TALVIR_MAN_PAGES})
install(FILES ${TALVIR_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
