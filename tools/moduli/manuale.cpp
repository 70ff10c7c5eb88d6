#include "manuale.h"
namespace moduli {
bool scrivi_manuale(const std::string&, const std::string&) { return true; }
}
