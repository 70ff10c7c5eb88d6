#include "output/core/caratteri.h"

#include <fontconfig/fontconfig.h>

namespace {
// Asked by name, "Arial Bold" would be matched as a family of its own and
// fontconfig would hand back a regular face of some other family: turn it
// into family "Arial" with the bold weight before the alias applies.
constexpr const char* regole_caratteri = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test name="family"><string>Arial Bold</string></test>
    <edit name="family" mode="assign" binding="same"><string>Arial</string></edit>
    <edit name="weight" mode="assign" binding="same"><const>bold</const></edit>
  </match>
  <alias binding="same">
    <family>Arial</family>
    <prefer><family>Liberation Sans</family></prefer>
  </alias>
</fontconfig>
)";
}  // namespace

void carica_regole_caratteri() {
    static bool caricate = false;
    if (caricate) return;
    caricate = true;
    FcConfig* configurazione = FcConfigGetCurrent();
    FcConfigParseAndLoadFromMemory(configurazione, reinterpret_cast<const FcChar8*>(regole_caratteri), FcTrue);
}
