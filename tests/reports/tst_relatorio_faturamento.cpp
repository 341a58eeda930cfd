// The billing check over a real database: two providers under one CNPJ and a
// third under another, sharing exam numbers, with exams on both sides of every
// window's edges. What the check counts is compared with what the BPA run then
// really bills.
#include "reports/RelatorioFaturamento.h"
#include "services/BaseBpa.h"
#include "services/Bpa.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;
using namespace zentra::test;
using relatorios::ContagemFaturamento;
using relatorios::Resultado;
using TB = relatorios::TipoBpa;

namespace {

// Builds a small billing home on disk, runs the billing check on it and compares the result with
// cells worked out by hand and with what a BPA run then numbers. Each test calls base() on its own
// temporary folder, so none sees another's changes. The check is read either as printed pages,
// from which valor and linha pick values by label name, or as bare counts from Conta_Faturamento.
// Whether an exam counts depends on its release date, slot code, age band and the CNPJ of its
// provider.
const QString kCnpjA = QStringLiteral("11222333000181");
const QString kCnpjB = QStringLiteral("44555666000172");
const QMap<QString, QString> kAtividades{{"C_US_ATCCIT", "81"}, {"C_US_ATCHIS", "5"}};


// Joins everything printed under one label, so a label printed twice shows up as "a|b" and fails
// the comparison. An empty result does not tell a label that was not printed from one printed
// blank.
QString valor(const print::PageModel& m, const QString& nome)
{
    return test::valoresImpressos(m, nome).join(QLatin1Char('|'));
}

// The cells of a row of the report, window 1 to 4, then its total.
QStringList linha(const print::PageModel& m, int r)
{
    QStringList l;
    // The first digit of a cell's label is the window and the second the row: QRL_12 is window 1
    // of row 2. A blank cell still adds an entry, so the list has five elements whatever the page
    // holds.
    for (int w = 1; w <= 4; ++w)
        l << valor(m, QStringLiteral("QRL_%1%2").arg(w).arg(r));
    l << valor(m, QStringLiteral("QRL_tot%1").arg(r));
    return l;
}

// Exams of the providers of CNPJ A that the BPA numbered `numft`.
qint64 faturadosA(db::Database& b, const QString& tabela, const QString& numft)
{
    // A table name cannot be a bound parameter, so it is put into the text, while the BPA number
    // is bound. The two provider codes must match those that base() registers under kCnpjA;
    // 3000001 stays out because it belongs to kCnpjB.
    return b.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE C_NUMFT = :n AND C_UPS IN ('2077485', '2077493')")
                        .arg(tabela),
                    {{":n", numft}})
        .toLongLong();
}

} // namespace

// All tests start from the same thirteen exams and differ in the settings handed to base() and in
// the report they ask for.
class TstRelatorioFaturamento : public QObject {
    Q_OBJECT

    // A home at competence July 2003 with the exams of the check.
    std::unique_ptr<TDm_ZENTRA> base(TempFolder& dir, const QString& modulo, const QString& numfat, const QString& bpa,
                                     const QString& exp = "0")
    {
        auto dm = baseBpa(dir.path(), "200307", modulo, numfat, bpa, exp);
        dm->estado.Cfg_UF_Sigla = "SP";
        db::Database& b = dm->DBS_Zentra();
        // Two providers share kCnpjA, so its counts must add up across both, while the third
        // repeats exam number 1 under kCnpjB. A check that matched exams by number alone, without
        // the provider, would mix them up.
        laboratorio(b, "2077485", "LABORATÓRIO SÃO JOSÉ", "LABSJ", kCnpjA, "SMS", "M", kAtividades);
        laboratorio(b, "2077493", "LABORATÓRIO SÃO JOSÉ - FILIAL", "LABSJF", kCnpjA, "SMS", "M", kAtividades);
        laboratorio(b, "3000001", "CITOLAB ÁGUA BRANCA", "CITOL", kCnpjB, "SMS", "M", kAtividades);
        // Type 3 is counted as cervical cytology, 4 as cervical histopathology and 1 as breast
        // cytology; fxet is the age band and fcom the slot code.
        struct E {
            const char* tipo;
            const char* ups;
            const char* numero;
            const char* libera;
            const char* fxet;
            const char* fcom;
        };
        // An exam enters a window when its release month and slot code both fit: 0 for the newest
        // month, then 2, 3 and 4 for the three before it. Asked for July, number 3 (June, 2) falls
        // in window 2 and number 5 (1 April, 4) in window 4, while number 9 (July, 2) fits none.
        // Changing a date or a slot here changes the expected cells of several tests.
        const QList<E> exames{
            {"3", "2077485", "1", "2003-07-31", "61", "0"}, // last day of July
            {"3", "2077485", "2", "2003-08-01", "61", "0"}, // first day of August
            {"3", "2077485", "3", "2003-06-15", "61", "2"},
            {"3", "2077485", "4", "2003-05-10", "61", "3"},
            {"3", "2077485", "5", "2003-04-01", "61", "4"},
            {"3", "2077485", "6", "2003-07-10", "61", "1"}, // billed
            {"3", "2077485", "7", "2003-07-10", "00", "0"}, // under twelve
            {"3", "2077485", "8", "2003-07-10", "", "0"},   // no age band
            {"3", "2077485", "9", "2003-07-11", "61", "2"}, // slot of the month before
            {"3", "2077485", "10", "2003-03-31", "61", "4"}, // before the four windows
            {"4", "2077493", "1", "2003-07-01", "61", "0"}, // the CNPJ's other provider
            {"3", "3000001", "1", "2003-07-31", "61", "0"}, // another CNPJ, the same number
            {"1", "2077485", "1", "2003-07-20", "61", "1"}, // breast cytology, billed
        };
        // Dates must be written as yyyy-MM-dd: fromString gives an invalid date for other text and
        // raises no error.
        for (const E& e : exames)
            exame(b, e.tipo, e.ups, e.numero, QDate::fromString(e.libera, Qt::ISODate), QString::fromLatin1(e.fxet),
                  e.fcom);
        return dm;
    }

private slots:
    void janelasEMeses_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("bpa");
        QTest::addColumn<QString>("competencia");
        QTest::addColumn<QStringList>("meses");
        QTest::addColumn<QStringList>("cito");
        QTest::addColumn<QStringList>("histo");
        QTest::addColumn<QString>("total");
        const QStringList julho{"JUL/2003", "JUN/2003", "MAI/2003", "ABR/2003"};
        // A month later the exams keep their slots but the windows move. Number 2 (1 August, 0)
        // enters window 1 and number 9 (July, 2) window 2. Numbers 3 and 4 would now need slots 3
        // and 4, so windows 3 and 4 hold zero, and the histopathology exam of 1 July with slot 0
        // does not fit window 2. The total is 2.
        const QStringList agosto{"AGO/2003", "JUL/2003", "JUN/2003", "MAI/2003"};
        // Cervical cytology numbers 1, 3, 4 and 5 fill one window each; the histopathology exam of
        // the other provider makes the fifth.
        QTest::newRow("atual, quatro janelas")
            << int(TB::Atual) << "0" << "JUL/2003" << julho << QStringList{"1", "1", "1", "1", "4"}
            << QStringList{"1", "0", "0", "0", "1"} << "5";
        // Once a BPA exists for the competence, the three older windows print zero although their
        // exams are still unbilled, and the month headings stay.
        QTest::newRow("atual, depois do primeiro BPA: o mês da competência")
            << int(TB::Atual) << "1" << "JUL/2003" << julho << QStringList{"1", "0", "0", "0", "1"}
            << QStringList{"1", "0", "0", "0", "1"} << "2";
        // the new competence's BPA is its first: four windows, a month on
        QTest::newRow("nova") << int(TB::Nova) << "1" << "AGO/2003" << agosto
                              << QStringList{"1", "1", "0", "0", "2"} << QStringList{"0", "0", "0", "0", "0"} << "2";
    }

    void janelasEMeses()
    {
        QFETCH(int, tipo);
        QFETCH(QString, bpa);
        QFETCH(QString, competencia);
        QFETCH(QStringList, meses);
        QFETCH(QStringList, cito);
        QFETCH(QStringList, histo);
        QFETCH(QString, total);
        TempFolder dir;
        // One column sets both numfat and bpa, so 0 stands for a competence with no BPA yet and 1
        // for one that already had its first.
        auto dm = base(dir, "1", bpa, bpa, "1");
        const Resultado r = relatorios::faturamento(*dm, kCnpjA, TB(tipo));
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QCOMPARE(r.paginas.pageCount(), 1);
        const print::PageModel& m = r.paginas;
        QCOMPARE(valor(m, "QRL_compet"), competencia);
        QStringList cabecas;
        // Month headings are numbered from 0 and the cells from 1: QRL_comp0 stands over the
        // QRL_1x cells.
        for (int w = 0; w < 4; ++w)
            cabecas << valor(m, QStringLiteral("QRL_comp%1").arg(w));
        QCOMPARE(cabecas, meses);
        QCOMPARE(valor(m, "QRL_CGC"), QString("11.222.333/0001-81"));
        // Two providers answer to this CNPJ, and the heading carries the name of the first, not of
        // the branch.
        QCOMPARE(valor(m, "QRL_Nome"), QString("LABORATÓRIO SÃO JOSÉ"));
        QVERIFY(valor(m, "QRL_Est_Rel_BPA").contains("SP"));
        QCOMPARE(valor(m, "QRLabel7"), QString("Citopatologia-Colo"));
        QCOMPARE(valor(m, "QRLabel18"), QString("Histopatológico-Colo"));
        QCOMPARE(linha(m, 1), cito);
        QCOMPARE(linha(m, 2), histo);
        // a cervical installation leaves rows 3 to 5 empty
        for (int r3 = 3; r3 <= 5; ++r3)
            QCOMPARE(linha(m, r3), QStringList(5, QString()));
        QCOMPARE(valor(m, "QRL_Tot_Ger"), total);
        QVERIFY(m.pages[0].texts().contains("Relatório de Verificação de Faturamento"));
        QVERIFY(m.pages[0].texts().contains("Total Geral:"));
    }

    // The check answers what the BPA run then bills, exam by exam, for the
    // open competence and for a new one.
    void contaOQueOBpaFatura_data()
    {
        QTest::addColumn<bool>("nova");
        QTest::addColumn<QString>("numfat");
        QTest::newRow("competência atual, primeiro BPA") << false << "0";
        QTest::newRow("nova competência") << true << "1";
    }

    void contaOQueOBpaFatura()
    {
        QFETCH(bool, nova);
        QFETCH(QString, numfat);
        TempFolder dir;
        auto dm = base(dir, "1", numfat, numfat, nova ? "1" : "0");
        db::Database& b = dm->DBS_Zentra();
        // The count is taken before the BPA run, because the run numbers the exams and would
        // change what there is to count.
        const ContagemFaturamento c =
            relatorios::Conta_Faturamento(*dm, nova ? TB::Nova : TB::Atual, kCnpjA);
        RecordingNotifier msgs;
        // Answers prepared for the questions asked during the run; the notifier is in force only
        // while escopo lives, so it must be declared before the call.
        msgs.respostas = {true, true, true};
        NotifierScope escopo(&msgs);
        QCOMPARE(Valida_Geracao_BPA(*dm, nova, false).estado, ResultadoBpa::Estado::Gerado);
        // Both cases look for BPA number 1: a new competence starts its numbering again even
        // though the open one already has a BPA. The figures should be 4 and 1 for the open
        // competence, 2 and 0 for the new one.
        QCOMPARE(faturadosA(b, "Citcolo", "1"), c.linhas[0].total());
        QCOMPARE(faturadosA(b, "Hiscolo", "1"), c.linhas[1].total());
        QCOMPARE(faturadosA(b, "Citcolo", "1") + faturadosA(b, "Hiscolo", "1"), c.totalGeral);
        // Without this, a check and a run that both found nothing would agree at zero and pass.
        QVERIFY(c.totalGeral > 0);
    }

    void linhasPorModulo_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QStringList>("legendas");
        QTest::addColumn<QString>("total");
        QTest::newRow("ambos") << "0"
                               << QStringList{"Mamografia", "Citopatologia-Mama", "Histopatológico-Mama",
                                              "Citopatologia-Colo", "Histopatológico-Colo"}
                               << "5";
        // The only breast exam is already billed, hence a total of 0.
        QTest::newRow("mama") << "2" << QStringList{"Mamografia", "Citopatologia-Mama", "Histopatológico-Mama", "", ""}
                              << "0";
        // With the breast rows gone, the cervical ones move up to rows 1 and 2, so a row number
        // means a different exam in each module.
        QTest::newRow("colo") << "1" << QStringList{"Citopatologia-Colo", "Histopatológico-Colo", "", "", ""} << "5";
    }

    void linhasPorModulo()
    {
        QFETCH(QString, modulo);
        QFETCH(QStringList, legendas);
        QFETCH(QString, total);
        TempFolder dir;
        auto dm = base(dir, modulo, "0", "0");
        const Resultado r = relatorios::faturamento(*dm, kCnpjA, TB::Atual);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QStringList l;
        // The label numbers do not follow the page: in this order they are the captions of rows 1
        // to 5.
        for (const char* n : {"QRLabel7", "QRLabel18", "QRLabel19", "QRLabel1", "QRLabel6"})
            l << valor(r.paginas, QLatin1String(n));
        QCOMPARE(l, legendas);
        // The row 2 check below skips the cervical module, where that row is histopathology and
        // holds one exam.
        QCOMPARE(valor(r.paginas, "QRL_Tot_Ger"), total);
        // the billed breast cytology is never counted; the breast rows hold zeros
        if (modulo != "1")
            QCOMPARE(linha(r.paginas, 2), (QStringList{"0", "0", "0", "0", "0"}));
    }

    // Page 13: one month, whatever the slot codes, the age band still required;
    // the configured competence plays no part.
    void monitoramento()
    {
        TempFolder dir;
        // With numfat and bpa at 1 the billing check would be limited to one window; this report
        // must not be affected by that.
        auto dm = base(dir, "0", "1", "1");
        const Resultado r = relatorios::faturamentoMonitoramento(*dm, kCnpjA, "07/2003");
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        const print::PageModel& m = r.paginas;
        QCOMPARE(valor(m, "QRL_compet"), QString("JUL/2003"));
        QCOMPARE(valor(m, "QRL_comp0"), QString("JUL/2003"));
        QCOMPARE(valor(m, "QRLabel18"), QString("Citopatologia-Mama"));
        // The breast exam has slot 1 and is already billed, yet it is counted here.
        QCOMPARE(valor(m, "QRL_12") + "|" + valor(m, "QRL_tot2"), QString("1|1"));
        QCOMPARE(valor(m, "QRLabel1"), QString("Citopatologia-Colo"));
        // numbers 1, 6 and 9 (billed or not); 7 and 8 lack a band; 2 is August
        QCOMPARE(valor(m, "QRL_14") + "|" + valor(m, "QRL_tot4"), QString("3|3"));
        // The total is 1 breast plus 3 cervical cytologies; the histopathology exam of 1 July is
        // not part of this report.
        QCOMPARE(valor(m, "QRL_Tot_Ger"), QString("4"));
        // Asks for the list itself, since valor would return the same empty text for a cell
        // printed blank.
        QVERIFY(test::valoresImpressos(m, "QRL_11").isEmpty());

        // a cervical installation: its one row, the second empty
        db::Database& b = dm->DBS_Zentra();
        // The module is changed straight in the table, so the next report has to take it from
        // there and not from a value kept since base().
        b.exec("UPDATE CFGCAM SET C_CFG_MODU = '1'");
        // The month is accepted without its leading zero, and kCnpjB has a single exam in July,
        // released on the last day.
        const Resultado colo = relatorios::faturamentoMonitoramento(*dm, kCnpjB, "7/2003");
        QVERIFY2(colo.ok(), qPrintable(colo.mensagem));
        QCOMPARE(valor(colo.paginas, "QRLabel18"), QString("Citopatologia-Colo"));
        QCOMPARE(valor(colo.paginas, "QRL_12"), QString("1"));
        QCOMPARE(valor(colo.paginas, "QRLabel1"), QString());
        QCOMPARE(valor(colo.paginas, "QRL_14"), QString());
        QCOMPARE(valor(colo.paginas, "QRL_Tot_Ger"), QString("1"));
    }

    void recusas_data()
    {
        QTest::addColumn<bool>("monitoramento");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("competencia");
        QTest::addColumn<int>("recusa");
        QTest::addColumn<QString>("mensagem");
        const int alerta = int(Resultado::Recusa::Alerta);
        const int info = int(Resultado::Recusa::Informacao);
        // A choice the user has not made is refused with Alerta, while a complete request that
        // finds no provider gets Informacao.
        QTest::newRow("sem CNPJ") << false << "" << int(TB::Atual) << "" << alerta << relatorios::kSelecioneCnpj;
        QTest::newRow("sem tipo") << false << kCnpjA << int(TB::Nenhum) << "" << alerta
                                  << relatorios::kSelecioneTipoFaturamento;
        QTest::newRow("CNPJ não cadastrado") << false << "99888777000166" << int(TB::Atual) << "" << info
                                             << "Nenhum prestador está cadastrado com o CNPJ 99.888.777/0001-66.";
        // In the monitoring rows tipo is a filler 0: that report takes a month typed as text
        // instead.
        QTest::newRow("monitoramento sem CNPJ") << true << "" << 0 << "07/2003" << alerta << relatorios::kSelecioneCnpj;
        QTest::newRow("mês 13") << true << kCnpjA << 0 << "13/2003" << alerta
                                << relatorios::mensagemCompetenciaInvalida("13/2003");
        QTest::newRow("competência incompleta") << true << kCnpjA << 0 << "07" << alerta
                                                << relatorios::mensagemCompetenciaInvalida("07");
    }

    void recusas()
    {
        QFETCH(bool, monitoramento);
        QFETCH(QString, cnpj);
        QFETCH(int, tipo);
        QFETCH(QString, competencia);
        QFETCH(int, recusa);
        QFETCH(QString, mensagem);
        TempFolder dir;
        auto dm = base(dir, "1", "0", "0");
        // The flag decides which argument counts: competencia for the monitoring report, tipo for
        // the billing check.
        const Resultado r = monitoramento ? relatorios::faturamentoMonitoramento(*dm, cnpj, competencia)
                                          : relatorios::faturamento(*dm, cnpj, TB(tipo));
        QCOMPARE(int(r.recusa), recusa);
        QCOMPARE(r.mensagem, mensagem);
        // A refusal must come without pages, so that nothing is left to show or print.
        QVERIFY(r.paginas.isEmpty());
    }
};

QTEST_MAIN(TstRelatorioFaturamento)
#include "tst_relatorio_faturamento.moc"
