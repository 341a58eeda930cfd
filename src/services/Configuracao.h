#pragma once
#include "data/DataModule.h"

namespace zentra {

// What the installation set-up panel gathers.
struct PedidoConfiguracao {
    QString tipo;      // installation type code: "1", "6", "5", "2", "3", "4"
    QString uf;        // state code (C_CUF)
    QString municipio; // municipality code (C_IBGE); not used by regional and state coordinations
    QString upsME;     // type "5": the monitoring provider, already registered in CadLab
};

// The installation set-up: the panel's "OK" and the configurar command share it.
// Refusals are shown through Msg_Alerta with the panel's own texts; answers
// whether the configuration record was written (one transaction).
bool configurarInstalacao(TDm_ZENTRA& dm, const PedidoConfiguracao& pedido);

// Whether a type chooses a municipality (every type but the regional and state coordinations).
bool tipoEscolheMunicipio(const QString& tipo);

} // namespace zentra
