// The one owner of a stream of the file layer: opened through the layer and
// closed through it on every path. chiudi() closes at once, for callers that
// must know whether the close (the last flush) succeeded.
#pragma once

#include <cstdio>
#include <utility>

#include "protect/core/vlr_crypto.h"

class Flusso {
public:
    Flusso() = default;
    Flusso(const char* nome, const char* modo) : f_(vlr_crypto_fopen(nome, modo)) {}
    // Classified by `nome_classe` instead of `nome` (see vlr_crypto_fopen_come).
    static Flusso come(const char* nome, const char* modo, const char* nome_classe) {
        Flusso flusso;
        flusso.f_ = vlr_crypto_fopen_come(nome, modo, nome_classe);
        return flusso;
    }
    ~Flusso() { chiudi(); }
    Flusso(Flusso&& altro) noexcept : f_(std::exchange(altro.f_, nullptr)) {}
    Flusso& operator=(Flusso&& altro) noexcept {
        if (this != &altro) {
            chiudi();
            f_ = std::exchange(altro.f_, nullptr);
        }
        return *this;
    }
    Flusso(const Flusso&) = delete;
    Flusso& operator=(const Flusso&) = delete;

    explicit operator bool() const { return f_ != nullptr; }
    FILE* get() const { return f_; }
    // Closes now; false when the close reported an error.
    bool chiudi() {
        const int r = f_ ? vlr_crypto_fclose(f_) : 0;
        f_ = nullptr;
        return r == 0;
    }

private:
    FILE* f_ = nullptr;
};
