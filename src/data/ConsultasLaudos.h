#pragma once
#include "data/Database.h"

#include <QHash>
#include <QString>

// The reads of the laudos: one record by its key, as field name (upper case)
// to text, for the requisition, the result, the laboratory, the doctor and
// the names of their municipalities and states.
namespace zentra::consultas {

using Linha = QHash<QString, QString>;

// One row of `sql` (named parameters): field name (upper case) to text, NULL
// as "". Empty when nothing matches or a key value is empty (`brancas`: or
// only blanks).
Linha linha(db::Database& base, const QString& sql, const db::Params& params, bool brancas = true);

// The record of stored table `tabela` (CadPac or a result table) by the
// exam's full key.
Linha linhaDoExame(db::Database& base, const QString& tabela, const QString& ups, const QString& exame,
                   const QString& tipo, bool brancas);
Linha linhaDoLaboratorio(db::Database& base, const QString& ups, bool brancas); // CadLab
Linha linhaDoPatologista(db::Database& base, const QString& cic, bool brancas); // CadPat
Linha linhaDoMunicipio(db::Database& base, const QString& ibge, bool brancas);  // C_NOME of Municip
Linha linhaDoEstado(db::Database& base, const QString& cuf, bool brancas);      // C_UF of Estado

} // namespace zentra::consultas
