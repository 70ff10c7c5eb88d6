// The user manual: a PDF typeset from a text source with a small markup.
#pragma once

#include <string>

namespace moduli {

bool scrivi_manuale(const std::string& sorgente, const std::string& pdf);

}  // namespace moduli
