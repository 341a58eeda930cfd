#pragma once
#include "data/Database.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

// The queries of the monitoring exchange: the rows of the packages sent to
// and received from the monitoring laboratory, the record of the slide
// exports, and the destination laboratory. Every value is a bound parameter.
namespace zentra::consultas::monitoramento {

// A laboratory as the export page lists it: in table order.
struct LaboratorioMonitorado {
    QString cnpj; // 14 digits as stored
    QString ups;
    QString nome;
};
QList<LaboratorioMonitorado> laboratorios(db::Database& b);

// The slides of laboratory `ups` selected for monitoring (C_FLG_EXT '1' or
// '2') among its cervical cytologies released in [inicio, fim):
//  - their keys C_UPS, C_EXAME, C_TIPO, by exam number;
QSqlQuery laminasSelecionadas(db::Database& b, const QString& ups, const QDate& inicio, const QDate& fim);
//  - their requisitions, every field of CadPac in its order;
QSqlQuery requisicoesDasLaminas(db::Database& b, const QString& ups, const QDate& inicio, const QDate& fim);
//  - the cytologies themselves, every field of Citcolo in its order.
QSqlQuery citologiasDasLaminas(db::Database& b, const QString& ups, const QDate& inicio, const QDate& fim);
// The CadLab rows of code `ups`, every field in its order.
QSqlQuery laboratorio(db::Database& b, const QString& ups);

// Every cervical cytology released in [inicio, fim), every field of Citcolo;
// and the requisitions (of any type) that share a laboratory and exam
// number with one of them, every field of CadPac.
QSqlQuery citologiasLiberadas(db::Database& b, const QDate& inicio, const QDate& fim);
QSqlQuery requisicoesDasLiberadas(db::Database& b, const QDate& inicio, const QDate& fim);

// The record of a slide export (competence yyyymm, laboratory `ups`): the
// export itself and the slides sent. Recording again replaces the earlier
// record of the same competence and laboratory. Joins the caller's
// transaction, or makes its own.
struct ChaveLamina {
    QString ups, exame, tipo;
};
void registrarExportacao(db::Database& b, const QString& competencia, const QString& ups, const QDate& dia,
                         const QList<ChaveLamina>& laminas);
bool exportacaoRegistrada(db::Database& b, const QString& competencia, const QString& ups);

// The dispatch list of a recorded export: exam number, birth date, record
// number and patient name of each slide sent, by exam number.
struct LinhaRemessa {
    QString exame, nome, prontuario;
    QDate nascimento;
};
QList<LinhaRemessa> remessa(db::Database& b, const QString& competencia, const QString& ups);

// The destination laboratory (LabME, one row): read (empty fields when the
// row is missing) and written (the row made when missing).
struct Destino {
    QString nome, endereco, bairro, cidade, estado, cep, responsavel;
};
Destino lerDestino(db::Database& b);
void gravarDestino(db::Database& b, const Destino& d);

} // namespace zentra::consultas::monitoramento
