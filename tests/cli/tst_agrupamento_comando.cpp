// "zentra agrupar", "zentra desagrupar" and "zentra base-nacional" by the
// real program: the archives, the rows removed and given back, the exit codes.
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace zentra;
using test::Saida;

// Walks one home through a chain in which each step builds on the last. The rows are seeded
// straight into the main base, with 07/2002 as the open competence. Grouping 07/2002 is refused,
// grouping 06/2002 moves its rows into an archive, and ungrouping reads that same archive to put
// them back. The national base is then asked for both months. Nothing is reset between steps, so a
// reordered step would meet other data.
class TstAgrupamentoComando : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

private slots:
    void agrupaEDevolve()
    {
        const QString home = m_dir.file("casa");
        QCOMPARE(test::rodarZentra({"--home", home, "iniciar"}).codigo, 0);
        {
            // The braces end b's scope before the program is started on the same base.
            auto b = test::basePrincipal(home);
            // Clearing first makes the row inserted next the only configuration.
            b->exec("DELETE FROM CFGCAM");
            // C_CFG_COMP holds yyyyMM: 200207 is the 07/2002 refused below, and 06/2002 is the
            // month before it.
            test::insere(*b, "CFGCAM", {{"C_CFG_MODU", "1"}, {"C_CFC_INST", "1"}, {"C_CFG_UF", "33"},
                                        {"C_CFG_COMP", "200207"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
            // Both rows share the key 3000014, 9, 3 and belong to June: C_ID_COMP is 200206 here
            // and D_LIBERA is 11 June 2002 in Citcolo.
            test::insere(*b, "CadPac", {{"C_UPS", "3000014"}, {"C_EXAME", "9"}, {"C_TIPO", "3"}, {"C_ID_NOME", "IRACEMA"},
                                        {"C_ID_COMP", "200206"}, {"C_ID_TAG", "1"}});
            test::insere(*b, "Citcolo", {{"C_UPS", "3000014"}, {"C_EXAME", "9"}, {"C_TIPO", "3"}, {"C_FCOM", "1"},
                                         {"D_LIBERA", QDate(2002, 6, 11)}});
        }
        const Saida aberta = test::rodarZentra({"--home", home, "agrupar", "--competencia", "07/2002"});
        QCOMPARE(aberta.codigo, 1);
        QVERIFY2(aberta.err.contains("ainda não foi faturada"), qPrintable(aberta.err));

        const Saida ag = test::rodarZentra({"--home", home, "agrupar", "--competencia", "06/2002"});
        QVERIFY2(ag.codigo == 0, qPrintable(ag.out + ag.err));
        QVERIFY2(ag.out.contains("Citcolo\t1") && ag.out.contains("CadPac\t1") && ag.out.contains("AB200206.ARJ"),
                 qPrintable(ag.out));
        QVERIFY(QFile::exists(home + "/AB200206.ARJ"));
        QCOMPARE(test::basePrincipal(home, true)->scalar("SELECT count(*) FROM Citcolo").toInt(), 0);

        const Saida de = test::rodarZentra({"--home", home, "desagrupar", "--arquivo", home + "/AB200206.ARJ"});
        QVERIFY2(de.codigo == 0, qPrintable(de.out + de.err));
        // Reading the name back shows that the row's content returned, not merely a row.
        QCOMPARE(test::basePrincipal(home, true)->scalar("SELECT C_ID_NOME FROM CadPac").toString(), QString("IRACEMA"));
        QCOMPARE(test::basePrincipal(home, true)->scalar("SELECT count(*) FROM Citcolo").toInt(), 1);
        // Leaving out --arquivo exits with 2, while a refusal over the state of the data exits
        // with 1.
        QCOMPARE(test::rodarZentra({"--home", home, "desagrupar"}).codigo, 2);

        // the national base: the open competence waits for its BPA
        const Saida aberta2 = test::rodarZentra({"--home", home, "base-nacional", "--competencia", "07/2002"});
        QCOMPARE(aberta2.codigo, 1);
        QVERIFY2(aberta2.err.contains("Competência ainda não faturada!"), qPrintable(aberta2.err));
        const QString bn = m_dir.file("bn.ARJ");
        const Saida nac = test::rodarZentra({"--home", home, "base-nacional", "--competencia", "06/2002", "--arquivo", bn});
        QVERIFY2(nac.codigo == 0, qPrintable(nac.out + nac.err));
        QVERIFY(nac.out.contains("bn.ARJ"));
        QVERIFY(QFile::exists(bn));
    }
};

QTEST_GUILESS_MAIN(TstAgrupamentoComando)
#include "tst_agrupamento_comando.moc"
