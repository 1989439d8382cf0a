# Where an installed KELDAN lives (GNUInstallDirs) and its Debian package (CPack): the two
# programs, their manual pages in English and Russian, the desktop entry with its icon and
# AppStream metainfo, the examples and the README.
include(GNUInstallDirs)

set(KELDAN_MAINTAINER "KELDAN maintainers <maintainers@keldan.org>"
    CACHE STRING "Name and address of the Debian package's maintainer")
# The reverse-DNS id names the desktop entry and the metainfo alike, as AppStream asks.
set(KELDAN_APP_ID org.keldan.keldan)
set(keldan_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(keldan_generated ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS keldan-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(keldan_manual_pages keldan-batch)
if(KELDAN_UI)
    install(TARGETS keldan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND keldan_manual_pages keldan)
    install(FILES ${keldan_packaging}/${KELDAN_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(${keldan_packaging}/${KELDAN_APP_ID}.metainfo.xml
                   ${keldan_generated}/${KELDAN_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${keldan_generated}/${KELDAN_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # Drawn at each size by resources/icon/make-icon.sh (ImageMagick), not scaled from 64 pixels.
    foreach(size 16 22 24 32 48 64 128 256)
        install(FILES ${keldan_packaging}/icons/keldan-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME keldan.png)
    endforeach()
endif()

# Manual pages and the changelog carry the project's version; Debian wants them compressed
# without a time stamp, so that the package's bytes follow its sources.
set(keldan_gzipped)
function(keldan_gzip_configured source output)
    configure_file(${source} ${output} @ONLY)
    add_custom_command(OUTPUT ${output}.gz COMMAND gzip -9nf -k ${output}
                       DEPENDS ${output} VERBATIM)
    set(keldan_gzipped ${keldan_gzipped} ${output}.gz PARENT_SCOPE)
endfunction()
foreach(page ${keldan_manual_pages})
    keldan_gzip_configured(${PROJECT_SOURCE_DIR}/man/${page}.1 ${keldan_generated}/man/${page}.1)
    keldan_gzip_configured(${PROJECT_SOURCE_DIR}/man/ru/${page}.1
                           ${keldan_generated}/man/ru/${page}.1)
    install(FILES ${keldan_generated}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${keldan_generated}/man/ru/${page}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
endforeach()
keldan_gzip_configured(${keldan_packaging}/changelog ${keldan_generated}/changelog)
add_custom_target(keldan_packaging_files ALL DEPENDS ${keldan_gzipped})

install(FILES README.md ${keldan_packaging}/copyright ${keldan_generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Installs into a scratch root and checks what lands there and that it runs.
add_test(NAME install.files
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/install-test.sh ${PROJECT_BINARY_DIR}
                 ${PROJECT_VERSION} $<BOOL:${KELDAN_UI}> $<TARGET_FILE:keldan-batch>
                 ${PROJECT_SOURCE_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keldan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KELDAN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "servo drive of a robot joint: cascade control design and simulation")
# The summary is the synopsis line; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "KELDAN designs and studies the electric servo drive of a robot joint: a DC
motor on a power converter under three-loop cascade control (current, speed
and position loops), optionally with an elastic load and an external torque.
It computes the regulator settings by the classical criteria (modular and
symmetric optimum, oscillation index, quality factor, crossover frequency),
integrates the transient into a table and a graph, and appends a text report
of the study to a results file. The window speaks Russian or English.
.
keldan-batch runs whole studies and parameter sweeps from a study file.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read from the programs' shared libraries by dpkg-shlibdeps; the window's
# platform plugin (X11, Wayland) is loaded at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KELDAN_UI)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
    # Qt's own texts in Russian (the file dialogs' buttons); without them they stay English.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
endif()
include(CPack)
