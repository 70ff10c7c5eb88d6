// The plain description of the archives: their file names and the register's
// record with its two layouts on disk. It lives below the archive code
// because the file layer and the protection conversion, which the archive
// code is built on, need the same description; every size and offset here
// comes from the record struct, so there is no second copy to fall out of step.
#pragma once

#include <cstddef>

// Every archive is a row of text fields of this width, but for the register's substances.
inline constexpr std::size_t LUNGHEZZA_CAMPO = 60;

// ---- the archives' files -------------------------------------------------------
inline constexpr const char* FILE_MEDICI = "anagrafica.bin";
inline constexpr const char* FILE_MEDICO_DEFAULT = "default.bin";
inline constexpr const char* FILE_PAZIENTI = "pazienti.bin";
inline constexpr const char* FILE_SOSTANZE = "sostanze.bin";
inline constexpr const char* FILE_REGISTRO = "registro.bin";
// Beside the register: the whole composition of each saved prescription
// (register/core/composizioni.h describes its entries).
inline constexpr const char* FILE_COMPOSIZIONI = "composizioni.bin";
inline constexpr const char* FILE_REGIONE = "regione.bin";
inline constexpr const char* FILE_MODELLO_PT = "mod_pt.bin";
inline constexpr const char* FILE_PAZIENTI_TMP = "pazienti.tmp";
inline constexpr const char* FILE_MEDICI_TMP = "anagrafica.tmp";
inline constexpr const char* FILE_REGISTRO_TMP = "registro.tmp";
inline constexpr const char* FILE_COMPOSIZIONI_TMP = "composizioni.tmp";
inline constexpr const char* FILE_SOSTANZE_TMP = "sostanze.tmp";

// The archives that hold personal data, converted when protection changes.
inline constexpr const char* ARCHIVI_PROTETTI[] = {FILE_PAZIENTI, FILE_MEDICI,  FILE_MEDICO_DEFAULT,
                                                   FILE_REGISTRO, FILE_COMPOSIZIONI, FILE_REGIONE, FILE_MODELLO_PT};
// The names the file layer scrambles: the personal archives and the
// temporaries their sorts and rewrites have always used.
inline constexpr const char* NOMI_PERSONALI[] = {FILE_PAZIENTI,     FILE_PAZIENTI_TMP, FILE_MEDICI,
                                                 FILE_MEDICI_TMP,   FILE_MEDICO_DEFAULT, FILE_REGISTRO,
                                                 FILE_REGISTRO_TMP, FILE_COMPOSIZIONI, FILE_COMPOSIZIONI_TMP,
                                                 FILE_REGIONE,      FILE_MODELLO_PT};

// ---- the register ----------------------------------------------------------------
// One prescription as held in memory and as every record is written.
struct archivia {
    char nome_paziente[60];
    char asp_residenza_paziente[60];
    char indirizzo_paziente[60];
    char nome_cannabis_paziente[300];
    char quantita_cannabis_paziente[60];
    char eccipiente[60];
    char forma_farmaceutica_paziente[60];
    char metodo_paziente[60];
    char posologia_paziente[60];
    char via_somministrazione[60];
    char data_pres_paziente[60];
    char fine_pres_paziente[60];
    char data_prima_prescrizione[60];
};

inline constexpr std::size_t CAMPI_REGISTRO = 13;
// The field widths as stored: extended records are the struct itself; legacy
// records (older registers) hold the substances in a field as wide as the others.
inline constexpr std::size_t LARGHEZZE_REGISTRO_ESTESO[CAMPI_REGISTRO] = {
    sizeof(archivia::nome_paziente),        sizeof(archivia::asp_residenza_paziente),
    sizeof(archivia::indirizzo_paziente),   sizeof(archivia::nome_cannabis_paziente),
    sizeof(archivia::quantita_cannabis_paziente), sizeof(archivia::eccipiente),
    sizeof(archivia::forma_farmaceutica_paziente), sizeof(archivia::metodo_paziente),
    sizeof(archivia::posologia_paziente),   sizeof(archivia::via_somministrazione),
    sizeof(archivia::data_pres_paziente),   sizeof(archivia::fine_pres_paziente),
    sizeof(archivia::data_prima_prescrizione)};
inline constexpr std::size_t LARGHEZZA_SOSTANZA_LEGACY = sizeof(archivia::nome_paziente);
inline constexpr std::size_t LARGHEZZE_REGISTRO_LEGACY[CAMPI_REGISTRO] = {
    LARGHEZZE_REGISTRO_ESTESO[0], LARGHEZZE_REGISTRO_ESTESO[1],  LARGHEZZE_REGISTRO_ESTESO[2],
    LARGHEZZA_SOSTANZA_LEGACY,    LARGHEZZE_REGISTRO_ESTESO[4],  LARGHEZZE_REGISTRO_ESTESO[5],
    LARGHEZZE_REGISTRO_ESTESO[6], LARGHEZZE_REGISTRO_ESTESO[7],  LARGHEZZE_REGISTRO_ESTESO[8],
    LARGHEZZE_REGISTRO_ESTESO[9], LARGHEZZE_REGISTRO_ESTESO[10], LARGHEZZE_REGISTRO_ESTESO[11],
    LARGHEZZE_REGISTRO_ESTESO[12]};

constexpr std::size_t somma_larghezze(const std::size_t (&larghezze)[CAMPI_REGISTRO]) {
    std::size_t s = 0;
    for (std::size_t w : larghezze) s += w;
    return s;
}
inline constexpr std::size_t DIMENSIONE_REGISTRO_ESTESO = sizeof(archivia);
inline constexpr std::size_t DIMENSIONE_REGISTRO_LEGACY = somma_larghezze(LARGHEZZE_REGISTRO_LEGACY);
// Where the substances start, and where the fields after them start, in an extended record.
inline constexpr std::size_t INIZIO_SOSTANZA = offsetof(archivia, nome_cannabis_paziente);
inline constexpr std::size_t DOPO_SOSTANZA = offsetof(archivia, quantita_cannabis_paziente);

// The register's two formats on disk, byte for byte.
static_assert(somma_larghezze(LARGHEZZE_REGISTRO_ESTESO) == sizeof(archivia));
static_assert(DIMENSIONE_REGISTRO_ESTESO == 1020 && DIMENSIONE_REGISTRO_LEGACY == 780);
