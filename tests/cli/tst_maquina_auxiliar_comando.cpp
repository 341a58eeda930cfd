// "zentra maquina-auxiliar exportar|importar" by the real program: the
// package written on the auxiliary machine and appended at the principal
// installation, each command refused on the other installation type and on
// a month that does not exist, the exit codes.
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace zentra;
using test::Saida;

// Builds two homes in a temporary folder, one of installation type 6 and one of type 1, and
// carries a single mammography exam from the first to the second. The bad calls and refusals run
// before the export, on the same homes, so the good export also shows that they did not get in its
// way. The package that the export leaves on disk is then offered to both homes: the type 6 home
// has to refuse it and the type 1 home has to take it in.
class TstMaquinaAuxiliarComando : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

    // An empty string reports that "iniciar" failed; the caller checks it, since QVERIFY returns
    // without a value and cannot be used in this function.
    QString novaCasa(const QString& nome, const QString& tipo)
    {
        const QString home = m_dir.file(nome);
        if (test::rodarZentra({"--home", home, "iniciar"}).codigo != 0)
            return QString();
        auto b = test::basePrincipal(home);
        // The one configuration row is replaced whole, so the home's type is exactly `tipo`, the
        // value that the refusal messages quote later.
        b->exec("DELETE FROM CFGCAM");
        test::insere(*b, "CFGCAM", {{"C_CFG_MODU", "0"}, {"C_CFC_INST", tipo}, {"C_CFG_UF", "33"},
                                    {"C_CFG_COMP", "200206"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        return home;
    }

private slots:
    void exportaEImporta()
    {
        const QString aux = novaCasa("auxiliar", "6"), pri = novaCasa("principal", "1");
        QVERIFY(!aux.isEmpty() && !pri.isEmpty());
        {
            // The block ends this use of the database before the program is run on the same home.
            auto b = test::basePrincipal(aux);
            test::insere(*b, "CadLab", {{"C_US_UPS", "2000011"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}});
            test::insere(*b, "CadPac", {{"C_UPS", "2000011"}, {"C_EXAME", "77"}, {"C_TIPO", "0"},
                                        {"C_ID_NOME", "IRACEMA"}, {"D_ID_ATUA", QDate(2002, 5, 11)}});
            // The exam, its requisition and its laboratory share the keys 2000011, 77 and 0. The
            // release date of 11 May 2002 puts it in the month 05/2002 that is exported below.
            test::insere(*b, "MAMVD", {{"C_UPS", "2000011"}, {"C_EXAME", "77"}, {"C_TIPO", "0"}, {"C_FCOM", "0"},
                                       {"D_LIBERA", QDate(2002, 5, 11)}});
        }
        // Code 2 is for a call that is badly formed, here a missing month and then an unknown
        // action. Code 1, below, is for a well-formed call that is refused.
        QCOMPARE(test::rodarZentra({"--home", aux, "maquina-auxiliar", "exportar"}).codigo, 2);
        QCOMPARE(test::rodarZentra({"--home", aux, "maquina-auxiliar", "enviar", "--competencia", "05/2002"}).codigo, 2);
        const Saida mes = test::rodarZentra({"--home", aux, "maquina-auxiliar", "exportar", "--competencia", "13/2002"});
        QCOMPARE(mes.codigo, 1);
        QVERIFY2((mes.out + mes.err).contains("Mês inválido."), qPrintable(mes.out + mes.err));
        const Saida errada = test::rodarZentra({"--home", pri, "maquina-auxiliar", "exportar", "--competencia", "05/2002"});
        QCOMPARE(errada.codigo, 1);
        QVERIFY2(errada.err.contains("esta é do tipo 1"), qPrintable(errada.err));

        const Saida ex = test::rodarZentra({"--home", aux, "maquina-auxiliar", "exportar", "--competencia", "05/2002"});
        QVERIFY2(ex.codigo == 0, qPrintable(ex.out + ex.err));
        QVERIFY2(ex.out.contains("Export/EXPORTA.ARJ"), qPrintable(ex.out));
        const QString pacote = aux + "/Export/EXPORTA.ARJ";
        QVERIFY(QFile::exists(pacote));

        // The package exists and is given by its full path, so the refusal must come from the
        // installation type and not from the file.
        const Saida noAux = test::rodarZentra({"--home", aux, "maquina-auxiliar", "importar", "--arquivo", pacote});
        QCOMPARE(noAux.codigo, 1);
        QVERIFY2(noAux.err.contains("esta é do tipo 6"), qPrintable(noAux.err));
        const Saida im = test::rodarZentra({"--home", pri, "maquina-auxiliar", "importar", "--arquivo", pacote});
        QVERIFY2(im.codigo == 0, qPrintable(im.out + im.err));
        QVERIFY2((im.out + im.err).contains("Mamografias \t:\t1"), qPrintable(im.out + im.err));
        auto b = test::basePrincipal(pri, true);
        // The exam was inserted with C_FCOM '0' and the requisition with no C_ID_TAG, so both
        // values of 2 were set on the way and not copied from the test's rows.
        QCOMPARE(b->scalar("SELECT C_FCOM FROM MAMVD").toString(), QString("2"));
        QCOMPARE(b->scalar("SELECT C_ID_TAG FROM CadPac").toString(), QString("2"));
        QCOMPARE(b->scalar("SELECT C_US_NOME FROM CadLab").toString(), QString("LABORATÓRIO SÃO JOSÉ"));
    }
};

QTEST_GUILESS_MAIN(TstMaquinaAuxiliarComando)
#include "tst_maquina_auxiliar_comando.moc"
