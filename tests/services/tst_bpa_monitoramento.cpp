// The BPA of the external-monitoring laboratory over a real database: the
// cytologies of two laboratories of origin released in one month, its files,
// its control values, its sheets, and nothing stored changed.
#include "common/Clock.h"
#include "services/BaseBpa.h"
#include "services/BpaMonitoramento.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;
using namespace zentra::test;

namespace {

const QString kUpsMe = QStringLiteral("9000001");

QStringList textos(const RecordingNotifier& n)
{
    QStringList l;
    for (const auto& e : n.entries)
        l << e.texto;
    return l;
}

// What a run must leave as it was: the configuration, the history and the
// billing fields of every exam.
QString estadoFaturamento(db::Database& b)
{
    QStringList l{configuracao(b), b.scalar("SELECT count(*) FROM HISTFAT").toString()};
    for (const char* t : {"Citcolo", "CIMVD"}) {
        QSqlQuery q = b.select(QStringLiteral("SELECT C_UPS, C_EXAME, C_FCOM, C_NUMFT FROM %1 ORDER BY C_UPS, C_EXAME")
                                   .arg(QLatin1String(t)));
        while (q.next())
            l << q.value(0).toString() + q.value(1).toString() + q.value(2).toString() + q.value(3).toString();
    }
    return l.join('|');
}

} // namespace

class TstBpaMonitoramento : public QObject {
    Q_OBJECT

    // A monitoring installation (type 5, both modules) whose laboratory is
    // MONIT, with its activity codes, and two laboratories of origin.
    std::unique_ptr<TDm_ZENTRA> base(TempFolder& dir, const QString& numfat = "0")
    {
        RecordingNotifier mudo;
        NotifierScope escopo(&mudo);
        QString erro;
        auto dm = abrirBase(DataHome(dir.path()), &erro);
        if (!dm)
            return nullptr;
        db::Database& b = dm->DBS_Zentra();
        laboratorio(b, kUpsMe, "LABORATÓRIO DE MONITORAMENTO", "MONIT", "55666777000188", "SES", "E",
                    {{"C_US_ATCME", "12"}, {"C_US_ATMME", "13"}});
        laboratorio(b, "2077485", "LABORATÓRIO SÃO JOSÉ", "LABSJ", "11222333000181", "SMS", "M", {});
        laboratorio(b, "3000001", "CITOLAB ÁGUA BRANCA", "CITOL", "44555666000172", "SMS", "M", {});
        if (!configurarInstalacao(*dm, {"5", "35", "3550308", kUpsMe, "0"}))
            return nullptr;
        b.exec("UPDATE CFGCAM SET C_CFG_COMP = '202607', C_CFG_NUMFAT = :n, C_CFG_BPA = '0', C_CFG_UFOLC = '600'",
               {{":n", numfat}});
        dm->lerConfiguracao();
        return dm;
    }

private slots:
    void initTestCase() { Clock::fixar(QDateTime(QDate(2026, 8, 10), QTime(9, 0))); }
    void cleanupTestCase() { Clock::liberar(); }

    // The spec's sums by hand: S after each line, A adding (5S or 3S) mod 999.
    void controle_data()
    {
        QTest::addColumn<QList<qint64>>("quantidades");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // S = 12011013 (odd): A = 12011013 × 5 mod 999 = 180; B = 12011013 mod 1111 + 1111
        QTest::newRow("uma linha") << QList<qint64>{3} << "180" << QString::number(12011013 % 1111 + 1111);
        // four lines of one exam: S = 12011011, 24022022, 36033033, 48044044 and
        // A = 5S + 3S + 5S + 3S, each mod 999, = 1292: four digits, the header keeps "129"
        QTest::newRow("A de quatro algarismos") << QList<qint64>{1, 1, 1, 1} << "129" << "2182";
    }

    void controle()
    {
        QFETCH(QList<qint64>, quantidades);
        QFETCH(QString, a);
        QFETCH(QString, b);
        qint64 s = 0, soma = 0;
        for (qint64 q : quantidades) {
            s += 12011010 + q;
            soma += (s % 2 ? s * 5 : s * 3) % 999;
        }
        QCOMPARE(QString::number(soma).left(3), a); // the hand figures above agree with the rule
        ControleBpaMonitoramento c;
        for (qint64 q : quantidades)
            c.acrescentar(12011010, q);
        QCOMPARE(c.campoA(), a);
        QCOMPARE(c.campoB(), b);
    }

    void arquivosDoMes()
    {
        TempFolder dir;
        auto dm = base(dir);
        QVERIFY(dm);
        db::Database& b = dm->DBS_Zentra();
        // laboratory, number, release, band, slot: the July cytologies of both
        // laboratories, billed or not, and the ones left out
        const QList<QStringList> cito{
            {"2077485", "1", "2026-07-01", "61", "0"}, {"2077485", "2", "2026-07-15", "61", "1"},
            {"2077485", "3", "2026-07-31", "61", "2"}, {"2077485", "4", "2026-07-20", "62", "0"},
            {"3000001", "1", "2026-07-02", "61", "0"}, {"3000001", "2", "2026-07-03", "61", "0"},
            {"3000001", "3", "2026-08-01", "61", "0"}, // August
            {"3000001", "4", "2026-07-04", "00", "0"}, // under twelve
        };
        for (const QStringList& e : cito)
            exame(b, "3", e[0], e[1], QDate::fromString(e[2], Qt::ISODate), e[3], e[4]);
        exame(b, "1", "2077485", "9", QDate(2026, 7, 9), "63", "0"); // a breast cytology
        const QString antes = estadoFaturamento(b);

        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        const ResultadoBpa r = BtnGeraBPAME(*dm, "07/2026");
        QCOMPARE(textos(msgs), QStringList{"BPA gerado."});
        QCOMPARE(r.estado, ResultadoBpa::Estado::Gerado);
        const QString pasta = dir.path() + "/BPA/";
        QCOMPARE(r.arquivos, QStringList{QFileInfo(pasta + "PAMONIT.07").absoluteFilePath()});
        const QStringList linhas = QString::fromLatin1(conteudo(pasta + "PAMONIT.07")).split("\r\n", Qt::SkipEmptyParts);
        // in order of laboratory, month, type and band: São José's band 61 (3),
        // its band 62 (1) and its breast cytology, then Água Branca's band 61
        // (2), which the laboratory keeps apart from São José's
        QCOMPARE(linhas.size(), 5);
        QStringList detalhe;
        for (const QString& l : linhas.mid(1))
            detalhe << l.left(7) + " " + l.mid(7, 6) + " " + l.mid(13, 3) + l.mid(16, 2) + " " + l.mid(18, 8) + " "
                           + l.mid(26, 2) + " " + l.mid(32, 2) + " " + l.mid(34, 6);
        QCOMPARE(detalhe, (QStringList{"9000001 202607 60101 12011010 12 61 000003",
                                       "9000001 202607 60102 12011010 12 62 000001",
                                       "9000001 202607 60103 22222222 13 63 000001",
                                       "9000001 202607 60104 12011010 12 61 000002"}));
        ControleBpaMonitoramento c;
        for (auto [p, q] : QList<std::pair<qint64, qint64>>{{12011010, 3}, {12011010, 1}, {22222222, 1}, {12011010, 2}})
            c.acrescentar(p, q);
        const QString cab = linhas[0];
        QCOMPARE(cab.left(5), "*S" + c.campoA());
        QCOMPARE(cab.mid(5, 6), QString("202607"));
        QCOMPARE(cab.mid(11, 6), QString("000005"));
        QCOMPARE(cab.mid(17, 6), QString("000000"));
        QCOMPARE(cab.mid(23, 4), c.campoB());
        QVERIFY(cab.contains("LABORATÓRIO DE MONITORAMENTO") || cab.contains("LABORAT"));
        QVERIFY(QFile::exists(pasta + "REMONIT.07"));

        // nothing stored changed; a second run writes the same files
        QCOMPARE(estadoFaturamento(b), antes);
        const QByteArray bpa = conteudo(pasta + "PAMONIT.07");
        QCOMPARE(BtnGeraBPAME(*dm, "07/2026").estado, ResultadoBpa::Estado::Gerado);
        QCOMPARE(conteudo(pasta + "PAMONIT.07"), bpa);
        QCOMPARE(estadoFaturamento(b), antes);
    }

    // One laboratory's last rows and the next one's first rows of the same
    // month, type and band follow each other: they make one line.
    void laboratoriosSeguidosNumaLinha()
    {
        TempFolder dir;
        auto dm = base(dir);
        QVERIFY(dm);
        exame(dm->DBS_Zentra(), "3", "2077485", "1", QDate(2026, 7, 5), "61", "0");
        exame(dm->DBS_Zentra(), "3", "3000001", "1", QDate(2026, 7, 6), "61", "0");
        exame(dm->DBS_Zentra(), "3", "3000001", "2", QDate(2026, 7, 7), "61", "0");
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QCOMPARE(BtnGeraBPAME(*dm, "07/2026").estado, ResultadoBpa::Estado::Gerado);
        const QStringList linhas =
            QString::fromLatin1(conteudo(dir.path() + "/BPA/PAMONIT.07")).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas[1].mid(34, 6), QString("000003"));
    }

    // Twenty lines fit one sheet; the twenty-first starts the next.
    void folhas_data()
    {
        QTest::addColumn<int>("faixas");
        QTest::addColumn<QString>("trocas");
        QTest::addColumn<QString>("ultimaFolha");
        QTest::newRow("20 linhas") << 20 << "000000" << "60120";
        QTest::newRow("21 linhas") << 21 << "000001" << "60201";
    }

    void folhas()
    {
        QFETCH(int, faixas);
        QFETCH(QString, trocas);
        QFETCH(QString, ultimaFolha);
        TempFolder dir;
        auto dm = base(dir);
        QVERIFY(dm);
        for (int i = 0; i < faixas; ++i)
            exame(dm->DBS_Zentra(), "3", "2077485", QString::number(i + 1), QDate(2026, 7, 5), QString::number(10 + i),
                  "0");
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QCOMPARE(BtnGeraBPAME(*dm, "07/2026").estado, ResultadoBpa::Estado::Gerado);
        const QStringList linhas =
            QString::fromLatin1(conteudo(dir.path() + "/BPA/PAMONIT.07")).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), faixas + 1);
        QCOMPARE(linhas[0].mid(17, 6), trocas);
        QCOMPARE(linhas.last().mid(13, 5), ultimaFolha);
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("competencia");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("mês seguinte") << "09/2026" << "Competência deve ser igual ao inferior à data atual (10/08/2026)";
        QTest::newRow("ano seguinte") << "01/2027" << "Competência deve ser igual ao inferior à data atual (10/08/2026)";
        QTest::newRow("mês 13") << "13/2026"
                                << "A competência \"13/2026\" não é válida. Informe o mês (01 a 12) e o ano no formato "
                                   "MM/AAAA, por exemplo 07/2003.";
        // the current month is accepted: with nothing to bill, the question
        QTest::newRow("mês atual, nada a faturar")
            << "08/2026" << "Não há exames a faturar. Deseja gerar BPA da competência assim mesmo?";
    }

    void recusas()
    {
        QFETCH(QString, competencia);
        QFETCH(QString, mensagem);
        TempFolder dir;
        auto dm = base(dir);
        QVERIFY(dm);
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        BtnGeraBPAME(*dm, competencia);
        QCOMPARE(textos(msgs).value(0), mensagem);
        QVERIFY(!QDir(dir.path() + "/BPA").exists() || QDir(dir.path() + "/BPA").isEmpty());
    }

    void semLaboratorioDeMonitoramento()
    {
        TempFolder dir;
        auto dm = base(dir);
        QVERIFY(dm);
        dm->DBS_Zentra().exec("DELETE FROM CadLab WHERE C_US_UPS = :u", {{":u", kUpsMe}});
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QCOMPARE(BtnGeraBPAME(*dm, "07/2026").estado, ResultadoBpa::Estado::Recusado);
        QCOMPARE(textos(msgs), QStringList{"Favor cadastrar laboratório de Monitoramento Externo.\rBPA não foi gerado."});
    }
};

QTEST_MAIN(TstBpaMonitoramento)
#include "tst_bpa_monitoramento.moc"
