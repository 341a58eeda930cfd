#pragma once
// Homes for the billing tests: a configured principal provider installation,
// its providers and its exams, written straight into the database file.

#include "common/Notifier.h"
#include "data/Database.h"
#include "data/DataModule.h"
#include "services/Configuracao.h"
#include "services/Inicio.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <memory>
#include <stdexcept>

namespace zentra::test {

// Opens (creating) the home, configures it as a principal provider in São
// Paulo and sets the billing state of its configuration record.
inline std::unique_ptr<TDm_ZENTRA> baseBpa(const QString& pasta, const QString& comp, const QString& modulo = "1",
                                           const QString& numfat = "0", const QString& bpa = "0",
                                           const QString& exp = "0", const QString& ufolc = "600")
{
    RecordingNotifier mudo;
    NotifierScope escopo(&mudo);
    QString erro;
    auto dm = abrirBase(DataHome(pasta), &erro);
    if (!dm)
        throw std::runtime_error(erro.toStdString());
    if (dm->estado.Cfg_Inst == QLatin1String("0")
        && !configurarInstalacao(*dm, {QStringLiteral("1"), QStringLiteral("35"), QStringLiteral("3550308"), QString()}))
        throw std::runtime_error("configuração recusada");
    dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_COMP = :c, C_CFG_MODU = :m, C_CFG_NUMFAT = :n, C_CFG_BPA = :b, "
                          "C_CFG_EXP = :e, C_CFG_UFOLC = :f, C_CFG_UFOLM = :f, D_CFG_DTCOMP = NULL",
                          {{":c", comp}, {":m", modulo}, {":n", numfat}, {":b", bpa}, {":e", exp}, {":f", ufolc}});
    dm->lerConfiguracao();
    return dm;
}

// A provider; `atividades` maps the activity fields (C_US_ATCCIT, ...) to their codes.
inline void laboratorio(db::Database& b, const QString& ups, const QString& nome, const QString& sigla,
                        const QString& cgc, const QString& destino, const QVariant& orgdes,
                        const QMap<QString, QString>& atividades)
{
    b.exec("INSERT INTO CadLab (C_US_UPS, C_US_NOME, C_US_SIGLA, C_US_CGC, C_US_DESTINO, C_US_ORGDES) "
           "VALUES (:u, :n, :s, :c, :d, :o)",
           {{":u", ups}, {":n", nome}, {":s", sigla}, {":c", cgc}, {":d", destino}, {":o", orgdes}});
    for (auto it = atividades.begin(); it != atividades.end(); ++it)
        b.exec(QStringLiteral("UPDATE CadLab SET %1 = :a WHERE C_US_UPS = :u").arg(it.key()), {{":a", it.value()}, {":u", ups}});
}

// The result table of an exam type (C_TIPO).
inline QString tabelaDoTipo(const QString& tipo)
{
    static const QMap<QString, QString> t{{"0", "MAMVD"}, {"1", "CIMVD"}, {"2", "ANMVD"}, {"3", "Citcolo"}, {"4", "Hiscolo"}};
    return t.value(tipo);
}

// A result record and its requisition (C_ID_TAG "0" unless told).
inline void exame(db::Database& b, const QString& tipo, const QString& ups, const QString& numero, const QDate& libera,
                  const QVariant& fxet, const QString& fcom, const QString& numft = "0", const QString& tag = "0")
{
    b.exec(QStringLiteral("INSERT INTO %1 (C_UPS, C_EXAME, C_TIPO, D_LIBERA, C_FXET, C_FCOM, C_NUMFT) "
                          "VALUES (:u, :e, :t, :l, :f, :c, :n)")
               .arg(tabelaDoTipo(tipo)),
           {{":u", ups}, {":e", numero}, {":t", tipo}, {":l", libera.isValid() ? QVariant(libera) : QVariant()},
            {":f", fxet}, {":c", fcom}, {":n", numft}});
    b.exec("INSERT INTO CadPac (C_UPS, C_EXAME, C_TIPO, C_ID_NOME, C_ID_TAG) VALUES (:u, :e, :t, 'MARIA DA SILVA', :g)",
           {{":u", ups}, {":e", numero}, {":t", tipo}, {":g", tag}});
}

// The billing fields of CFGCAM in one line: COMP|NUMFAT|BPA|EXP|UFOLC|UFOLM|DTCOMP.
inline QString configuracao(db::Database& b)
{
    return b.scalar("SELECT C_CFG_COMP || '|' || C_CFG_NUMFAT || '|' || C_CFG_BPA || '|' || C_CFG_EXP || '|' || "
                    "C_CFG_UFOLC || '|' || C_CFG_UFOLM || '|' || coalesce(D_CFG_DTCOMP, '') FROM CFGCAM")
        .toString();
}

// The indexes of the five result tables, in name order, one line each:
// "name: field;field unique WHERE condition". The condition is read without
// the casts, quotes and parentheses the server adds to it, in lower case.
// The indexes of the result tables and of the requisitions, as stored.
inline QStringList indicesDosResultados(db::Database& b)
{
    QStringList l;
    for (const char* t : {"Citcolo", "Hiscolo", "MAMVD", "CIMVD", "ANMVD", "CadPac"})
        for (const db::StoredIndex& ix : b.indexes(QLatin1String(t))) {
            QString onde = ix.where.toLower();
            onde.remove(QLatin1String("::text")).remove(QLatin1Char('"')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
            l << ix.sqlName.toLower() + QStringLiteral(": ") + ix.fields.join(QLatin1Char(';')).toLower()
                    + (ix.unique ? QStringLiteral(" unique") : QString())
                    + (onde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + onde.simplified());
        }
    l.sort();
    return l;
}

inline QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The expected files kept beside the tests.
inline QByteArray esperado(const QString& nome)
{
    return conteudo(qEnvironmentVariable("ZENTRA_SOURCE_DIR") + QStringLiteral("/tests/services/dados/bpa/") + nome);
}

// Copies a folder with everything in it.
inline bool copiarPasta(const QString& de, const QString& para)
{
    QDir d(de);
    if (!QDir().mkpath(para))
        return false;
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString alvo = para + QLatin1Char('/') + fi.fileName();
        if (fi.isDir() ? !copiarPasta(fi.filePath(), alvo) : !QFile::copy(fi.filePath(), alvo))
            return false;
    }
    return true;
}

} // namespace zentra::test
