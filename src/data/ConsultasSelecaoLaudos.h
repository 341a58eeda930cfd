#pragma once
#include "data/Dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The selections of the laudo pages of the report options dialog: the keys
// (C_UPS, C_EXAME, C_TIPO) of the released exams of a result table, placed in
// the data module's Qry_laudo by provider and exam number. The laudo reports
// print one laudo per row.
namespace zentra::consultas {

enum class ExameLaudo { Mamografia, CitoMama, HistoMama, CitoColo, HistoColo };

// The result table of the exam (MAMVD, CIMVD, ANMVD, Citcolo, Hiscolo) and
// the exam type C_TIPO its rows carry ("0" to "4").
QString tabelaDoLaudo(ExameLaudo exame);
QString tipoDoLaudo(ExameLaudo exame);
bool laudoDoColo(ExameLaudo exame);

// Interval mode: the exams of every provider of the CNPJ released from
// `inicio` to `fim` inclusive; the cervical exams also carry C_US_NOME.
void prepararLaudosPeriodo(db::Query& q, ExameLaudo exame, const QString& cnpj, const QDate& inicio,
                           const QDate& fim);
// From-exam mode: the released exams of every provider of the CNPJ whose
// number is `numero` or a later one (the 14-character numbers compare as text).
void prepararLaudosAPartir(db::Query& q, ExameLaudo exame, const QString& cnpj, const QString& numero);
// Single-exam mode: the released exam `numero` of each provider in `upss`,
// each read by its own full key (provider, number, type), so that a number
// shared by two providers never prints one provider's exam for another.
void prepararLaudoExame(db::Query& q, ExameLaudo exame, const QStringList& upss, const QString& numero);

// The provider codes (C_US_UPS) registered under the CNPJ, in order.
QStringList upsDoCnpj(db::Database& b, const QString& cnpj);

} // namespace zentra::consultas

namespace zentra::consultas {

// Every provider as (C_US_UPS, C_US_CGC), by provider code.
QList<QPair<QString, QString>> prestadoresDosLaudos(db::Database& b);
// The numbers of the released exams of the provider `ups`, in order.
QStringList examesLiberados(db::Database& b, ExameLaudo exame, const QString& ups);

} // namespace zentra::consultas
