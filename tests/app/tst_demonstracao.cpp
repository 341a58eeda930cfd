// The demonstration home as a newcomer makes and opens it: the real program
// builds it, every exam type has exams in every state of their life cycle,
// the data are as untidy as real ones, and the windows and reports open on it.
#include "app/TFrm_Principal.h"
#include "app/TFrm_sobre.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "data/Schema.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using namespace zentra::app;

namespace {

// The expected texts below follow from this date: the open competence 05/2026, the last day of
// movement 20/05/2026 and the report's MAI/2026. Changing it means changing those too. The ISO
// form is what the SQL comparisons bind, year first, so text order is also date order.
const char* const kHoje = "2026-05-20";

// The child process gets the parent's whole environment plus the fixed date; starting from an
// empty one would lose PATH and the display settings. The runs of the program in this file use it,
// so they agree on what "today" is.
QProcessEnvironment ambiente()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTRA_HOJE"), QString::fromLatin1(kHoje));
    return env;
}

// A null or non-numeric result reads as 0 here, so a "> 0" check fails on it. The result is
// qint64, and QCOMPARE wants both sides of one type, hence the qint64(…) around the expected
// numbers.
qint64 contar(db::Database& b, const QString& sql, const db::Params& p = {}) { return b.scalar(sql, p).toLongLong(); }

// The text of every page of a PDF.
QString textoDoPdf(const QString& pdf)
{
    // Needs the pdftotext tool on the PATH. The "-" sends the text to standard output, and -layout
    // keeps words in their place on the page. If the tool cannot start, the result is an empty
    // string and the caller fails at its contains() check.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// One home is built in initTestCase() and shared by the tests, since building it means a whole run
// of the program. The tests must therefore leave its data as they found them. When the build
// fails, Qt Test skips the remaining test functions.
class TstDemonstracao : public QObject {
    Q_OBJECT
    test::TempFolder m_dir;
    QString m_home;
    test::Saida m_saida;

private slots:
    void initTestCase()
    {
        // The accented folder name sends a non-ASCII path through the command line, the printed
        // message and the database path that the About box shows.
        m_home = m_dir.file(QStringLiteral("demonstração"));
        // The output is kept in a member because mensagemDizOQueFoiFeitoEComoAbrir() checks the
        // text of this same run; running the command again on the home would be refused, the
        // folder no longer being empty.
        m_saida = test::rodarZentra({QStringLiteral("--home"), m_home, QStringLiteral("demonstracao")}, ambiente());
        QVERIFY2(m_saida.codigo == 0, qPrintable(m_saida.err));
    }

    void mensagemDizOQueFoiFeitoEComoAbrir()
    {
        QVERIFY(m_saida.out.startsWith(QStringLiteral("Pasta de demonstração criada em %1").arg(m_home)));
        QVERIFY(m_saida.out.contains(QStringLiteral("competência aberta 05/2026; movimento de 01/05/2025 a 20/05/2026")));
        QVERIFY(m_saida.out.contains(QStringLiteral("Para abrir: zentra --home \"%1\"").arg(m_home)));
        // Success has to be silent on the error channel: a single warning printed there fails the
        // test even with exit code 0.
        QCOMPARE(m_saida.err, QString());
    }

    // Open, released and not billed, and billed exams of each type, each
    // with its requisition.
    void cadaTipoEmCadaEstado_data()
    {
        // The row carries the table name, which goes into the SQL with arg() because a bound
        // parameter can stand for a value but not for a table.
        QTest::addColumn<QString>("tabela");
        QTest::newRow("mamografia") << "MAMVD";
        QTest::newRow("citopatológico de mama") << "CIMVD";
        QTest::newRow("histopatológico de mama") << "ANMVD";
        QTest::newRow("citopatológico do colo") << "Citcolo";
        QTest::newRow("histopatológico do colo") << "Hiscolo";
    }
    void cadaTipoEmCadaEstado()
    {
        QFETCH(QString, tabela);
        auto b = test::basePrincipal(m_home, true);
        const QString t = tabela;
        // The three counts tell the states apart by two columns: no D_LIBERA is open, a D_LIBERA
        // with C_NUMFT '0' is released and not billed, and any other number is billed. A null
        // C_NUMFT would match neither of the last two.
        QVERIFY(contar(*b, QStringLiteral("SELECT count(*) FROM %1 WHERE D_LIBERA IS NULL").arg(t)) > 0);
        QVERIFY(contar(*b, QStringLiteral("SELECT count(*) FROM %1 WHERE D_LIBERA IS NOT NULL AND C_NUMFT = '0'").arg(t)) > 0);
        QVERIFY(contar(*b, QStringLiteral("SELECT count(*) FROM %1 WHERE C_NUMFT <> '0'").arg(t)) > 0);
        // nothing after "today": neither a receipt nor a release
        const QString recebimento = schema::def(t).fields[9].name;
        // The receipt column is found by its position, as its name differs from table to table.
        // This check makes a reordering of the schema's fields fail here, instead of letting the
        // next query compare some other column with the date.
        QVERIFY(recebimento.endsWith(QLatin1String("_DTREC")));
        QCOMPARE(contar(*b, QStringLiteral("SELECT count(*) FROM %1 WHERE D_LIBERA > :h OR %2 > :h2").arg(t, recebimento),
                        {{":h", QString::fromLatin1(kHoje)}, {":h2", QString::fromLatin1(kHoje)}}),
                 qint64(0));
        // The left join keeps an exam that has no patient row, with nulls on the CadPac side, and
        // the WHERE counts just those. The join takes provider, number and type together, because
        // the number alone repeats between providers.
        QCOMPARE(contar(*b, QStringLiteral("SELECT count(*) FROM %1 r LEFT JOIN CadPac p ON p.C_UPS = r.C_UPS AND "
                                           "p.C_EXAME = r.C_EXAME AND p.C_TIPO = r.C_TIPO WHERE p.C_EXAME IS NULL")
                                .arg(t)),
                 qint64(0));
    }

    // Two providers number their exams alike; a year of billed competences;
    // accented names; optional texts both empty and unset; follow-up cases.
    void dadosComoOsReais()
    {
        auto b = test::basePrincipal(m_home, true);
        // Grouping by number and counting distinct providers finds the numbers used by more than
        // one of them; laudoDeCadaPrestadorComOMesmoNumero() needs such a number among the
        // released cervical exams.
        QVERIFY(contar(*b, "SELECT count(*) FROM (SELECT C_EXAME FROM Citcolo GROUP BY C_EXAME "
                           "HAVING count(DISTINCT C_UPS) > 1) x") > 0);
        QVERIFY(contar(*b, "SELECT count(*) FROM (SELECT C_EXAME FROM MAMVD GROUP BY C_EXAME "
                           "HAVING count(DISTINCT C_UPS) > 1) x") > 0);
        // Twelve is the months from 05/2025 to 04/2026, the movement's first month up to the one
        // before the open competence.
        QCOMPARE(contar(*b, "SELECT count(DISTINCT C_CFG_COMP) FROM HISTFAT"), qint64(12));
        // The joined text reads type "1", module "0", competence "202605".
        QCOMPARE(b->scalar("SELECT C_CFC_INST || C_CFG_MODU || C_CFG_COMP FROM CFGCAM").toString(), QString("10202605"));
        QCOMPARE(contar(*b, "SELECT count(*) FROM CadLab"), qint64(4));
        QVERIFY(contar(*b, "SELECT count(*) FROM CadLab WHERE C_US_NOME LIKE '%Ó%' OR C_US_NOME LIKE '%Ã%' "
                           "OR C_US_NOME LIKE '%Ç%' OR C_US_NOME LIKE '%Ê%'") > 0);
        QVERIFY(contar(*b, "SELECT count(*) FROM CadPat") > 4);
        QVERIFY(contar(*b, "SELECT count(*) FROM UnidSaude") > 10);
        for (const char* campo : {"C_ID_COMPLEM", "C_ID_FONE", "C_ID_APEL"}) {
            // The empty text and the null are counted apart because SQL does not treat them as
            // equal: a null row fails the = '' test, and an empty one fails IS NULL.
            QVERIFY2(contar(*b, QStringLiteral("SELECT count(*) FROM CadPac WHERE %1 = ''").arg(campo)) > 0, campo);
            QVERIFY2(contar(*b, QStringLiteral("SELECT count(*) FROM CadPac WHERE %1 IS NULL").arg(campo)) > 0, campo);
        }
        QVERIFY(contar(*b, "SELECT count(*) FROM PACSEG") > 5);
        QCOMPARE(contar(*b, "SELECT count(*) FROM Colseg"), contar(*b, "SELECT count(*) FROM PACSEG"));
        QVERIFY(contar(*b, "SELECT count(*) FROM Colseghis") > 0);
    }

    // The same exam number at two providers: each laudo is its own exam.
    void laudoDeCadaPrestadorComOMesmoNumero()
    {
        auto b = test::basePrincipal(m_home, true);
        QSqlQuery q = b->select("SELECT C_EXAME, min(C_UPS), max(C_UPS) FROM Citcolo WHERE D_LIBERA IS NOT NULL "
                                "GROUP BY C_EXAME HAVING count(DISTINCT C_UPS) > 1 ORDER BY C_EXAME");
        QVERIFY(q.next());
        const QString exame = q.value(0).toString();
        QStringList pacientes;
        // The group has at least two distinct providers, so its min and max are two different
        // codes. The code also names the PDF, which keeps the second laudo from overwriting the
        // first.
        for (const QString& ups : {q.value(1).toString(), q.value(2).toString()}) {
            const QString nome = b->scalar("SELECT C_ID_NOME FROM CadPac WHERE C_UPS = :u AND C_EXAME = :e AND C_TIPO = '3'",
                                           {{":u", ups}, {":e", exame}})
                                     .toString();
            const QString pdf = m_dir.file(ups + ".pdf");
            const test::Saida s = test::rodarZentra({"--home", m_home, "laudo", "--ups", ups, "--exame", exame, "--tipo", "3",
                                                     "--pdf", pdf},
                                                    ambiente());
            QVERIFY2(s.codigo == 0, qPrintable(s.err));
            const QString texto = textoDoPdf(pdf);
            QVERIFY2(texto.contains(nome), qPrintable(nome));
            pacientes << nome;
        }
        // Without this check, two patients of the same name would let one exam printed twice pass
        // the contains() checks above.
        QVERIFY(pacientes[0] != pacientes[1]);
    }

    // The reports of the providers and of the billing check have something in them.
    void relatoriosComConteudo()
    {
        const QString pdf = m_dir.file("faturamento.pdf");
        const test::Saida s = test::rodarZentra({"--home", m_home, "relatorio", "faturamento", "--pdf", pdf}, ambiente());
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        const QString texto = textoDoPdf(pdf);
        QVERIFY(texto.contains(QStringLiteral("Relatório de Verificação de Faturamento")));
        QVERIFY(texto.contains(QStringLiteral("Competência : MAI/2026")));
        const test::Saida p = test::rodarZentra({"--home", m_home, "pesquisa", "--nome", "MARIA"}, ambiente());
        QCOMPARE(p.codigo, 0);
        QVERIFY(p.out.count(QLatin1Char('\n')) > 5);
    }

    // The main window opens configured, without the set-up panel, and the
    // About box says where the data are.
    void janelaPrincipalAbreConfigurada()
    {
        QString erro;
        auto dm = abrirBase(DataHome(m_home), &erro);
        QVERIFY2(dm, qPrintable(erro));
        TFrm_Principal w(*dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.Pnl_Config()->isVisible());
        QCOMPARE(w.windowTitle(), QString("Prestador de Serviço - Principal"));
        TFrm_sobre sobre(*dm, &w);
        sobre.show();
        QCOMPARE(sobre.linhaPasta()->text(), "Pasta de dados: " + m_home);
        QCOMPARE(sobre.linhaBase()->text(), "Base de dados: " + m_home + "/BD/zentra.db");
        // each exam screen opens
        for (const auto& [item, tipo] : QList<QPair<QString, int>>{{"Mamografia1", 0}, {"Citopatolgico2", 3}}) {
            // No exam type is -1, so the value survives to the comparison when no requisition
            // opens.
            int aberto = -1;
            // The timer is set before the trigger because the screen is modal: trigger() returns
            // after it closes, and the timer fires inside the screen's own event loop, where it
            // reads the type and closes it.
            QTimer::singleShot(0, this, [&] {
                if (auto* r = qobject_cast<TFrm_Exm_requisicao*>(QApplication::activeModalWidget())) {
                    aberto = r->tipoExame();
                    r->close();
                }
            });
            w.item(item)->trigger();
            QCOMPARE(aberto, tipo);
        }
    }

    // A folder that holds anything is refused untouched, a home with data
    // first of all.
    void pastaComConteudoRecusada_data()
    {
        QTest::addColumn<bool>("comBase");
        QTest::newRow("com um arquivo") << false;
        QTest::newRow("com uma base") << true;
    }
    void pastaComConteudoRecusada()
    {
        QFETCH(bool, comBase);
        test::TempFolder pasta;
        QString home = pasta.path();
        if (comBase) {
            home = m_home;
        } else {
            // The file object goes out of scope with this block, which closes it and writes its
            // content out before the folder is listed.
            QFile f(pasta.file("notas.txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("minhas notas");
        }
        // Both listings come sorted by name, so they compare equal when no entry at the top of the
        // folder was added or removed. For the home with data the exam count checks the inside of
        // the database too.
        const QStringList antes = QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const qint64 exames = comBase ? contar(*test::basePrincipal(home, true), "SELECT count(*) FROM Citcolo") : 0;
        const test::Saida s = test::rodarZentra({"--home", home, "demonstracao"}, ambiente());
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err.trimmed(), QStringLiteral("A pasta %1 não está vazia: a demonstração é criada numa pasta nova ou "
                                                 "vazia, e nada foi alterado.")
                                      .arg(home));
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
        if (comBase)
            QCOMPARE(contar(*test::basePrincipal(home, true), "SELECT count(*) FROM Citcolo"), exames);
    }
};

QTEST_MAIN(TstDemonstracao)
#include "tst_demonstracao.moc"
