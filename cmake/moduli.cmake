# Page templates, blank forms, the caduceus picture and the user manual, drawn
# at build time by tools/moduli into the installation tree.
pkg_check_modules(MODULI REQUIRED IMPORTED_TARGET cairo pangocairo glib-2.0 libpng)
file(GLOB MODULI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/moduli/*.cpp)
add_executable(moduli ${MODULI_SOURCES})
target_link_libraries(moduli PRIVATE PkgConfig::MODULI)

set(MODULI_PNG prescrizione-300dpi.png piano-terapeutico-300dpi.png pt_orvenza.png
    progetto-pilota-pg1.png progetto-pilota-pg2-300dpi.png Consensoinformato.png)
set(MODULI_PDF PianoTerapeutico.pdf Prescrizione.pdf ProgettoPilota.pdf Manuale_Velarion.pdf)
set(MODULI_USCITE ${VELARION_TREE}/img/mt_caduceo.png)
foreach(f ${MODULI_PNG})
  list(APPEND MODULI_USCITE ${VELARION_TREE}/png/${f})
endforeach()
foreach(f ${MODULI_PDF})
  list(APPEND MODULI_USCITE ${VELARION_TREE}/png/pdf/${f})
endforeach()
# The manual names the version of project(), like the program.
set(MODULI_MANUALE ${CMAKE_BINARY_DIR}/gen/manuale.txt)
configure_file(${CMAKE_SOURCE_DIR}/data/manuale/manuale.txt.in ${MODULI_MANUALE} @ONLY)

# In the sanitizer build the tool carries AddressSanitizer too; the font
# libraries keep caches for the life of the process, which is no leak of ours.
add_custom_command(OUTPUT ${MODULI_USCITE}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:moduli> ${VELARION_TREE} ${MODULI_MANUALE}
  DEPENDS moduli ${MODULI_MANUALE}
  COMMENT "Page templates, blank forms and user manual")
add_custom_target(moduli_albero ALL DEPENDS ${MODULI_USCITE})

# The core tests read the templates' pixels with cairo and check the generated files.
if(TARGET velarion_core_tests)
  target_link_libraries(velarion_core_tests PRIVATE PkgConfig::MODULI)
  add_dependencies(velarion_core_tests moduli_albero)
endif()
