# Read by CTest after the discovered test lists (see tests/CMakeLists.txt).
# Every test gets its whole environment and a timeout, so that a window left
# waiting fails the run instead of stopping it. The timeouts are several times
# the slowest test of each kind on a loaded machine, under the sanitizers too.
if(PROVE_CORE)
  set_tests_properties(${PROVE_CORE} PROPERTIES TIMEOUT 120 ENVIRONMENT "LC_ALL=C.UTF-8")
endif()
if(PROVE_CORE_IT)
  set_tests_properties(${PROVE_CORE_IT} PROPERTIES TIMEOUT 120 ENVIRONMENT "LC_ALL=it_IT.UTF-8")
endif()
if(PROVE_GUI)
  set_tests_properties(${PROVE_GUI} PROPERTIES TIMEOUT 180
    ENVIRONMENT "LC_ALL=it_IT.UTF-8;G_DEBUG=fatal-criticals;NO_AT_BRIDGE=1")
endif()
# The tests that move the X pointer or open pop-ups at it share one pointer
# with every window on the display: they run one at a time.
set(prove_puntatore ${PROVE_GUI})
list(FILTER prove_puntatore INCLUDE REGEX "^gui\\.(Calendari|Puntatore)\\.")
if(prove_puntatore)
  set_tests_properties(${prove_puntatore} PROPERTIES RUN_SERIAL TRUE)
endif()
# The archives just past 2 GiB: read, sorted and rewritten whole.
set(prove_lunghe ${PROVE_CORE} ${PROVE_CORE_IT})
list(FILTER prove_lunghe INCLUDE REGEX "^core(_it)?\\.ArchiviGrandi\\..*DueGiB")
if(prove_lunghe)
  set_tests_properties(${prove_lunghe} PROPERTIES TIMEOUT 900)
endif()
