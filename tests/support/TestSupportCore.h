#pragma once
#include "data/Database.h"
#include "print/PageModel.h"

#include <QString>
#include <memory>
#include <QProcessEnvironment>
#include <QVariantMap>
#include <QTemporaryDir>

// Test helpers that need no widgets: the rules tests link these alone.
namespace zentra::test {

// The engine of this run. A test program runs on SQLite unless
// ZENTRA_TESTE_PG names a file that holds the connection string of a
// throwaway PostgreSQL cluster (tests/CMakeLists.txt starts one for the
// server variants of the tests).
bool noServidor();
// The cluster's connection string, without a database; empty on SQLite.
QString conexaoCluster();
// A new, empty database on the cluster; answers its connection string.
QString novoBancoServidor();
// A fresh database for one test: the file `arquivo`, or a new database on
// the cluster when the run is on the server.
std::unique_ptr<db::Database> novaBase(const QString& arquivo);
// The main database of a home, on whichever engine the home uses.
std::unique_ptr<db::Database> basePrincipal(const QString& home, bool somenteLeitura = false);

// A fresh, empty folder for one test; removed at the end. On a server run
// the folder is also a home whose settings name a new, empty database of the
// cluster, so that every home a test makes in it runs on the server.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    QString path() const { return m_dir.path(); }
    QString file(const QString& rel) const { return m_dir.filePath(rel); }

private:
    QTemporaryDir m_dir;
    QString m_banco; // the folder's database on a server run
};

// Makes every update of `tabela` fail (a trigger of the engine), and undoes it.
// `evento`: UPDATE, INSERT or DELETE.
void recusarAlteracoes(db::Database& b, const QString& tabela, const QString& evento = QStringLiteral("UPDATE"));
void aceitarAlteracoes(db::Database& b, const QString& tabela);

// The program itself (ZENTRA_BIN) run with `args`, as a user runs a
// command: its exit code (-1 when it crashed) and what it wrote.
struct Saida {
    int codigo = -1;
    QString out;
    QString err;
};
Saida rodarZentra(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                  int esperaMs = 120000);

// The rows of a Paradox table: the values of `campos` joined by "|" ("-"
// for a blank), sorted.
QStringList linhasDaTabela(const QString& arquivo, const QStringList& campos);

// Inserts one row: field name to value (named parameters).
void insere(db::Database& b, const QString& tabela, const QVariantMap& campos);

// What the report's elements named `nome` printed, in page order.
QStringList valoresImpressos(const print::PageModel& m, const QString& nome);

} // namespace zentra::test
