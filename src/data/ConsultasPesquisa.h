#pragma once
#include "data/Dataset.h"

#include <QString>
#include <QVariant>

// The patient search: every requisition of a woman found by the beginning of
// her name, and the laudo of one of them.
namespace zentra::consultas {

// Sets the statement and the parameters of `lista` (Qry_pesq_paciente),
// closing it; the caller opens it. Every requisition of CadPac with its
// provider's CNPJ and name (CadLab: C_US_CGC, C_US_NOME), the name of its
// municipality of residence (Municip: C_NOME) and its state of residence
// (Estado: C_UF, C_UFDesc); a requisition whose provider, municipality or
// state is missing is left out. `nome`: the names that begin with it, case
// and accents folded, "%" and "_" taken literally; blank: every requisition.
// In name order, then exam number.
void prepararPesquisaPaciente(db::Query& lista, const QString& nome);

// How many rows the search of `nome` finds.
qint64 contarPesquisaPaciente(db::Database& b, const QString& nome);

// The stored table of an exam type's results ("0" MAMVD ... "4" Hiscolo);
// empty for any other type.
QString tabelaDoTipo(const QString& cTipo);

// Sets and opens `laudo` (Qry_laudo) on one exam, by its full key, when the
// exam is released (D_LIBERA filled) and its provider is registered: columns
// C_UPS, C_EXAME, C_TIPO. Answers whether the exam was found so.
bool abrirLaudoLiberado(db::Query& laudo, const QString& ups, const QString& exame, const QString& cTipo);

} // namespace zentra::consultas
