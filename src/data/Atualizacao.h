#pragma once
#include "data/DataHome.h"

#include <functional>

namespace zentra {

// Brings an older main database to the current structure (version 3.01)
// before anything else opens it. A database that is already current is only
// read: nothing is written and the wait window is never shown.
class Atualiza_Versao {
public:
    // mostrarEspera: shown once, by the first step that has something to do.
    Atualiza_Versao(const DataHome& home, std::function<void()> mostrarEspera = {});

    // Runs the six steps in order. Throws db::DbError with a clear message when a
    // step fails; that step leaves the database as it was before it, and the
    // steps already done stay done.
    void executar();

    // Whether any step would change the database (read-only look).
    bool precisaAtualizar();
    int passosExecutados() const { return m_passos; }

private:
    void espera();
    void Copia_Base_Instalacao();

    DataHome m_home;
    std::function<void()> m_mostrarEspera;
    bool m_esperaMostrada = false;
    bool m_copiada = false;
    int m_passos = 0;
};

} // namespace zentra
