// The report options dialog driven through its widgets: one page at a time,
// the exam-type options by module and installation type, and the patient
// page's competence and refusals.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "print/ReportOutput.h"
#include "reports/RelatoriosLista.h"
#include "reports/TFrm_Relat.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace zentra;

// Drives the options dialog over a base holding one laboratory, one patient and one cervical
// cytology. The tests share m_dm and run in the order they are declared, so what one writes to
// estado or to the tables is still there for the next; those that depend on the module and
// installation type set both before building their dialog. Messages and reports go to recorders
// local to the test, and the expected counts add up from click to click within it.
class TstDialogoRelat : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared after m_pasta, so that it is destroyed before the folder its base was opened in.
    std::unique_ptr<TDm_ZENTRA> m_dm;

    static QStringList abasVisiveis(const TFrm_Relat& f)
    {
        QStringList l;
        // isTabVisible tells whether the tab itself was hidden, not whether it is on screen, so
        // this also works on a dialog that has not been shown.
        for (int i = 0; i < f.PgCtl_Frm_Relat->count(); ++i)
            if (f.PgCtl_Frm_Relat->isTabVisible(i))
                l << f.PgCtl_Frm_Relat->tabText(i);
        return l;
    }

private slots:
    void initTestCase()
    {
        // The clock and Cfg_Comp both stand in September 2003, while the only result is from July.
        // A report that finds it must therefore have taken its period from the page or from
        // CFGCAM, not from today.
        Clock::fixar(QDateTime(QDate(2003, 9, 2), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF_Sigla = "SC";
        m_dm->estado.Cfg_Comp = "200309";
        db::Database& b = m_dm->DBS_Zentra();
        test::insere(b, "CadLab", {{"C_US_UPS", "1111111"}, {"C_US_TIPO", "1"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"},
                                   {"C_US_UF", "42"}, {"C_IBGE", "4205407"}, {"C_US_CGC", "11222333000181"}});
        test::insere(b, "CadPac", {{"C_UPS", "1111111"}, {"C_EXAME", "000100"}, {"C_TIPO", "3"},
                                   {"C_ID_NOME", "ÂNGELA MARIA"}});
        // Released on the last day of July, so a competence or period that lost its final day
        // would miss the only result there is.
        test::insere(b, "Citcolo", {{"C_UPS", "1111111"}, {"C_EXAME", "000100"}, {"C_TIPO", "3"},
                                    {"D_LIBERA", "2003-07-31"}, {"C_NUMFT", "0"}, {"C_RES_ADEQ", "320"},
                                    {"C_ESC_HPV", "0"}, {"C_ESC_ESCA", "1"}, {"C_GLA_GLAN", "0"}});
    }

    void cleanupTestCase() { m_dm.reset(); }

    void umaPaginaSo_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("aba");
        QTest::newRow("prestador") << 0 << "Prestador de Serviço";
        QTest::newRow("contagem") << 1 << "Contagem de Requisições";
        QTest::newRow("abertas") << 2 << "Requisições em Aberto";
        QTest::newRow("por prestador") << 3 << "Por Prestador";
        QTest::newRow("todos") << 4 << "Todas os Prestadores";
        // The tab text is compared exactly: the double spaces in this row and the next two are
        // part of what is expected.
        QTest::newRow("laudo de mamografia") << 5 << "Laudo de  Mamografia";
        QTest::newRow("laudo cito mama") << 6 << "Laudo  Citopatológico - Mama";
        QTest::newRow("laudo histo mama") << 7 << "Laudo  Histopatológico - Mama";
        QTest::newRow("faturamento") << 8 << "Faturamento Vorelan";
        QTest::newRow("laudo cito colo") << 9 << "Laudo citopatológico do cólo do útero";
        QTest::newRow("laudo histo colo") << 10 << "Laudo Histopatológico do cólo do útero";
        QTest::newRow("monitoramento analítico") << 11 << "Monitoramento Externo analitico";
        QTest::newRow("monitoramento sintético") << 12 << "Monitoramento externo sintético";
        QTest::newRow("faturamento do monitoramento") << 13 << "Faturamento Monitoramento Externo";
        QTest::newRow("pacientes") << 14 << "Relatório de Pacientes";
        QTest::newRow("lâminas selecionadas") << 15 << "Lâminas Selecionadas";
    }

    void umaPaginaSo()
    {
        QFETCH(int, pagina);
        QFETCH(QString, aba);
        TFrm_Relat f(*m_dm);
        QCOMPARE(f.windowTitle(), QString("Zentra-Opções de Relatório"));
        QVERIFY(f.Mostra_Pagina_Relat(pagina));
        QCOMPARE(abasVisiveis(f), QStringList{aba});
        QCOMPARE(f.PgCtl_Frm_Relat->currentWidget(), f.pagina(pagina));
    }

    // A refused number must return false and leave the page already chosen as it was. The two
    // values tried are the ones just outside the range, -1 and NumeroDePaginas.
    void paginaInexistenteRecusada()
    {
        TFrm_Relat f(*m_dm);
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaContagem));
        QVERIFY(!f.Mostra_Pagina_Relat(-1));
        QVERIFY(!f.Mostra_Pagina_Relat(TFrm_Relat::NumeroDePaginas));
        QCOMPARE(abasVisiveis(f), QStringList{"Contagem de Requisições"});
    }

    void habilitacao_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("cito");
        QTest::addColumn<bool>("histo");
        QTest::addColumn<bool>("citoEscolhido");
        QTest::addColumn<bool>("grupo");
        // Installation type "5" leaves only cytology, already chosen, but just for modules "0" and
        // "1". Module "2" disables the whole group whatever the type, and the unknown module "7"
        // keeps both options open even with type "5".
        QTest::newRow("colo, principal") << "1" << "1" << true << true << false << true;
        QTest::newRow("ambos, coordenação") << "0" << "4" << true << true << false << true;
        QTest::newRow("colo, monitoramento") << "1" << "5" << true << false << true << true;
        QTest::newRow("ambos, monitoramento") << "0" << "5" << true << false << true << true;
        QTest::newRow("mama") << "2" << "1" << false << false << false << false;
        QTest::newRow("mama, monitoramento") << "2" << "5" << false << false << false << false;
        QTest::newRow("módulo desconhecido") << "7" << "5" << true << true << false << true;
    }

    void habilitacao()
    {
        QFETCH(QString, modulo);
        QFETCH(QString, tipo);
        QFETCH(bool, cito);
        QFETCH(bool, histo);
        QFETCH(bool, citoEscolhido);
        QFETCH(bool, grupo);
        // estado outlives this test, and the last row leaves "7" and "5" in it; that is why the
        // tests below set both fields again.
        m_dm->estado.Cfg_Modu = modulo;
        m_dm->estado.Cfg_Inst = tipo;
        TFrm_Relat f(*m_dm);
        // Pages 1 to 4 are the ones checked for exam-type options, and the same rule must hold on
        // each of them.
        for (int p = 1; p <= 4; ++p) {
            QVERIFY(f.Mostra_Pagina_Relat(p));
            f.show();
            QCOMPARE(f.opcaoCito(p)->isEnabled(), cito);
            QCOMPARE(f.opcaoHisto(p)->isEnabled(), histo);
            QCOMPARE(f.opcaoCito(p)->isChecked(), citoEscolhido);
            // A widget inside a disabled parent also reads as disabled, so the parent is checked
            // separately: this tells a disabled group from two options disabled one by one.
            QCOMPARE(qobject_cast<QWidget*>(f.opcaoCito(p)->parent())->isEnabled(), grupo);
        }
        f.hide();
    }

    void paginaPacientes()
    {
        m_dm->estado.Cfg_Modu = "1";
        m_dm->estado.Cfg_Inst = "4";
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        print::RecordingReportOutput previa;
        print::installReportOutput(&previa);

        TFrm_Relat f(*m_dm);
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaPacientes));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QStringList competencias;
        for (int i = 0; i < f.Cbx_comp_pac->count(); ++i)
            competencias << f.Cbx_comp_pac->itemText(i);
        // Four competences, newest first, counted back from September 2003.
        QCOMPARE(competencias, (QStringList{"09/2003", "08/2003", "07/2003", "06/2003"}));
        // This page shows the CNPJ with its mask, though CadLab holds the bare digits
        // 11222333000181.
        QCOMPARE(f.Cbx_cnpj_pac->itemText(0), QString("11.222.333/0001-81"));

        // no provider chosen
        f.Btn_rel_pac->click();
        QCOMPARE(avisos.entries.size(), 1);
        QCOMPARE(avisos.entries.last().kind, Notifier::Kind::Alerta);
        QCOMPARE(avisos.entries.last().texto, relatorios::kSelecioneCnpj);

        // a month that does not exist
        f.Cbx_cnpj_pac->setCurrentIndex(0);
        // The month is typed because "13/2003" is not in the list; the box has to be cleared first
        // or the keys would add to the text already there.
        f.Cbx_comp_pac->lineEdit()->clear();
        QTest::keyClicks(f.Cbx_comp_pac->lineEdit(), "13/2003");
        f.RadioGroup_pac_comp->findChildren<QRadioButton*>().value(0)->setChecked(true);
        f.Btn_rel_pac->click();
        QCOMPARE(avisos.entries.size(), 2);
        QCOMPARE(avisos.entries.last().kind, Notifier::Kind::Alerta);
        QCOMPARE(avisos.entries.last().texto, relatorios::mensagemCompetenciaInvalida("13/2003"));
        QCOMPARE(previa.models.size(), 0);

        // the last day of July is in July
        f.Cbx_comp_pac->lineEdit()->clear();
        QTest::keyClicks(f.Cbx_comp_pac->lineEdit(), "07/2003");
        f.Btn_rel_pac->click();
        QCOMPARE(avisos.entries.size(), 2);
        QCOMPARE(previa.models.size(), 1);
        // The phrase belongs to the result stored as C_ESC_ESCA "1", so it shows that the exam of
        // 31 July was found; its trailing space is part of the expected text.
        QVERIFY(previa.models[0].pages.value(0).texts().contains("Atipias de significado indeterminado em "));
        // the choices are cleared for the next report
        QCOMPARE(f.Cbx_cnpj_pac->currentIndex(), -1);
        QCOMPARE(f.Cbx_comp_pac->currentText(), QString());
        QVERIFY(!f.RadioGroup_pac_comp->findChildren<QRadioButton*>().value(0)->isChecked());
        print::installReportOutput(nullptr);
    }

    // Pages 8 and 13: the CNPJ box written with the mask, the BPA type, the
    // competence edit keeping its six digits.
    void paginasFaturamento()
    {
        m_dm->estado.Cfg_Modu = "1";
        m_dm->estado.Cfg_Inst = "4";
        db::Database& b = m_dm->DBS_Zentra();
        // The UPDATE below needs a row to act on, so one is inserted if the table is empty. It has
        // no WHERE and sets whatever rows there are.
        if (b.scalar("SELECT count(*) FROM CFGCAM").toInt() == 0)
            test::insere(b, "CFGCAM", {{"C_CFG_COMP", "200307"}});
        b.exec("UPDATE CFGCAM SET C_CFG_COMP = '200307', C_CFG_BPA = '0', C_CFG_MODU = '1'");
        b.exec("UPDATE Citcolo SET C_FXET = '61', C_FCOM = '0' WHERE C_EXAME = '000100'");
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        print::RecordingReportOutput previa;
        print::installReportOutput(&previa);

        TFrm_Relat f(*m_dm);
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaFaturamento));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.Cmb_UPS->itemText(0), QString("11.222.333/0001-81"));
        // The page refuses one thing at a time: first the missing CNPJ, then, with the CNPJ
        // chosen, the missing billing type. Each refusal adds one message and no report.
        f.Btn_rel_fatura->click();
        QCOMPARE(avisos.entries.size(), 1);
        QCOMPARE(avisos.entries.last().texto, relatorios::kSelecioneCnpj);
        QCOMPARE(f.Cmb_UPS->currentIndex(), -1);
        f.Cmb_UPS->setCurrentIndex(0);
        f.Btn_rel_fatura->click();
        QCOMPARE(avisos.entries.size(), 2);
        QCOMPARE(avisos.entries.last().kind, Notifier::Kind::Alerta);
        QCOMPARE(avisos.entries.last().texto, QString("Selecione o tipo de faturamento !"));
        f.RBtn_bpa_atual->setChecked(true);
        f.Btn_rel_fatura->click();
        QCOMPARE(avisos.entries.size(), 2);
        QCOMPARE(previa.models.size(), 1);
        // value() returns a copy; binding it to a const reference keeps that copy alive for the
        // checks below.
        const print::Page& p = previa.models[0].pages.value(0);
        // July agrees with the "200307" written to CFGCAM, not with the September of the clock and
        // of Cfg_Comp.
        QCOMPARE(p.find("QRL_compet")->shownText(), QString("JUL/2003"));
        QCOMPARE(p.find("QRL_Nome")->shownText(), QString("LABORATÓRIO SÃO JOSÉ"));
        QCOMPARE(p.find("QRL_Tot_Ger")->shownText(), QString("1"));

        // The same dialog moves on to the other billing page, so the recorders keep their
        // contents: the next refusal is message 3 and the next report is models[1].
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaFaturamentoMonitoramento));
        f.Cmb_UPSME->setCurrentIndex(0);
        // Six digits are typed without the slash; the edit supplies it, as the "13/2003" in the
        // message shows.
        QTest::keyClicks(f.MEdtCompBPAME, "132003");
        f.Btn_rel_fatura_me->click();
        QCOMPARE(avisos.entries.size(), 3);
        QCOMPARE(avisos.entries.last().texto, relatorios::mensagemCompetenciaInvalida("13/2003"));
        f.MEdtCompBPAME->clear();
        // Typing in a masked edit starts at the cursor, so it goes back to the start for the six
        // digits to fill the mask from its first place.
        f.MEdtCompBPAME->setCursorPosition(0);
        QTest::keyClicks(f.MEdtCompBPAME, "072003");
        QCOMPARE(f.MEdtCompBPAME->text(), QString("07/2003"));
        f.Btn_rel_fatura_me->click();
        QCOMPARE(avisos.entries.size(), 3);
        QCOMPARE(previa.models.size(), 2);
        QCOMPARE(previa.models[1].pages.value(0).find("QRL_comp0")->shownText(), QString("JUL/2003"));
        QCOMPARE(previa.models[1].pages.value(0).find("QRL_12")->shownText(), QString("1"));
        print::installReportOutput(nullptr);
    }

    // Without an exam type this page stays silent: no message and no report, unlike the refusals
    // of the pages above.
    void paginaTodosSemEscolhaNadaFaz()
    {
        m_dm->estado.Cfg_Modu = "1";
        m_dm->estado.Cfg_Inst = "4";
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        print::RecordingReportOutput previa;
        print::installReportOutput(&previa);
        TFrm_Relat f(*m_dm);
        QVERIFY(f.Mostra_Pagina_Relat(TFrm_Relat::PaginaTodasUps));
        // The dialog is not shown in this test, so the date must already be today's once the page
        // has been chosen.
        QCOMPARE(f.DtP_ini_todas->date(), QDate(2003, 9, 2));
        f.Btn_rel_todas->click();
        QCOMPARE(avisos.entries.size(), 0);
        QCOMPARE(previa.models.size(), 0);
        // Only the start moves, to 1 July; the end is left as the page set it, and the period
        // still takes in the release of 31 July.
        f.DtP_ini_todas->setDate(QDate(2003, 7, 1));
        f.RBtn_todas_cito_colo->setChecked(true);
        f.Btn_rel_todas->click();
        QCOMPARE(avisos.entries.size(), 0);
        QCOMPARE(previa.models.size(), 1);
        QVERIFY(previa.models[0].pages.value(0).texts().contains("ÂNGELA MARIA"));
        print::installReportOutput(nullptr);
    }
};

// Supplies main with the QApplication the widgets need. The moc file is included after the class
// because Q_OBJECT is used in a .cpp and the generated code needs the full declaration.
QTEST_MAIN(TstDialogoRelat)
#include "tst_dialogo_relat.moc"
