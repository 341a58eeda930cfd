#pragma once
#include "data/Dataset.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The reads of the external monitoring reports: the monitoring laboratory's
// readings (the copy of Citcolo in the monitoring database), the
// laboratory's own results for the same exams, the comparison work table
// `DifME`, and the slides selected for monitoring.
namespace zentra::consultas {

// One cervical cytology as the diagnosis summary reads it.
struct LeituraColo {
    QString ups;    // C_UPS
    QString exame;  // C_EXAME
    QString tipo;   // C_TIPO
    QDate libera;   // D_LIBERA (invalid when empty)
    // C_RES_ADEQ, C_BEM_INFLA, C_BEM_METAS, C_BEM_REPAR, C_BEM_ATROF,
    // C_BEM_RADIA, C_BEM_OUTR, C_ESC_HPV, C_ESC_ESCA, C_GLA_GLAN, C_NEO_MALI,
    // in this order, as stored (NULL read as empty)
    QStringList campos;
};

// The key of an exam within one database: provider, number and type.
QString chaveLeitura(const QString& ups, const QString& exame, const QString& tipo);
inline QString chaveLeitura(const LeituraColo& l) { return chaveLeitura(l.ups, l.exame, l.tipo); }

// Every row of the monitoring copy of Citcolo, by C_UPS and C_EXAME.
QList<LeituraColo> leiturasMonitoramento(db::Database& monitoramento);
// The laboratory's own Citcolo rows of those exams (same C_UPS, C_EXAME and
// C_TIPO), by chaveLeitura. Exams without a row are absent.
QHash<QString, LeituraColo> resultadosLaboratorio(db::Database& b, const QList<LeituraColo>& exames);

// One row of the comparison: the laboratory's reading and the monitoring
// laboratory's, each reduced to its category text (40 characters at most)
// and code.
struct LinhaComparacao {
    QString ups;
    QString exame;
    QDate libera;
    QString laudoLab;
    QString laudoMe;
    QString codigoLab;
    QString codigoMe;
};

// The work table DifME (UPS, EXAME, LIBERA, LAUDOLAB, LAUDOME, CODIGOLAB,
// CODIGOME), private to this connection: several stations compare at the
// same time. criar makes it anew and empty.
void criarComparacao(db::Database& b);
void inserirComparacao(db::Database& b, const QList<LinhaComparacao>& linhas);
void apagarComparacao(db::Database& b);

// The comparison rows of the laboratories of CNPJ `cnpj` whose laboratory
// result was released from `inicio` to `fim` inclusive. Columns UPS, EXAME,
// LIBERA, LAUDOLAB, LAUDOME, CODIGOLAB, CODIGOME.
// Analytic: only where the two codes differ, with the patient's name
// (NomePac, the cervical cytology requisition), by exam number and provider.
void prepararDiferencasMonitoramento(db::Query& q, const QString& cnpj, const QDate& inicio, const QDate& fim);
// Synthetic: concordant and discordant rows alike.
void prepararComparacaoMonitoramento(db::Query& q, const QString& cnpj, const QDate& inicio, const QDate& fim);

// The cervical cytologies of provider `ups` released from `inicio` to `fim`
// inclusive and selected for monitoring (C_FLG_EXT "1" or "2"), by exam
// number. Columns C_US_UPS, C_US_NOME, C_US_CGC, C_EXAME, C_ID_NOME,
// D_ID_DTNASC, C_CIT_PRON.
void prepararLaminasSelecionadas(db::Query& q, const QString& ups, const QDate& inicio, const QDate& fim);

// The header data of a laboratory by its code: C_US_NOME, C_US_CGC,
// NOME_MUNICIPIO (Municip by C_IBGE) and UF_SIGLA (Estado C_UF by C_US_UF),
// each empty when unknown.
QVariantMap laboratorioMonitorado(db::Database& b, const QString& ups);

} // namespace zentra::consultas
