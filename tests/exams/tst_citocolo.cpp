// Cervical cytology result screen, driven through its widgets: the
// questionnaire, the locked sampled exam, the result classes, save and
// release, keyboard flow and cancel.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasCitocolo.h"
#include "exams/TFrm_Citocolo.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace zentra;

namespace {

// The clock is pinned to this day, so the rows call 20/06/2024 a future release and 14/06/2024 an
// acceptable one. Those literals have to move along with it.
const QDate kHoje(2024, 6, 15);
const char* const kUps = "1234567";
const char* const kExame = "00000000000042";
// Answers of the whole questionnaire (questions 2 to 9, 13 and 14).
const QString kQuestionario = QStringLiteral(
    "C_ANM_DIU=1;C_ANM_GRAV=1;C_ANM_CONC=1;C_ANM_HORM=1;C_ANM_RADIO=1;C_ANM_RSEX=1;C_ANM_MENO=1;"
    "C_CLI_INSP=1;C_CLI_SINA=1");
// Coded fields that a blank exam holds at "0". C_RES_ADEQ is left out because exame() starts it at
// "320", and C_FLG_EXT at "0" means the questionnaire opens closed.
const char* const kCodigos[] = {"C_NUMFT", "C_FAT_TAG", "C_ANM_PREV", "C_ANM_DIU", "C_ANM_GRAV", "C_ANM_CONC",
                                "C_ANM_HORM", "C_ANM_RADIO", "C_ANM_RSEX", "C_ANM_MENO", "C_CLI_INSP", "C_CLI_SINA",
                                "C_RES_NORM", "C_BEM_INFLA", "C_BEM_METAS", "C_BEM_REPAR", "C_BEM_ATROF",
                                "C_BEM_RADIA", "C_MIC_LACT", "C_MIC_COCO", "C_MIC_BACI", "C_MIC_CHLA", "C_MIC_ACTI",
                                "C_MIC_CAND", "C_MIC_TRICO", "C_MIC_HERP", "C_MIC_GARD", "C_ESC_HPV", "C_ESC_ESCA",
                                "C_GLA_GLAN", "C_CEL_ENDO", "C_FLG_EXT"};

} // namespace

// Drives the screen over one temporary database kept for the whole run. contadores() sets the
// monitoring counters where a test saves, and tela() stores an exam and shows the form on it.
// Checks then go to the widgets, to the edit buffer through fieldByName, or to the stored row
// through gravado(). After F5, an empty m_msgs means the save went through.
class TstCitocolo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The screen.
    void telaQuestionarioSegueSelecao_data();
    void telaQuestionarioSegueSelecao();
    void telaBloqueadaQuandoSorteada();
    void telaInsatisfatorio();
    void telaNormal();
    void telaQ1();
    void telaFalhaViraPaginaEFoca_data();
    void telaFalhaViraPaginaEFoca();
    void telaSelecaoAbreQuestionario();
    void telaSalvaLiberaENaoAlteraSorteado();
    void telaMarcasDosControles();
    void telaEnterViraPagina_data();
    void telaEnterViraPagina();
    void telaCancelarMostraGravado();
    void telaReativarMantemDataDigitada();

private:
    // The exam on the screen: requisition and result appended, the result in
    // edit state; `campos` "FIELD=value;..." overrides the initial values.
    // `gravados`: the overrides are stored before the record goes to edit state.
    void exame(const QString& campos = QString(), bool gravados = false);
    // Writes the selected and current counters that a save works with, such as 5 and 4 in
    // telaSalvaLiberaENaoAlteraSorteado.
    void contadores(int sel, int atu);
    QVariant gravado(const QString& campo);
    RegrasCitocolo::Entrada entrada() const;
    // Gives null if the window fails to become active, so callers check it first.
    std::unique_ptr<TFrm_Citocolo> tela(const QString& campos = QString(), bool gravados = false);

    // Comes before m_dm so that, with members destroyed in reverse order, the database is gone
    // before its folder is removed.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstCitocolo::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // Replaces whatever configuration is there with a single known row, which lerConfiguracao
    // reads further down.
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('1', '1', '33', '202406', '0', '0')");
    m_dm->openTables();
    m_dm->lerConfiguracao();
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

void TstCitocolo::cleanupTestCase() { Clock::liberar(); }

// Tests share one data module, so the configuration and the recorded messages return to a known
// state before each of them.
void TstCitocolo::init()
{
    m_dm->estado.Cfg_Inst = "1";
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    m_msgs.entries.clear();
}

// The cancels drop an edit that a test may have left open, and only then are the tables emptied.
// Tbl_cadpat and the counters are not touched: tela() reuses the pathologist, and a test that
// depends on the counters sets its own.
void TstCitocolo::cleanup()
{
    m_dm->TBL_citocolo->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->TBL_citocolo->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
}

// Posts a requisition and a result under one key, then leaves the result current and in edit state
// with `campos` applied on top.
void TstCitocolo::exame(const QString& campos, bool gravados)
{
    db::Table* pac = m_dm->Tbl_cadpac;
    pac->append();
    pac->fieldByName("C_UPS").setAsString(kUps);
    pac->fieldByName("C_EXAME").setAsString(kExame);
    pac->fieldByName("C_TIPO").setAsString("3");
    pac->fieldByName("C_ID_NOME").setAsString("MARIA DA SILVA");
    pac->post();

    db::Table* c = m_dm->TBL_citocolo;
    c->append();
    c->fieldByName("C_UPS").setAsString(kUps);
    c->fieldByName("C_EXAME").setAsString(kExame);
    c->fieldByName("C_TIPO").setAsString("3");
    for (const char* f : kCodigos)
        c->fieldByName(f).setAsString("0");
    c->fieldByName("D_CIT_DTREC").setAsDate(QDate(2024, 6, 10));
    // Filled in advance, so a test that needs an exam without a pathologist has to blank it with
    // "C_PAT_CIC=".
    c->fieldByName("C_PAT_CIC").setAsString("52998224725");
    // The code that the satisfactory option stores, so a blank exam opens with that option ticked.
    c->fieldByName("C_RES_ADEQ").setAsString("320");
    c->post();

    const QVariantList chave{kUps, kExame, "3"};
    QVERIFY(pac->findKey(chave));
    QVERIFY(c->findKey(chave));
    c->edit();
    // Splits "C_FLG_EXT=1;C_ANM_PREV=3" into pairs and applies them in order, a later pair
    // replacing an earlier one. An empty value blanks the field, and an empty list changes
    // nothing.
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        const QString valor = par.section('=', 1);
        if (c->fieldType(c->fieldIndex(nome)) == db::FieldType::Date)
            c->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            c->fieldByName(nome).setAsString(valor);
    }
    // Stores the overrides before editing again, for tests where the screen must find them as
    // saved data or return to them on cancel.
    if (gravados) {
        c->post();
        QVERIFY(c->findKey(chave));
        c->edit();
    }
}

// Rewrites the first row of Tbl_arqmon, so that row has to exist already. The values outlive the
// test.
void TstCitocolo::contadores(int sel, int atu)
{
    db::Table* a = m_dm->Tbl_arqmon;
    a->first();
    a->edit();
    a->fieldByName("C_REGSEL").setAsInteger(sel);
    a->fieldByName("C_REGATU").setAsInteger(atu);
    a->post();
}

QVariant TstCitocolo::gravado(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM Citcolo WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

RegrasCitocolo::Entrada TstCitocolo::entrada() const
{
    RegrasCitocolo::Entrada e;
    e.classe = 2;
    e.coleta = QDate(2024, 6, 5);
    e.liberacao = "14/06/2024";
    e.dum = "  /  /    ";
    return e;
}

std::unique_ptr<TFrm_Citocolo> TstCitocolo::tela(const QString& campos, bool gravados)
{
    // Added once for the whole run: cleanup leaves this table alone, and a second append would
    // duplicate the key.
    if (m_dm->Tbl_cadpat->recordCount() == 0) {
        m_dm->Tbl_cadpat->append();
        m_dm->Tbl_cadpat->fieldByName("C_PAT_CIC").setAsString("52998224725");
        m_dm->Tbl_cadpat->fieldByName("C_PAT_NOME").setAsString("ANA PATOLOGISTA");
        m_dm->Tbl_cadpat->fieldByName("C_PAT_CONS").setAsString("CRM 77");
        m_dm->Tbl_cadpat->post();
    }
    exame(campos, gravados);
    auto t = std::make_unique<TFrm_Citocolo>(*m_dm);
    // Takes the snapshot from the freshly built form before prepararExame runs, which is the
    // moment the requisition screen takes its own. The value is shared and not part of the form,
    // so leaving this out would carry marks over from the previous test.
    Marcas_Anteriores() = t->marcasDosControles();
    t->prepararExame();
    t->show();
    if (!QTest::qWaitForWindowActive(t.get()))
        return nullptr;
    return t;
}

// Three rows: an exam not selected, one selected without a last-period date, and one selected with
// it. Only the middle one expects "não sabe" to be ticked.
void TstCitocolo::telaQuestionarioSegueSelecao_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<bool>("questionario");
    QTest::addColumn<bool>("naoSabe");
    QTest::newRow("nao selecionado") << "C_FLG_EXT=0" << false << false;
    QTest::newRow("selecionado sem dum") << "C_FLG_EXT=1" << true << true;
    QTest::newRow("selecionado com dum") << "C_FLG_EXT=1;C_ANM_DMEST=01/06/2024" << true << false;
}

void TstCitocolo::telaQuestionarioSegueSelecao()
{
    QFETCH(QString, campos);
    QFETCH(bool, questionario);
    QFETCH(bool, naoSabe);
    auto t = tela(campos);
    QVERIFY(t);
    for (QWidget* w : {static_cast<QWidget*>(t->DBRgp_C_ANM_DIU), static_cast<QWidget*>(t->DBRgp_C_ANM_MENO),
                       static_cast<QWidget*>(t->DBRgp_C_CLI_INSP), static_cast<QWidget*>(t->DBRgp_C_CLI_SINA),
                       static_cast<QWidget*>(t->Chk_dum_naosabe)})
        QCOMPARE(w->isEnabled(), questionario);
    QCOMPARE(t->Chk_dum_naosabe->isChecked(), naoSabe);
    // The date is open only when the questionnaire is open and "não sabe" is unticked. The row
    // without a date gives true and not true, so closed; the row with 01/06/2024 gives open.
    QCOMPARE(t->Edt_dum->isEnabled(), questionario && !naoSabe);
    QCOMPARE(t->Edt_dum->date(), campos.contains("DMEST") ? QDate(2024, 6, 1) : QDate());
    // Question 1 stays open even for an exam that is not selected.
    QVERIFY(t->DBRgp_C_ANM_PREV->isEnabled());
    QCOMPARE(t->Pgc_exame->currentIndex(), 0);
    // editing state
    QVERIFY(t->SBTN_confirmar->isEnabled());
    QVERIFY(t->SBTN_cancelar->isEnabled());
    QVERIFY(!t->SBTN_Alterar->isEnabled());
    QVERIFY(!t->SBTN_sair->isEnabled());
    QVERIFY(!t->SBTN_Novo->isEnabled());
    QVERIFY(!t->SBTN_Excluir->isEnabled());
    QCOMPARE(t->Lbl_paciente->text(), QString("MARIA DA SILVA"));
    QCOMPARE(t->Dtp_coleta->date(), kHoje);
    QVERIFY(t->Rb_satisfatorio->isChecked());
    // isHidden asks about the label itself, while isVisible would also be false whenever the page
    // around it is not the one on show.
    QVERIFY(!t->Lbl_nome_pat->isHidden());
    QCOMPARE(t->Lbl_nome_pat->text(), QString("ANA PATOLOGISTA"));
}

// C_FLG_EXT=2 marks an exam already drawn for external monitoring. The values are stored first, so
// the screen meets them as saved data and not as a change in progress.
void TstCitocolo::telaBloqueadaQuandoSorteada()
{
    auto t = tela("C_FLG_EXT=2;D_LIBERA=14/06/2024;C_MIC_LACT=3", true);
    QVERIFY(t);
    QCOMPARE(m_msgs.textos(),
             QStringList{"Este exame já foi selecionado para monitoramento\rexterno e não pode ser alterado."});
    // exame() left the record in edit state, so finding it in Browse shows that the screen itself
    // gave up the edit.
    QCOMPARE(m_dm->TBL_citocolo->state(), db::Dataset::State::Browse);
    QVERIFY(!t->SBTN_Alterar->isEnabled());
    QVERIFY(!t->SBTN_confirmar->isEnabled());
    QVERIFY(!t->SBTN_cancelar->isEnabled());
    QVERIFY(t->SBTN_sair->isEnabled());
    QVERIFY(!t->Pgc_exame->widget(0)->isEnabled());
    // F3 starts an edit on an ordinary exam, as telaCancelarMostraGravado shows; here it must do
    // nothing.
    QTest::keyClick(t.get(), Qt::Key_F3);
    QCOMPARE(m_dm->TBL_citocolo->state(), db::Dataset::State::Browse);
    // a released result shows its release date, disabled
    QCOMPARE(t->Edt_liberacao->date(), QDate(2024, 6, 14));
    QVERIFY(!t->Edt_liberacao->isEnabled());
    QVERIFY(t->micro.first()->isChecked());
}

void TstCitocolo::telaInsatisfatorio()
{
    auto t = tela("C_RES_NORM=3;C_MIC_LACT=3;C_MIC_OUTR=FUNGO;C_CEL_ENDO=3");
    QVERIFY(t);
    t->Rb_insatisfatorio->click();
    // The reasons are rebuilt for each adequacy: 8 for unsatisfactory, 7 for limited and none for
    // satisfactory.
    QCOMPARE(t->Rgp_motivo->findChildren<QRadioButton*>().size(), 8);
    QVERIFY(!t->DBChk_C_RES_NORM->isEnabled());
    QVERIFY(!t->DBChk_C_RES_NORM->isChecked());
    for (DBCheckBox* c : t->micro)
        QVERIFY(!c->isEnabled());
    QVERIFY(!t->DBEdt_C_MIC_OUTR->isEnabled());
    QVERIFY(!t->DBRgp_C_ESC_ESCA->isEnabled());
    QVERIFY(!t->DBChk_C_CEL_ENDO->isEnabled());
    db::Table* c = m_dm->TBL_citocolo;
    // Clearing takes two forms: coded fields go back to "0", while free text such as FUNGO becomes
    // empty.
    QCOMPARE(c->fieldByName("C_RES_NORM").asString(), QString("0"));
    QCOMPARE(c->fieldByName("C_MIC_LACT").asString(), QString("0"));
    QCOMPARE(c->fieldByName("C_MIC_OUTR").asString(), QString());
    QCOMPARE(c->fieldByName("C_CEL_ENDO").asString(), QString("0"));

    // Picks the third reason. Its code 343 has to reach the record at once, without a save.
    t->Rgp_motivo->findChildren<QRadioButton*>().at(2)->click();
    QCOMPARE(t->motivoEscolhido(), QString("343"));
    QCOMPARE(c->fieldByName("C_RES_ADEQ").asString(), QString("343"));

    t->Rb_limitado->click();
    QCOMPARE(t->Rgp_motivo->findChildren<QRadioButton*>().size(), 7);
    // The 343 chosen before belongs to the other list, so after the switch no reason is selected
    // until the user picks one.
    QCOMPARE(t->motivoEscolhido(), QString());
    QVERIFY(t->DBChk_C_RES_NORM->isEnabled());
    for (DBCheckBox* m : t->micro)
        QVERIFY(m->isEnabled());

    t->Rb_satisfatorio->click();
    QCOMPARE(t->Rgp_motivo->findChildren<QRadioButton*>().size(), 0);
    // Going back to satisfactory puts "320" in place of the reason code.
    QCOMPARE(c->fieldByName("C_RES_ADEQ").asString(), QString("320"));
}

// Ticking the normal result clears and closes the benign, atypical and neoplasia answers, but
// leaves the microbiology ones: C_MIC_CAND keeps its 3.
void TstCitocolo::telaNormal()
{
    auto t = tela("C_BEM_INFLA=3;C_ESC_HPV=3;C_ESC_ESCA=2;C_MIC_CAND=3;C_NEO_MALI=LINFOMA");
    QVERIFY(t);
    QVERIFY(t->benignas.first()->isEnabled());
    t->DBChk_C_RES_NORM->click();
    db::Table* c = m_dm->TBL_citocolo;
    QCOMPARE(c->fieldByName("C_RES_NORM").asString(), QString("3"));
    QCOMPARE(c->fieldByName("C_BEM_INFLA").asString(), QString("0"));
    QCOMPARE(c->fieldByName("C_ESC_HPV").asString(), QString("0"));
    QCOMPARE(c->fieldByName("C_ESC_ESCA").asString(), QString("0"));
    QCOMPARE(c->fieldByName("C_NEO_MALI").asString(), QString());
    QCOMPARE(c->fieldByName("C_MIC_CAND").asString(), QString("3"));
    QVERIFY(!t->benignas.first()->isEnabled());
    QVERIFY(!t->DBChk_C_ESC_HPV->isEnabled());
    QVERIFY(!t->DBEdt_C_NEO_MALI->isEnabled());
    QVERIFY(t->micro.first()->isEnabled());
    // A second click unticks the box, and the closed groups have to become usable again.
    t->DBChk_C_RES_NORM->click();
    QVERIFY(t->benignas.first()->isEnabled());
    QVERIFY(t->DBChk_C_ESC_HPV->isEnabled());
    QVERIFY(t->DBEdt_C_NEO_MALI->isEnabled());
}

void TstCitocolo::telaQ1()
{
    auto t = tela("C_ANM_PREV=3;C_ANM_PANO=2019");
    QVERIFY(t);
    QVERIFY(t->DBEdt_C_ANM_PANO->isEnabled());
    QCOMPARE(t->DBEdt_C_ANM_PANO->text(), QString("2019"));
    // Leaving the first option closes the year and empties it in both the widget and the record,
    // so that no 2019 stays behind a "no" answer.
    t->DBRgp_C_ANM_PREV->option(1)->click();
    QVERIFY(!t->DBEdt_C_ANM_PANO->isEnabled());
    QCOMPARE(t->DBEdt_C_ANM_PANO->text(), QString());
    QCOMPARE(m_dm->TBL_citocolo->fieldByName("C_ANM_PANO").asString(), QString());
    t->DBRgp_C_ANM_PREV->option(0)->click();
    QVERIFY(t->DBEdt_C_ANM_PANO->isEnabled());
}

// Each row spoils one input and names the page and the widget where the refusal has to land.
// `foco` is an object name, which findChild resolves in the test.
void TstCitocolo::telaFalhaViraPaginaEFoca_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("foco");
    QTest::newRow("ano") << "C_ANM_PREV=3" << "14/06/2024" << 0 << "DBEdt_C_ANM_PANO";
    QTest::newRow("adequabilidade") << "C_RES_ADEQ=0" << "14/06/2024" << 2 << "Rgp_adequacao";
    QTest::newRow("liberacao futura") << "" << "20/06/2024" << 3 << "Edt_liberacao";
    QTest::newRow("patologista") << "C_PAT_CIC=" << "14/06/2024" << 3 << "DBLUC_patologista";
}

void TstCitocolo::telaFalhaViraPaginaEFoca()
{
    QFETCH(QString, campos);
    QFETCH(QString, liberacao);
    QFETCH(int, pagina);
    QFETCH(QString, foco);
    contadores(10, 0);
    auto t = tela(campos);
    QVERIFY(t);
    // Written into the inner line edit, as typing would do it, so the form has to read the date
    // from the text.
    t->Edt_liberacao->lineEdit()->setText(liberacao);
    t->Dtp_coleta->setDate(QDate(2024, 6, 5));
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(t->Pgc_exame->currentIndex(), pagina);
    QWidget* alvo = t->findChild<QWidget*>(foco);
    QVERIFY(alvo);
    QWidget* f = QApplication::focusWidget();
    // The focus may sit on a part of the target, such as the line edit of a date field, so a
    // descendant counts too. The message names the widget that really had it.
    QVERIFY2(f && (f == alvo || alvo->isAncestorOf(f)), f ? qPrintable(f->objectName()) : "sem foco");
    QVERIFY(t->editando());
    // Only the future date is wiped by its refusal; in the other rows the valid 14/06/2024 stays,
    // so the user need not type it again.
    QCOMPARE(t->Edt_liberacao->text().isEmpty(), liberacao == "20/06/2024");
    // the pathologist's name shows only while one is chosen
    QCOMPARE(t->Lbl_nome_pat->isHidden(), campos == "C_PAT_CIC=");
}

// The exam starts unselected, with the questionnaire closed. Saving it with a release date selects
// it, so the save stops, opens the questions and goes to the first page.
// telaReativarMantemDataDigitada uses the same counters on a record without C_ESC_ESCA=2, and its
// save goes through.
void TstCitocolo::telaSelecaoAbreQuestionario()
{
    contadores(10, 0);
    auto t = tela("C_ESC_ESCA=2");
    QVERIFY(t);
    QVERIFY(!t->DBRgp_C_ANM_DIU->isEnabled());
    t->Edt_liberacao->lineEdit()->setText("14/06/2024");
    t->Dtp_coleta->setDate(QDate(2024, 6, 5));
    // Starts on the last page, so that ending on page 0 shows a real move.
    t->Pgc_exame->setCurrentIndex(3);
    t->SBTN_confirmarClick();
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(m_msgs.entries.first().kind, Notifier::Kind::Simples);
    QVERIFY(t->DBRgp_C_ANM_DIU->isEnabled());
    QVERIFY(t->DBRgp_C_CLI_SINA->isEnabled());
    QVERIFY(t->Chk_dum_naosabe->isEnabled());
    QCOMPARE(t->Pgc_exame->currentIndex(), 0);
    // The release date was typed but must not be stored while the questionnaire is unanswered.
    QVERIFY(gravado("D_LIBERA").isNull());
}

// Saves a selected exam whose questions are all answered. The flag goes from 1 to 2 and the
// current counter from 4 to 5, and the screen then locks as it does in
// telaBloqueadaQuandoSorteada.
void TstCitocolo::telaSalvaLiberaENaoAlteraSorteado()
{
    contadores(5, 4);
    auto t = tela(kQuestionario + ";C_FLG_EXT=1");
    QVERIFY(t);
    t->Edt_liberacao->lineEdit()->setText("14/06/2024");
    t->Dtp_coleta->setDate(QDate(2024, 6, 5));
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("C_FLG_EXT").toString(), QString("2"));
    QVERIFY(!t->editando());
    QVERIFY(!t->SBTN_Alterar->isEnabled());
    QVERIFY(!t->SBTN_confirmar->isEnabled());
    QVERIFY(t->SBTN_sair->isEnabled());
    QVERIFY(!t->Edt_liberacao->isEnabled());
    // Goes back to the row that contadores() wrote before reading the counter.
    m_dm->Tbl_arqmon->first();
    QCOMPARE(m_dm->Tbl_arqmon->fieldByName("C_REGATU").asInteger(), 5);
}

// One free text and one tick are set, and the other groups have to report false, so a mark that
// leaked from one group into another would show.
void TstCitocolo::telaMarcasDosControles()
{
    auto t = tela("C_BEM_OUTR=ALGO;C_MIC_GARD=3");
    QVERIFY(t);
    const MarcasAnteriores m = t->marcasDosControles();
    QVERIFY(m.benignaOutros);
    QVERIFY(m.micro);
    QVERIFY(!m.normal);
    QVERIFY(!m.benignas);
    QVERIFY(!m.microOutros);
}

// Each row names the control that receives Enter, then the page and the widget expected
// afterwards. The two rows for the year differ only in C_FLG_EXT: with the questionnaire closed
// nothing is left on the page and it turns, otherwise the focus moves on to the next question.
void TstCitocolo::telaEnterViraPagina_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<QString>("controle");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("destino");
    QTest::newRow("q9 vai ao exame clinico") << "C_FLG_EXT=1;C_ANM_MENO=1" << "DBRgp_C_ANM_MENO" << 1 << "Dtp_coleta";
    QTest::newRow("ano com questionario fechado") << "C_ANM_PREV=3" << "DBEdt_C_ANM_PANO" << 1 << "Dtp_coleta";
    QTest::newRow("ano com questionario aberto segue") << "C_FLG_EXT=1;C_ANM_PREV=3" << "DBEdt_C_ANM_PANO" << 0
                                                       << "DBRgp_C_ANM_DIU";
    QTest::newRow("coleta vai ao resultado") << "" << "Dtp_coleta" << 2 << "Rgp_adequacao";
    QTest::newRow("microbiologia vai a continuacao") << "" << "DBEdt_C_MIC_OUTR" << 3 << "DBChk_C_ESC_HPV";
    QTest::newRow("responsavel volta a anamnese") << "" << "DBLUC_patologista" << 0 << "DBRgp_C_ANM_PREV";
}

void TstCitocolo::telaEnterViraPagina()
{
    QFETCH(QString, campos);
    QFETCH(QString, controle);
    QFETCH(int, pagina);
    QFETCH(QString, destino);
    auto t = tela(campos);
    QVERIFY(t);
    QWidget* origem = t->findChild<QWidget*>(controle);
    QVERIFY(origem);
    // The control can only take the focus while its page is showing, so the page that contains it
    // is looked up and brought forward.
    for (int i = 0; i < t->Pgc_exame->count(); ++i)
        if (t->Pgc_exame->widget(i)->isAncestorOf(origem))
            t->Pgc_exame->setCurrentIndex(i);
    // Composite widgets pass the keys to an inner part. A group without an answer has index -1,
    // which qMax turns into 0, so its first option takes the focus; a date field gives it to its
    // line edit.
    if (auto* g = qobject_cast<DBRadioGroup*>(origem))
        origem = g->option(qMax(0, g->currentIndex()));
    else if (auto* d = qobject_cast<DBDateEdit*>(origem))
        origem = d->lineEdit();
    origem->setFocus();
    // Focus can arrive a little later than the call, so this waits before the key is sent.
    QTRY_VERIFY(origem->hasFocus());
    QTest::keyClick(origem, Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), pagina);
    QWidget* alvo = t->findChild<QWidget*>(destino);
    QWidget* f = QApplication::focusWidget();
    QVERIFY2(f && (f == alvo || alvo->isAncestorOf(f)), f ? qPrintable(f->objectName()) : "sem foco");
}

// The values are stored first, so that cancelling has something to return to: code 334 with its
// limited option, a ticked box and the text FUNGO.
void TstCitocolo::telaCancelarMostraGravado()
{
    auto t = tela("C_RES_ADEQ=334;C_MIC_LACT=3;C_MIC_OUTR=FUNGO", true);
    QVERIFY(t);
    QVERIFY(t->Rb_limitado->isChecked());
    QCOMPARE(t->motivoEscolhido(), QString("334"));
    const QDate coleta = t->Dtp_coleta->date();
    t->Dtp_coleta->setDate(coleta.addDays(-3));
    // Makes the widgets differ widely from the stored record, since this option unticks the
    // microbiology boxes. Esc then has to bring all of them back.
    t->Rb_insatisfatorio->click();
    QVERIFY(!t->micro.first()->isChecked());
    QTest::keyClick(t.get(), Qt::Key_Escape);
    QVERIFY(!t->editando());
    QCOMPARE(m_dm->TBL_citocolo->state(), db::Dataset::State::Browse);
    QVERIFY(t->Rb_limitado->isChecked());
    QCOMPARE(t->motivoEscolhido(), QString("334"));
    QVERIFY(t->micro.first()->isChecked());
    QCOMPARE(t->DBEdt_C_MIC_OUTR->text(), QString("FUNGO"));
    // a collection date typed and cancelled is not kept for the next save
    QCOMPARE(t->Dtp_coleta->date(), coleta);
    QVERIFY(t->SBTN_Alterar->isEnabled());
    QVERIFY(t->SBTN_sair->isEnabled());
    // the snapshot the requisition screen takes before the next showing
    const MarcasAnteriores m = t->marcasDosControles();
    QVERIFY(m.micro);
    QVERIFY(m.microOutros);

    // Editing can start again after a cancel, unlike for an exam already drawn for monitoring.
    QTest::keyClick(t.get(), Qt::Key_F3);
    QVERIFY(t->editando());
    QCOMPARE(m_dm->TBL_citocolo->state(), db::Dataset::State::Edit);
}

void TstCitocolo::telaReativarMantemDataDigitada()
{
    // A refused release stays in the record's pending buffer; coming back to
    // the window (as after a message box) must neither lock nor drop the typed date.
    contadores(10, 0);
    auto t = tela("");
    QVERIFY(t);
    // The collection is on 5 June and the release typed below is 4 June, one day too early, so the
    // first save is refused.
    t->Dtp_coleta->setDate(QDate(2024, 6, 5));
    t->Edt_liberacao->lineEdit()->setText("04/06/2024");
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(),
             QStringList{"A data da liberação não pode ser \rmenor que a data de exame 05/06/2024."});
    // The refusal does not take the date back out of the edit buffer. A screen that judged by this
    // field alone would take the exam for a released one and lock the date.
    QVERIFY(m_dm->TBL_citocolo->fieldByName("D_LIBERA").asDate().isValid());

    QVERIFY(test::reativar(t.get()));
    QVERIFY(t->Edt_liberacao->isEnabled());
    QCOMPARE(t->Edt_liberacao->text(), QString("04/06/2024"));

    // 7 June is after the collection and before the pinned 15 June, so the same edit can now be
    // saved.
    t->Edt_liberacao->lineEdit()->setText("07/06/2024");
    // The first refusal is still recorded and would make the empty list expected below fail.
    m_msgs.entries.clear();
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("D_LIBERA").toString(), QString("2024-06-07"));
}

// The slots live in a class declared in this .cpp file, so the generated moc code is included
// after it.
QTEST_MAIN(TstCitocolo)
#include "tst_citocolo.moc"
