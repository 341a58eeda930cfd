// The follow-up report dialog driven through its widgets: the controls that
// each "Relatório por" choice enables, shows and empties, the checks'
// messages, "limpar", the reports it hands to the output, and the choices it
// keeps from one opening to the next.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "followup/TFrm_avis_rel_segcolo.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBLookupCombo.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace zentra;
using consultas::SeguimentoOrigem;
using consultas::SeguimentoPor;
using consultas::SeguimentoSituacao;
using test::insere;

namespace {

// Columns of Colseg that caso() fills with "0", so a test case carries a value in each of these
// columns without naming them one by one.
const QStringList kCodigos{"C_SEG_NLOC", "C_SEG_OBIT", "C_SEG_COLP", "C_SEG_RCOL", "C_SEG_NEGA", "C_SEG_INSA",
                           "C_SEG_NICAR", "C_SEG_ADEN", "C_SEG_ONEO", "C_SEG_CON",  "C_SEG_CAF",  "C_SEG_RAD",
                           "C_SEG_QUI",  "C_SEG_HIS",  "C_SEG_TRA",  "C_SEG_IGN",  "C_SEG_STRA", "C_SEG_DAD",
                           "C_SEG_COR",  "C_SEG_VIS"};

QAbstractButton* opcao(QButtonGroup* g, int i) { return g->button(i); }

} // namespace

// Qt Test runs the private slots in declaration order against one database and one dialog. init()
// resets the dialog but not the tables, so a case inserted by one test is still there for the
// tests after it.
class TstDialogoSeguimento : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Members are destroyed in reverse order, so the data module, declared ahead of the dialog
    // built on it, outlives the dialog even when cleanupTestCase() has not released them.
    std::unique_ptr<TDm_ZENTRA> m_dm;
    std::unique_ptr<TFrm_avis_rel_segcolo> m_dlg;
    // The recorders stand before the scopes that receive their addresses, so the scopes are
    // destroyed first.
    RecordingNotifier m_msgs;
    print::RecordingReportOutput m_saida;
    std::unique_ptr<NotifierScope> m_escopoMsgs;
    std::unique_ptr<print::ReportOutputScope> m_escopoSaida;

    // Inserts one patient row and its follow-up row, joined by the same C_CHAVE and C_CHAVE_UF.
    // The ibge value goes into both C_IBGE and C_US_IBGE, so one municipality code finds the case
    // by patient and by unit. With chave "1" the exam number becomes "00011".
    void caso(const QString& chave, const QString& nome, const QString& ups, const QString& ibge)
    {
        insere(m_dm->DBS_Zentra(), "PACSEG",
               {{"C_CHAVE", chave}, {"C_CHAVE_UF", "SC"}, {"C_UPS", "1111111"}, {"C_EXAME", "0001" + chave},
                {"C_TIPO", "3"}, {"C_ID_NOME", nome}, {"C_IBGE", ibge}, {"C_US_UF", "42"}, {"C_US_IBGE", ibge},
                {"C_US_UPS", ups}, {"C_US_NOME", "UNIDADE " + ups}, {"C_ID_DIAG1", "13"}, {"C_ID_DIAG2", "0"},
                {"C_ID_SEGU", "1"}, {"C_ID_DIGI", "3"}});
        QVariantMap c{{"C_CHAVE", chave}, {"C_CHAVE_UF", "SC"}, {"C_ID_NSEG", "1"}};
        for (const QString& k : kCodigos)
            c.insert(k, "0");
        insere(m_dm->DBS_Zentra(), "Colseg", c);
    }

    // Clicks 6 pixels from the left edge at mid-height, where a radio button has its indicator. A
    // radio button reacts only on its indicator and label, so a click in the centre of a wide one
    // could miss.
    void clicar(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

    // No choice in any group, nothing typed or chosen.
    void zerar()
    {
        // limpar() clears the group in which the given widget lies, so one member of each group is
        // enough here.
        m_dlg->limpar(m_dlg->RB_meses);
        m_dlg->limpar(opcao(m_dlg->Grp_pacientes, 0));
        m_dlg->limpar(opcao(m_dlg->Grp_situacao, 0));
        // The keys are emptied as well as the groups, so a municipality or unit picked in one test
        // cannot narrow the report of the next.
        m_dlg->DBLUC_mun_paciente->setKeyValue({});
        m_dlg->DBLUC_mun_unidade->setKeyValue({});
        m_dlg->DBLUC_unidade->setKeyValue({});
        // The recorders are emptied last, so each test starts counting messages and reports from
        // zero.
        m_msgs.entries.clear();
        m_saida.models.clear();
    }

private slots:
    void initTestCase()
    {
        // The date is fixed before the database and the dialog exist, so code that asks Clock gets
        // 31 March 2026, 10:00, whatever day the tests run.
        Clock::fixar(QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // A failure here ends initTestCase() with the text from abrirBase(), and Qt Test then
        // skips the test functions.
        QVERIFY2(m_dm, qPrintable(erro));
        // Set before the dialog is built: inicio() expects "SC" in its label, and
        // municipiosDoEstado() expects municipality codes that start with "42".
        m_dm->estado.Cfg_UF = "42";
        m_dm->estado.Cfg_UF_Sigla = "SC";
        caso("1", "ÂNGELA MARIA", "2000001", "4205407");
        m_escopoMsgs = std::make_unique<NotifierScope>(&m_msgs);
        m_escopoSaida = std::make_unique<print::ReportOutputScope>(&m_saida);
        m_dlg = std::make_unique<TFrm_avis_rel_segcolo>(*m_dm);
        m_dlg->show();
        // The clicks and the isVisible() checks need a window that is really shown, because a
        // child of a hidden window reports itself as not visible.
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
    void cleanupTestCase()
    {
        // The dialog goes first, while the data module and both recorders still exist. The scopes
        // then end in the reverse order of their creation, and the clock is released last.
        m_dlg.reset();
        m_escopoSaida.reset();
        m_escopoMsgs.reset();
        m_dm.reset();
        Clock::liberar();
    }
    // Qt Test calls this before each test function and also before each data row, so rows do not
    // inherit choices from one another.
    void init() { zerar(); }

    void inicio()
    {
        QCOMPARE(m_dlg->windowTitle(), QString("Relatório de Seguimento - Colo do Útero"));
        QCOMPARE(m_dlg->Lbl_uf->text(), QString("SC"));
        QCOMPARE(m_dlg->RB_meses->text(), QString("Pacientes sem seguimento a  mais de"));
        QCOMPARE(m_dlg->Btn_seguimento->text(), QString("Seguimento"));
        QCOMPARE(m_dlg->Btn_acompanhamento->text(), QString("Acompanhamento"));
        QCOMPARE(m_dlg->Btn_fechar->text(), QString("Fechar"));
        QStringList situacoes;
        for (QAbstractButton* b : m_dlg->Grp_situacao->buttons())
            situacoes << b->text();
        QCOMPARE(situacoes, (QStringList{"Sem informação", "Não tratadas", "Tratadas", "Colposcopia", "Biópsia",
                                         "Óbito", "Não localizadas", "Todos os registros"}));
        QCOMPARE(m_dlg->RGP_situacao->title(), QString());
        QCOMPARE(m_dlg->RGP_pacientes->title(), QString("Pacientes"));
        // -1 is what QButtonGroup returns when no button is checked.
        QCOMPARE(m_dlg->Grp_relatorio->checkedId(), -1);
        QCOMPARE(m_dlg->Grp_pacientes->checkedId(), -1);
        QCOMPARE(m_dlg->Grp_situacao->checkedId(), -1);
    }

    // ---------------------------------------------------------------- the enabling table

    void habilitacao_data()
    {
        QTest::addColumn<int>("escolha");
        QTest::addColumn<bool>("meses");
        QTest::addColumn<bool>("munPaciente");
        QTest::addColumn<bool>("munUnidade");
        QTest::addColumn<bool>("unidade");
        // Here -1 means no choice at all; the test reaches it through limpar(), since no button
        // has that id.
        QTest::newRow("nenhuma") << -1 << false << false << false << false;
        QTest::newRow("0 meses") << 0 << true << false << false << false;
        QTest::newRow("1 município da paciente") << 1 << false << true << false << false;
        QTest::newRow("2 município da unidade") << 2 << false << false << true << false;
        QTest::newRow("3 unidade") << 3 << false << false << false << true;
    }
    void habilitacao()
    {
        QFETCH(int, escolha);
        QFETCH(bool, meses);
        QFETCH(bool, munPaciente);
        QFETCH(bool, munUnidade);
        QFETCH(bool, unidade);
        // months typed under choice 0 first
        clicar(m_dlg->RB_meses);
        // The "6" gives the later text check something to lose: it must survive a second click on
        // choice 0 and vanish under the other choices.
        QTest::keyClicks(m_dlg->Edt_meses, "6");
        QCOMPARE(m_dlg->Edt_meses->text(), QString("6"));
        if (escolha >= 0)
            clicar(opcao(m_dlg->Grp_relatorio, escolha));
        else
            m_dlg->limpar(m_dlg->RB_mun_unidade);
        QCOMPARE(m_dlg->Edt_meses->isEnabled(), meses);
        // The box must be white exactly when it is enabled, so both a grey enabled box and a white
        // disabled one fail.
        QCOMPARE(m_dlg->Edt_meses->palette().color(QPalette::Base) == QColor(Qt::white), meses);
        QCOMPARE(m_dlg->Edt_meses->text(), meses ? QString("6") : QString());
        QCOMPARE(m_dlg->DBLUC_mun_paciente->isVisible(), munPaciente);
        QCOMPARE(m_dlg->DBLUC_mun_unidade->isVisible(), munUnidade);
        QCOMPARE(m_dlg->DBLUC_unidade->isVisible(), unidade);
    }

    // The municipality lists hold the installation's state; closing the dialog lifts the filter.
    void municipiosDoEstado()
    {
        // 4205407 starts with the configured "42" and must be listed; 3550308 starts with "35" and
        // must be left out.
        const QStringList chaves = m_dlg->DBLUC_mun_paciente->keys();
        QVERIFY(chaves.contains("4205407"));
        QVERIFY(!chaves.contains("3550308"));
        for (const QString& k : chaves)
            QVERIFY2(k.startsWith("42"), qPrintable(k));
        QCOMPARE(m_dlg->DBLUC_mun_unidade->keys(), chaves);
        // The filter sits on a table of the shared data module, so hiding must lift it for other
        // users of that table and showing must set it again.
        m_dlg->hide();
        QVERIFY(!m_dm->Tbl_municipio->filtered());
        m_dlg->show();
        QVERIFY(m_dm->Tbl_municipio->filtered());
    }

    // Choosing "Pela Unidade de Saúde" reads the units of the cases again.
    void unidadesRecarregadas()
    {
        clicar(m_dlg->RB_unidade);
        // Only the case from initTestCase() exists at this point, so this test has to run before
        // any other that adds cases.
        QCOMPARE(m_dlg->DBLUC_unidade->keys(), QStringList{"2000001"});
        caso("2", "BEATRIZ SOUZA", "2000002", "4209102");
        // Going through another choice makes the second click on RB_unidade a real change; a click
        // on a radio button already checked would leave the choice as it was.
        clicar(m_dlg->RB_meses);
        clicar(m_dlg->RB_unidade);
        QCOMPARE(m_dlg->DBLUC_unidade->keys(), (QStringList{"2000001", "2000002"}));
    }

    // ---------------------------------------------------------------- the buttons

    void botoes_data()
    {
        QTest::addColumn<int>("escolha");
        QTest::addColumn<QString>("meses");
        QTest::addColumn<QString>("chave"); // chosen in the drop-down of the choice
        QTest::addColumn<int>("tipo");      // Notifier::Kind of the message; -1 a report
        QTest::addColumn<QString>("texto");
        const int info = int(Notifier::Kind::Informacao);
        // Two typed spaces must get the same answer as an empty box, not the message for a bad
        // number.
        QTest::newRow("meses vazios") << 0 << "  " << "" << info << "O mês tem que ser informado.";
        QTest::newRow("sem município da paciente") << 1 << "" << "" << info << "O município tem que ser informado.";
        QTest::newRow("sem município da unidade") << 2 << "" << "" << info << "O município tem que ser informado.";
        QTest::newRow("sem unidade") << 3 << "" << "" << info << "A unidade de saúde tem que ser informado.";
        // "x1" is not blank, so it gets past the first check and fails on conversion, with an
        // error message instead of an information one.
        QTest::newRow("meses não numéricos") << 0 << "x1" << "" << int(Notifier::Kind::Erro)
                                             << "'x1' não é um valor inteiro válido.";
        // 4202404 belongs to the state but to neither inserted case (4205407 and 4209102), so the
        // checks pass and the search finds nothing.
        QTest::newRow("nenhum caso") << 2 << "" << "4202404" << int(Notifier::Kind::Simples)
                                     << "Não existe seguimento para esta combinação";
        // The space at the end of the title is part of the expected text, since QCOMPARE matches
        // it exactly.
        QTest::newRow("pela unidade") << 3 << "" << "2000001" << -1 << "Relatório de seguimento Pela Unidade de Saúde ";
        // Zero is a valid number of months and must give a report, unlike a blank box.
        QTest::newRow("0 meses") << 0 << "0" << "" << -1 << "Relatório de seguimento Por Estado";
        QTest::newRow("município da paciente") << 1 << "" << "4205407" << -1
                                               << "Relatório de seguimento Pelo Município da Paciente ";
    }
    void botoes()
    {
        QFETCH(int, escolha);
        QFETCH(QString, meses);
        QFETCH(QString, chave);
        QFETCH(int, tipo);
        QFETCH(QString, texto);
        clicar(opcao(m_dlg->Grp_relatorio, escolha));
        // Rows with choices 1 to 3 have an empty text, so no key is sent to the months box, which
        // is disabled for them.
        QTest::keyClicks(m_dlg->Edt_meses, meses);
        // Indexed by the choice: the null entry stands for choice 0, which has no drop-down.
        const QList<DBLookupCombo*> listas{nullptr, m_dlg->DBLUC_mun_paciente, m_dlg->DBLUC_mun_unidade,
                                           m_dlg->DBLUC_unidade};
        if (listas[escolha])
            listas[escolha]->setKeyValue(chave);
        // Both buttons must apply the same checks. Emptying the recorders inside the loop makes
        // each count refer to one click.
        for (QPushButton* b : {m_dlg->Btn_seguimento, m_dlg->Btn_acompanhamento}) {
            m_msgs.entries.clear();
            m_saida.models.clear();
            clicar(b);
            if (tipo < 0) {
                QCOMPARE(m_msgs.textos(), QStringList());
                QCOMPARE(m_saida.models.size(), 1);
                const print::Page& p = m_saida.models[0].pages[0];
                const QString titulo = p.find("titulo")->text;
                // Only the Btn_seguimento title varies with the choice; the other button's title
                // is the same in each report row.
                QCOMPARE(titulo, b == m_dlg->Btn_seguimento ? texto : QString("Relatório de Acompanhamento"));
                QCOMPARE(p.find("nome")->text, QString("ÂNGELA MARIA"));
            } else {
                QCOMPARE(m_saida.models.size(), 0);
                QCOMPARE(m_msgs.entries.size(), 1);
                QCOMPARE(int(m_msgs.entries[0].kind), tipo);
                QCOMPARE(m_msgs.entries[0].texto, texto);
            }
        }
        QVERIFY(m_dlg->isVisible()); // the dialog stays open
    }

    // ---------------------------------------------------------------- limpar and the kept choices

    void limpar()
    {
        clicar(m_dlg->RB_meses);
        QTest::keyClicks(m_dlg->Edt_meses, "4");
        clicar(opcao(m_dlg->Grp_pacientes, 1));
        clicar(opcao(m_dlg->Grp_situacao, 5));
        // the group under the pointer only
        m_dlg->limpar(opcao(m_dlg->Grp_pacientes, 0));
        QCOMPARE(m_dlg->Grp_pacientes->checkedId(), -1);
        QCOMPARE(m_dlg->Grp_relatorio->checkedId(), 0);
        QCOMPARE(m_dlg->Grp_situacao->checkedId(), 5);
        // the months box lies inside "Relatório por"
        m_dlg->limpar(m_dlg->Edt_meses);
        QCOMPARE(m_dlg->Grp_relatorio->checkedId(), -1);
        QVERIFY(!m_dlg->Edt_meses->isEnabled());
        QCOMPARE(m_dlg->Edt_meses->text(), QString());
        QCOMPARE(m_dlg->Grp_situacao->checkedId(), 5);
        m_dlg->limpar(m_dlg->RGP_situacao);
        QCOMPARE(m_dlg->Grp_situacao->checkedId(), -1);
        // outside every group: nothing changes
        clicar(opcao(m_dlg->Grp_pacientes, 0));
        // Btn_fechar lies in none of the groups, so the choice made just before must remain.
        m_dlg->limpar(m_dlg->Btn_fechar);
        QCOMPARE(m_dlg->Grp_pacientes->checkedId(), 0);
    }

    void escolhasFicamEntreAberturas()
    {
        clicar(m_dlg->RB_mun_unidade);
        m_dlg->DBLUC_mun_unidade->setKeyValue("4205407");
        clicar(opcao(m_dlg->Grp_pacientes, 1));
        clicar(opcao(m_dlg->Grp_situacao, 7));
        // The button only hides the dialog; the same object is shown again below, and its choices
        // must still be there.
        clicar(m_dlg->Btn_fechar);
        QVERIFY(!m_dlg->isVisible());
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        const EscolhasSeguimento e = m_dlg->escolhas();
        QCOMPARE(e.por, SeguimentoPor::MunicipioUnidade);
        QCOMPARE(e.municipio, QString("4205407"));
        // Button ids 1 and 7 clicked above must come back as Incluidas and Todas.
        QCOMPARE(e.pacientes, SeguimentoOrigem::Incluidas);
        QCOMPARE(e.situacao, SeguimentoSituacao::Todas);
        QVERIFY(m_dlg->DBLUC_mun_unidade->isVisible());
        QVERIFY(!m_dlg->DBLUC_mun_paciente->isVisible());
    }

    // "Todos os registros" after another status: every status again, no leftover condition.
    void todosOsRegistrosDepoisDeOutraSituacao()
    {
        clicar(opcao(m_dlg->Grp_situacao, 5)); // Óbito: no case
        clicar(m_dlg->Btn_seguimento);
        QCOMPARE(m_msgs.textos(), QStringList{"Não existe seguimento para esta combinação"});
        // Only the messages are emptied. The count of one report further down therefore also
        // proves that the first click produced none.
        m_msgs.entries.clear();
        clicar(opcao(m_dlg->Grp_situacao, 7));
        clicar(m_dlg->Btn_seguimento);
        QCOMPARE(m_msgs.textos(), QStringList());
        QCOMPARE(m_saida.models.size(), 1);
        // With no "Relatório por" choice the title has no suffix.
        QCOMPARE(m_saida.models[0].pages[0].find("titulo")->text, QString("Relatório de seguimento"));
    }
};

// Supplies main() with the application object the widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstDialogoSeguimento)
#include "tst_dialogo_seguimento.moc"
