#pragma once
#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The reads and writes of the migration from an older installation. Table and
// column names come from the catalogue only; every value is a parameter.
namespace zentra::consultas::migracao {

// The first of `tabelas` that holds a row; empty when none does.
QString primeiraComLinhas(db::Database& b, const QStringList& tabelas);

// Every row of a stored table, its fields in the order of `def`.
QSqlQuery linhas(db::Database& b, const db::TableDef& def);

// Whether a row with this primary key (values in the order of the key's
// fields, as stored) is in the table.
bool chavePresente(db::Database& b, const db::TableDef& def, const QVector<QVariant>& chave);

// The table's indexes that are neither primary nor unique: kept up only at
// the end of a bulk load (dropped before it, built again after it).
QList<db::IndexDef> indicesSecundarios(const db::TableDef& def);

} // namespace zentra::consultas::migracao
