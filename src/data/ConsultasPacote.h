#pragma once
#include "data/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The queries of the competence packages: the rows each package table takes,
// the closing of the exported competence, and the counts of the monitoring
// sample. Every value (municipality, dates) is a bound parameter.
namespace zentra::consultas::pacote {

// The release windows of an exported competence: window i (0..3) holds the
// exams with C_FCOM "1".."4" released in [inicio[i], fim[i]).
struct Janelas {
    std::array<QDate, 4> inicio, fim;
};

// Every field of the stored table `tabela`, in its definition's order, each
// prefixed by `alias` ("m.C_UPS, m.C_EXAME, ...").
QString campos(const QString& tabela, const QString& alias);

// The municipality codes of the laboratories, in order (a laboratory with
// no code gives an empty text).
QStringList municipiosDosLaboratorios(db::Database& b);
// The name of a municipality (Municip), empty when unknown.
QString nomeDoMunicipio(db::Database& b, const QString& ibge);

// The rows of a package table, every field of `tabela` in its definition's
// order. `municipio` null: every laboratory (a state's package).
//  - the laboratories of the municipality (CadLab);
QSqlQuery laboratorios(db::Database& b, const QString& municipio);
//  - every row of a registry (UnidSaude, CadPat, PACSEG, Colseg);
QSqlQuery todas(db::Database& b, const QString& tabela);
//  - the billed exams of an exam table (MAMVD, CIMVD, ANMVD, Citcolo,
//    Hiscolo) of the municipality's laboratories;
QSqlQuery examesFaturados(db::Database& b, const QString& tabela, const Janelas& j, const QString& municipio);
//  - the requisitions (CadPac) of type `tipo` of those exams of `tabelaExame`.
QSqlQuery requisicoes(db::Database& b, const QString& tipo, const QString& tabelaExame, const Janelas& j,
                      const QString& municipio);

// The exams of `tabela` released in [inicio, fim) whatever their slot
// codes, every field in its order; and the requisitions of type `tipo` of
// exactly those exams (same C_UPS, C_EXAME and C_TIPO).
QSqlQuery examesLiberados(db::Database& b, const QString& tabela, const QDate& inicio, const QDate& fim);
QSqlQuery requisicoesDosLiberados(db::Database& b, const QString& tipo, const QString& tabelaExame,
                                  const QDate& inicio, const QDate& fim);
// Deletes the rows of `tabela` (an exam table or CadPac) with these keys
// (C_UPS, C_EXAME, C_TIPO). Joins the caller's transaction. Answers the rows deleted.
struct ChaveExame {
    QString ups, exame, tipo;
};
qint64 apagarPorChave(db::Database& b, const QString& tabela, const QList<ChaveExame>& chaves);

// The requisitions billed in competence yyyymm as their own record tells
// (C_ID_COMP and a tag "1" to "4"), every field of CadPac in its order.
QSqlQuery requisicoesDaCompetencia(db::Database& b, const QString& competencia);
// Every six-character C_ID_COMP of CadPac, ascending.
QStringList competenciasDasRequisicoes(db::Database& b);

// Closes the open competence: the unbilled exams of each exam table get
// C_FCOM '2', the requisitions' tag '0' becomes '2', and CFGCAM's export
// mark is set. `passo` is called before each table with its status text.
void fecharCompetencia(db::Database& b, const std::function<void(const QString& status)>& passo);

// The counts of the monitoring sample among the cervical cytologies released
// in [inicio, fim).
struct ContagemAmostra {
    qint64 amostradas = 0;  // C_FLG_EXT '2'
    qint64 selecionadas = 0; // C_FLG_EXT '1' or '2'
    qint64 liberadas = 0;
    qint64 normais = 0; // C_RES_NORM '3'
};
ContagemAmostra contarAmostra(db::Database& b, const QDate& inicio, const QDate& fim);

// Makes `nome` a table with the structure of `estrutura`, empty (a table of
// that name goes first).
void criarTabelaDeTrabalho(db::Database& b, const QString& nome, const QString& estrutura);

} // namespace zentra::consultas::pacote
