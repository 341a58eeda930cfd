// Pages 11, 12 and 15 of the report options dialog driven through their
// widgets: the CNPJ and provider boxes, the period, the refusals and what
// each page leaves chosen afterwards.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "print/ReportOutput.h"
#include "reports/BaseMonitoramento.h"
#include "reports/RelatoriosLista.h"
#include "reports/TFrm_Relat.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

using namespace zentra;

// Checks the three monitoring pages against one database that is filled once for the whole run.
// initTestCase fixes the clock, opens the base in a temporary folder and loads it with
// preencherMonitoramento; each test run then builds a dialog of its own over that data. A
// RecordingNotifier and a RecordingReportOutput collect the messages and reports, so a click is
// judged by what it added to them. Their lists grow through a test, so the expected sizes depend
// on the order of the clicks.
class TstDialogoMonitoramento : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;

    static QStringList itens(const QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }

private slots:
    void initTestCase()
    {
        // The date boxes open on today, so the clock is fixed before a dialog exists. 2 September
        // 2003 lies after every release date in the main database, which makes the first search
        // come back empty.
        Clock::fixar(QDateTime(QDate(2003, 9, 2), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // A failure here makes Qt Test skip the test functions, which would otherwise work with a
        // null m_dm.
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF_Sigla = "SC";
        m_dm->estado.Cfg_Modu = "1";
        m_dm->estado.Cfg_Inst = "2";
        test::preencherMonitoramento(m_dm->DBS_Zentra(), m_dm->Database1());
    }

    // Released here, while m_pasta still holds the folder the base was opened in.
    void cleanupTestCase() { m_dm.reset(); }

    void comparacao_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("elemento");
        QTest::addColumn<QStringList>("impresso");
        // São José has five July results: 000100, 000101, 000102, 000105 and 000106. The
        // analytical page prints just the two whose readings differ, 000101 (normal / NIC I) and
        // 000102 (squamous / glandular); the synthetic page counts all five. The flag "0" of
        // 000102 keeps it out of neither.
        QTest::newRow("analítico") << int(TFrm_Relat::PaginaMonitoramentoAnalitico) << "exame"
                                   << QStringList{"000101", "000102"};
        QTest::newRow("sintético") << int(TFrm_Relat::PaginaMonitoramentoSintetico) << "totalGeral"
                                   << QStringList{"5"};
    }
    void comparacao()
    {
        QFETCH(int, pagina);
        QFETCH(QString, elemento);
        QFETCH(QStringList, impresso);
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        print::RecordingReportOutput previa;
        print::installReportOutput(&previa);

        TFrm_Relat f(*m_dm);
        QVERIFY(f.Mostra_Pagina_Relat(pagina));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Both pages have the same kind of controls under different names; picking them here lets
        // one sequence of steps serve both rows.
        const bool analitico = pagina == TFrm_Relat::PaginaMonitoramentoAnalitico;
        QComboBox* cnpj = analitico ? f.Cbx_cnpj_monitext : f.Cbx_cnpj_monitextsint;
        QDateEdit* inicio = analitico ? f.DtP_ini_monitext : f.DtP_ini_monitextsint;
        QDateEdit* fim = analitico ? f.DtP_fim_monitext : f.DtP_fim_monitextsint;
        QPushButton* relatorio = analitico ? f.SBtn_monitext_cito_vorel : f.SBtn_monitextsint_cito_vorel;
        QCOMPARE(inicio->date(), QDate(2003, 9, 2));
        QCOMPARE(itens(cnpj), (QStringList{test::kCnpjSaoJose, test::kCnpjJoinville, test::kCnpjSemDados}));

        // no laboratory chosen
        relatorio->click();
        QCOMPARE(avisos.entries.size(), 1);
        QCOMPARE(avisos.entries.last().kind, Notifier::Kind::Alerta);
        QCOMPARE(avisos.entries.last().texto, QString("Selecione o CNPJ !"));
        QCOMPARE(cnpj->currentIndex(), -1);

        // nothing released in September: the choices stay
        cnpj->setCurrentIndex(0);
        relatorio->click();
        QCOMPARE(avisos.entries.size(), 2);
        QCOMPARE(avisos.entries.last().kind, Notifier::Kind::Informacao);
        QCOMPARE(avisos.entries.last().texto, QString("Não existe nenhum registro para este período"));
        QCOMPARE(cnpj->currentText(), test::kCnpjSaoJose);
        QCOMPARE(previa.models.size(), 0);

        // The laboratory is not chosen again: it stayed selected after the empty search, so new
        // dates are enough.
        inicio->setDate(QDate(2003, 7, 1));
        fim->setDate(QDate(2003, 7, 31));
        relatorio->click();
        QCOMPARE(avisos.entries.size(), 2);
        QCOMPARE(previa.models.size(), 1);
        QCOMPARE(test::valoresImpressos(previa.models[0], elemento), impresso);
        // the CNPJ box is emptied for the next report and gets the focus
        QCOMPARE(cnpj->currentIndex(), -1);
        // Focus is settled through the event loop once the window is active, hence the polling
        // comparison.
        QTRY_COMPARE(QApplication::focusWidget(), cnpj);
        print::installReportOutput(nullptr);
    }

    void laminas()
    {
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        print::RecordingReportOutput previa;
        print::installReportOutput(&previa);

        TFrm_Relat f(*m_dm);
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaLaminas));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(itens(f.DBLUC_lamsel), (QStringList{test::kCnpjSaoJose, test::kCnpjJoinville, test::kCnpjSemDados}));
        QCOMPARE(f.DBLUC_lamsel->currentIndex(), -1);

        f.SBtn_lamsel->click();
        QCOMPARE(avisos.entries.size(), 1);
        QCOMPARE(avisos.entries.last().kind, Notifier::Kind::Simples);
        QCOMPARE(avisos.entries.last().texto, QString("É necessário informar o laboratório."));

        // 17 July has a single São José release, 000102, and its flag is "0"; the empty answer
        // shows that this page goes by C_FLG_EXT as well as by date.
        f.DBLUC_lamsel->setCurrentIndex(0);
        f.DtP_ini_lamsel->setDate(QDate(2003, 7, 17));
        f.DtP_fim_lamsel->setDate(QDate(2003, 7, 17));
        f.SBtn_lamsel->click();
        QCOMPARE(avisos.entries.size(), 2);
        QCOMPARE(avisos.entries.last().kind, Notifier::Kind::Informacao);
        QCOMPARE(avisos.entries.last().texto, QString("Não há lâminas selecionadas para o período."));

        f.DtP_ini_lamsel->setDate(QDate(2003, 7, 1));
        f.DtP_fim_lamsel->setDate(QDate(2003, 7, 31));
        f.SBtn_lamsel->click();
        QCOMPARE(avisos.entries.size(), 2);
        QCOMPARE(previa.models.size(), 1);
        // 000102 is missing because of its flag, 000103 because it was released on 1 August and
        // 000104 because it has no result.
        QCOMPARE(test::valoresImpressos(previa.models[0], "exame"), (QStringList{"000100", "000101", "000105", "000106"}));

        // the dates return to today each time the page is shown
        f.hide();
        f.show();
        QCOMPARE(f.DtP_ini_lamsel->date(), QDate(2003, 9, 2));
        QCOMPARE(f.DtP_fim_lamsel->date(), QDate(2003, 9, 2));
        print::installReportOutput(nullptr);
    }
};

QTEST_MAIN(TstDialogoMonitoramento)
#include "tst_dialogo_monitoramento.moc"
