# Runs last in every install. The installed tree also holds the user's data
# (bin/), so nothing is ever removed by folder: a file is removed only when the
# previous install recorded it in share/velarion/installati.txt and this one
# no longer ships it. Then the list of what this install put in place
# replaces the old one.
cmake_policy(VERSION 3.25)
set(_prefisso "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(_manifesto "${_prefisso}/share/velarion/installati.txt")

# What this install ships: what it recorded, and every file of the build's
# tree outside bin/ (CMake does not record a symbolic link it found already in
# place, such as gs/gs on a second install, and that link must stay).
set(_nuovi "")
foreach(_f IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(RELATIVE_PATH _r "${_prefisso}" "${_f}")
  list(APPEND _nuovi "${_r}")
endforeach()
if(DEFINED VELARION_ALBERO)
  file(GLOB_RECURSE _spediti LIST_DIRECTORIES false RELATIVE "${VELARION_ALBERO}" "${VELARION_ALBERO}/*")
  list(FILTER _spediti EXCLUDE REGEX "^bin/")
  list(APPEND _nuovi ${_spediti})
endif()
list(REMOVE_DUPLICATES _nuovi)

if(EXISTS "${_manifesto}")
  file(STRINGS "${_manifesto}" _vecchi)
  foreach(_r IN LISTS _vecchi)
    # Only plain relative paths inside the tree, and never a folder.
    if(_r STREQUAL "" OR _r MATCHES "^/" OR _r MATCHES "(^|/)\\.\\.(/|$)" OR _r IN_LIST _nuovi)
      continue()
    endif()
    set(_p "${_prefisso}/${_r}")
    if(IS_SYMLINK "${_p}" OR (EXISTS "${_p}" AND NOT IS_DIRECTORY "${_p}"))
      file(REMOVE "${_p}")
      message(STATUS "Removed (no longer shipped): ${_p}")
    endif()
  endforeach()
endif()

list(REMOVE_ITEM _nuovi "share/velarion/installati.txt")
list(JOIN _nuovi "\n" _testo)
file(WRITE "${_manifesto}" "${_testo}\n")
