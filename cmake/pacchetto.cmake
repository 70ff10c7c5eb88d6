# The Debian package (`make deb`, CPack's DEB generator). The installation
# tree goes read-only under /opt/velarion; the desktop gets a launcher
# /usr/bin/velarion (it prepares each user's own tree, see data/lanciatore.sh),
# a menu entry, the program's icon and a manual page. Those system files are
# a component of their own, left out of a plain `cmake --install` so that
# `make dist` never writes outside its tree.
set(VELARION_OPT /opt/velarion)

# The icon, drawn at build time (48, 256 pixels and scalable).
add_executable(icona EXCLUDE_FROM_ALL tools/icona/icona.cpp tools/moduli/caduceo.cpp tools/moduli/disegno.cpp)
pkg_check_modules(ICONA REQUIRED IMPORTED_TARGET cairo cairo-svg pangocairo glib-2.0)
target_link_libraries(icona PRIVATE PkgConfig::ICONA)
set(ICONA_DIR ${CMAKE_BINARY_DIR}/gen/icona)
set(ICONA_FILE ${ICONA_DIR}/48x48/velarion.png ${ICONA_DIR}/256x256/velarion.png ${ICONA_DIR}/scalable/velarion.svg)
add_custom_command(OUTPUT ${ICONA_FILE}
  COMMAND icona ${ICONA_DIR}
  DEPENDS icona
  COMMENT "Icon of the program")

# The manual page, with the project's version, compressed as Debian ships them.
configure_file(${CMAKE_SOURCE_DIR}/data/velarion.1.in ${CMAKE_BINARY_DIR}/gen/velarion.1 @ONLY)
set(PAGINA_MAN ${CMAKE_BINARY_DIR}/gen/velarion.1.gz)
add_custom_command(OUTPUT ${PAGINA_MAN}
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/gen/velarion.1 > ${PAGINA_MAN}
  DEPENDS ${CMAKE_BINARY_DIR}/gen/velarion.1
  COMMENT "Manual page")
# Built by `make deb` only: `make run` needs none of it.
add_custom_target(sistema DEPENDS ${ICONA_FILE} ${PAGINA_MAN})

install(PROGRAMS data/lanciatore.sh DESTINATION /usr/bin RENAME velarion COMPONENT sistema EXCLUDE_FROM_ALL)
install(FILES data/velarion.desktop DESTINATION /usr/share/applications COMPONENT sistema EXCLUDE_FROM_ALL)
foreach(misura 48x48 256x256 scalable)
  install(DIRECTORY ${ICONA_DIR}/${misura}/ DESTINATION /usr/share/icons/hicolor/${misura}/apps
          COMPONENT sistema EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${PAGINA_MAN} DESTINATION /usr/share/man/man1 COMPONENT sistema EXCLUDE_FROM_ALL)
install(FILES data/LICENZA DESTINATION /usr/share/doc/velarion RENAME copyright COMPONENT sistema EXCLUDE_FROM_ALL)

# Runtime dependencies: the packages marked "esecuzione" in packages.txt, the
# one list the Makefile also installs from.
file(STRINGS ${CMAKE_SOURCE_DIR}/packages.txt _righe_pacchetti)
set(_dipendenze "")
foreach(_riga IN LISTS _righe_pacchetti)
  if(_riga MATCHES "^([a-z0-9][a-z0-9.+-]*)[ \t]+esecuzione")
    list(APPEND _dipendenze ${CMAKE_MATCH_1})
  endif()
endforeach()
list(JOIN _dipendenze ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velarion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/pacchetto)
set(CPACK_PACKAGE_CONTACT "Velarion <velarion@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Prescrizioni magistrali di cannabis medica")
# The long description (CPack puts the summary line before it).
set(CPACK_PACKAGE_DESCRIPTION
"Gestisce l'anagrafica dei medici, dei pazienti e delle materie prime,
compone le prescrizioni magistrali, tiene il registro delle prescrizioni e
prepara i documenti da stampare. Ogni utente ha i propri archivi, con copie
di sicurezza automatiche.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The tree under /opt/velarion, the system files at their absolute places.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${VELARION_OPT})
set(CPACK_PACKAGING_INSTALL_PREFIX ${VELARION_OPT})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified sistema)
include(CPack)
