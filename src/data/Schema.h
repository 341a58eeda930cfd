#pragma once
#include "data/TableDef.h"

namespace zentra::schema {

// Every stored table of the main database (folder BD), in the order of the
// data module, with its fields in stored order, its primary and secondary indexes.
const QList<db::TableDef>& tabelasPrincipais();
// The tables of the monitoring database (folder BDME): the readings of the
// monitoring laboratory, with the layout of the cervical cytology table.
const QList<db::TableDef>& tabelasMonitoramento();
// The catalogue's spelling of a table or field name given in any case (the
// server keeps stored names in lower case); the name itself when unknown.
QString nomeCanonico(const QString& nome);

// A main table by name (case-insensitive); nullptr when there is none.
const db::TableDef* tabela(const QString& nome);
// The same, for a table that must exist in the catalogue (throws otherwise).
const db::TableDef& def(const QString& nome);

// Version of the database structure.
inline constexpr const char* kVersao = "3.01";

} // namespace zentra::schema
