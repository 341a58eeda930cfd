#pragma once
#include "data/Dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// The reads of the management lists of the report options dialog: the
// provider list, the requisition counts, the open requisitions, the positive
// cervical cases and the patient report with its work table `tabpac`.
namespace zentra::consultas {

// The cervical result table a list reads: Citcolo or Hiscolo.
enum class ExameColo { Citopatologico, Histopatologico };

// Sets the statement of the provider list (closing it): every CadLab row of
// type "1", by provider code, with NOME_MUNICIPIO (Municip C_NOME by C_IBGE)
// and UF_SIGLA (Estado C_UF by C_US_UF), blank when unknown.
void prepararListaPrestadores(db::Query& q);

// The CNPJ (C_US_CGC) of every provider, by provider code, as stored.
QStringList cnpjsDosPrestadores(db::Database& b);
// The provider of a CNPJ: C_US_UPS, C_US_NOME, C_US_CGC, C_IBGE and the name of
// its municipality (NOME_MUNICIPIO); empty map when none.
QVariantMap prestadorPorCnpj(db::Database& b, const QString& cnpj);

// The counts of the provider `cnpj`: unbilled requisitions still open, and
// unbilled ones released from `inicio` to `fim` inclusive. Columns C_US_CGC,
// C_US_NOME, TOTAL; no row when there is nothing to count.
void prepararContagemAbertas(db::Query& q, ExameColo exame, const QString& cnpj);
void prepararContagemLiberadas(db::Query& q, ExameColo exame, const QString& cnpj, const QDate& inicio,
                               const QDate& fim);

// The open, unbilled requisitions of the provider: C_US_CGC, C_EXAME,
// C_ID_NOME, by exam number.
void prepararExamesAbertos(db::Query& q, ExameColo exame, const QString& cnpj);

// Every released, unbilled exam of the period (inclusive), of the provider
// `cnpj`, or of every provider when `cnpj` is empty. Columns: the provider's
// C_US_CGC, C_US_NOME, C_IBGE, C_US_UF, C_US_UPS, its state's C_UF and C_CUF
// and its municipality's name MUN_LAB; the requisition's C_EXAME, C_ID_NOME,
// C_UPS, C_ID_ENDERECO, C_ID_NUMERO, C_ID_COMPLEM, C_ID_BAIRRO, C_IBGE_PAC,
// C_ID_UF, with MUN_PAC and UF_PAC (its municipality and state, blank when
// unknown); the result's D_LIBERA and, for cytology, C_GLA_GLAN, C_NEO_MALI,
// C_ESC_HPV, C_ESC_ESCA, for histology, C_BEN_META, C_BEN_POLI, C_BEN_CERVI,
// C_BEN_ALTER, C_NEO_NICAR, C_NEO_OUTR, C_NEO_ADEN. By provider and exam.
void prepararCasosPositivos(db::Query& q, ExameColo exame, const QString& cnpj, const QDate& inicio,
                            const QDate& fim);

// The cervical cytologies of the provider `cnpj` released on or after
// `inicio` and before `fimExclusivo`: unsatisfactory samples only (adequacy
// 340 to 349) or every other one. By exam number. Columns: C_US_NOME,
// C_US_CGC, C_ID_NOME, D_ID_DTNASC, C_CIT_PRON, C_UPS, C_EXAME, C_RES_ADEQ,
// the benign, squamous, glandular and neoplasm fields the summary reads, and
// NOME_MUNICIPIO (the provider's municipality).
void prepararPacientesCompetencia(db::Query& q, const QString& cnpj, bool insatisfatorios, const QDate& inicio,
                                  const QDate& fimExclusivo);

// The patient report's work table `tabpac` (exame, Nome, Nascimento,
// Prontuario, LAUDO), private to this connection: made anew (empty) by
// criar, filled row by row, read back in the order of its rows.
void criarTabelaPacientes(db::Database& b);
void inserirTabelaPacientes(db::Database& b, int ordem, const QString& exame, const QString& nome,
                            const QDate& nascimento, const QString& prontuario, const QString& laudo);
void prepararTabelaPacientes(db::Query& q);
void apagarTabelaPacientes(db::Database& b);

} // namespace zentra::consultas
