// The export and import commands as a script runs them: a laboratory set up
// from the command line refuses its unbilled competence, exports the billed
// one into Export, and a municipal coordination imports the package, the
// counts on standard output; exit 0 only on success.
#include "support/Sistema.h"
#include "support/TestSupportCore.h"
#include "data/Database.h"

#include <QDir>
#include <QtTest>

using namespace zentra;

// Two installations, a laboratory and a coordination, are set up once and shared by the tests,
// with the package file as the only thing passed from one to the other. initTestCase leaves the
// laboratory with one exam and its month not yet billed; exportaEImporta then checks the refusal,
// marks the month as billed in the database, exports, and imports the result on the other side.
// The date is fixed in zentra(), and each call names the home it acts on.
class TstPacoteComando : public QObject {
    Q_OBJECT

    test::TempFolder m_lab, m_sms;

    test::Saida zentra(const test::TempFolder& home, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZENTRA_HOJE", "2002-03-20");
        return test::rodarZentra(QStringList{"--home", home.path()} + args, env, 300000);
    }

private slots:
    void initTestCase()
    {
        // Both get the same state and municipality, and only the type differs, 1 for the
        // laboratory and 2 for the coordination.
        for (const auto& [home, tipo] : {std::pair{&m_lab, "1"}, std::pair{&m_sms, "2"}}) {
            test::Saida s = zentra(*home, {"iniciar"});
            QVERIFY2(s.codigo == 0, qPrintable(s.err));
            s = zentra(*home, {"configurar", "--tipo", tipo, "--uf", "33", "--municipio", "3304557", "--modulo", "0"});
            QVERIFY2(s.codigo == 0, qPrintable(s.err + s.out));
        }
        auto b = test::basePrincipal(m_lab.path());
        // Sets the current competence to March 2002 and C_CFG_BPA to 0, the state in which the
        // export must refuse. This has to follow "configurar", which is run on the same
        // installation.
        b->exec("UPDATE CFGCAM SET C_CFG_COMP = '200203', C_CFG_BPA = '0'");
        test::insere(*b, "CadLab", {{"C_US_UPS", "3000014"}, {"C_US_NOME", "LABORATÓRIO"}, {"C_IBGE", "3304557"}});
        // Patient and exam share the key 3000014, 7, 3, and the release date lies in March 2002.
        // With the laboratory row that makes three records, the total the import has to print.
        test::insere(*b, "CadPac", {{"C_UPS", "3000014"}, {"C_EXAME", "7"}, {"C_TIPO", "3"}, {"C_ID_NOME", "JUREMA"}});
        test::insere(*b, "Citcolo", {{"C_UPS", "3000014"}, {"C_EXAME", "7"}, {"C_TIPO", "3"}, {"C_FCOM", "1"},
                                     {"D_LIBERA", QDate(2002, 3, 4)}});
    }

    void exportaEImporta()
    {
        test::Saida s = zentra(m_lab, {"exportar", "--competencia", "03/2002"});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.out.contains("Não é possível exportar: Competência não faturada."), qPrintable(s.out));
        // Only this flag changes between the two exports, so it alone accounts for the refusal
        // turning into success. The temporary handle is released at the end of the statement,
        // before the program runs again.
        test::basePrincipal(m_lab.path())->exec("UPDATE CFGCAM SET C_CFG_BPA = '1'");
        s = zentra(m_lab, {"exportar", "--competencia", "03/2002"});
        QVERIFY2(s.codigo == 0, qPrintable(s.err + s.out));
        QVERIFY(s.out.contains("Exportação concluída."));
        // The package name is F followed by the municipality code given to "configurar", 3304557.
        const QString pacote = m_lab.file("Export/F3304557.ARJ");
        QVERIFY(QFile::exists(pacote));

        s = zentra(m_sms, {"importar", "--arquivo", pacote});
        QVERIFY2(s.codigo == 0, qPrintable(s.err + s.out));
        // The text is matched with its padding and tabs, and the line end after the 1 keeps a
        // count such as 10 from passing.
        QVERIFY2(s.out.contains("Pacientes   \t:\t1\n"), qPrintable(s.out));
        QVERIFY(s.out.contains("TOTAL\t\t\t3 registros."));
        QCOMPARE(test::basePrincipal(m_sms.path())->scalar("SELECT C_ID_NOME FROM CadPac").toString(), QString("JUREMA"));
    }

    void argumentosErrados_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        // A missing or impossible month, an unknown option and a missing file argument are usage
        // errors and give 2. The last row is well formed but names a package that is not there, so
        // it gives 1.
        QTest::newRow("sem competência") << QStringList{"exportar"} << 2;
        QTest::newRow("mês 13") << QStringList{"exportar", "--competencia", "13/2002"} << 2;
        QTest::newRow("sobra") << QStringList{"exportar", "--competencia", "03/2002", "--xyz"} << 2;
        QTest::newRow("importar sem arquivo") << QStringList{"importar"} << 2;
        QTest::newRow("pacote que não existe") << QStringList{"importar", "--arquivo", "/nao/existe/F1.ARJ"} << 1;
    }
    void argumentosErrados()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QCOMPARE(zentra(m_sms, args).codigo, codigo);
    }
};

QTEST_GUILESS_MAIN(TstPacoteComando)
#include "tst_pacote_comando.moc"
