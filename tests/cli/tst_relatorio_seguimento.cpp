// "zentra relatorio seguimento|acompanhamento|historico": the follow-up
// reports written to PDF by the real program, its refusals and exit codes.
#include "data/Database.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace zentra;
using test::Saida;

// Checks the follow-up reports on two cases that differ where the filters look: one has a movement
// on 28/02/2026 and no history, the other has no movement date and one history row. initTestCase
// inserts them once, and comandos runs the program for each row of comandos_data with that row's
// own value of ZENTRA_HOJE, since the month filter counts back from it. The same slot handles
// success and refusal: the expected exit code decides whether a PDF must exist and be readable or
// must not exist at all.
class TstRelatorioSeguimento : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;
    QString m_home;

    // Sets the listed codes to "0" in the caller's map and returns their names. It overwrites what
    // is already there, so a code that needs another value must be set after the call.
    static QStringList codigosZero(QVariantMap& m)
    {
        const QStringList c{"C_SEG_NLOC", "C_SEG_OBIT", "C_SEG_COLP", "C_SEG_RCOL", "C_SEG_NEGA", "C_SEG_INSA",
                            "C_SEG_NICAR", "C_SEG_ADEN", "C_SEG_ONEO", "C_SEG_CON",  "C_SEG_CAF",  "C_SEG_RAD",
                            "C_SEG_QUI",  "C_SEG_HIS",  "C_SEG_TRA",  "C_SEG_IGN",  "C_SEG_STRA", "C_SEG_DAD",
                            "C_SEG_COR",  "C_SEG_VIS"};
        for (const QString& k : c)
            m.insert(k, "0");
        return c;
    }

    // The date is a parameter because the cut-off of --meses depends on it; the default is the
    // last day of a month with 31 days.
    Saida rodar(const QStringList& args, const QString& hoje = "2026-03-31")
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZENTRA_HOJE", hoje);
        return test::rodarZentra(QStringList{"--home", m_home, "relatorio"} + args, env);
    }

private slots:
    void initTestCase()
    {
        m_home = m_dir.file("casa");
        QCOMPARE(test::rodarZentra({"--home", m_home, "iniciar"}).codigo, 0);
        const Saida c = test::rodarZentra({"--home", m_home, "configurar", "--tipo", "4", "--uf", "42"});
        QVERIFY2(c.codigo == 0, qPrintable(c.err));
        auto b = test::basePrincipal(m_home);
        const QList<QStringList> casos{
            // key, name, unit municipality, unit, movement date
            {"1", "MARIA DAS GRAÇAS", "4205407", "2000001", "2026-02-28"},
            {"2", "ÂNGELA SILVA", "4209102", "2000002", ""},
        };
        // The key also builds other fields: case 1 becomes exam 000101 and UNIDADE 1. Each case
        // has its own municipality and unit, so those filters can tell the two apart.
        for (const QStringList& c : casos) {
            test::insere(*b, "PACSEG",
                         {{"C_CHAVE", c[0]}, {"C_CHAVE_UF", "SC"}, {"C_UPS", "1111111"}, {"C_EXAME", "00010" + c[0]},
                          {"C_TIPO", "3"}, {"C_ID_NOME", c[1]}, {"C_IBGE", c[2]}, {"C_US_UF", "42"},
                          {"C_US_IBGE", c[2]}, {"C_US_UPS", c[3]}, {"C_US_NOME", "UNIDADE " + c[0]},
                          {"C_ID_DIAG1", "13"}, {"C_ID_DIAG2", "0"}, {"C_ID_SEGU", "3"}, {"C_ID_DIGI", "3"}});
            // C_CHAVE together with C_CHAVE_UF repeats the key of the PACSEG row and links the
            // movement to its case.
            QVariantMap mov{{"C_CHAVE", c[0]}, {"C_CHAVE_UF", "SC"}, {"C_ID_NSEG", "1"}};
            codigosZero(mov);
            // For ÂNGELA the date is left out of the insert instead of being written as an empty
            // text, so her row has no movement date at all.
            if (!c[4].isEmpty())
                mov.insert("D_SEG_MOV", c[4]);
            test::insere(*b, "Colseg", mov);
        }
        // Only case 2 gets a history row, which is why the report historico has something for
        // ÂNGELA and refuses MARIA.
        QVariantMap h{{"C_CHAVE", "2"}, {"D_SEG_MOV", "2025-10-01"}, {"C_CHAVE_UF", "SC"}, {"C_ID_NSEG", "2"}};
        codigosZero(h);
        // Has to come after codigosZero, which would set it back to "0".
        h.insert("C_SEG_COLP", "2");
        test::insere(*b, "Colseghis", h);
    }

    void ajuda()
    {
        const Saida s = test::rodarZentra({"relatorio", "--help"});
        QCOMPARE(s.codigo, 0);
        for (const char* t : {"seguimento", "acompanhamento", "historico --nome TEXTO", "--por 0 --meses N",
                              "--unidade UPS", "--pacientes importadas|incluidas", "nao-localizadas|todos"})
            QVERIFY2(s.out.contains(QString::fromUtf8(t)), t);
        const Saida g = test::rodarZentra({"--help"});
        // This fixes the order of the three names in the general help as well as their presence.
        QVERIFY(g.out.contains("relatorio seguimento|acompanhamento|historico"));
    }

    void comandos_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("hoje");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem"); // on standard error
        QTest::addColumn<QString>("noPdf");    // a text of the PDF

        QTest::newRow("lista sem escolha") << QStringList{"seguimento"} << "2026-03-31" << 0 << "" << "MARIA DAS GRAÇAS";
        // One month back from 31/03/2026 would be 31/02, so the cut-off falls on the last day of
        // February, the 28th. MARIA's movement is dated that very day and is listed, so the
        // cut-off day itself counts.
        QTest::newRow("1 mês em 31/03: corte em 28/02")
            << QStringList{"seguimento", "--por", "0", "--meses", "1", "--situacao", "todos"} << "2026-03-31" << 0
            << "" << "MARIA DAS GRAÇAS";
        // From 27/03 the cut-off is 27/02. MARIA's movement of 28/02 is later and drops out, while
        // ÂNGELA, without any date, stays.
        QTest::newRow("1 mês em 27/03: só a que não tem movimento")
            << QStringList{"acompanhamento", "--por", "0", "--meses", "1"} << "2026-03-27" << 0 << "" << "ÂNGELA SILVA";
        QTest::newRow("acompanhamento por unidade")
            << QStringList{"acompanhamento", "--por", "3", "--unidade", "2000001", "--pacientes", "incluidas"}
            << "2026-03-31" << 0 << "" << "Relatório de Acompanhamento";
        // The name is typed in lower case and without the accent, and must still find ÂNGELA
        // SILVA.
        QTest::newRow("histórico sem acento") << QStringList{"historico", "--nome", "angela"} << "2026-03-31" << 0 << ""
                                              << "negativo";
        // The filter by months was chosen but its number is missing: code 1 with a message, not an
        // error of usage.
        QTest::newRow("meses em branco") << QStringList{"acompanhamento", "--por", "0"} << "2026-03-31" << 1
                                         << "O mês tem que ser informado." << "";
        // The rejected text is quoted back in the message.
        QTest::newRow("meses não numéricos") << QStringList{"seguimento", "--por", "0", "--meses", "abc"} << "2026-03-31"
                                             << 1 << "'abc' não é um valor inteiro válido." << "";
        // Filters 2 and 3 each need a value of their own, the municipality and the unit; each is
        // refused by name when it is missing.
        QTest::newRow("município não informado") << QStringList{"seguimento", "--por", "2"} << "2026-03-31" << 1
                                                 << "O município tem que ser informado." << "";
        QTest::newRow("unidade não informada") << QStringList{"seguimento", "--por", "3"} << "2026-03-31" << 1
                                               << "A unidade de saúde tem que ser informado." << "";
        // All the codes of the current movements are "0", so no case is in this situation.
        QTest::newRow("nenhum caso") << QStringList{"seguimento", "--situacao", "obito"} << "2026-03-31" << 1
                                     << "Não existe seguimento para esta combinação" << "";
        // The same filter as the second row, which does list MARIA; only the restriction on
        // patients empties the result.
        QTest::newRow("nenhuma importada")
            << QStringList{"seguimento", "--por", "0", "--meses", "1", "--pacientes", "importadas"} << "2026-03-31" << 1
            << "Não existe seguimento para esta combinação" << "";
        // MARIA is a registered case, so this is the answer for a known patient without history,
        // not for an unknown name.
        QTest::newRow("sem histórico") << QStringList{"historico", "--nome", "MARIA"} << "2026-03-31" << 1
                                       << "Esta paciente não tem nenhum histórico." << "";
        // A value outside the accepted ones gives code 2 and names the option at fault; an
        // accepted filter with its value missing gives code 1.
        QTest::newRow("--por inválido") << QStringList{"seguimento", "--por", "4"} << "2026-03-31" << 2 << "--por" << "";
        QTest::newRow("situação inválida") << QStringList{"seguimento", "--situacao", "curadas"} << "2026-03-31" << 2
                                           << "--situacao" << "";
        QTest::newRow("pacientes inválido") << QStringList{"seguimento", "--pacientes", "todas"} << "2026-03-31" << 2
                                            << "--pacientes" << "";
        QTest::newRow("relatório desconhecido") << QStringList{"inventado"} << "2026-03-31" << 2
                                                << "Relatório desconhecido: inventado" << "";
        QTest::newRow("histórico sem --nome") << QStringList{"historico"} << "2026-03-31" << 2
                                              << "Uso: zentra relatorio historico" << "";
        // An unknown option is refused, not ignored, so a mistyped filter cannot quietly produce
        // an unfiltered report.
        QTest::newRow("argumento a mais") << QStringList{"seguimento", "--cor", "azul"} << "2026-03-31" << 2
                                          << "argumentos não reconhecidos" << "";
    }
    void comandos()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, hoje);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        QFETCH(QString, noPdf);
        static int n = 0;
        // The static counter gives each row its own file: saida-1.pdf, saida-2.pdf and so on. With
        // one shared name, a refused row would find the PDF of an earlier accepted row and fail.
        const QString pdf = m_dir.file(QString("saida-%1.pdf").arg(++n));
        const Saida s = rodar(args + QStringList{"--pdf", pdf}, hoje);
        QVERIFY2(s.codigo == codigo, qPrintable(QString("%1: %2").arg(s.codigo).arg(s.err)));
        if (!mensagem.isEmpty())
            QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
        QFile f(pdf);
        // A refused row ends here, which is why those rows leave the expected PDF text empty.
        if (codigo != 0) {
            QVERIFY(!f.exists());
            return;
        }
        // An accepted report must write nothing to standard error, not even a warning.
        QCOMPARE(s.err, QString());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The signature and the size are checked on the file itself, so they hold even where
        // pdftotext is not installed.
        QVERIFY(f.read(5) == "%PDF-");
        QVERIFY(f.size() > 1000);
        const QString texto = test::textoDoPdf(pdf);
        if (texto.isEmpty())
            QSKIP("pdftotext não instalado");
        QVERIFY2(texto.contains(noPdf), qPrintable(texto));
        // the report of 27/03 leaves out the movement of 28/02
        if (hoje == "2026-03-27")
            QVERIFY(!texto.contains("MARIA DAS GRAÇAS"));
    }
};

QTEST_MAIN(TstRelatorioSeguimento)
#include "tst_relatorio_seguimento.moc"
