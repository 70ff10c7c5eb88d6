# Lays out the installation tree under ${VELARION_TREE}: pictures made from the
# icon theme, the viewer launcher, the Ghostscript link and the licence text.
add_executable(icone tools/icone/icone.cpp)
target_link_libraries(icone PRIVATE PkgConfig::GTK2)

set(TANGO_DIR /usr/share/icons/Tango/scalable)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/gen/icone.stamp
  COMMAND icone ${CMAKE_SOURCE_DIR}/data/icone.map ${TANGO_DIR} ${VELARION_TREE}/img
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/gen/icone.stamp
  DEPENDS icone ${CMAKE_SOURCE_DIR}/data/icone.map
  COMMENT "Pictures of the installation tree")

add_custom_command(OUTPUT ${VELARION_TREE}/reader/viewer ${VELARION_TREE}/Licenza/LICENZA ${VELARION_TREE}/gs/gs
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/viewer.sh ${VELARION_TREE}/reader/viewer
  COMMAND chmod 755 ${VELARION_TREE}/reader/viewer
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/LICENZA ${VELARION_TREE}/Licenza/LICENZA
  COMMAND ${CMAKE_COMMAND} -E create_symlink /usr/bin/gs ${VELARION_TREE}/gs/gs
  DEPENDS ${CMAKE_SOURCE_DIR}/data/viewer.sh ${CMAKE_SOURCE_DIR}/data/LICENZA)

add_custom_target(albero ALL DEPENDS ${CMAKE_BINARY_DIR}/gen/icone.stamp
  ${VELARION_TREE}/reader/viewer ${VELARION_TREE}/Licenza/LICENZA ${VELARION_TREE}/gs/gs)
