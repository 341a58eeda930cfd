#pragma once
#include "data/Database.h"
#include "data/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The work tables of the import from other systems (CADPAC_IE, CIMVD_IE,
// MAMVD_IE, CITCOLO_IE: the fields of their base table and the error code
// C_ERRO), which keep the faulty rows of the last run for its report, and
// the lookups of the checks. Every value is a bound parameter.
namespace zentra::consultas::importacaoExterna {

// The work table of a base table ("CadPac" → "CADPAC_IE"), and its definition.
QString tabelaDeTrabalho(const QString& base);
db::TableDef definicaoDeTrabalho(const QString& base);
// Empties the work tables: an earlier run's rows never reach this run's report.
void esvaziarTabelasDeTrabalho(db::Database& b);
// The work tables that hold rows, in the report's order (requisitions,
// breast cytology, cervical cytology, mammography), named by their base table.
QStringList basesComErros(db::Database& b);

// One row of the report: laboratory, exam number and error code, by
// laboratory and exam.
struct LinhaErro {
    QString ups, exame, erro;
};
QList<LinhaErro> errosDaTabela(db::Database& b, const QString& base);

// The state code (C_US_UF) of laboratory `ups`; nullopt when there is none.
std::optional<QString> ufDoLaboratorio(db::Database& b, const QString& ups);
// The abbreviation of state code `codigo`; empty when it is not registered.
QString siglaDoEstado(db::Database& b, const QString& codigo);

} // namespace zentra::consultas::importacaoExterna
