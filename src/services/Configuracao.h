#pragma once
#include "data/DataModule.h"

namespace zentra {

// What the installation set-up panel gathers.
struct PedidoConfiguracao {
    QString tipo;      // installation type code: "1", "6", "5", "2", "3", "4"
    QString uf;        // state code (C_CUF)
    QString municipio; // municipality code (C_IBGE); not used by regional and state coordinations
    QString upsME;     // type "5": the monitoring provider, already registered in CadLab
    QString modulo = QStringLiteral("1"); // C_CFG_MODU: "0" Zentra, "1" Vorelan, "2" Tamirel
};

// The monitoring provider of a type "5" set-up, as the headless set-up gives it.
struct PrestadorMonitoramento {
    QString ups;
    QString nome;
    QString cnpj;           // digits (points, bar and dash are dropped)
    QString sigla;
    QString destino;        // C_US_DESTINO, the BPA destination
    QString tipoPrestador;  // C_US_TIPOP: "1" Público, "2" Privado
    QString tipoDestino;    // C_US_ORGDES: "M" Município, "E" Estado
    QString atividadeColo;  // C_US_ATCME
    QString atividadeMama;  // C_US_ATMME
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

// The installation state the request would set once saved (type, state,
// municipality, module). The provider registry opened during a type "5" set-up
// works under it: its UF, the state of its municipalities, its activity fields.
// Call after validarConfiguracao.
EstadoInstalacao estadoDoPedido(TDm_ZENTRA& dm, const PedidoConfiguracao& pedido);

// Registers the monitoring provider of a type "5" set-up in CadLab, under the
// checks of the provider registry's "Salvar" (UPS code of the chosen state,
// CNPJ, required fields and the activity the installation uses). Its
// municipality is the installation's. Refusals are shown through the notifier
// with the registry's own texts; answers whether the provider was stored.
bool registrarPrestadorMonitoramento(TDm_ZENTRA& dm, const PedidoConfiguracao& pedido,
                                     const PrestadorMonitoramento& prestador);

// The module codes: "0" Zentra (both), "1" Vorelan (cervical), "2" Tamirel (breast).
const QStringList& modulos();

// Whether a type chooses a municipality (every type but the regional and state coordinations).
bool tipoEscolheMunicipio(const QString& tipo);

} // namespace zentra
