#include "register/core/colonne_registro.h"

#include <unordered_map>

#include "app/core/righe.h"
#include "register/core/registrazione.h"

namespace {

// The rows drawn so far, by record position.
std::unordered_map<int, ColonneRegistro>& colonne_lette() {
    static std::unordered_map<int, ColonneRegistro> lette;
    return lette;
}
constexpr std::size_t MASSIMO_COLONNE_LETTE = 20000;

}  // namespace

void dimentica_colonne_registro() { colonne_lette().clear(); }

const ColonneRegistro& colonne_registro(int posizione) {
    static const ColonneRegistro vuote;
    if (posizione < 0) return vuote;
    auto& lette = colonne_lette();
    if (const auto trovate = lette.find(posizione); trovate != lette.end()) return trovate->second;
    // Rows are drawn a screenful at a time: one record read each, once.
    if (lette.size() >= MASSIMO_COLONNE_LETTE) lette.clear();
    archivia r;
    ColonneRegistro c;
    if (registro_leggi_record(FILE_REGISTRO, posizione, r)) {
        c.data = testo_mostrabile(r.data_pres_paziente);
        c.sostanze = testo_mostrabile(r.nome_cannabis_paziente);
    }
    return lette.emplace(posizione, std::move(c)).first->second;
}
