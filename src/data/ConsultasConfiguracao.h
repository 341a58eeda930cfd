#pragma once
#include <QList>
#include <QVariantMap>
#include "data/Database.h"

#include <QList>
#include <QString>

// The reads of the installation set-up, the main window, the About box and
// the commands: states, municipalities, the configuration record's version.
namespace zentra::consultas {

// One entry of a list of states or municipalities: its code and its name.
struct ItemCodigo {
    QString codigo;
    QString nome;
};

// Every state: C_CUF and C_UFDesc, in stored order.
QList<ItemCodigo> estados(db::Database& b);
// The municipalities of a state: C_IBGE and C_NOME, in stored order.
QList<ItemCodigo> municipiosDoEstado(db::Database& b, const QString& cuf);

// The abbreviation (C_UF) and the name (C_UFDesc) of a state; empty when unknown.
QString siglaEstado(db::Database& b, const QString& cuf);
QString nomeEstado(db::Database& b, const QString& cuf);
// The municipality's code when it belongs to the state; empty otherwise.
QString municipioDoEstado(db::Database& b, const QString& ibge, const QString& cuf);
// The state's first municipality in code order; empty when it has none.
QString primeiroMunicipio(db::Database& b, const QString& cuf);
// The name of a municipality; empty when unknown.
QString nomeMunicipio(db::Database& b, const QString& ibge);
// The provider's code when it is registered; empty otherwise.
QString prestadorCadastrado(db::Database& b, const QString& ups);

// The version of the data files (Arqver) and the one the configuration
// record was made with (C_CFG_VER); empty when there is no such record.
QString versaoDosArquivos(db::Database& b);
QString versaoDaConfiguracao(db::Database& b);

// Appends one row of a stored table: field name (any case) → value; the
// fields absent or NULL stay unset.
void inserirRegistro(db::Database& b, const QString& tabela, const QVariantMap& valores);

// The installation record of this machine (CFGCAM), field name in upper case
// → value, one map per row; and the same rows put in place of the table's.
QList<QVariantMap> registrosDeInstalacao(db::Database& b);
void gravarRegistrosDeInstalacao(db::Database& b, const QList<QVariantMap>& registros);
// The statements that put those rows in place of the server's table, values
// written as literals (for a script the server's client runs).
QString sqlRegistrosDeInstalacao(const QList<QVariantMap>& registros);

} // namespace zentra::consultas
