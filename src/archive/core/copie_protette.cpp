#include "archive/core/copie_protette.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "archive/core/copie_sicurezza.h"
#include "archive/core/file_copie.h"
#include "protect/core/credenziali.h"
#include "protect/core/protezione_dati.h"
#include "protect/core/tracciati.h"

namespace {

bool archivio_protetto(const std::string& nome) {
    return std::any_of(std::begin(ARCHIVI_PROTETTI), std::end(ARCHIVI_PROTETTI),
                       [&](const char* a) { return nome == a; });
}

bool impostazione_di_protezione(const std::string& nome) { return nome == FILE_PROTEZIONE || nome == FILE_ACCESSO; }

// One file of the copy into the converted one, its personal archives
// scrambled with the key in use. `byte` receives the new size.
bool converti_file(const std::string& da, const std::string& a, const std::string& nome,
                   std::vector<unsigned char>& spazio, long long& byte) {
    if (!copia_file(da + "/" + nome, a + "/" + nome, O_EXCL, &byte)) return false;
    if (!archivio_protetto(nome)) return true;
    RiscritturaPreparata r;
    const std::string percorso = a + "/" + nome;
    if (!riscrivi_archivio_con_protezione(1, percorso.c_str(), r, spazio) || !completa_riscrittura(r)) return false;
    struct stat st;
    if (::lstat(percorso.c_str(), &st) != 0) return false;
    byte = st.st_size;
    return true;
}

// The converted copy, whole, in the folder `a`: the data files, then the
// protection and access files as the data folder now has them, then the list.
bool riempi_copia_protetta(const std::string& cartella, const std::string& da, const std::string& a, ElencoCopia& e) {
    std::vector<unsigned char> spazio;
    std::vector<VoceElenco> presenti;
    bool ok = true;
    for (std::size_t i = 0; ok && i < e.presenti.size(); ++i) {
        const std::string& nome = e.presenti[i].nome;
        if (impostazione_di_protezione(nome)) continue;
        long long byte = 0;
        ok = passo_copie("protezione", i) && converti_file(da, a, nome, spazio, byte);
        presenti.push_back({nome, byte});
    }
    cancella_segreto(spazio.data(), spazio.size());
    const std::string protezione = std::string(MAGIA_PROTEZIONE) + "\n1\n";
    long long byte_accesso = 0;
    ok = ok && scrivi_file_nuovo(a + "/" + FILE_PROTEZIONE, protezione) &&
         copia_file(cartella + "/" + FILE_ACCESSO, a + "/" + FILE_ACCESSO, O_EXCL, &byte_accesso);
    if (!ok) return false;
    presenti.push_back({FILE_PROTEZIONE, static_cast<long long>(protezione.size())});
    presenti.push_back({FILE_ACCESSO, byte_accesso});
    e.presenti = std::move(presenti);
    e.assenti.erase(std::remove_if(e.assenti.begin(), e.assenti.end(), impostazione_di_protezione), e.assenti.end());
    e.protezione = 1;
    return true;
}

// Converts one copy; false (the copy as it was) when it could not be.
bool converti_copia(const std::string& cartella, const InfoCopia& info) {
    const std::string copie = cartella + "/" + CARTELLA_COPIE;
    std::string nuova = copie + "/.copia-XXXXXX";
    if (!::mkdtemp(nuova.data())) return false;
    const std::string nome_nuova = nuova.substr(copie.size() + 1);
    ElencoCopia elenco = info.elenco;
    bool ok = riempi_copia_protetta(cartella, copie + "/" + info.nome, nuova, elenco);
    // A copy made before copies kept a list stays without one: its files
    // alone tell its mode.
    if (ok && info.con_elenco) ok = scrivi_file_nuovo(nuova + "/" + FILE_ELENCO_COPIA, testo_elenco(elenco));
    ok = ok && sincronizza_cartella_copie(nuova) && passo_copie("scambio", 0) &&
         ::renameat2(AT_FDCWD, nuova.c_str(), AT_FDCWD, (copie + "/" + info.nome).c_str(), RENAME_EXCHANGE) == 0;
    // Either the converted copy that was not put in place, or the old plain one.
    if (ok) sincronizza_cartella_copie(copie);
    rimuovi_cartella_sicura(copie, nome_nuova);
    return ok;
}

}  // namespace

EsitoProtezioneCopie proteggi_copie(const std::string& cartella) {
    EsitoProtezioneCopie esito;
    for (const InfoCopia& c : copie_complete(cartella)) {
        if (c.elenco.protezione) continue;
        (converti_copia(cartella, c) ? esito.convertite : esito.non_convertite).push_back(c.nome);
    }
    return esito;
}

bool togli_copie(const std::string& cartella, const std::vector<std::string>& nomi) {
    bool tutte = true;
    for (const std::string& nome : nomi) {
        if (!nome_di_copia(nome)) continue;
        scarta_cartella(cartella + "/" + CARTELLA_COPIE, nome);
        struct stat st;
        tutte = tutte && ::lstat((cartella + "/" + CARTELLA_COPIE + "/" + nome).c_str(), &st) != 0;
    }
    return tutte;
}
