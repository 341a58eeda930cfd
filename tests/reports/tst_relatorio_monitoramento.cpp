// The external monitoring reports over a real home: the comparison of the
// monitoring laboratory's readings with the laboratories' own (analytic and
// synthetic) and the slides selected for monitoring.
#include "common/Clock.h"
#include "data/DataHome.h"
#include "data/DataModule.h"
#include "reports/BaseMonitoramento.h"
#include "reports/RelatorioMonitoramento.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;
using relatorios::Resultado;

namespace {

// Checks the reports that set a laboratory's own classification of an exam beside the monitoring
// laboratory's, and the list of slides chosen for monitoring. initTestCase opens one home and
// fills both of its databases, and the report tests work through the shared m_dm; the last test
// opens a home of its own because it destroys a table. The same July exams appear in the analytic
// list, the 13 by 13 table and the slide list, so a change to that data moves expectations in
// several tests.
const QDate kJulho1(2003, 7, 1);
const QDate kJulho31(2003, 7, 31);

// "row,column=count" of every cell that is not zero, in row order.
QStringList celulasNaoZero(const print::PageModel& m)
{
    QStringList l;
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 13; ++c) {
            const QStringList v = test::valoresImpressos(m, QStringLiteral("cel_%1_%2").arg(r).arg(c));
            // A cell missing or printed twice replaces the whole result with a message, so it
            // cannot pass for a zero and the failure names the cell.
            if (v.size() != 1)
                return {QStringLiteral("célula %1,%2 impressa %3 vezes").arg(r).arg(c).arg(v.size())};
            // Only cells above zero are kept, which leaves a short list to compare while all 169
            // cells are still visited.
            if (v[0] != QLatin1String("0"))
                l << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(v[0]);
        }
    return l;
}

} // namespace

class TstRelatorioMonitoramento : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared after m_pasta so that it is destroyed first: the databases must be closed before
    // their folder is removed. cleanupTestCase already does this at the end of a normal run.
    std::unique_ptr<TDm_ZENTRA> m_dm;

private slots:
    void initTestCase()
    {
        // Pinned before the home is opened, so that nothing read through Clock depends on the day
        // of the run. The date lies after the July and August releases in the data.
        Clock::fixar(QDateTime(QDate(2003, 9, 2), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        // The installation is in SP while the laboratories tested are in SC, which shows whose
        // state a report prints.
        m_dm->estado.Cfg_UF = "35";
        m_dm->estado.Cfg_UF_Sigla = "SP";
        // The laboratories' results go to the first database and the monitoring copy to the
        // second; the comparison needs both.
        test::preencherMonitoramento(m_dm->DBS_Zentra(), m_dm->Database1());
    }

    void cleanupTestCase() { m_dm.reset(); }

    // One row per reading whose exam the laboratory holds (ELZA's requisition
    // has no result); the table belongs to this connection alone.
    void comparacaoPrivadaDaConexao()
    {
        // Has to run first, since it builds the DifME table queried below. The 7 are the five
        // exams of São José released in July, its 000103 of August and Joinville's 000100.
        QCOMPARE(relatorios::Monta_DifME(*m_dm), 7);
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT count(*) FROM DifME WHERE EXAME = '000104'").toInt(), 0);
        // São José's 000100 is paired with its own result, not with Joinville's
        QCOMPARE(m_dm->DBS_Zentra()
                     .scalar("SELECT CODIGOLAB || '/' || CODIGOME || '/' || LIBERA FROM DifME"
                             " WHERE UPS = '1111111' AND EXAME = '000100'")
                     .toString(),
                 QString("7/7/2003-07-15"));
        // A second connection to the same folder must not see the table, so two users comparing at
        // once do not overwrite each other's rows.
        auto outra = DataHome(m_pasta.path()).abrirPrincipal(true);
        QVERIFY(!outra->tableNames().contains("difme", Qt::CaseInsensitive));
    }

    void analitico()
    {
        const Resultado r = relatorios::monitoramentoAnalitico(*m_dm, test::kCnpjSaoJose, kJulho1, kJulho31);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        // NIC II on both sides, normal on both (released on the last day) and
        // HPV on both agree; August's release and ELZA's lone reading stay out;
        // Joinville's 000100 belongs to the other CNPJ
        QCOMPARE(test::valoresImpressos(r.paginas, "exame"), (QStringList{"000101", "000102"}));
        QCOMPARE(test::valoresImpressos(r.paginas, "nome"), (QStringList{"BEATRIZ CONCEIÇÃO", "CÉLIA ATÍPICA"}));
        // Exam 000102 prints the same text on both sides and is still listed as a disagreement.
        // Both texts are cut at 40 characters, but the codes behind them are 4 (squamous) and 10
        // (glandular), the cell 4,10 of the synthetic table. Comparing the printed texts would
        // lose this exam.
        QCOMPARE(test::valoresImpressos(r.paginas, "laudoLab"),
                 (QStringList{"Dentro dos limites da normalidade", "Atipias de significado indeterminado em "}));
        QCOMPARE(test::valoresImpressos(r.paginas, "laudoMe"),
                 (QStringList{"NIC I(Displasia Leve)", "Atipias de significado indeterminado em "}));
        QCOMPARE(test::valoresImpressos(r.paginas, "total"), QStringList{"2"});
        QCOMPARE(test::valoresImpressos(r.paginas, "laboratorio"), QStringList{"LABORATÓRIO SÃO JOSÉ"});
        QCOMPARE(test::valoresImpressos(r.paginas, "municipio"), QStringList{"Florianópolis"});
        // Taken from the laboratory's own record, not from the SP set in initTestCase.
        QCOMPARE(test::valoresImpressos(r.paginas, "ufLaboratorio"), QStringList{"SC"});
        QCOMPARE(test::valoresImpressos(r.paginas, "cnpj"), QStringList{test::kCnpjSaoJose});
        QCOMPARE(test::valoresImpressos(r.paginas, "subtitulo"), QStringList{"Período: 01/07/2003 a 31/07/2003"});
        QCOMPARE(r.paginas.setup.orientation, QPageLayout::Landscape);
    }

    void sintetico()
    {
        const Resultado r = relatorios::monitoramentoSintetico(*m_dm, test::kCnpjSaoJose, kJulho1, kJulho31);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QCOMPARE(r.paginas.pages.size(), 1);
        // The row is the laboratory's code and the column the monitoring one, so agreement lies on
        // the diagonal. 2,2, 5,5 and 7,7 are the exams that the analytic report leaves out; 2,6
        // and 4,10 are the two it lists.
        QCOMPARE(celulasNaoZero(r.paginas), (QStringList{"2,2=1", "2,6=1", "4,10=1", "5,5=1", "7,7=1"}));
        // the monitored exams of the laboratory released in the period
        QCOMPARE(test::valoresImpressos(r.paginas, "totalGeral"), QStringList{"5"});
        // Row 2 adds 2,2 and 2,6, giving 2, while column 2 below holds only 2,2. A table with rows
        // and columns swapped would fail here.
        QCOMPARE(test::valoresImpressos(r.paginas, "totalLinha_2"), QStringList{"2"});
        QCOMPARE(test::valoresImpressos(r.paginas, "totalLinha_13"), QStringList{"0"});
        QCOMPARE(test::valoresImpressos(r.paginas, "totalColuna_10"), QStringList{"1"});
        QCOMPARE(test::valoresImpressos(r.paginas, "totalColuna_2"), QStringList{"1"});
        QCOMPARE(test::valoresImpressos(r.paginas, "linha_12"), QStringList{"Invas"});
        QCOMPARE(test::valoresImpressos(r.paginas, "coluna_12"), QStringList{"Invas."});
        // Joinville alone: its normal read as invasive carcinoma
        const Resultado j = relatorios::monitoramentoSintetico(*m_dm, test::kCnpjJoinville, kJulho1, kJulho31);
        QVERIFY2(j.ok(), qPrintable(j.mensagem));
        // Code 9 is invasive squamous carcinoma. Joinville's exam has the same number as one of
        // São José's, so this also shows that the CNPJ keeps them apart.
        QCOMPARE(celulasNaoZero(j.paginas), QStringList{"2,9=1"});
        QCOMPARE(test::valoresImpressos(j.paginas, "municipio"), QStringList{"Joinville"});
    }

    // Codes run from 1 to 13, and the first row tries both ends at once. An empty code is a real
    // case: the classification returns it for a glandular value outside its table.
    void tabelaIgnoraCodigosForaDasCategorias_data()
    {
        QTest::addColumn<QString>("lab");
        QTest::addColumn<QString>("me");
        QTest::addColumn<bool>("contado");
        QTest::newRow("1 e 13") << "1" << "13" << true;
        QTest::newRow("vazio (glandular desconhecida)") << "" << "2" << false;
        QTest::newRow("0") << "0" << "2" << false;
        QTest::newRow("14") << "2" << "14" << false;
    }
    void tabelaIgnoraCodigosForaDasCategorias()
    {
        QFETCH(QString, lab);
        QFETCH(QString, me);
        QFETCH(bool, contado);
        relatorios::TabelaConcordancia t;
        // A pair with either code outside the range is refused through the return value and must
        // leave the total untouched.
        QCOMPARE(t.contar(lab, me), contado);
        QCOMPARE(t.total(), qint64(contado ? 1 : 0));
    }

    void laminas()
    {
        // Takes a provider code where the two comparison reports take a CNPJ. Both ends of the
        // period are included.
        const Resultado r = relatorios::laminasSelecionadas(*m_dm, "1111111", kJulho1, kJulho31);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        // 000102 is not selected ("0"), 000103 was released in August, 000100
        // of Joinville is another laboratory's; 000105 was released on the last day
        QCOMPARE(test::valoresImpressos(r.paginas, "exame"), (QStringList{"000100", "000101", "000105", "000106"}));
        QCOMPARE(test::valoresImpressos(r.paginas, "nome"),
                 (QStringList{"ÂNGELA MARIA", "BEATRIZ CONCEIÇÃO", "FÁTIMA DO FIM", "GIOVANA PAPILOMA"}));
        // value(0) gives an empty string when the list is empty, so a missing row fails the
        // comparison instead of indexing out of range.
        QCOMPARE(test::valoresImpressos(r.paginas, "prontuario").value(0), QString("PR-000100"));
        QCOMPARE(test::valoresImpressos(r.paginas, "nascimento").value(0), QString("25/03/1970"));
        QCOMPARE(test::valoresImpressos(r.paginas, "cnpj"), QStringList{"11.222.333/0001-81"});
        QCOMPARE(test::valoresImpressos(r.paginas, "prestador"), QStringList{"LABORATÓRIO SÃO JOSÉ"});
        QCOMPARE(test::valoresImpressos(r.paginas, "inicio"), QStringList{"01/07/2003"});
        QCOMPARE(test::valoresImpressos(r.paginas, "fim"), QStringList{"31/07/2003"});
    }

    void laboratorioDesconhecidoFicaEmBranco()
    {
        // The first code has a name but no municipality on record, the second is unknown
        // altogether. In both cases the missing parts stay empty and no error is raised.
        const relatorios::LaboratorioMonitorado l = relatorios::laboratorioMonitorado(*m_dm, "3333333");
        QCOMPARE(l.nome, QString("LABORATÓRIO SEM CADASTRO"));
        QCOMPARE(l.municipio, QString());
        QCOMPARE(l.uf, QString());
        QCOMPARE(relatorios::laboratorioMonitorado(*m_dm, "9999999").nome, QString());
    }

    void recusas_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<int>("recusa");
        QTest::addColumn<QString>("mensagem");
        const int alerta = int(Resultado::Recusa::Alerta), info = int(Resultado::Recusa::Informacao),
                  simples = int(Resultado::Recusa::Simples);
        QTest::newRow("analítico sem CNPJ") << 11 << "" << kJulho1 << kJulho31 << alerta << "Selecione o CNPJ !";
        QTest::newRow("sintético sem CNPJ") << 12 << "" << kJulho1 << kJulho31 << alerta << "Selecione o CNPJ !";
        // The two rows from here reach the same message by different roads: no release in
        // September, and on 15 July a single exam, 000100, with code 7 on both sides. The analytic
        // report lists disagreements only, so it has nothing to print for either.
        QTest::newRow("analítico, setembro sem liberação") << 11 << test::kCnpjSaoJose << QDate(2003, 9, 1)
                                                                << QDate(2003, 9, 30) << info
                                                                << "Não existe nenhum registro para este período";
        // São José on 15/07 only: NIC II on both sides, nothing to list
        QTest::newRow("analítico, só concordância") << 11 << test::kCnpjSaoJose << QDate(2003, 7, 15)
                                                    << QDate(2003, 7, 15) << info
                                                    << "Não existe nenhum registro para este período";
        QTest::newRow("sintético, período vazio") << 12 << test::kCnpjJoinville << QDate(2003, 8, 1) << QDate(2003, 8, 31)
                                                  << info << "Não existe nenhum registro para este período";
        QTest::newRow("lâminas sem laboratório") << 15 << "" << kJulho1 << kJulho31 << simples
                                                 << "É necessário informar o laboratório.";
        // On 17 July only 000102 was released, and it is not marked as selected.
        QTest::newRow("lâminas, só a não selecionada no dia") << 15 << "1111111" << QDate(2003, 7, 17)
                                                              << QDate(2003, 7, 17) << info
                                                              << "Não há lâminas selecionadas para o período.";
    }
    void recusas()
    {
        QFETCH(int, pagina);
        QFETCH(QString, escolha);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(int, recusa);
        QFETCH(QString, mensagem);
        // 11 and 12 pick the comparison reports and any other number the slide list, so a new page
        // needs its own branch here.
        const Resultado r = pagina == 11   ? relatorios::monitoramentoAnalitico(*m_dm, escolha, inicio, fim)
                            : pagina == 12 ? relatorios::monitoramentoSintetico(*m_dm, escolha, inicio, fim)
                                           : relatorios::laminasSelecionadas(*m_dm, escolha, inicio, fim);
        QCOMPARE(int(r.recusa), recusa);
        QCOMPARE(r.mensagem, mensagem);
        QVERIFY(r.paginas.pages.isEmpty());
    }

    // Without the monitoring copy the comparison stops with the engine's error.
    void semCopiaDoMonitoramento()
    {
        // A separate folder, because dropping the table in the shared home would break the tests
        // that use it.
        test::TempFolder pasta;
        QString erro;
        auto dm = abrirBase(DataHome(pasta.path()), &erro);
        QVERIFY2(dm, qPrintable(erro));
        // The tables are closed first so that the module does not hold Citcolo open when it is
        // dropped.
        dm->CloseTables();
        dm->Database1().exec("DROP TABLE Citcolo");
        // The error has to leave the report as an exception; a refusal or an empty table would
        // hide that the monitoring copy is gone.
        QVERIFY_THROWS_EXCEPTION(db::DbError, relatorios::monitoramentoSintetico(*dm, test::kCnpjSaoJose, kJulho1, kJulho31));
    }
};

QTEST_MAIN(TstRelatorioMonitoramento)
#include "tst_relatorio_monitoramento.moc"
