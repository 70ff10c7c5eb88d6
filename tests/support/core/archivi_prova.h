// Records and archives for the core tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "archive/core/record.h"
#include "register/core/registro.h"

card medico_con(const char* nome, const char* cognome = "Rossi", const char* tel = "0900000");
scheda paziente_con(const char* nome, const char* codice = "P1");
mt_prima sostanza_con(const char* nome, const char* eccipiente = "0");
archivia registrazione_con(const char* nome_paziente, const char* sostanze = "Bedrocan");

// Writes the records through the file layer (mode "wb"), in one call each.
template <class R>
void scrivi_archivio(const char* nome, const std::vector<R>& record);
void scrivi_registro_file(const char* nome, const std::vector<archivia>& record);
// A legacy register (780-byte records) written through the layer.
void scrivi_registro_legacy(const char* nome, const std::vector<archivia>& record);

// Field-wise equality (texts up to the terminating zero).
template <class R>
bool stessi_testi(const R& a, const R& b);
