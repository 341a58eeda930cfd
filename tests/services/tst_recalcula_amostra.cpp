// The monitoring sample after a competence export: the shortfalls of the
// exported month (5% of its normal results sampled, 10% of its releases
// selected) set the counters, or a new cycle starts at a drawn position.
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "services/Inicio.h"
#include "services/PacoteCompetencia.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;

class TstRecalculaAmostra : public QObject {
    Q_OBJECT

private slots:
    void alvos_data()
    {
        QTest::addColumn<int>("liberadas");
        QTest::addColumn<int>("normais");
        QTest::addColumn<int>("amostradas");   // C_FLG_EXT "2"
        QTest::addColumn<int>("selecionadas"); // "1" or "2"
        QTest::addColumn<int>("regsel");       // 0: a new position is drawn
        // V = ceil(5% of normais), S = ceil(10% of liberadas)
        QTest::newRow("metas cumpridas: V 8, S 20") << 200 << 150 << 9 << 25 << 0;
        QTest::newRow("as duas faltas somadas: 3 + 5") << 200 << 150 << 5 << 15 << -8;
        QTest::newRow("só faltam amostradas") << 200 << 150 << 5 << 25 << -3;
        QTest::newRow("só faltam selecionadas") << 200 << 150 << 8 << 19 << -1;
        QTest::newRow("arredonda para cima: V 1, S 1") << 1 << 1 << 0 << 0 << -2;
        QTest::newRow("nada liberado") << 0 << 0 << 0 << 0 << 0;
    }
    void alvos()
    {
        QFETCH(int, liberadas);
        QFETCH(int, normais);
        QFETCH(int, amostradas);
        QFETCH(int, selecionadas);
        QFETCH(int, regsel);
        RecordingNotifier mudo;
        NotifierScope escopo(&mudo);
        test::TempFolder pasta;
        QString erro;
        auto dm = abrirBase(DataHome(pasta.path()), &erro);
        QVERIFY2(dm, qPrintable(erro));
        db::Database& b = dm->DBS_Zentra();
        // the month's releases, and others around it that do not count
        for (int i = 0; i < liberadas; ++i) {
            const QString flag = i < amostradas ? "2" : i < selecionadas ? "1" : "0";
            test::insere(b, "Citcolo", {{"C_UPS", "3000014"}, {"C_EXAME", QString::number(1000 + i)}, {"C_TIPO", "3"},
                                        {"D_LIBERA", QDate(2026, 5, 1 + i % 31)},
                                        {"C_RES_NORM", i >= liberadas - normais ? "3" : "0"}, {"C_FLG_EXT", flag}});
        }
        for (const QDate& fora : {QDate(2026, 4, 30), QDate(2026, 6, 1)})
            test::insere(b, "Citcolo", {{"C_UPS", "3000014"}, {"C_EXAME", fora.toString("yyyyMMdd")}, {"C_TIPO", "3"},
                                        {"D_LIBERA", fora}, {"C_RES_NORM", "3"}, {"C_FLG_EXT", "0"}});
        b.exec("UPDATE Arqmon SET C_REGSEL = 7, C_REGATU = 12");
        dm->Tbl_arqmon->refresh();

        PacoteCompetencia::Recalcula_Amostra(*dm, "202605");

        QCOMPARE(b.scalar("SELECT count(*) FROM Arqmon").toInt(), 1);
        QCOMPARE(b.scalar("SELECT C_REGATU FROM Arqmon").toInt(), 0);
        const int sel = b.scalar("SELECT C_REGSEL FROM Arqmon").toInt();
        if (regsel == 0)
            QVERIFY2(sel >= 1 && sel <= 19, qPrintable(QString::number(sel)));
        else
            QCOMPARE(sel, regsel);
    }
};

QTEST_GUILESS_MAIN(TstRecalculaAmostra)
#include "tst_recalcula_amostra.moc"
