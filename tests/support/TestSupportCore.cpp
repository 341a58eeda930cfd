/*
 * Gives tests their databases, folders, rows and program runs on either engine. The connection
 * string decides the engine: when it is empty the helpers open SQLite files, otherwise they create
 * databases on the cluster. A database made for a TempFolder is dropped with that folder, while
 * one made on its own goes on a list that is emptied when the application ends. The remaining
 * helpers put rows in, make changes fail on purpose, and turn tables and reports into lists of
 * text that are easy to compare.
 */
#include "support/TestSupportCore.h"

#include "files/TabelaParadox.h"

#include "data/DataHome.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace zentra::test {

QString conexaoCluster()
{
    // Worked out once, on the first call, and kept for the whole run, so changing the variable
    // later has no effect. A file that is named but unreadable ends the program, so a server run
    // cannot quietly turn into a SQLite one.
    static const QString c = [] {
        const QString arquivo = qEnvironmentVariable("ZENTRA_TESTE_PG");
        if (arquivo.isEmpty())
            return QString();
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("ZENTRA_TESTE_PG: %s não pôde ser lido (o cluster de teste não foi iniciado?)", qPrintable(arquivo));
        return QString::fromUtf8(f.readAll()).trimmed();
    }();
    return c;
}

namespace {

// Drops a database of the cluster, whoever is still connected to it.
void apagarBanco(const QString& nome)
{
    try {
        // The connection goes to the postgres database because PostgreSQL refuses to drop the
        // database a session is connected to.
        auto admin = db::Database::openServer(conexaoCluster() + QStringLiteral(" dbname=postgres"));
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
    } catch (const db::DbError&) {
        // the cluster goes away with the run anyway
    }
}

// The databases made outside a folder, dropped when the program ends.
QStringList* g_bancosSoltos = nullptr;
// Runs as a Qt post routine, when the application object is destroyed. Resetting the pointer makes
// a second call harmless and lets a later novoBancoServidor start a new list.
void apagarBancosSoltos()
{
    if (!g_bancosSoltos)
        return;
    for (const QString& n : *g_bancosSoltos)
        apagarBanco(n);
    delete g_bancosSoltos;
    g_bancosSoltos = nullptr;
}
QAtomicInt g_seq;

QString criarBanco()
{
    // The process id keeps test programs that share the cluster apart, and the counter keeps the
    // databases of one program apart: process 4321 makes zt_4321_0, then zt_4321_1.
    const QString nome = QStringLiteral("zt_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_seq.fetchAndAddRelaxed(1));
    auto admin = db::Database::openServer(conexaoCluster() + QStringLiteral(" dbname=postgres"));
    admin->exec(QStringLiteral("CREATE DATABASE %1").arg(nome));
    return nome;
}

} // namespace

bool noServidor() { return !conexaoCluster().isEmpty(); }

QString novoBancoServidor()
{
    const QString nome = criarBanco();
    // The list is made with the first database, so the clean-up routine is registered once however
    // many databases follow.
    if (!g_bancosSoltos) {
        g_bancosSoltos = new QStringList;
        qAddPostRoutine(apagarBancosSoltos);
    }
    *g_bancosSoltos << nome;
    return conexaoCluster() + QStringLiteral(" dbname=") + nome;
}

std::unique_ptr<db::Database> novaBase(const QString& arquivo)
{
    // On a server run `arquivo` is not used: each call gets a new database, even for the same file
    // name.
    if (!noServidor())
        return db::Database::open(arquivo);
    return db::Database::openServer(novoBancoServidor());
}

std::unique_ptr<db::Database> basePrincipal(const QString& home, bool somenteLeitura)
{
    return DataHome(home).abrirPrincipal(somenteLeitura);
}

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/zentra-teste-XXXXXX"))
{
    // m_dir is already built here, so the settings can be stored in it. gravarServidor answers an
    // empty text on success; any other answer ends the program, since the tests would otherwise
    // run on the wrong engine.
    if (noServidor()) {
        m_banco = criarBanco();
        const QString falha = DataHome(m_dir.path()).gravarServidor(conexaoCluster() + QStringLiteral(" dbname=") + m_banco);
        if (!falha.isEmpty())
            qFatal("%s", qPrintable(falha));
    }
}

TempFolder::~TempFolder()
{
    // The database goes first; the folder is removed afterwards, when m_dir is destroyed.
    if (!m_banco.isEmpty())
        apagarBanco(m_banco);
}

void recusarAlteracoes(db::Database& b, const QString& tabela, const QString& evento)
{
    if (b.engine() == db::Database::Engine::SQLite) {
        // A TEMP trigger belongs to this connection and is not stored in the file: other
        // connections are not refused, and aceitarAlteracoes must be called on the same one. The
        // trigger name is fixed, so on SQLite only one refusal can stand at a time.
        b.exec(QStringLiteral("CREATE TEMP TRIGGER recusa BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'recusado'); END")
                   .arg(tabela, evento));
        return;
    }
    // PostgreSQL needs a function behind the trigger. It stays in the database after
    // aceitarAlteracoes, hence OR REPLACE, which lets a test refuse changes again.
    b.exec(QStringLiteral("CREATE OR REPLACE FUNCTION teste_recusa() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$BEGIN RAISE EXCEPTION 'recusado'; END$$"));
    b.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION teste_recusa()")
               .arg(tabela, evento));
}

void aceitarAlteracoes(db::Database& b, const QString& tabela)
{
    if (b.engine() == db::Database::Engine::SQLite)
        b.exec(QStringLiteral("DROP TRIGGER recusa"));
    else
        b.exec(QStringLiteral("DROP TRIGGER recusa ON %1").arg(tabela));
}

Saida rodarZentra(const QStringList& args, const QProcessEnvironment& env, int esperaMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(qEnvironmentVariable("ZENTRA_BIN"));
    p.setArguments(args);
    p.start();
    p.waitForFinished(esperaMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void insere(db::Database& b, const QString& tabela, const QVariantMap& campos)
{
    // Values travel as named parameters, but table and field names go into the SQL as they are, so
    // they must be valid identifiers. The map is sorted by key: C_TIPO and C_EXAME give
    // "(C_EXAME,C_TIPO) values (:C_EXAME,:C_TIPO)".
    QStringList nomes, marcas;
    db::Params p;
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        nomes << it.key();
        marcas << ":" + it.key();
        p.append({":" + it.key(), it.value()});
    }
    b.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, nomes.join(','), marcas.join(',')), p);
}

QStringList valoresImpressos(const print::PageModel& m, const QString& nome)
{
    QStringList l;
    for (const print::Page& p : m.pages)
        for (const print::PageItem* i : p.findAll(nome))
            l << i->shownText();
    return l;
}

QStringList linhasDaTabela(const QString& arquivo, const QStringList& campos)
{
    paradox::Leitor l(arquivo);
    QList<paradox::Campo> esperados;
    for (const QString& c : campos)
        esperados.append({c, db::FieldType::Alpha, 0});
    const QVector<int> pos = paradox::posicoes(l, esperados);
    QStringList r;
    QVector<QVariant> v;
    while (l.proxima(&v)) {
        QStringList partes;
        // A negative position, like a null value, is shown as "-", so every row keeps one part for
        // each requested field.
        for (int p : pos)
            partes << (p >= 0 && !v[p].isNull() ? v[p].toString() : QStringLiteral("-"));
        r << partes.join(QLatin1Char('|'));
    }
    // Sorting frees the comparison from the order of the records in the file.
    r.sort();
    return r;
}

} // namespace zentra::test
