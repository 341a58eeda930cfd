#pragma once
#include "data/LeituraDireta.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <functional>
#include <QString>
#include <QStringList>

namespace zentra {

class TDm_ZENTRA;
namespace db {
class Database;
}

// The competence packages that go up the chain of coordinations: the export
// of a billed competence, one package per municipality of the laboratories
// (one for the whole base on a state installation), and the import of such a
// package at the coordination above.
//
// A package is an archive of the outside archiver, under the installation's
// password, holding Paradox tables named prefix + suffix ("LabFAT.DB",
// "MMamSMS.DB") with the structure of their source tables.
//
// The export changes the database only once every archive has been made and
// tested: then, for the open competence, it closes it for billing and, on a
// laboratory installation, resets the monitoring sample, in one transaction.
// The import appends in one transaction: a refused or failing package appends
// nothing.
class PacoteCompetencia {
public:
    // "FAT", "SMS" or "NAC" by the installation type.
    static QString sufixo(const QString& instalacao);
    // The archive name of a package: "F"/"E" + municipality + ".ARJ", or, on a
    // state installation, "BN" + state abbreviation + yymm + ".ARJ".
    static QString nomeDoArquivo(const QString& instalacao, const QString& municipio, const QString& ufSigla,
                                 const QString& competencia);
    // The import dialog's filter by installation type (empty: none).
    static QString filtroImportacao(const QString& instalacao);
    // The competence list of the export: the open one and the three before
    // it, "yyyy-mm", newest first.
    static QStringList competencias(const QString& competenciaAberta);

    // The export of competence `competencia` (yyyymm; empty: none chosen)
    // into the Export folder, the volumes written to diskettes when
    // `paraDisquetes`. Shows "Exportação concluída." and answers true when done.
    // `arquivos`, when given, receives the archives made.
    static bool Exporta_Novo(TDm_ZENTRA& dm, const QString& competencia, bool paraDisquetes = false,
                             QStringList* arquivos = nullptr);

    // The packages of an export killed between the change of the competence
    // and the renames of its archives take their places; those of a run that
    // never changed it are removed.
    static void concluirExportacaoInterrompida(TDm_ZENTRA& dm);

    // One line of the import's counts.
    struct Contagem {
        QString rotulo;
        qint64 acrescentados = 0;
    };
    // The import of the package `arquivo`. Shows the counts box and answers
    // true when done; `contagens`, when given, receives the counted lines.
    static bool importar(TDm_ZENTRA& dm, const QString& arquivo, QList<Contagem>* contagens = nullptr);
    // The counts box, laid out with tabs, colons and CRs.
    static QString textoContagens(const QList<Contagem>& contagens);

    // A query run when its turn comes: a server streams one result at a time.
    using Consulta = std::function<QSqlQuery()>;
    // Writes the Paradox table `arquivo` from the rows of the queries, every
    // field of the stored table `fonte` in its order; `ajustar`, when given,
    // sees (and may change) each row before it is written. Answers the rows
    // written. Throws paradox::ErroParadox.
    static qint64 escreverTabela(const QString& arquivo, const QString& fonte, const QList<Consulta>& consultas,
                                 const std::function<void(QVector<QVariant>&)>& ajustar = {});
    // The same, `ver` seeing each row as the engine gives it (without changing it).
    static qint64 escreverTabelaVendo(const QString& arquivo, const QString& fonte, const QList<Consulta>& consultas,
                                      const std::function<void(const db::ValorBruto*, int)>& ver);
    // Appends the rows of a package table to the stored table `destino`,
    // fields matched by name, a few thousand at a time; existing keys are
    // skipped. The rows also go into the work table `copia` when it is given,
    // or only there with `soNaCopia`. Answers the rows appended to `destino`.
    // Throws paradox::ErroParadox and db::DbError.
    static qint64 acrescentarTabela(db::Database& b, const QString& arquivo, const QString& destino,
                                    const QString& copia = QString(), bool soNaCopia = false);

    // The monitoring sample of the competence just exported: the counters of
    // Arqmon set so that the next negatives make up any shortfall of the
    // competence. Joins the caller's transaction.
    static void Recalcula_Amostra(TDm_ZENTRA& dm, const QString& competencia);
};

} // namespace zentra
