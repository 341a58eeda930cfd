// "zentra migrar" by the real program on a home just made with "iniciar": the
// report on standard output and in Import/migracao.txt, the printed report,
// the monitoring folder found beside the database folder, and the exit codes
// of a bad call and of a home that already has data.
#include "services/PastaAntiga.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace zentra;
using test::Saida;

class TstMigrarComando : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

private slots:
    void migraPelaLinhaDeComando()
    {
        const QString home = m_dir.file("casa");
        QCOMPARE(test::rodarZentra({"--home", home, "iniciar"}).codigo, 0);
        test::MunicipioReferencia rio;
        {
            auto b = test::basePrincipal(home, true);
            QSqlQuery q = b->select("SELECT C_IBGE, C_NOME, C_CUF FROM Municip WHERE C_IBGE = '3304557'");
            QVERIFY(q.next());
            rio = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        }
        test::gravarPastaAntiga(m_dir.file("antiga"), rio);

        const Saida semPasta = test::rodarZentra({"--home", home, "migrar"});
        QCOMPARE(semPasta.codigo, 2);
        QVERIFY2(semPasta.err.contains("Uso: zentra migrar --de PASTA"), qPrintable(semPasta.err));

        // ZENTRA_CAPTURA: where to keep the printed report, to look at it
        const QString pdf = qEnvironmentVariableIsSet("ZENTRA_CAPTURA") ? qEnvironmentVariable("ZENTRA_CAPTURA")
                                                                        : m_dir.file("migracao.pdf");
        const Saida m = test::rodarZentra({"--home", home, "migrar", "--de", m_dir.file("antiga/BD"), "--pdf", pdf});
        QVERIFY2(m.codigo == 0, qPrintable(m.out + m.err));
        QVERIFY2(m.out.contains("Migração concluída com sucesso!\n15 registros acrescentados, 4 recusados."), qPrintable(m.out));
        QVERIFY2(m.out.contains(QRegularExpression("\\nCitcolo \\(monit\\.\\) +CITCOLO\\.DB +1 +1 +0 +0\\n")), qPrintable(m.out));
        QVERIFY(m.err.contains("CadPac: 5 de 5 registros"));
        QFile relatorio(home + "/Import/migracao.txt");
        QVERIFY(relatorio.open(QIODevice::ReadOnly));
        QVERIFY(m.out.contains(QString::fromUtf8(relatorio.readAll())));
        QFile arquivoPdf(pdf);
        QVERIFY(arquivoPdf.open(QIODevice::ReadOnly));
        QCOMPARE(arquivoPdf.read(5), QByteArray("%PDF-"));
        QCOMPARE(test::basePrincipal(home, true)->scalar("SELECT count(*) FROM CadPac").toInt(), 3);

        const Saida deNovo = test::rodarZentra({"--home", home, "migrar", "--de", m_dir.file("antiga/BD")});
        QCOMPARE(deNovo.codigo, 1);
        QVERIFY2(deNovo.err.contains("A pasta de dados já tem dados (tabela CadLab)."), qPrintable(deNovo.err));
    }
};

QTEST_GUILESS_MAIN(TstMigrarComando)
#include "tst_migrar_comando.moc"
