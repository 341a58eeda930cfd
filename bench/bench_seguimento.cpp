// Measures the cervical follow-up register on a state's volume:
//
//   1. cases made from a competence package of N cytologies (a share of them
//      abnormal), beside the bare SQL that appends the same rows;
//   2. the follow-up screen's case list: every case, and a name typed in the
//      search (accents and case folded), beside the bare SQL of each.
//
//   bench_seguimento [--citologias N] [--alteradas PCT] [--servidor CONEXAO]
//
// A new data home is made in a temporary folder (on the server when a
// connection is given, in a database it must already hold and that is
// emptied). Timings and peak memory are printed, never judged.

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasSeguimento.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "followup/RegrasSeguimento.h"
#include "services/Inicio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace zentra;

namespace {

// The flush makes a line appear at once even when the output goes to a pipe or file, so the
// progress of a long run can be followed.
void imprimir(const QString& s)
{
    std::printf("%s\n", qPrintable(s));
    std::fflush(stdout);
}

// Linux gives ru_maxrss in kilobytes, so 512000 comes out as 500 MB. It is a high-water mark that
// does not fall when memory is freed: a later reading still includes the earlier steps. A database
// server's memory is not part of it.
double picoMemoriaMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// montaPacote indexes this list with i % 10 and the surnames with (i / 10) % 7, so a change in
// either length must be made there too. The combinations repeat after 70 rows: row 61 is "ÂNGELA
// SOUZA", and so is row 131.
const char* const Nomes[] = {"MARIA APARECIDA", "ÂNGELA", "JOSEFA", "LÚCIA HELENA", "FRANCISCA", "TEREZINHA",
                             "CONCEIÇÃO", "ANA PAULA", "SEBASTIANA", "RITA DE CÁSSIA"};
const char* const Sobrenomes[] = {"DOS SANTOS", "PEREIRA", "DA SILVA", "ARAÚJO", "GONÇALVES", "LIMA", "SOUZA"};

// Gives the table `nome` the fields of the schema table `estrutura`. The definition is copied
// before it is renamed, which leaves the schema's own entry as it was, and the drop ensures that
// no rows of an earlier package remain.
void tabelaDePacote(db::Database& b, const QString& nome, const QString& estrutura)
{
    db::TableDef def = schema::def(estrutura);
    def.name = nome;
    b.dropTable(nome);
    b.createTable(def);
}

// The package: N requisitions and cytologies of 50 laboratories sharing exam numbers.
void montaPacote(db::Database& b, int n, int pctAlteradas)
{
    tabelaDePacote(b, QStringLiteral("PacSMS"), QStringLiteral("CadPac"));
    tabelaDePacote(b, QStringLiteral("CCitSMS"), QStringLiteral("Citcolo"));
    const db::TableDef& dp = schema::def(QStringLiteral("CadPac"));
    const db::TableDef& dc = schema::def(QStringLiteral("Citcolo"));
    // Renamed copies, so that batchAppend writes to the package tables while the field order stays
    // that of the schema.
    db::TableDef defPac = dp, defCit = dc;
    defPac.name = QStringLiteral("PacSMS");
    defCit.name = QStringLiteral("CCitSMS");
    QVector<QVector<QVariant>> pacs, citos;
    const auto col = [](const db::TableDef& d, const char* c) { return d.fieldIndex(QString::fromLatin1(c)); };
    for (int i = 0; i < n; ++i) {
        // Laboratory and exam number together identify a row. Rows 0 to 49 share exam 100000
        // across 50 laboratories, and row 57 is laboratory 3000007 with exam 100001. Cytology i
        // repeats the key of requisition i, which is what the join in kSqlPuro relies on.
        const QString lab = QStringLiteral("30%1").arg(i % 50, 5, 10, QLatin1Char('0'));
        const QString exame = QString::number(100000 + i / 50);
        // Sized to the whole table: the fields not set below stay null.
        QVector<QVariant> p(dp.fields.size());
        p[col(dp, "C_UPS")] = lab;
        p[col(dp, "C_EXAME")] = exame;
        p[col(dp, "C_TIPO")] = QStringLiteral("3");
        p[col(dp, "C_ID_NOME")] = QStringLiteral("%1 %2").arg(QString::fromUtf8(Nomes[i % 10]),
                                                               QString::fromUtf8(Sobrenomes[(i / 10) % 7]));
        p[col(dp, "C_ID_NOMEMAE")] = QStringLiteral("MÃE %1").arg(i);
        p[col(dp, "C_IBGE")] = QStringLiteral("3304557");
        // Days run from 1 to 28, so the date is valid in any month.
        p[col(dp, "D_ID_ATUA")] = QDate(2004, 2, 1 + i % 28);
        p[col(dp, "C_ID_COMP")] = QStringLiteral("200402");
        pacs.append(p);
        QVector<QVariant> c(dc.fields.size());
        c[col(dc, "C_UPS")] = lab;
        c[col(dc, "C_EXAME")] = exame;
        c[col(dc, "C_TIPO")] = QStringLiteral("3");
        c[col(dc, "C_US_UF")] = QStringLiteral("33");
        c[col(dc, "C_US_IBGE")] = QStringLiteral("3304557");
        c[col(dc, "C_US_UPS")] = QStringLiteral("1234567");
        c[col(dc, "C_US_NOME")] = QStringLiteral("POSTO %1").arg(i % 300);
        c[col(dc, "D_CIT_EXAME")] = QDate(2004, 1, 1 + i % 28);
        // The share is taken from blocks of 100 rows: with 50, rows 0 to 49 of a block are
        // abnormal and 50 to 99 are not. It is exact when N is a multiple of 100; a package of 50
        // rows would be wholly abnormal.
        const bool alterada = (i % 100) < pctAlteradas;
        c[col(dc, "C_ESC_HPV")] = QStringLiteral("0");
        // A value other than "0" here is enough for kSqlPuro to pick the row. The glandular field
        // below is set on abnormal rows alone, so it adds a second finding but no further case.
        c[col(dc, "C_ESC_ESCA")] = alterada ? QString::number(1 + i % 5) : QStringLiteral("0");
        c[col(dc, "C_GLA_GLAN")] = alterada && i % 7 == 0 ? QStringLiteral("1") : QStringLiteral("0");
        citos.append(c);
    }
    // Both tables are filled in one transaction, from rows already built in memory; those rows
    // therefore count in the peak printed after this step.
    db::Database::Transaction tx(b);
    b.batchAppend(defPac, pacs);
    b.batchAppend(defCit, citos);
    tx.commit();
}

// The same rows appended by bare SQL: keys numbered by the engine.
const char* const kSqlPuro =
    "INSERT INTO PACSEG (C_CHAVE, C_CHAVE_UF, C_UPS, C_EXAME, C_TIPO, C_ID_NOME, C_ID_NOMEMAE, C_IBGE, D_ID_ATUA,"
    " C_ID_COMP, C_US_UF, C_US_IBGE, C_US_UPS, C_US_NOME, D_EXAME, C_ID_DIAG1, C_ID_DIAG2, C_ID_SEGU, C_ID_DIGI)"
    " SELECT CAST(ROW_NUMBER() OVER (ORDER BY p.C_UPS, p.C_EXAME) AS VARCHAR(6)), 'RJ', p.C_UPS, p.C_EXAME, p.C_TIPO,"
    " p.C_ID_NOME, p.C_ID_NOMEMAE, p.C_IBGE, p.D_ID_ATUA, p.C_ID_COMP, c.C_US_UF, c.C_US_IBGE, c.C_US_UPS,"
    " c.C_US_NOME, c.D_CIT_EXAME, '1' || c.C_ESC_ESCA, '0', '1', '1'"
    " FROM PacSMS p, CCitSMS c WHERE p.C_UPS = c.C_UPS AND p.C_EXAME = c.C_EXAME AND p.C_TIPO = c.C_TIPO"
    " AND (c.C_ESC_HPV <> '0' OR c.C_ESC_ESCA <> '0' OR c.C_GLA_GLAN <> '0')";

// Runs `f` once and answers the wall-clock milliseconds, with fractions, so that ratios of short
// steps keep their precision.
double tempo(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

// The steps depend on each other: the package feeds both ways of creating cases, and the cases
// left by the bare SQL are the ones the lists then read. A failure to record the server or open
// the home ends with 1; the timings do not affect the exit code.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("citologias"), QStringLiteral("citologias do pacote"), QStringLiteral("N"), QStringLiteral("400000")});
    p.addOption({QStringLiteral("alteradas"), QStringLiteral("porcentagem alterada"), QStringLiteral("PCT"), QStringLiteral("50")});
    p.addOption({QStringLiteral("servidor"), QStringLiteral("conexão PostgreSQL"), QStringLiteral("CONEXAO")});
    p.process(app);
    const int n = p.value(QStringLiteral("citologias")).toInt();
    const int pct = p.value(QStringLiteral("alteradas")).toInt();

    // Declared before the data module, so it is destroyed after it: the folder is removed once the
    // base has been released.
    QTemporaryDir pasta;
    DataHome home(pasta.path());
    // The connection has to be recorded in the home before abrirBase receives it.
    if (p.isSet(QStringLiteral("servidor"))) {
        const QString falha = home.gravarServidor(p.value(QStringLiteral("servidor")));
        if (!falha.isEmpty()) {
            imprimir(falha);
            return 1;
        }
    }
    ConsoleNotifier saida;
    NotifierScope escopo(&saida);
    QString erro;
    auto dm = abrirBase(home, &erro);
    if (!dm) {
        imprimir(erro);
        return 1;
    }
    // The same state that kSqlPuro writes as a literal in C_CHAVE_UF.
    dm->estado.Cfg_UF_Sigla = QStringLiteral("RJ");
    db::Database& b = dm->DBS_Zentra();
    imprimir(QStringLiteral("motor: %1; pacote de %2 citologias, %3% alteradas")
                 .arg(b.engine() == db::Database::Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"))
                 .arg(n)
                 .arg(pct));
    // The package is built inside the first timed argument. Chained calls are evaluated left to
    // right since C++17, so the peak is read after the build.
    imprimir(QStringLiteral("montagem do pacote: %1 ms (pico de memória até aqui: %2 MB)")
                 .arg(tempo([&] { montaPacote(b, n, pct); }), 0, 'f', 0)
                 .arg(picoMemoriaMB(), 0, 'f', 0));

    int casos = 0;
    const double programa = tempo([&] { casos = RegrasSeguimento::Cria_Seguimento(*dm, QStringLiteral("PacSMS"), QStringLiteral("CCitSMS")); });
    // Runs the same package again while its cases are still in the tables, so it must come before
    // the deletes.
    const double reimport = tempo([&] { RegrasSeguimento::Cria_Seguimento(*dm, QStringLiteral("PacSMS"), QStringLiteral("CCitSMS")); });
    // The bare SQL numbers its keys from 1, so it has to start from empty tables, as the first
    // program run did.
    b.exec(QStringLiteral("DELETE FROM PACSEG"));
    b.exec(QStringLiteral("DELETE FROM Colseg"));
    // The second insert takes its keys from the PACSEG rows of the first, so their order matters.
    // Both share one transaction, and the commit is part of the time.
    const double puro = tempo([&] {
        db::Database::Transaction tx(b);
        b.exec(QString::fromLatin1(kSqlPuro));
        b.exec(QStringLiteral("INSERT INTO Colseg (C_CHAVE, C_CHAVE_UF, C_ID_NSEG) SELECT C_CHAVE, C_CHAVE_UF, '0' FROM PACSEG"));
        tx.commit();
    });
    // The ratio is program time over bare time: 3000 ms against 1500 ms prints 2.00.
    imprimir(QStringLiteral("casos criados: %1 em %2 ms; SQL puro %3 ms; razão %4; o mesmo pacote de novo: %5 ms")
                 .arg(casos)
                 .arg(programa, 0, 'f', 0)
                 .arg(puro, 0, 'f', 0)
                 .arg(programa / puro, 0, 'f', 2)
                 .arg(reimport, 0, 'f', 0));

    // the case list of the screen
    db::Query lista(&b, QStringLiteral("QRY_segui_colo"));
    // The empty name stands for the unfiltered list. The typed search is in lower case while the
    // stored names are in capitals; the bare statement has the pattern already in capitals. Of the
    // surnames only SOUZA starts with S, so the matches come from rows 61, 131, 201 and so on,
    // where those are abnormal.
    for (const auto& [rotulo, nome, puroSql] :
         QList<std::tuple<QString, QString, QString>>{
             {QStringLiteral("lista de todos os casos"), QString(),
              QStringLiteral("SELECT p.*, c.D_SEG_MOV FROM Colseg c, PACSEG p WHERE c.C_CHAVE = p.C_CHAVE"
                             " AND (p.C_ID_SEGU = '1' OR p.C_ID_SEGU = '3') ORDER BY p.C_ID_NOME")},
             {QStringLiteral("pesquisa \"ângela s\""), QStringLiteral("ângela s"),
              QStringLiteral("SELECT p.*, c.D_SEG_MOV FROM Colseg c, PACSEG p WHERE c.C_CHAVE = p.C_CHAVE"
                             " AND upper(p.C_ID_NOME) LIKE 'ÂNGELA S%' AND (p.C_ID_SEGU = '1' OR p.C_ID_SEGU = '3')"
                             " ORDER BY p.C_ID_NOME")}}) {
        int linhas = 0;
        const QString nomeDaVez = nome, sqlDaVez = puroSql; // a lambda does not capture a structured binding
        // Preparing, opening, counting and closing are all inside the time.
        const double t = tempo([&] {
            consultas::prepararListaSeguimento(lista, nomeDaVez, consultas::VisualizarSeguimento::Todos, QString());
            lista.open();
            linhas = lista.recordCount();
            lista.close();
        });
        int linhasPuro = 0;
        // Steps through the whole result without reading column values. Its row count is printed
        // beside the screen's, so a difference between the two selections shows up.
        const double tp = tempo([&] {
            QSqlQuery q = b.select(sqlDaVez);
            while (q.next())
                ++linhasPuro;
        });
        imprimir(QStringLiteral("%1: %2 linhas em %3 ms; SQL puro %4 linhas em %5 ms; razão %6")
                     .arg(rotulo)
                     .arg(linhas)
                     .arg(t, 0, 'f', 0)
                     .arg(linhasPuro)
                     .arg(tp, 0, 'f', 0)
                     .arg(t / tp, 0, 'f', 2));
    }
    // Needed on a server, where removing the temporary folder does not touch the database.
    b.dropTable(QStringLiteral("PacSMS"));
    b.dropTable(QStringLiteral("CCitSMS"));
    imprimir(QStringLiteral("pico de memória: %1 MB").arg(picoMemoriaMB(), 0, 'f', 0));
    return 0;
}
