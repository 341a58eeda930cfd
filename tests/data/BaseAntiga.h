#pragma once
// A database as an installation of the previous version left it: pages of
// 4 KB, the rollback journal, some tables of an older layout and a few rows.
#include "data/Database.h"
#include "data/DataHome.h"
#include "data/Schema.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace zentra::test {

using db::Database;
using db::FieldDef;
using db::TableDef;

// A table of the catalogue with some fields changed, taken out or added.
inline TableDef antiga(const QString& nome, const QStringList& sem, const QList<QPair<QString, int>>& larguras)
{
    TableDef d = schema::def(nome);
    QList<FieldDef> campos;
    for (auto f : d.fields) {
        if (sem.contains(f.name))
            continue;
        for (const auto& l : larguras)
            if (l.first == f.name)
                f.width = l.second;
        campos << f;
    }
    d.fields = campos;
    return d;
}

inline const QStringList& contadoresHistorico()
{
    static const QStringList c = [] {
        QStringList l;
        for (const char* tipo : {"MAM", "CITM", "HISTM", "CITC", "HISTC"})
            for (const char* mes : {"C", "1", "2", "3"})
                l << QStringLiteral("C_CFG_%1%2").arg(QLatin1String(tipo), QLatin1String(mes));
        return l;
    }();
    return c;
}

// An empty database file as the previous version made them: pages of 4 KB and
// the rollback journal.
inline void criarArquivoAntigo(const QString& arquivo)
{
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "antigo");
        c.setDatabaseName(arquivo);
        QVERIFY(c.open());
        QSqlQuery q(c);
        QVERIFY(q.exec("PRAGMA page_size = 4096"));
        QVERIFY(q.exec("CREATE TABLE inicio (a)"));
        QVERIFY(q.exec("DROP TABLE inicio"));
        q.finish();
        c.close();
    }
    QSqlDatabase::removeDatabase("antigo");
}

// A database as an installation of the previous version has it.
inline void criarBaseAntiga(const DataHome& home, bool cadpatComChaveRepetida = false)
{
    QDir().mkpath(home.bd());
    criarArquivoAntigo(home.bancoPrincipal());
    auto b = Database::open(home.bancoPrincipal());
    for (const TableDef& d : schema::tabelasPrincipais()) {
        if (d.name == "Arqmon" || d.name == "Arqver")
            continue;
        if (d.name == "HISTFAT") {
            QList<QPair<QString, int>> cinco;
            for (const auto& c : contadoresHistorico())
                cinco << QPair<QString, int>{c, 5};
            b->createTable(antiga("HISTFAT", {}, cinco));
        } else if (d.name == "CFGCAM")
            b->createTable(antiga("CFGCAM", {"C_CFG_VER"}, {}));
        else if (d.name == "Citcolo")
            b->createTable(antiga("Citcolo", {"C_FLG_EXT"}, {{"C_OBS_OBS", 60}, {"C_NEO_MALI", 30}}));
        else if (d.name == "CadPat") {
            TableDef p = antiga("CadPat", {"C_PAT_ATCHIS", "C_PAT_ATCMEX", "C_PAT_ATMCIT", "C_PAT_ATMHIS", "C_PAT_ATMMEX"},
                                {{"C_PAT_CONS", 10}});
            if (cadpatComChaveRepetida)
                p.indexes.clear();
            b->createTable(p);
        } else
            b->createTable(d);
    }
    b->exec("INSERT INTO CFGCAM (C_CFC_INST, C_CFG_UF, C_CFG_COMP) VALUES ('1', '35', '200307')");
    b->exec("INSERT INTO Citcolo (C_UPS, C_EXAME, C_TIPO, C_OBS_OBS, C_NEO_MALI) VALUES "
            "('0000019', '1', '3', 'OBSERVACAO DE SESSENTA CARACTERES NO MAXIMO ............', 'NEOPLASIA'), "
            "('0000019', '2', '3', NULL, NULL)");
    b->exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS, C_PAT_UF, C_PAT_ATCCIT, C_PAT_ATMMAM) VALUES "
            "('11144477735', 'ANA', '1234567890', '35', '81', '40')");
    if (cadpatComChaveRepetida)
        b->exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME) VALUES ('11144477735', 'REPETIDA')");
    b->exec("INSERT INTO HISTFAT (C_CFG_COMP, C_CFG_NUMFAT, C_CFG_CITMC, C_CFG_CITC1, C_CFG_HISTC3) VALUES "
            "('200306', '1', '99999', '12345', '7')");
    // the previous version wrote through the rollback journal
    b->exec("PRAGMA journal_mode = DELETE");
}

} // namespace zentra::test
