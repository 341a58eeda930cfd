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

// The first checks of the panel's "OK": a type, a state and, where the type
// chooses one, a municipality of that state. Each refusal is shown with the
// panel's own warning; answers whether the request may go on.
bool validarConfiguracao(TDm_ZENTRA& dm, const PedidoConfiguracao& pedido);

// The installation set-up: the panel's "OK" and the configurar command share it.
// Refusals are shown through Msg_Alerta with the panel's own texts; answers
// whether the configuration record was written (one transaction). For type "5"
// the monitoring provider must already be registered.
bool configurarInstalacao(TDm_ZENTRA& dm, const PedidoConfiguracao& pedido);

// Whether a type chooses a municipality (every type but the regional and state coordinations).
bool tipoEscolheMunicipio(const QString& tipo);

} // namespace zentra
