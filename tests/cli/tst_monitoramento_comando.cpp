// "zentra monitoramento bpa": the monitoring laboratory's BPA by the real
// program, refused on any other installation type.
#include "services/BaseBpa.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace zentra;
using test::Saida;

class TstMonitoramentoComando : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

    Saida rodar(const QString& home, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZENTRA_HOJE", "2026-08-10");
        return test::rodarZentra(QStringList{"--home", home, "monitoramento"} + args, env);
    }

private slots:
    void bpaNaInstalacaoDeMonitoramento()
    {
        const QString home = m_dir.file("monitoramento");
        {
            RecordingNotifier mudo;
            NotifierScope escopo(&mudo);
            QString erro;
            auto dm = abrirBase(DataHome(home), &erro);
            QVERIFY2(dm, qPrintable(erro));
            db::Database& b = dm->DBS_Zentra();
            test::laboratorio(b, "9000001", "LABORATÓRIO DE MONITORAMENTO", "MONIT", "55666777000188", "SES", "E",
                              {{"C_US_ATCME", "12"}, {"C_US_ATMME", "13"}});
            test::laboratorio(b, "2077485", "LABORATÓRIO SÃO JOSÉ", "LABSJ", "11222333000181", "SMS", "M", {});
            QVERIFY(configurarInstalacao(*dm, {"5", "35", "3550308", "9000001", "1"}));
            test::exame(b, "3", "2077485", "1", QDate(2026, 7, 1), "61", "1");
        }
        const Saida s = rodar(home, {"bpa", "--competencia", "07/2026"});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY(s.out.contains("BPA gerado."));
        QVERIFY(QFile::exists(home + "/BPA/PAMONIT.07"));
        QVERIFY(QFile::exists(home + "/BPA/REMONIT.07"));

        const Saida futura = rodar(home, {"bpa", "--competencia", "09/2026"});
        QCOMPARE(futura.codigo, 1);
        QVERIFY(futura.out.contains("Competência deve ser igual ao inferior à data atual (10/08/2026)"));
    }

    // ZENTRA_SEMENTE makes the draw of the sample's position repeatable:
    // two new homes under one seed draw the same position.
    void sementeRepeteOSorteio()
    {
        for (const char* semente : {"7", "8", "9"}) {
            QStringList sorteados;
            for (const char* casa : {"a", "b"}) {
                const QString home = m_dir.file(QStringLiteral("semente%1%2").arg(QLatin1String(semente), QLatin1String(casa)));
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("ZENTRA_SEMENTE", semente);
                QCOMPARE(test::rodarZentra({"--home", home, "iniciar"}, env).codigo, 0);
                sorteados << test::basePrincipal(home, true)->scalar("SELECT C_REGSEL FROM Arqmon").toString();
            }
            QCOMPARE(sorteados[0], sorteados[1]);
            QVERIFY(sorteados[0].toInt() >= 1 && sorteados[0].toInt() <= 19);
        }
    }

    void recusas()
    {
        const QString home = m_dir.file("principal");
        QCOMPARE(test::rodarZentra({"--home", home, "iniciar"}).codigo, 0);
        const Saida outro = rodar(home, {"bpa", "--competencia", "07/2026"});
        QCOMPARE(outro.codigo, 1);
        QVERIFY2(outro.err.contains("C_CFC_INST = 5"), qPrintable(outro.err));
        const Saida uso = rodar(home, {"bpa"});
        QCOMPARE(uso.codigo, 2);
        QVERIFY(uso.err.contains("Uso: zentra monitoramento bpa --competencia MM/AAAA"));
    }
};

QTEST_GUILESS_MAIN(TstMonitoramentoComando)
#include "tst_monitoramento_comando.moc"
