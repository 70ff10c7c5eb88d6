# The default key of the archive layer is a setting of the installation, not
# part of the program: the build writes it to share/velarion/chiave.cfg, from
# where the program loads it at start (and refuses to start without it).
# Archives scrambled with one value are readable only with the same value:
# never change it for an existing installation.
set(VELARION_CHIAVE_PREDEFINITA "Velarion-Chiave.Archivi/2024!" CACHE STRING
    "Default key of the archive layer: exactly 29 printable ASCII characters")

string(LENGTH "${VELARION_CHIAVE_PREDEFINITA}" _chiave_lunghezza)
if(NOT _chiave_lunghezza EQUAL 29 OR NOT "${VELARION_CHIAVE_PREDEFINITA}" MATCHES "^[ -~]+$")
  message(FATAL_ERROR "VELARION_CHIAVE_PREDEFINITA must be exactly 29 printable ASCII characters")
endif()

# The fixed 64-bit constant mixed into the password hash lives beside it, for
# the same reason: the stored credentials depend on it, so it never changes.
set(VELARION_COSTANTE_ACCESSO "5c3a9e17d2b46f80" CACHE STRING
    "Constant of the password hash: exactly 16 lower-case hexadecimal digits")
if(NOT "${VELARION_COSTANTE_ACCESSO}" MATCHES "^[0-9a-f]+$" OR NOT "${VELARION_COSTANTE_ACCESSO}" MATCHES "^................$")
  message(FATAL_ERROR "VELARION_COSTANTE_ACCESSO must be exactly 16 lower-case hexadecimal digits")
endif()
string(SHA256 VELARION_COSTANTE_SHA256 "${VELARION_COSTANTE_ACCESSO}")

# Stored as hexadecimal digits (no quoting or escaping issue for any printable
# character) with its SHA-256, so that a damaged file is recognised.
string(HEX "${VELARION_CHIAVE_PREDEFINITA}" VELARION_CHIAVE_HEX)
string(SHA256 VELARION_CHIAVE_SHA256 "${VELARION_CHIAVE_PREDEFINITA}")
file(CONFIGURE OUTPUT ${VELARION_TREE}/share/velarion/chiave.cfg @ONLY CONTENT
"# velarion: chiave predefinita degli archivi, scritta dalla build.
# Non modificare: gli archivi scritti con questa chiave la richiedono per essere letti.
[chiave]
predefinita=@VELARION_CHIAVE_HEX@
sha256=@VELARION_CHIAVE_SHA256@

[accesso]
costante=@VELARION_COSTANTE_ACCESSO@
sha256=@VELARION_COSTANTE_SHA256@
")
