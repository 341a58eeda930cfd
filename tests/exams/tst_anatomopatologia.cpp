// Breast histopathology result screen: what it enables, its keys, its
// hand-over from the requisition screen and its laudo.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasAnatomopatologia.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "exams/TFrm_anatomopatologia.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using R = RegrasAnatomopatologia;

namespace {

// The tests count their dates from this day, and initTestCase pins the clock to it. The expected
// texts and data rows spell out dates around it, such as "15/06/2024" and 14 June, so moving this
// constant means moving those literals and the '202406' in CFGCAM too.
const QDate kHoje(2024, 6, 15);
const char* const kUps = "1234567";
// The helpers look a stored row up by this number alone, which works because cleanup empties both
// tables and a test creates one exam only.
const char* const kExame = "00000000000088";
const char* const kCgc = "11222333000181";
// kCompleto repeats these digits as C_PAT_CIC, so the two have to change together or the completed
// result will point at a doctor that CadPat does not hold.
const char* const kPat = "52998224725";
// Coded fields a new exam starts with at "0" (C_RES_PROC "00").
const char* const kZerados[] = {
    "C_NUMFT",     "C_FAT_TAG",   "C_CLI_TIPO", "C_CLI_PARI",  "C_CLI_GRAV",  "C_CLI_TANT", "C_CLI_LOCA",
    "C_CLI_TAMA",  "C_CLI_DELI",  "C_CLI_CONS", "C_CLI_ULCE",  "C_CLI_EDEM",  "C_CLI_PALP", "C_MAC_DOMI",
    "C_MAC_SECU",  "C_BEM_SATIP", "C_BEM_DUCT", "C_BEM_LOBU",  "C_BEM_ADEN",  "C_BEM_LESA", "C_BEM_CIST",
    "C_BEM_FIBRO", "C_BEM_SOLI",  "C_BEM_MULT", "C_BEM_PAPI",  "C_BEM_MAST",  "C_BEM_MICRO", "C_MAL_CARA",
    "C_HIS_CENT",  "C_HIS_FOCA",  "C_HIS_GRAU", "C_HIS_VASC",  "C_HIS_NERV",  "C_HIS_EMBO", "C_HIS_MAM",
    "C_HIS_PELE",  "C_HIS_MUSC",  "C_HIS_FASC", "C_HIS_GRAD",  "C_HIS_MARG",  "C_HIS_LINFO", "C_HIS_NLINF",
    "C_HIS_COAL",  "C_HIS_EXTR",  "C_HIS_RECES", "C_HIS_RECPR"};
// A result the required-answer checks accept: biopsy/piece, right breast,
// QSE, 2 to 5 cm, simple mastectomy, dominant 2 - 5 cm, a doctor.
const QString kCompleto = QStringLiteral(
    "C_CLI_TIPO=3;C_CLI_NODU=4;C_CLI_LOCA=1;C_CLI_TAMA=2;C_RES_PROC=46;C_MAC_DOMI=2;C_PAT_CIC=52998224725");

R::Familia familiaNao()
{
    R::Familia f;
    f.nao = true;
    return f;
}

} // namespace

// Drives the screen with clicks and key presses over one temporary database that lasts the whole
// run. A test calls tela(), which stores an exam and shows the form on it, then checks three
// places: the widgets, the edit buffer through fieldByName, and the stored row through gravado().
// Messages are collected in m_msgs, so an empty list after F5 means the save was accepted. init
// and cleanup put back the configuration, the messages and the exam rows between tests.
class TstAnatomopatologia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // rules

    // screen
    void telaAbreEmEdicao();
    void telaLobularInSituLimpaEDesabilita();
    void telaSairDasBenignasAplicaMalignidade();
    void telaBiopsiaDesabilitaExtensao_data();
    void telaBiopsiaDesabilitaExtensao();
    void telaAxilaresGravaEReabre();
    void telaFamiliaExclusiva();
    void telaSalvarRecusaVaiAPagina_data();
    void telaSalvarRecusaVaiAPagina();
    void telaEnterViraPagina();
    void telaLaudoF8_data();
    void telaLaudoF8();
    void requisicaoAbreATelaNoExame();

private:
    // `campos` is a list "FIELD=value;FIELD=value" laid over a blank exam. With `gravados` false
    // the values stay pending in the edit buffer, so a cancel drops them; with true they are
    // posted first and a cancel returns to them.
    void exame(const QString& campos, bool gravados = false);
    // Reads the table with SQL rather than through Tbl_anmvd, so it tells what was saved and not
    // what is still being edited.
    QVariant gravado(const QString& campo);
    QVariant requisicao(const QString& campo);
    R::Entrada entrada() const;
    // Returns null when the window does not become active, so a caller has to check the result
    // before using it.
    std::unique_ptr<TFrm_anatomopatologia> tela(const QString& campos = QString(), bool gravados = false);

    // Declared before m_dm on purpose: members are destroyed in reverse order, so the database
    // object goes before the folder its files live in.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    // Has to outlive m_escopo, which holds its address; the declaration order sees to that.
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstAnatomopatologia::initTestCase()
{
    // Set before the database opens, so messages raised while opening are recorded as well.
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    // A failure here leaves initTestCase, and Qt Test then runs none of the tests, so the others
    // can use m_dm without checking it.
    QVERIFY2(m_dm, qPrintable(erro));
    // Emptying the table first leaves exactly one configuration row, whatever abrirBase put there.
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('2', '1', '33', '202406', '0', '0')");
    m_dm->DBS_Zentra().exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS) VALUES "
                            "(:a, 'ANA PATOLOGISTA', 'CRM 77')",
                            {{"a", kPat}});
    m_dm->DBS_Zentra().exec("INSERT INTO CadLab (C_US_UPS, C_US_TIPO, C_US_CGC, C_US_NOME) VALUES "
                            "(:u, '1', :c, 'LABORATÓRIO CENTRAL')",
                            {{"u", kUps}, {"c", kCgc}});
    // The rows above go in by SQL, so the tables are opened and the configuration read only after
    // them; in the other order both could miss the new data.
    m_dm->openTables();
    m_dm->lerConfiguracao();
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

// The pinned time belongs to Clock itself and not to this object, so it has to be released by
// hand.
void TstAnatomopatologia::cleanupTestCase() { Clock::liberar(); }

// Undoes what a test may have changed: the auxiliary case of telaSalvarRecusaVaiAPagina sets
// Cfg_Inst to "6", and messages pile up until they are cleared.
void TstAnatomopatologia::init()
{
    m_dm->estado.Cfg_Inst = "1";
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    m_msgs.entries.clear();
    m_dm->Tbl_cadlab->refresh();
    // Leaves the laboratory table on the inserted row; telaAbreEmEdicao expects that row's name in
    // the heading.
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {kUps}));
}

// Qt Test calls this after a failed test too, so a record may still be in edit state. The cancels
// come first to drop that pending edit before the tables are emptied.
void TstAnatomopatologia::cleanup()
{
    m_dm->Tbl_anmvd->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->Tbl_anmvd->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
    // telaLaudoF8 opens this query with SQL of its own, and it must not stay open for the next
    // test.
    if (db::Query* q = m_dm->consulta("Qry_pesq_req_Ana"))
        q->close();
}

// Builds the pair of rows the screen needs, a requisition and a result under the same three-part
// key, and leaves the result current and in edit state. A QVERIFY that fails in here ends only
// this helper, not the test that called it.
void TstAnatomopatologia::exame(const QString& campos, bool gravados)
{
    db::Table* pac = m_dm->Tbl_cadpac;
    pac->append();
    pac->fieldByName("C_UPS").setAsString(kUps);
    pac->fieldByName("C_EXAME").setAsString(kExame);
    pac->fieldByName("C_TIPO").setAsString("2");
    pac->fieldByName("C_ID_NOME").setAsString("MARIA DAS DORES");
    pac->post();

    db::Table* a = m_dm->Tbl_anmvd;
    a->append();
    a->fieldByName("C_UPS").setAsString(kUps);
    a->fieldByName("C_EXAME").setAsString(kExame);
    a->fieldByName("C_TIPO").setAsString("2");
    for (const char* f : kZerados)
        a->fieldByName(f).setAsString("0");
    a->fieldByName("C_RES_PROC").setAsString("00");
    a->fieldByName("D_ANA_DTREC").setAsDate(QDate(2024, 6, 1));
    a->post();

    const QVariantList chave{kUps, kExame, "2"};
    // Posting need not leave the cursor on the new row, so both tables are placed on it by key
    // before the edit starts.
    QVERIFY(pac->findKey(chave));
    QVERIFY(a->findKey(chave));
    a->edit();
    // Pairs are applied from left to right, so a later one wins: kCompleto + ";C_RES_PROC=47" ends
    // with 47 and not 46. Skipping empty parts allows an empty list. A pair with nothing after the
    // sign, such as "C_PAT_CIC=", blanks the field.
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        const QString valor = par.section('=', 1);
        // Date columns take their value as dd/MM/yyyy; the rest receive the text as it stands.
        if (a->fieldType(a->fieldIndex(nome)) == db::FieldType::Date)
            a->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            a->fieldByName(nome).setAsString(valor);
    }
    if (gravados) {
        // Posting ends the edit state, so the row is found again and reopened, now with the
        // overrides as its stored values.
        a->post();
        QVERIFY(a->findKey(chave));
        a->edit();
    }
}

QVariant TstAnatomopatologia::gravado(const QString& campo)
{
    // A column name cannot be a bound parameter, so it is pasted into the text; callers pass
    // literals. The exam number is bound. A NULL column comes back as a null QVariant, which the
    // refusal test relies on.
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM ANMVD WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

QVariant TstAnatomopatologia::requisicao(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CadPac WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

R::Entrada TstAnatomopatologia::entrada() const
{
    R::Entrada e;
    e.exame = QDate(2024, 6, 5);
    e.recebido = QDate(2024, 6, 7);
    e.liberacao = "14/06/2024";
    e.familia = familiaNao();
    return e;
}

// ---------------------------------------------------------------- screen

namespace {

// The option of a group with the given code.
QRadioButton* opcao(DBRadioGroup* g, const QString& codigo)
{
    // Searches by the stored code and not by position, so a test can name the same value the
    // record will hold. Callers use the result directly, so the code they pass has to be one the
    // group offers.
    for (int i = 0; i < g->count(); ++i)
        if (g->code(i) == codigo)
            return g->option(i);
    return nullptr;
}

// Accepts focus on the widget or on anything inside it. Date edits and radio groups hand the focus
// to an inner line edit or option, so comparing with the outer widget alone would fail for them.
// No focus at all gives false.
bool focoEm(QWidget* w)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

} // namespace

// The order matters: the exam has to be current and in edit state before the form is built, and
// prepararExame loads it before the window shows.
std::unique_ptr<TFrm_anatomopatologia> TstAnatomopatologia::tela(const QString& campos, bool gravados)
{
    exame(campos, gravados);
    auto t = std::make_unique<TFrm_anatomopatologia>(*m_dm);
    t->prepararExame();
    t->show();
    // Focus and key handling depend on an active window, so being merely visible is not enough for
    // the tests that follow.
    if (!QTest::qWaitForWindowActive(t.get()))
        return nullptr;
    return t;
}

// Takes a blank exam through its two states, editing and browsing, and checks what each one
// enables. Confirm and cancel are on while Alterar and sair are off, and Esc swaps the two pairs.
void TstAnatomopatologia::telaAbreEmEdicao()
{
    auto t = tela();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), QString(" Exame Histopatológico - MAMA"));
    QVERIFY(t->editando());
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagClinicos));
    QCOMPARE(t->Lbl_exame->text(), QString(kExame));
    QCOMPARE(t->Lbl_paciente->text(), QString("MARIA DAS DORES"));
    QCOMPARE(t->Lbl_laboratorio->text(), QString("LABORATÓRIO CENTRAL"));
    QVERIFY(t->SBTN_confirmar->isEnabled());
    QVERIFY(t->SBTN_cancelar->isEnabled());
    QVERIFY(!t->SBTN_Alterar->isEnabled());
    QVERIFY(!t->SBTN_sair->isEnabled());
    for (QPushButton* b : {t->SBTN_Novo, t->SBTN_Excluir, t->SBTN_Exame})
        QVERIFY(!b->isEnabled());
    // a new exam: nothing ticked, everything offered
    for (QCheckBox* c : {t->Chk_mae, t->Chk_irma, t->Chk_nao, t->Chk_naoSabe}) {
        QVERIFY(!c->isChecked());
        QVERIFY(c->isEnabled());
    }
    // Both pickers open on the pinned day, while the release date opens empty because an exam is
    // not released until someone enters one.
    QCOMPARE(t->Dtp_exame->date(), kHoje);
    QCOMPARE(t->Dtp_recebido->date(), kHoje);
    QVERIFY(t->Edt_liberacao->isEnabled());
    QVERIFY(t->Edt_liberacao->date().isNull());
    // no malignant type: the secondary type and the aspects wait for one
    QVERIFY(!t->Rgp_secundario->isEnabled());
    QVERIFY(!t->DBEdt_C_MAL_SECU->isEnabled());
    QVERIFY(!t->DBRgp_C_HIS_GRAU->isEnabled());
    QVERIFY(!t->DBRgp_C_HIS_RECES->isEnabled());
    // no lymph-node box: the number examined and the rest are disabled
    QVERIFY(!t->DBEdt_C_HIS_LINF->isEnabled());
    QVERIFY(!t->DBRgp_C_HIS_NLINF->isEnabled());
    // no "Insatisfatória por": no reason
    QVERIFY(!t->DBEdt_C_MAC_DADE->isEnabled());
    QVERIFY(!t->Lbl_nome_pat->isVisible());

    // dates typed and then cancelled are not kept for the next save
    t->Dtp_exame->setDate(kHoje.addDays(-2));
    t->Dtp_recebido->setDate(kHoje.addDays(-1));

    // Esc: browsing, with the release and doctor page still enabled
    QTest::keyClick(t.get(), Qt::Key_Escape);
    // The 13 and 14 June set above have to give way to 15 June again.
    QCOMPARE(t->Dtp_exame->date(), kHoje);
    QCOMPARE(t->Dtp_recebido->date(), kHoje);
    QVERIFY(!t->editando());
    QVERIFY(t->SBTN_Alterar->isEnabled());
    QVERIFY(t->SBTN_sair->isEnabled());
    QVERIFY(!t->SBTN_confirmar->isEnabled());
    // Compares each page with whether it is PagContII, so a second page left enabled fails just as
    // a disabled PagContII does.
    for (int i = 0; i < t->Pgc_exame->count(); ++i)
        QCOMPARE(t->Pgc_exame->widget(i)->isEnabled(), i == int(R::PagContII));
    QCOMPARE(m_dm->Tbl_anmvd->state(), db::Dataset::State::Browse);
}

void TstAnatomopatologia::telaSairDasBenignasAplicaMalignidade()
{
    // the malignancy rule runs again when the focus leaves the benign lesions:
    // a grade left enabled and answered under an in situ type is cleared
    auto t = tela(kCompleto + ";C_MAL_CARA=72", true);
    QVERIFY(t);
    // A widget on a hidden tab page cannot take the focus at once, so its page is brought up
    // first.
    t->Pgc_exame->setCurrentIndex(R::PagMicroscopico);
    QVERIFY(!t->DBRgp_C_HIS_GRAU->isEnabled());
    db::Table& a = *m_dm->Tbl_anmvd;
    // Sets up by hand a state that the rule does not leave behind: type 72 with the grade open and
    // answered "2". Only another run of the rule can undo it, which makes that run visible.
    t->DBRgp_C_HIS_GRAU->setEnabled(true);
    a.fieldByName("C_HIS_GRAU").setAsString("2");
    t->benignas.first()->setFocus();
    t->DBEdt_C_BEM_OUTR->setFocus(); // still inside the group
    QVERIFY(t->DBRgp_C_HIS_GRAU->isEnabled());
    QCOMPARE(a.fieldByName("C_HIS_GRAU").asString(), QString("2"));
    // The tab widget lies outside the benign group, so this move counts as leaving it. The grade
    // then falls from "2" to "0" and closes.
    t->Pgc_exame->setFocus(); // out of it
    QVERIFY(!t->DBRgp_C_HIS_GRAU->isEnabled());
    QCOMPARE(a.fieldByName("C_HIS_GRAU").asString(), QString("0"));
}

// Starts from type 74 with the dependent answers filled in, switches to 72 by a click, and follows
// the clearing through the widgets, the edit buffer and the saved row.
void TstAnatomopatologia::telaLobularInSituLimpaEDesabilita()
{
    auto t = tela(kCompleto
                  + ";C_MAL_CARA=74;C_HIS_CENT=3;C_HIS_FOCA=3;C_HIS_GRAU=2;C_HIS_VASC=3;C_HIS_NERV=1;C_HIS_EMBO=3;"
                    "C_HIS_PELE=4;C_HIS_MAM=3;C_HIS_MUSC=3;C_HIS_FASC=1;C_HIS_GRAD=1;C_HIS_MARG=3;C_HIS_LINFO=3;"
                    "C_HIS_LINF=9;C_HIS_RECES=3;C_HIS_OUTHIS=KI67",
                  true);
    QVERIFY(t);
    // These four checks fix the starting point; without them the later "disabled" and "unticked"
    // results could hold from the beginning and prove nothing.
    QVERIFY(t->DBRgp_C_HIS_GRAU->isEnabled());
    QVERIFY(t->Chk_axilares->isChecked());
    QVERIFY(t->DBEdt_C_HIS_LINF->isEnabled());
    QVERIFY(t->Rbt_imunoSim->isChecked());

    t->Pgc_exame->setCurrentIndex(R::PagMicroscopico);
    // A real click runs the form's own handlers; writing "72" into the field would bypass the
    // option that a user presses.
    opcao(t->DBRgp_C_MAL_CARA, "72")->click();
    db::Table& a = *m_dm->Tbl_anmvd;
    // The field name is joined to both sides, so a failure reads "C_HIS_GRAU=2" against
    // "C_HIS_GRAU=0" and names the column at fault.
    for (const char* c : {"C_HIS_CENT", "C_HIS_FOCA", "C_HIS_GRAU", "C_HIS_VASC", "C_HIS_NERV", "C_HIS_EMBO",
                          "C_HIS_PELE", "C_HIS_MAM", "C_HIS_MUSC", "C_HIS_FASC", "C_HIS_GRAD", "C_HIS_MARG"})
        QCOMPARE(QString(c) + "=" + a.fieldByName(c).asString(), QString(c) + "=0");
    // The element type is written out because the widgets have different classes, and a plain
    // braced list could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{t->DBRgp_C_HIS_GRAU, t->DBRgp_C_HIS_VASC, t->DBRgp_C_HIS_MARG,
                                                      t->DBRgp_C_HIS_MUSC, t->DBRgp_C_HIS_RECES, t->DBRgp_C_HIS_RECPR,
                                                      t->Rgp_imuno, t->DBEdt_C_HIS_OUTHIS, t->Chk_axilares,
                                                      t->Chk_supraclaviculares, t->DBEdt_C_HIS_LINF})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(!t->Chk_axilares->isChecked());
    QVERIFY(!t->Chk_supraclaviculares->isChecked());
    QCOMPARE(a.fieldByName("C_HIS_OUTHIS").asString(), QString());
    // Emptied in the buffer at this point, but expected as "0" once saved: the 9 given above goes
    // to "" on the click and to "0" on F5.
    QCOMPARE(a.fieldByName("C_HIS_LINF").asString(), QString());
    // the receptors are disabled, never cleared
    QCOMPARE(a.fieldByName("C_HIS_RECES").asString(), QString("3"));
    // the secondary type stays open to an in situ type
    QVERIFY(t->Rgp_secundario->isEnabled());

    // The family question has to be answered or the save is refused, as the last row of
    // telaSalvarRecusaVaiAPagina_data shows. This box is what stores C_CLI_PCANC as 1.
    t->Chk_nao->click();
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QVERIFY(!t->editando());
    for (const char* c : {"C_HIS_GRAU", "C_HIS_VASC", "C_HIS_NERV", "C_HIS_LINF", "C_HIS_PELE", "C_HIS_MAM",
                          "C_HIS_MARG"})
        QCOMPARE(QString(c) + "=" + gravado(c).toString(), QString(c) + "=0");
    QCOMPARE(gravado("C_HIS_LINFO").toString(), QString("0"));
    QCOMPARE(gravado("C_CLI_PCANC").toString(), QString("1"));
}

// Two procedures that close the extension fields and two that leave them open.
void TstAnatomopatologia::telaBiopsiaDesabilitaExtensao_data()
{
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<bool>("habilitada");

    QTest::newRow("core biopsy") << "40" << false;
    QTest::newRow("excisao de ductos") << "44" << false;
    QTest::newRow("mastectomia simples") << "46" << true;
    QTest::newRow("ressecao segmentar") << "42" << true;
}

void TstAnatomopatologia::telaBiopsiaDesabilitaExtensao()
{
    QFETCH(QString, procedimento);
    QFETCH(bool, habilitada);

    // The second C_RES_PROC replaces the 46 of kCompleto with 47, a code that no data row clicks,
    // so the click is a real change even in the row for 46.
    auto t = tela(kCompleto
                      + ";C_RES_PROC=47;C_MAL_CARA=74;C_HIS_MUSC=3;C_HIS_FASC=3;C_HIS_GRAD=3;C_HIS_MARG=3;"
                        "C_HIS_LINFO=3;C_HIS_GRAU=2",
                  true);
    QVERIFY(t);
    t->Pgc_exame->setCurrentIndex(R::PagMacroscopico);
    opcao(t->DBRgp_C_RES_PROC, procedimento)->click();
    t->Pgc_exame->setCurrentIndex(R::PagContII);

    for (QWidget* w : std::initializer_list<QWidget*>{t->DBRgp_C_HIS_MUSC, t->DBRgp_C_HIS_FASC, t->DBRgp_C_HIS_GRAD,
                                                      t->DBRgp_C_HIS_MARG, t->Chk_axilares,
                                                      t->Chk_supraclaviculares})
        QCOMPARE(w->objectName() + (w->isEnabled() ? " on" : " off"), w->objectName() + (habilitada ? " on" : " off"));
    // C_HIS_LINFO=3 ticks this box on loading. It stays ticked under 42 and 46, and is unticked as
    // well as disabled under 40 and 44.
    QCOMPARE(t->Chk_axilares->isChecked(), habilitada);
    db::Table& a = *m_dm->Tbl_anmvd;
    // An open field keeps its 3 and a closed one drops to 0, so an allowed procedure must not
    // disturb answers already given.
    for (const char* c : {"C_HIS_MUSC", "C_HIS_FASC", "C_HIS_GRAD", "C_HIS_MARG"})
        QCOMPARE(QString(c) + "=" + a.fieldByName(c).asString(), QString(c) + "=" + (habilitada ? "3" : "0"));
    // the aspects follow the type alone
    QVERIFY(t->DBRgp_C_HIS_GRAU->isEnabled());
    QCOMPARE(a.fieldByName("C_HIS_GRAU").asString(), QString("2"));
}

// A round trip: the lymph-node and family boxes are ticked and saved, then a second form has to
// rebuild the same ticks from the stored codes.
void TstAnatomopatologia::telaAxilaresGravaEReabre()
{
    auto t = tela(kCompleto + ";C_MAL_CARA=74");
    QVERIFY(t);
    t->Pgc_exame->setCurrentIndex(R::PagContII);
    t->Chk_axilares->click();
    QVERIFY(t->DBEdt_C_HIS_LINF->isEnabled());
    QVERIFY(t->DBRgp_C_HIS_NLINF->isEnabled());
    t->Chk_mae->click();
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    // The axillary box alone is stored as 1, and a stored 1 has to tick that box and not the
    // supraclavicular one when the exam is reopened.
    QCOMPARE(gravado("C_HIS_LINFO").toString(), QString("1"));
    t->close();
    // The first form is destroyed before the second is built, since both would be working on the
    // same current record.
    t.reset();

    // reopened: the box is ticked again, and the family box too
    m_dm->Tbl_anmvd->edit();
    // Built directly and not through tela(), which would insert the exam a second time. The edit
    // state that exame() normally leaves is set by hand just before.
    TFrm_anatomopatologia outra(*m_dm);
    outra.prepararExame();
    outra.show();
    QVERIFY(QTest::qWaitForWindowActive(&outra));
    QVERIFY(outra.Chk_axilares->isChecked());
    QVERIFY(!outra.Chk_supraclaviculares->isChecked());
    QVERIFY(outra.DBEdt_C_HIS_LINF->isEnabled());
    QVERIFY(outra.Chk_mae->isChecked());
    QVERIFY(!outra.Chk_nao->isEnabled());
    QVERIFY(outra.Chk_irma->isEnabled());
}

void TstAnatomopatologia::telaFamiliaExclusiva()
{
    auto t = tela(kCompleto);
    QVERIFY(t);
    // both "Sim" boxes go together; "Não" and "Não sabe" are then closed
    t->Chk_mae->click();
    t->Chk_irma->click();
    QVERIFY(!t->Chk_nao->isEnabled());
    QVERIFY(!t->Chk_naoSabe->isEnabled());
    QVERIFY(t->Chk_mae->isEnabled() && t->Chk_irma->isEnabled());
    // unticking one keeps the others closed while its partner is ticked
    t->Chk_irma->click();
    QVERIFY(!t->Chk_nao->isEnabled());
    t->Chk_mae->click();
    // "Não" opens again only now that both boxes are unticked; with one of the two still ticked it
    // stayed closed.
    QVERIFY(t->Chk_nao->isEnabled());
    // "Não sabe" alone closes all the others
    t->Chk_naoSabe->click();
    for (QCheckBox* c : {t->Chk_mae, t->Chk_irma, t->Chk_nao})
        QVERIFY(!c->isEnabled());
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    // "Não sabe" is stored as 2, where the plain "Não" of telaLobularInSituLimpaEDesabilita is
    // stored as 1.
    QCOMPARE(gravado("C_CLI_PCANC").toString(), QString("2"));
}

// `caso` is a switch that the test reads to decide which input to spoil. The messages keep the \r
// that the screen puts in them, because they are compared in full.
void TstAnatomopatologia::telaSalvarRecusaVaiAPagina_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pagina");

    QTest::newRow("sem medico com liberacao") << "medico"
                                              << "Preenchimento do campo CPF do Patologista é obrigatório!"
                                              << int(R::PagContII);
    QTest::newRow("auxiliar no mes anterior") << "auxiliar"
                                              << "A data de liberação tem que estar \rno mês do sistema 15/06/2024."
                                              << int(R::PagContII);
    QTest::newRow("recebido antes do exame")
        << "recebido" << "Data do recebimento do resultado não pode ser \rmenor que a data do exame 09/06/2024."
        << int(R::PagMacroscopico);
    QTest::newRow("sem mae ou irma") << "familia" << "Preenchimento do campo (Mãe ou irmã com cancer) é Obrigatório!"
                                     << int(R::PagClinicos);
}

// Spoils one input per row and leaves the others acceptable, so the single message, the page and
// the focus all belong to that one rule.
void TstAnatomopatologia::telaSalvarRecusaVaiAPagina()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);

    auto t = tela(kCompleto + (caso == "medico" ? ";C_PAT_CIC=" : ""));
    QVERIFY(t);
    if (caso != "familia")
        t->Chk_nao->click();
    t->Dtp_exame->setDate(QDate(2024, 6, 10));
    t->Dtp_recebido->setDate(caso == "recebido" ? QDate(2024, 6, 9) : QDate(2024, 6, 11));
    // Changes the live configuration; init puts "1" back before the next test.
    if (caso == "auxiliar")
        m_dm->estado.Cfg_Inst = "6";
    // 31 May falls outside the system month of 15 June 2024, which the auxiliary case needs; 14
    // June lies inside it and is not in the future.
    t->Edt_liberacao->setDate(caso == "auxiliar" ? QDate(2024, 5, 31) : QDate(2024, 6, 14));
    // None of the rows expects this page, so ending on the right one proves that the refusal
    // turned the page.
    t->Pgc_exame->setCurrentIndex(R::PagMicroscopico);
    QTest::keyClick(t.get(), Qt::Key_F5);

    QCOMPARE(m_msgs.textos(), QStringList{mensagem});
    QCOMPARE(t->Pgc_exame->currentIndex(), pagina);
    QVERIFY(t->editando());
    QVERIFY(gravado("D_LIBERA").isNull());
    // The casts give the branches one common type, which the conditional operator needs for
    // different widget classes. The last branch serves the family case.
    QWidget* foco = caso == "medico"     ? static_cast<QWidget*>(t->DBLUC_patologista)
                    : caso == "auxiliar" ? static_cast<QWidget*>(t->Edt_liberacao)
                    : caso == "recebido" ? static_cast<QWidget*>(t->Dtp_recebido)
                                         : static_cast<QWidget*>(t->Chk_mae);
    QVERIFY2(focoEm(foco), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "-"));
}

void TstAnatomopatologia::telaEnterViraPagina()
{
    // C_MAL_CARA=74 is needed because the secondary type field stays disabled without a malignant
    // type, and the walk below has to put the focus on it.
    auto t = tela(kCompleto + ";C_MAL_CARA=74");
    QVERIFY(t);
    // The focus goes to the inner line edit because the keys are sent to whatever holds the focus,
    // as real typing would be.
    t->Dtp_exame->lineEdit()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagMacroscopico));
    QVERIFY(focoEm(t->Dtp_recebido));

    opcao(t->DBRgp_C_MAC_SECU, "1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagMicroscopico));
    QVERIFY(focoEm(t->benignas.first()));

    t->DBEdt_C_MAL_SECU->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagContI));
    QVERIFY(focoEm(t->DBRgp_C_HIS_CENT));

    opcao(t->DBRgp_C_HIS_GRAD, "1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagContII));
    QVERIFY(focoEm(t->DBRgp_C_HIS_MARG));

    // The doctor is the last stop of the last page, so leaving it wraps round to the first page.
    // Tab is used here to show that it turns pages as Enter does.
    t->DBLUC_patologista->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagClinicos));
    QVERIFY(focoEm(t->DBRgp_C_CLI_TIPO));

    // with a core biopsy the pectoral muscle is closed: Mamilo ends the page
    t->Pgc_exame->setCurrentIndex(R::PagMacroscopico);
    opcao(t->DBRgp_C_RES_PROC, "40")->click();
    t->Pgc_exame->setCurrentIndex(R::PagContI);
    opcao(t->DBRgp_C_HIS_MAM, "1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagContII));
}

void TstAnatomopatologia::telaLaudoF8_data()
{
    QTest::addColumn<QString>("estado"); // "edicao", "aberto", "liberado"
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("em edicao") << "edicao" << "Salve o exame antes de imprimir o laudo";
    QTest::newRow("sem liberacao") << "aberto" << "Data de liberação não está preenchida.";
    QTest::newRow("liberado") << "liberado" << "";
}

void TstAnatomopatologia::telaLaudoF8()
{
    QFETCH(QString, estado);
    QFETCH(QString, mensagem);

    auto t = tela(kCompleto + ";C_MAL_CARA=76;C_HIS_RECES=3");
    QVERIFY(t);
    // Both remaining states answer the family question and save; they differ only in the release
    // date, so a refusal in "aberto" can only come from its absence.
    if (estado != "edicao") {
        t->Chk_nao->click();
        if (estado == "liberado")
            t->Edt_liberacao->setDate(QDate(2024, 6, 15));
        QTest::keyClick(t.get(), Qt::Key_F5);
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(!t->editando());
    }
    db::Query* lista = m_dm->consulta("Qry_pesq_req_Ana");
    QVERIFY(lista);
    // Fills the list query with one constant row holding this exam's key, so the report can be
    // asked for without a requisition screen.
    lista->setSql("SELECT :u AS C_UPS, :e AS C_EXAME, '2' AS C_TIPO");
    lista->setParam("u", kUps);
    lista->setParam("e", kExame);
    lista->open();
    // Closed beforehand, so the record count checked below comes from this F8 and not from an
    // earlier opening.
    m_dm->Qry_laudo->close();
    print::RecordingReportOutput previa;
    // Sends the report to `previa`, where it can be inspected. It is declared after `previa` and
    // so lets go of it first.
    print::ReportOutputScope saida(&previa);
    QTest::keyClick(t.get(), Qt::Key_F8);

    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // A message and a report exclude each other: a refused print must produce no model at all.
    QCOMPARE(previa.models.size(), mensagem.isEmpty() ? 1 : 0);
    if (mensagem.isEmpty()) {
        QCOMPARE(previa.models[0].pageCount(), 1);
        const print::Page& p = previa.models[0].pages[0];
        QVERIFY(p.find("res.C_EXAME"));
        QCOMPARE(p.find("res.C_EXAME")->text, QString(kExame));
        // The C_HIS_RECES=3 given above has to come out as a word in the report, not as its code.
        QCOMPARE(p.find("txt.ESTROGENO")->text, QString("Positivo"));
        QCOMPARE(m_dm->Qry_laudo->recordCount(), 1);
        QCOMPARE(m_dm->Qry_laudo->field(2).asString(), QString("2"));
    }
}

void TstAnatomopatologia::requisicaoAbreATelaNoExame()
{
    // The requisition screen's "Exame" shows this screen on the listed exam,
    // in edit state; leaving it with nothing saved stores nothing.
    exame("");
    // exame() leaves the record in edit state. That is dropped here, so the Edit state seen later
    // must have been set by the requisition screen.
    m_dm->Tbl_anmvd->cancel();
    TFrm_anatomopatologia resultado(*m_dm);
    TFrm_Exm_requisicao requisicao(*m_dm, 2, &resultado);
    requisicao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&requisicao));

    bool mostrada = false, editando = false;
    QString exameMostrado, paciente;
    db::Dataset::State estado = db::Dataset::State::Inactive;
    // Queued before the action is triggered because that call does not return while the modal
    // screen is open; the timer fires inside the modal loop. Values are only copied here, since a
    // failed check would leave the lambda and not the test.
    QTimer::singleShot(0, this, [&] {
        auto* t = qobject_cast<TFrm_anatomopatologia*>(QApplication::activeModalWidget());
        if (!t)
            return;
        mostrada = QTest::qWaitForWindowActive(t);
        exameMostrado = t->Lbl_exame->text();
        paciente = t->Lbl_paciente->text();
        editando = t->editando();
        estado = m_dm->Tbl_anmvd->state();
        // Makes a pending change for Esc to discard; the stored C_CLI_TIPO checked at the end has
        // to be still "0".
        opcao(t->DBRgp_C_CLI_TIPO, "3")->click();
        QTest::keyClick(t, Qt::Key_Escape);
        QTest::keyClick(t, Qt::Key_F7);
        // If F7 did not close the screen, this does, so that trigger() returns and the test fails
        // instead of hanging. The result would then be Rejected, which the Accepted check below
        // catches.
        if (t->isVisible())
            t->reject();
    });
    requisicao.Act_exame->trigger();
    QVERIFY(mostrada);
    QCOMPARE(exameMostrado, QString(kExame));
    QCOMPARE(paciente, QString("MARIA DAS DORES"));
    QVERIFY(editando);
    QCOMPARE(estado, db::Dataset::State::Edit);
    QVERIFY(!resultado.isVisible());
    QCOMPARE(resultado.result(), int(QDialog::Accepted));
    QCOMPARE(m_dm->Tbl_anmvd->state(), db::Dataset::State::Browse);
    QCOMPARE(gravado("C_CLI_TIPO").toString(), QString("0"));
    requisicao.close();
}

// The class is declared in a .cpp file, so its generated moc code has to be included here for the
// slots to be found.
QTEST_MAIN(TstAnatomopatologia)
#include "tst_anatomopatologia.moc"
