# The "velarion" message catalogue: a template made from the window files and
# the sources at build time, merged with po/it.po.in (entries still untranslated
# keep their Italian text), compiled into the tree's share/locale.
find_program(XGETTEXT xgettext REQUIRED)
find_program(MSGMERGE msgmerge REQUIRED)
find_program(MSGEN msgen REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)
find_program(MSGCAT msgcat REQUIRED)
# The catalogue's header names the version of project().
set(PO_IT ${CMAKE_BINARY_DIR}/gen/it.po)
configure_file(${CMAKE_SOURCE_DIR}/po/it.po.in ${PO_IT} @ONLY)
file(GLOB_RECURSE CATALOGO_SORGENTI CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
set(POT ${CMAKE_BINARY_DIR}/gen/velarion.pot)
set(MO ${VELARION_TREE}/share/locale/it/LC_MESSAGES/velarion.mo)
add_custom_command(OUTPUT ${POT}
  COMMAND ${XGETTEXT} --force-po --from-code=UTF-8 -L Glade -o ${POT}.ui ${VELARION_UI_FILES}
  COMMAND ${XGETTEXT} --force-po --from-code=UTF-8 -L C++ -k_ -kN_ -o ${POT}.src ${CATALOGO_SORGENTI}
  COMMAND ${MSGCAT} --use-first -o ${POT} ${POT}.ui ${POT}.src
  DEPENDS ${VELARION_UI_FILES} ${CATALOGO_SORGENTI}
  COMMENT "Message template velarion.pot")
add_custom_command(OUTPUT ${MO}
  COMMAND ${MSGMERGE} --quiet --no-fuzzy-matching -o ${CMAKE_BINARY_DIR}/gen/it.merged.po ${PO_IT} ${POT}
  COMMAND ${MSGEN} -o ${CMAKE_BINARY_DIR}/gen/it.full.po ${CMAKE_BINARY_DIR}/gen/it.merged.po
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELARION_TREE}/share/locale/it/LC_MESSAGES
  COMMAND ${MSGFMT} --check -o ${MO} ${CMAKE_BINARY_DIR}/gen/it.full.po
  DEPENDS ${POT} ${PO_IT}
  COMMENT "Italian catalogue velarion.mo")
add_custom_target(catalogo ALL DEPENDS ${MO})
