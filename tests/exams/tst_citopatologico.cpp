// Breast cytopathology result screen, driven through its widgets: what it shows
// and offers, its clicks, save, states, keyboard flow, "Limpar", F8, and its
// hand-over from the requisition screen.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasCitopatologico.h"
#include "exams/RegrasRequisicao.h"
#include "exams/TFrm_Citopatologico.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/Ajuda.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using R = RegrasCitopatologico;

namespace {

// The test clock stands on this day at 10:00, so the release dates in the tests are judged against
// it: 14/06/2024 is accepted and 16/06/2024 is refused as future.
const QDate kHoje(2024, 6, 15);
// Requisition and result share this key pair, completed by the type "1". The laboratory row in
// CadLab uses the same unit code.
const char* const kUps = "1234567";
const char* const kExame = "00000000000088";
const char* const kCgc = "11222333000181";
// A result that passes the field checks: aspiration of the right breast,
// satisfactory, two slides sent and received, a benign finding.
const QString kCompleto = QStringLiteral(
    "C_CLI_CLIN=4;C_CLI_MATEN=2;C_CLI_MATM=4;C_CLI_NLAM=2;C_RES_RLAM=2;C_RES_ADEQ=3;C_DES_MAST=3");

// exame() writes this same number as a literal into C_PAT_CIC, so an exam has this doctor unless
// `campos` overrides the field.
const char* const kAna = "52998224725";

// Where the keyboard focus sits in a control: a radio group's chosen (else
// first) option, a date box's text.
QWidget* alvoDeFoco(QWidget* w)
{
    // currentIndex() is -1 when nothing is chosen, and qMax turns that into 0, the first option.
    if (auto* g = qobject_cast<DBRadioGroup*>(w))
        return g->option(qMax(0, g->currentIndex()));
    if (auto* d = qobject_cast<DBDateEdit*>(w))
        return d->lineEdit();
    return w;
}

// A descendant counts as well, because composite controls give the focus to an inner widget. A
// null `w`, as from a findChild that found nothing, yields false, so the calling check fails
// instead of crashing.
bool focoEm(QWidget* w)
{
    QWidget* f = QApplication::focusWidget();
    return w && f && (f == w || w->isAncestorOf(f));
}

// Used as the failure text of the focus checks, so a failed row tells which widget had the focus
// instead.
QString nomeDoFoco()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() + " (" + f->metaObject()->className() + ")" : QString("sem foco");
}

// Clicks 6 pixels from the left edge at mid-height, which falls on the indicator. A check box or
// radio button stretched by its layout does not react over the empty area beyond its text, so a
// click at the centre could miss.
void clica(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
// Picks the option by its stored code, not by its position. An unknown code clicks nothing and
// reports nothing, and a disabled option ignores the click, so the callers check the resulting
// value or state themselves.
void escolhe(DBRadioGroup* g, const QString& codigo)
{
    for (int i = 0; i < g->count(); ++i)
        if (g->code(i) == codigo)
            clica(g->option(i));
}

R::Marcas marcas(bool sim1, bool sim2, bool nao, bool naoSabe = false)
{
    R::Marcas m;
    m.sim1 = sim1;
    m.sim2 = sim2;
    m.nao = nao;
    m.naoSabe = naoSabe;
    return m;
}

} // namespace

// One database and one message recorder serve the whole run. init() and cleanup() therefore
// restore the laboratory position, the configuration flag, the messages and the exam tables around
// every test and every data row, so that no case depends on the one before it.
class TstCitopatologico : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // the screen
    void telaMostraOExame();
    void caixasDoQuestionario_data();
    void caixasDoQuestionario();
    void materialLimpaAPuncao();
    void gruposSeExcluem();
    void noduloELocalizacao();
    void mamaDoExameClinico();
    void adequacaoEMotivo();
    void salvarFalhaViraPaginaEFoca_data();
    void salvarFalhaViraPaginaEFoca();
    void liberacaoFuturaEsvaziaACaixa();
    void estadosEdicaoEConsulta();
    void liberadoMostraDataDesabilitada();
    void limparPeloMenu();
    void enterViraPagina_data();
    void enterViraPagina();
    void laudoPelaTela_data();
    void laudoPelaTela();
    void f1AbreAAjudaDaTela();
    void requisicaoAbreATelaNoExame();

private:
    // Returns null when the stored result cannot be found again or the window does not become
    // active, so each caller verifies the pointer before using it. With `gravados` the overrides
    // are posted first and become the values that Esc goes back to.
    std::unique_ptr<TFrm_Citopatologico> tela(const QString& campos = QString(), bool gravados = false);
    void irPagina(TFrm_Citopatologico& t, int pagina);

    // The exam on the screen: requisition and result appended with the
    // requisition screen's initial values, the result in edit state;
    // `campos` "FIELD=value;..." overrides the values after it.
    void exame(const QString& campos);
    // Reads the database by SQL and not the table's edit buffer, so a change that was not saved
    // does not show here. It filters by exam number alone, which is enough because a test holds a
    // single result.
    QVariant gravado(const QString& campo);
    QVariant requisicao(const QString& campo);
    R::Entrada entrada() const;

    // Members are destroyed in reverse order: the notifier scope goes before the recorder it
    // points to, and the data module before the folder that holds its database.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

// Runs once. A failed check here makes Qt Test skip all the test functions, so none of them has to
// test m_dm for null.
void TstCitopatologico::initTestCase()
{
    // Set up before the base is opened, so that the recorder is already in place while abrirBase
    // runs. init() empties it again before the first test.
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // Deleting first leaves exactly one configuration row, whatever the new base came with.
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('2', '1', '33', '202406', '0', '0')");
    m_dm->DBS_Zentra().exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS, C_PAT_UF) VALUES "
                            "(:a, 'ANA MÉDICA', '7788', '33')",
                            {{"a", kAna}});
    // The second laboratory makes the position in CadLab matter: a screen that took the wrong row
    // would show "OUTRO" and fail the laboratory label check.
    m_dm->DBS_Zentra().exec("INSERT INTO CadLab (C_US_UPS, C_US_TIPO, C_US_CGC, C_US_NOME) VALUES "
                            "(:u, '1', :c, 'LABORATÓRIO CENTRAL'), ('7654321', '1', '99888777000166', 'OUTRO')",
                            {{"u", kUps}, {"c", kCgc}});
    // The tables are opened and the configuration is read after the inserts, so that both start
    // from the rows above.
    m_dm->openTables();
    m_dm->lerConfiguracao();
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

// The fixed time belongs to the Clock class, not to this object, so it is given back explicitly.
void TstCitopatologico::cleanupTestCase() { Clock::liberar(); }

void TstCitopatologico::init()
{
    // Restores shared state that a test could have changed; the object and its configuration live
    // through the whole run.
    m_dm->estado.Cfg_Inst = "1";
    m_dm->Tbl_cadlab->refresh();
    // Puts the cursor on the laboratory that owns the exams, since the table also holds 7654321.
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {kUps}));
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    // The tests compare the complete list of messages, so one left over from an earlier case would
    // make the next one fail.
    m_msgs.entries.clear();
}

// Besides running after each test, this is called in the middle of telaMostraOExame, so it must
// leave the tables ready for the same key to be appended again.
void TstCitopatologico::cleanup()
{
    // Many tests end with the result still in edit state. The pending edit is dropped first, so
    // that the tables are emptied with no record open for change.
    m_dm->Tbl_cimvd->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->Tbl_cimvd->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
    // laudoPelaTela may leave this list open on another exam, which would otherwise still be there
    // for the next row.
    if (db::Query* q = m_dm->consulta("Qry_pesq_req_cin"))
        q->close();
}

// Appends and posts both records, finds them again by key and opens the result for edit. The
// overrides then stay in the edit buffer: they reach the database only if the caller posts them or
// the screen saves.
void TstCitopatologico::exame(const QString& campos)
{
    db::Table* pac = m_dm->Tbl_cadpac;
    pac->append();
    RegrasRequisicao::valoresIniciaisRequisicao(*pac, 1, kUps);
    pac->fieldByName("C_EXAME").setAsString(kExame);
    pac->fieldByName("C_ID_NOME").setAsString("TERESA LIMA");
    pac->post();

    db::Table* c = m_dm->Tbl_cimvd;
    c->append();
    RegrasRequisicao::valoresIniciaisResultado(*c, 1);
    c->fieldByName("C_UPS").setAsString(kUps);
    c->fieldByName("C_EXAME").setAsString(kExame);
    // The received date is the lower limit for the exam date: the row with an exam on 01/06/2024
    // is refused because of this 03/06/2024.
    c->fieldByName("D_CIT_DTREC").setAsDate(QDate(2024, 6, 3));
    c->fieldByName("C_PAT_CIC").setAsString("52998224725");
    c->post();

    // Unit, exam and type form the key of both tables, so one list serves both searches.
    const QVariantList chave{kUps, kExame, "1"};
    QVERIFY(pac->findKey(chave));
    QVERIFY(c->findKey(chave));
    c->edit();
    // Pairs are applied from left to right and a later one wins: kCompleto followed by
    // ";C_DES_MAST=0" sets the field to 3 and then to 0. Tests use this to undo one value of the
    // complete result.
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        // "C_PAT_CIC=" gives an empty value, which blanks a field that was filled above.
        const QString valor = par.section('=', 1);
        // Date fields need a real date, written here as day/month/year. An empty text gives an
        // invalid QDate, which is how the "sem liberacao" row of the laudo test leaves D_LIBERA
        // without a date.
        if (c->fieldType(c->fieldIndex(nome)) == db::FieldType::Date)
            c->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            c->fieldByName(nome).setAsString(valor);
    }
}

// The column name is put into the text because SQL parameters can bind values but not names. The
// exam number is bound.
QVariant TstCitopatologico::gravado(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CIMVD WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

QVariant TstCitopatologico::requisicao(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CadPac WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

R::Entrada TstCitopatologico::entrada() const
{
    R::Entrada e;
    e.familia = marcas(false, false, true);
    e.exame = QDate(2024, 6, 5);
    e.liberacao = "14/06/2024";
    return e;
}

// ---------------------------------------------------------------- the screen

std::unique_ptr<TFrm_Citopatologico> TstCitopatologico::tela(const QString& campos, bool gravados)
{
    // The records must exist before the form is built and prepared, since prepararExame works on
    // the exam the tables stand on.
    exame(campos);
    // Posting makes the overrides the stored values, visible to gravado(). The key search puts the
    // cursor back on the record, and edit() restores the state the screen is opened in.
    if (gravados) {
        db::Table* c = m_dm->Tbl_cimvd;
        c->post();
        if (!c->findKey({kUps, kExame, "1"}))
            return nullptr;
        c->edit();
    }
    auto t = std::make_unique<TFrm_Citopatologico>(*m_dm);
    t->prepararExame();
    t->show();
    // Keyboard focus and key presses need an active window: QApplication::focusWidget() belongs to
    // the active one, so the focus checks would otherwise fail for a reason outside the screen.
    if (!QTest::qWaitForWindowActive(t.get()))
        return nullptr;
    return t;
}

// Changes page by clicking the tab, as a user would, and checks that the page came up. Clicks on
// controls of a hidden page would prove nothing, so tests call this before using another page.
void TstCitopatologico::irPagina(TFrm_Citopatologico& t, int pagina)
{
    QTabBar* abas = t.Pgc_exame->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(pagina).center());
    QCOMPARE(t.Pgc_exame->currentIndex(), pagina);
}

void TstCitopatologico::telaMostraOExame()
{
    {
        // a new exam: nothing answered, nothing offered that needs an answer first
        auto t = tela("C_PAT_CIC=");
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), QString("Exame Citopatológico - MAMA"));
        QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagAnamnese));
        QVERIFY(t->editando());
        QCOMPARE(t->Lbl_exame->text(), QString(kExame));
        QCOMPARE(t->Lbl_paciente->text(), QString("TERESA LIMA"));
        QCOMPARE(t->Lbl_laboratorio->text(), QString("LABORATÓRIO CENTRAL"));
        // Both question groups are joined into one list, so every check box on them is covered
        // without being named.
        for (QCheckBox* c : t->Gbx_C_ANM_NODU->findChildren<QCheckBox*>() + t->Gbx_C_ANM_PCANC->findChildren<QCheckBox*>()) {
            QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
        }
        // No exam date was stored, so the box offers the current date, which the fixed clock makes
        // 15/06/2024.
        QCOMPARE(t->Dtp_exame->date(), kHoje);
        QVERIFY(!t->DBEdt_C_CLI_NLAM->isEnabled());
        QVERIFY(!t->DBRgp_C_DER_AMOS->isEnabled());
        QVERIFY(!t->DBRgp_C_CLI_LOCAL->isEnabled());
        QVERIFY(!t->DBEdt_C_RES_ADOUT->isEnabled());
        for (QGroupBox* g : {t->Gbx_benigno, t->Gbx_indeterminado, t->Gbx_suspeito, t->Gbx_positivo})
            QVERIFY2(!g->isEnabled(), qPrintable(g->objectName()));
        QVERIFY(t->Edt_liberacao->isEnabled());
        QCOMPARE(t->Edt_liberacao->text(), QString());
        // The doctor's name is hidden because "C_PAT_CIC=" removed the one that exame() fills in.
        QVERIFY(t->Lbl_nome_pat->isHidden());
        for (QPushButton* b : {t->SBTN_Novo, t->SBTN_Excluir, t->SBTN_Exame, t->SBTN_Alterar, t->SBTN_sair})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // The first form is closed and the records removed before the second call of tela(), which
        // appends an exam with the same key.
        t->close();
        cleanup();
    }
    // a stored aspiration with a benign finding, its boxes and its doctor
    auto t = tela(kCompleto + ";C_ANM_NODU=6;C_ANM_PCANC=2;D_CIT_EXAME=04/06/2024;C_RES_MAMA=4;C_PAT_CIC=" + kAna,
                  true);
    QVERIFY(t);
    QVERIFY(t->Chk_nodu_direita->isChecked() && t->Chk_nodu_direita->isEnabled());
    QVERIFY(t->Chk_nodu_esquerda->isChecked() && t->Chk_nodu_esquerda->isEnabled());
    // Code 6 marks both breasts, and a marked breast takes "no" out of the offer while the marked
    // boxes stay enabled so that they can be undone.
    QVERIFY(!t->Chk_nodu_nao->isChecked() && !t->Chk_nodu_nao->isEnabled());
    QVERIFY(t->Chk_pcanc_naosabe->isChecked() && t->Chk_pcanc_naosabe->isEnabled());
    // Code 2 is "does not know". It stands alone, so mother, sister and "no" are all disabled.
    for (QCheckBox* c : {t->Chk_pcanc_mae, t->Chk_pcanc_irma, t->Chk_pcanc_nao})
        QVERIFY2(!c->isChecked() && !c->isEnabled(), qPrintable(c->objectName()));
    QCOMPARE(t->Dtp_exame->date(), QDate(2024, 6, 4));
    QVERIFY(t->DBEdt_C_CLI_NLAM->isEnabled());
    QVERIFY(!t->DBRgp_C_DER_AMOS->isEnabled());
    QVERIFY(t->Gbx_benigno->isEnabled());
    QVERIFY(t->DBChk_C_DES_MAST->isChecked());
    // The benign finding C_DES_MAST=3 keeps its own group open and closes the other three.
    for (QGroupBox* g : {t->Gbx_indeterminado, t->Gbx_suspeito, t->Gbx_positivo})
        QVERIFY2(!g->isEnabled(), qPrintable(g->objectName()));
    // the location of the result follows the material's breast; the other is not offered
    QCOMPARE(t->DBRgp_C_RES_MAMA->value(), QString("4"));
    // Option 0 is code 4, the breast stored in C_CLI_MATM by kCompleto, and option 1 is code 5.
    QVERIFY(t->DBRgp_C_RES_MAMA->option(0)->isEnabled());
    QVERIFY(!t->DBRgp_C_RES_MAMA->option(1)->isEnabled());
    QVERIFY(!t->Lbl_nome_pat->isHidden());
    QCOMPARE(t->Lbl_nome_pat->text(), QString("ANA MÉDICA"));
    QCOMPARE(t->Lbl_cons_pat->text(), QString("CRM: 7788"));
}

// Each row lists clicks in order, the two codes that must be stored after saving, and the boxes
// that must end up disabled. Every row answers the family question, because saving refuses an exam
// without it; the nodule question may stay at 0.
void TstCitopatologico::caixasDoQuestionario_data()
{
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QString>("nodulo");      // stored C_ANM_NODU
    QTest::addColumn<QString>("familia");     // stored C_ANM_PCANC
    QTest::addColumn<QStringList>("desabilitadas");

    QTest::newRow("ambas as mamas e mae") << QStringList{"Chk_nodu_direita", "Chk_nodu_esquerda", "Chk_pcanc_mae"}
                                          << "6" << "4"
                                          << QStringList{"Chk_nodu_nao", "Chk_pcanc_nao", "Chk_pcanc_naosabe"};
    // The third click falls on a box that the first two have disabled, so it must change nothing:
    // the nodule code stays 6. Mother and sister may be marked together, also giving 6.
    QTest::newRow("nao depois de ambas e impossivel")
        << QStringList{"Chk_nodu_direita", "Chk_nodu_esquerda", "Chk_nodu_nao", "Chk_pcanc_mae", "Chk_pcanc_irma"}
        << "6" << "6" << QStringList{"Chk_nodu_nao", "Chk_pcanc_nao", "Chk_pcanc_naosabe"};
    QTest::newRow("esquerda e irma") << QStringList{"Chk_nodu_esquerda", "Chk_pcanc_irma"} << "5" << "5"
                                     << QStringList{"Chk_nodu_nao", "Chk_pcanc_nao", "Chk_pcanc_naosabe"};
    QTest::newRow("nao e nao") << QStringList{"Chk_nodu_nao", "Chk_pcanc_nao"} << "1" << "1"
                               << QStringList{"Chk_nodu_direita", "Chk_nodu_esquerda", "Chk_pcanc_mae",
                                              "Chk_pcanc_irma", "Chk_pcanc_naosabe"};
    // No nodule box is touched, so the code is 0 and the whole nodule group stays enabled.
    QTest::newRow("nao sabe") << QStringList{"Chk_pcanc_naosabe"} << "0" << "2"
                              << QStringList{"Chk_pcanc_mae", "Chk_pcanc_irma", "Chk_pcanc_nao"};
    // The second click on "no" unmarks it, giving 0 and freeing both breasts. Mother, sister and
    // mother again leaves the sister alone, which is code 5.
    QTest::newRow("desmarcar libera as outras")
        << QStringList{"Chk_nodu_nao", "Chk_nodu_nao", "Chk_pcanc_mae", "Chk_pcanc_irma", "Chk_pcanc_mae"} << "0"
        << "5" << QStringList{"Chk_pcanc_nao", "Chk_pcanc_naosabe"};
}

void TstCitopatologico::caixasDoQuestionario()
{
    QFETCH(QStringList, cliques);
    QFETCH(QString, nodulo);
    QFETCH(QString, familia);
    QFETCH(QStringList, desabilitadas);

    auto t = tela(kCompleto);
    QVERIFY(t);
    for (const QString& nome : cliques)
        clica(t->findChild<QCheckBox*>(nome));
    // The box name is part of both compared texts, so a failure shows which box was in the wrong
    // state.
    for (QCheckBox* c : t->Gbx_C_ANM_NODU->findChildren<QCheckBox*>() + t->Gbx_C_ANM_PCANC->findChildren<QCheckBox*>())
        QCOMPARE(c->objectName() + (c->isEnabled() ? " habilitada" : " desabilitada"),
                 c->objectName() + (desabilitadas.contains(c->objectName()) ? " desabilitada" : " habilitada"));
    // F5 saves. The codes are then read from the database, which proves the whole way from the
    // boxes to the stored fields.
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("C_ANM_NODU").toString(), nodulo);
    QCOMPARE(gravado("C_ANM_PCANC").toString(), familia);
}

// Walks the material through aspiration, nipple discharge, aspiration and cystic content, and
// checks that the values which do not belong to the new material are cleared and not merely
// disabled.
void TstCitopatologico::materialLimpaAPuncao()
{
    auto t = tela(kCompleto + ";C_DES_MAST=0;C_DES_CARCI=4", true);
    QVERIFY(t);
    db::Table& c = *m_dm->Tbl_cimvd;
    // Starts from carcinoma, code 4, with the benign finding removed, because findings of two
    // groups may not stand together.
    QVERIFY(t->Gbx_positivo->isEnabled());
    QVERIFY(!t->Gbx_benigno->isEnabled());
    irPagina(*t, R::PagExameClinico);
    // aspiration to nipple discharge: every aspiration result goes
    escolhe(t->DBRgp_C_CLI_MATEN, "1");
    QCOMPARE(c.fieldByName("C_CLI_MATEN").asString(), QString("1"));
    QCOMPARE(c.fieldByName("C_DES_CARCI").asString(), QString("0"));
    // Code 0 matches no option, so the group shows nothing chosen and its index is -1.
    QCOMPARE(t->DBRgp_C_DES_CARCI->currentIndex(), -1);
    for (QGroupBox* g : {t->Gbx_benigno, t->Gbx_indeterminado, t->Gbx_suspeito, t->Gbx_positivo})
        QVERIFY2(!g->isEnabled(), qPrintable(g->objectName()));
    QVERIFY(t->DBRgp_C_DER_AMOS->isEnabled());
    // a sample pattern, then back to the aspiration: the pattern goes
    c.fieldByName("C_DER_AMOS").setAsString("70");
    escolhe(t->DBRgp_C_CLI_MATEN, "2");
    QCOMPARE(c.fieldByName("C_DER_AMOS").asString(), QString("0"));
    QVERIFY(!t->DBRgp_C_DER_AMOS->isEnabled());
    // With the carcinoma already cleared there is no finding left, so the return to aspiration
    // offers all four groups at once, not just the one used before.
    for (QGroupBox* g : {t->Gbx_benigno, t->Gbx_indeterminado, t->Gbx_suspeito, t->Gbx_positivo})
        QVERIFY2(g->isEnabled(), qPrintable(g->objectName()));
    // cystic content keeps a pattern
    escolhe(t->DBRgp_C_CLI_MATEN, "3");
    QVERIFY(t->DBRgp_C_DER_AMOS->isEnabled());
    QVERIFY(t->DBEdt_C_CLI_NLAM->isEnabled());
}

void TstCitopatologico::gruposSeExcluem()
{
    // Aspiration with no finding, so that all groups start out free.
    auto t = tela(kCompleto + ";C_DES_MAST=0");
    QVERIFY(t);
    db::Table& c = *m_dm->Tbl_cimvd;
    irPagina(*t, R::PagPuncao);
    // "Mastite" first: "Carcinoma" cannot be chosen
    clica(t->DBChk_C_DES_MAST);
    QVERIFY(!t->Gbx_positivo->isEnabled());
    // The click falls on an option of a disabled group, so the field must still read 0.
    clica(t->DBRgp_C_DES_CARCI->option(0));
    QCOMPARE(c.fieldByName("C_DES_CARCI").asString(), QString("0"));
    // unchecked, and the other groups are offered again
    clica(t->DBChk_C_DES_MAST);
    QVERIFY(t->Gbx_positivo->isEnabled() && t->Gbx_suspeito->isEnabled() && t->Gbx_indeterminado->isEnabled());
    // a benign text does the same as a box
    t->DBEdt_C_DES_OUTR->setFocus();
    QTest::keyClicks(t->DBEdt_C_DES_OUTR, "CISTO");
    // The other group closes while the text is being typed, with the focus still in the box; it
    // does not wait for the field to be left. The text's own group has to stay enabled so that it
    // can be erased.
    QVERIFY(!t->Gbx_positivo->isEnabled());
    QVERIFY(t->DBEdt_C_DES_OUTR->isEnabled());
    t->DBEdt_C_DES_OUTR->selectAll();
    QTest::keyClick(t->DBEdt_C_DES_OUTR, Qt::Key_Backspace);
    QVERIFY(t->Gbx_positivo->isEnabled());
    // "Carcinoma" ductal: its text is not offered, nor the other groups
    clica(t->DBRgp_C_DES_CARCI->option(0));
    QCOMPARE(c.fieldByName("C_DES_CARCI").asString(), QString("4"));
    QVERIFY(!t->DBEdt_C_DES_COUT->isEnabled());
    QVERIFY(!t->Gbx_benigno->isEnabled() && !t->Gbx_suspeito->isEnabled());
    // the suspicious box and its text exclude each other too
    t->DBRgp_C_DES_CARCI->clear();
    QVERIFY(t->Gbx_suspeito->isEnabled());
    clica(t->DBChk_C_DES_LMAL);
    QCOMPARE(c.fieldByName("C_DES_LMAL").asString(), QString("4"));
    QVERIFY(!t->DBEdt_C_DES_LOUT->isEnabled());
    QVERIFY(!t->Gbx_positivo->isEnabled());
}

// The location depends on the nodule answer: it opens when code 2 is chosen, and both values must
// then survive a save.
void TstCitopatologico::noduloELocalizacao()
{
    auto t = tela(kCompleto + ";C_ANM_PCANC=1", true);
    QVERIFY(t);
    irPagina(*t, R::PagExameClinico);
    QVERIFY(!t->DBRgp_C_CLI_LOCAL->isEnabled());
    escolhe(t->DBRgp_C_CLI_NODU, "2");
    QVERIFY(t->DBRgp_C_CLI_LOCAL->isEnabled());
    escolhe(t->DBRgp_C_CLI_LOCAL, "4");
    // Ties the stored code to what the user reads: code 4 is the fourth option and stands for
    // "QII".
    QCOMPARE(t->DBRgp_C_CLI_LOCAL->option(3)->text(), QString("QII"));
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("C_CLI_NODU").toString(), QString("2"));
    QCOMPARE(gravado("C_CLI_LOCAL").toString(), QString("4"));
}

// Follows the chain from clinical breast to material breast to result breast. Choosing 5 at the
// start moves all three to 5; choosing 4 for the material then moves the result to 4 and leaves
// the clinical one at 5.
void TstCitopatologico::mamaDoExameClinico()
{
    auto t = tela(kCompleto + ";C_ANM_PCANC=1;C_RES_MAMA=4", true);
    QVERIFY(t);
    irPagina(*t, R::PagExameClinico);
    escolhe(t->DBRgp_C_CLI_CLIN, "5");
    QCOMPARE(t->DBRgp_C_CLI_MATM->value(), QString("5"));
    QCOMPARE(t->DBRgp_C_RES_MAMA->value(), QString("5"));
    QVERIFY(!t->DBRgp_C_RES_MAMA->option(0)->isEnabled());
    QVERIFY(t->DBRgp_C_RES_MAMA->option(1)->isEnabled());
    // the material's breast may still differ, and the result follows it
    escolhe(t->DBRgp_C_CLI_MATM, "4");
    QCOMPARE(t->DBRgp_C_RES_MAMA->value(), QString("4"));
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("C_CLI_CLIN").toString(), QString("5"));
    QCOMPARE(gravado("C_CLI_MATM").toString(), QString("4"));
    QCOMPARE(gravado("C_RES_MAMA").toString(), QString("4"));
}

// Code 1 opens the reason text. Going back to code 3 must empty it in the box and in the field, or
// a reason would be saved for a satisfactory sample.
void TstCitopatologico::adequacaoEMotivo()
{
    auto t = tela(kCompleto);
    QVERIFY(t);
    irPagina(*t, R::PagPuncao);
    QVERIFY(!t->DBEdt_C_RES_ADOUT->isEnabled());
    escolhe(t->DBRgp_C_RES_ADEQ, "1");
    QVERIFY(t->DBEdt_C_RES_ADOUT->isEnabled());
    t->DBEdt_C_RES_ADOUT->setFocus();
    QTest::keyClicks(t->DBEdt_C_RES_ADOUT, "material escasso");
    QCOMPARE(m_dm->Tbl_cimvd->fieldByName("C_RES_ADOUT").asString(), QString("material escasso"));
    escolhe(t->DBRgp_C_RES_ADEQ, "3");
    QVERIFY(!t->DBEdt_C_RES_ADOUT->isEnabled());
    QCOMPARE(t->DBEdt_C_RES_ADOUT->text(), QString());
    QCOMPARE(m_dm->Tbl_cimvd->fieldByName("C_RES_ADOUT").asString(), QString());
}

void TstCitopatologico::salvarFalhaViraPaginaEFoca_data()
{
    QTest::addColumn<QString>("campos"); // over kCompleto
    QTest::addColumn<QDate>("liberacao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("foco"); // "" focus not checked

    // Answers the family question, so that a row reaches its own check. The first row leaves it
    // out and is stopped by that question.
    const QString fam = ";C_ANM_PCANC=1";
    QTest::newRow("sem parente") << "" << QDate() << "Preenchimento do campo (Parente com câncer) é Obrigatório!"
                                 << int(R::PagAnamnese) << R::CtlFamilia;
    QTest::newRow("sem mama do material") << fam + ";C_CLI_MATM=0" << QDate()
                                          << "Preenchimento do campo (Mama direita/esquerda) é Obrigatório!"
                                          << int(R::PagExameClinico) << "";
    QTest::newRow("sem material") << fam + ";C_CLI_MATEN=0" << QDate()
                                  << "Preenchimento do campo (Descarga/punção recebidas)é Obrigatório!"
                                  << int(R::PagExameClinico) << R::CtlMaterial;
    QTest::newRow("sem adequacao") << fam + ";C_RES_ADEQ=0" << QDate()
                                   << "Preenchimento do campo (Adequabilidade do material recebida) é Obrigatório!"
                                   << int(R::PagPuncao) << R::CtlAdequacao;
    // Three received against the two sent in kCompleto.
    QTest::newRow("mais recebidas que enviadas")
        << fam + ";C_RES_RLAM=3" << QDate()
        << "Número de Lâminas Recebidas deve ser menor ou igual ao Número de Lâminas Enviadas!" << int(R::PagPuncao)
        << R::CtlRecebidas;
    // Discharge material needs a sample pattern instead of an aspiration finding, so the benign
    // finding is removed and the pattern is left unanswered.
    QTest::newRow("descarga sem padrao") << fam + ";C_CLI_MATEN=1;C_DES_MAST=0" << QDate()
                                         << "Preenchimento do campo (Padrão da Amostra) é Obrigatório!"
                                         << int(R::PagDerrame) << R::CtlAmostra;
    QTest::newRow("exame antes do recebimento")
        << fam + ";D_CIT_EXAME=01/06/2024" << QDate()
        << "Data do exame não pode ser \rmenor que a data do recebimento 03/06/2024." << int(R::PagExameClinico)
        << R::CtlExame;
    // The exam on 05/06 is valid against the received date of 03/06, so the check that fails is
    // the release on 04/06.
    QTest::newRow("liberacao antes do exame")
        << fam + ";D_CIT_EXAME=05/06/2024" << QDate(2024, 6, 4)
        << "A data da liberação não pode ser \rmenor que a data de exame 05/06/2024." << int(R::PagDerrame)
        << R::CtlLiberacao;
    // Release on 14/06 lies between the exam and the current day, so the dates pass and the
    // missing doctor is what stops the save.
    QTest::newRow("liberado sem medico") << fam + ";D_CIT_EXAME=05/06/2024;C_PAT_CIC=" << QDate(2024, 6, 14)
                                         << "Preenchimento do campo CPF do Patologista é obrigatório!"
                                         << int(R::PagDerrame) << R::CtlPatologista;
}

void TstCitopatologico::salvarFalhaViraPaginaEFoca()
{
    QFETCH(QString, campos);
    QFETCH(QDate, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);
    QFETCH(QString, foco);

    auto t = tela(kCompleto + campos, true);
    QVERIFY(t);
    // Starts two pages away from the expected one, for instance page 3 when page 1 is expected, so
    // the final page check proves that the failed save turned the page.
    irPagina(*t, (pagina + 2) % 4);
    // An invalid QDate stands for the rows that have no release date and leaves the box without
    // one.
    t->Edt_liberacao->setDate(liberacao);
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList{mensagem});
    QCOMPARE(t->Pgc_exame->currentIndex(), pagina);
    if (!foco.isEmpty())
        QVERIFY2(focoEm(t->findChild<QWidget*>(foco)), qPrintable(nomeDoFoco()));
    // A refused save keeps the form and the table in edit state, so the user can correct the value
    // and try again.
    QVERIFY(t->editando());
    QCOMPARE(m_dm->Tbl_cimvd->state(), db::Dataset::State::Edit);
    // The exam date box shows the current day when none was stored. That proposal must not reach
    // the database through a refused save, so the column is still null unless the row itself
    // stored a date.
    QVERIFY(gravado("D_CIT_EXAME").isNull() || campos.contains("D_CIT_EXAME"));
    QVERIFY(gravado("D_LIBERA").isNull());
}

void TstCitopatologico::liberacaoFuturaEsvaziaACaixa()
{
    auto t = tela(kCompleto + ";C_ANM_PCANC=1");
    QVERIFY(t);
    // One day after the fixed current date, the smallest value that counts as future.
    t->Edt_liberacao->setDate(QDate(2024, 6, 16));
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(),
             QStringList{"A data de liberação não pode ser \rmaior que a data do sistema16/06/2024."});
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagDerrame));
    // Unlike the other refusals, this one also takes back the typed date.
    QCOMPARE(t->Edt_liberacao->text(), QString());
    QVERIFY(t->editando());
}

void TstCitopatologico::estadosEdicaoEConsulta()
{
    auto t = tela(kCompleto + ";C_ANM_PCANC=1;D_CIT_EXAME=05/06/2024", true);
    QVERIFY(t);
    // Checks both modes with one set of rules: save, cancel, "Limpar" and the pages follow
    // `editando`, while change and leave are its opposite. New, delete and exam stay disabled in
    // both.
    const auto confere = [&t](bool editando) {
        QCOMPARE(t->editando(), editando);
        QCOMPARE(t->SBTN_confirmar->isEnabled(), editando);
        QCOMPARE(t->SBTN_cancelar->isEnabled(), editando);
        QCOMPARE(t->Act_limpar->isEnabled(), editando);
        QCOMPARE(t->SBTN_Alterar->isEnabled(), !editando);
        QCOMPARE(t->SBTN_sair->isEnabled(), !editando);
        for (int i = 0; i < t->Pgc_exame->count(); ++i)
            QCOMPARE(t->Pgc_exame->widget(i)->isEnabled(), editando);
        for (QPushButton* b : {t->SBTN_Novo, t->SBTN_Excluir, t->SBTN_Exame})
            QVERIFY(!b->isEnabled());
    };
    confere(true);
    t->Edt_liberacao->setDate(QDate(2024, 6, 14));
    // A good save gives no message and moves the screen from editing to consultation.
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    confere(false);
    QCOMPARE(m_dm->Tbl_cimvd->state(), db::Dataset::State::Browse);
    QCOMPARE(gravado("D_CIT_EXAME").toString(), QString("2024-06-05"));
    QCOMPARE(gravado("D_LIBERA").toString(), QString("2024-06-14"));
    // The release date is also written to the requisition, so saving touches two tables.
    QCOMPARE(requisicao("D_ID_ATUA").toString(), QString("2024-06-14"));
    // kCompleto does not give the result's breast; the 4 agrees with the material's breast,
    // C_CLI_MATM=4.
    QCOMPARE(gravado("C_RES_MAMA").toString(), QString("4"));

    // F3 edits again; a change then Esc: nothing of it stays
    QTest::keyClick(t.get(), Qt::Key_F3);
    confere(true);
    irPagina(*t, R::PagExameClinico);
    escolhe(t->DBRgp_C_CLI_MATEN, "1");
    // The change of material has already cleared the finding in the edit buffer. Esc must bring
    // that dependent value back too, not only the field that was clicked.
    QCOMPARE(m_dm->Tbl_cimvd->fieldByName("C_DES_MAST").asString(), QString("0"));
    QTest::keyClick(t.get(), Qt::Key_Escape);
    confere(false);
    QCOMPARE(m_dm->Tbl_cimvd->fieldByName("C_CLI_MATEN").asString(), QString("2"));
    QCOMPARE(gravado("C_DES_MAST").toString(), QString("3"));
    // The widgets are checked apart from the fields, because the questionnaire boxes and the radio
    // groups have to be shown again from the restored record.
    QCOMPARE(t->DBRgp_C_CLI_MATEN->value(), QString("2"));
    QVERIFY(t->DBChk_C_DES_MAST->isChecked());
    QVERIFY(t->Chk_pcanc_nao->isChecked());
    // F7 leaves
    QTest::keyClick(t.get(), Qt::Key_F7);
    QVERIFY(!t->isVisible());
}

// Once a release date is stored the box shows it but no longer accepts changes. Saving must then
// work with that date and leave it as it was.
void TstCitopatologico::liberadoMostraDataDesabilitada()
{
    auto t = tela(kCompleto + ";C_ANM_PCANC=1;D_CIT_EXAME=05/06/2024;D_LIBERA=14/06/2024", true);
    QVERIFY(t);
    QCOMPARE(t->Edt_liberacao->text(), QString("14/06/2024"));
    QVERIFY(!t->Edt_liberacao->isEnabled());
    // saving again runs the release checks on the stored date
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("D_LIBERA").toString(), QString("2024-06-14"));
    QCOMPARE(gravado("C_FCOM").toString(), QString("0"));
}

// Opens the context menu over one option of the nodule question and runs "Limpar" from it, which
// must clear that question and the location that depends on it.
void TstCitopatologico::limparPeloMenu()
{
    auto t = tela(kCompleto + ";C_CLI_NODU=2;C_CLI_LOCAL=4", true);
    QVERIFY(t);
    irPagina(*t, R::PagExameClinico);
    QVERIFY(t->DBRgp_C_CLI_LOCAL->isEnabled());
    QRadioButton* opcao = t->DBRgp_C_CLI_NODU->option(1);
    const QPoint global = opcao->mapToGlobal(QPoint(6, opcao->height() / 2));
    bool escolhido = false;
    // Queued before the menu opens, because sendEvent does not return while the menu is up. The
    // timer fires inside the menu's own event loop, triggers the action and closes the menu so
    // that the test can go on.
    QTimer::singleShot(0, t.get(), [&] {
        if (t->Pop_menu->isVisible()) {
            escolhido = true;
            t->Act_limpar->trigger();
            t->Pop_menu->close();
        }
    });
    // The event is sent to the form and not to the radio button, with the button's position
    // translated into the form's coordinates.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, t->mapFromGlobal(global), global);
    QApplication::sendEvent(t.get(), &menu);
    // Without this check a menu that never opened would leave the test to fail later on the field
    // values, with a less clear cause.
    QVERIFY(escolhido);
    // no nodule: no location either
    QCOMPARE(m_dm->Tbl_cimvd->fieldByName("C_CLI_NODU").asString(), QString("0"));
    QCOMPARE(m_dm->Tbl_cimvd->fieldByName("C_CLI_LOCAL").asString(), QString("0"));
    QVERIFY(!t->DBRgp_C_CLI_LOCAL->isEnabled());
    QCOMPARE(t->DBRgp_C_CLI_LOCAL->currentIndex(), -1);
}

// Each row names the control where Enter is pressed, and the page and control where the focus must
// land. The overrides matter because the path skips controls that the current answers do not
// offer.
void TstCitopatologico::enterViraPagina_data()
{
    QTest::addColumn<QString>("campos"); // over kCompleto
    QTest::addColumn<QString>("controle");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("destino");

    QTest::newRow("questao 3 vai ao exame clinico") << "" << "Chk_pcanc_naosabe" << int(R::PagExameClinico)
                                                    << "DBRgp_C_CLI_CLIN";
    QTest::newRow("questao 2 segue para a 3") << "" << "DBRgp_C_ANM_GRAV" << int(R::PagAnamnese) << "Chk_pcanc_mae";
    QTest::newRow("data do exame vai a puncao") << "" << R::CtlExame << int(R::PagPuncao) << R::CtlRecebidas;
    // With no material chosen Enter goes back to the exam date; the next row, with aspiration
    // chosen, goes on to the breast.
    QTest::newRow("material sem escolha volta a data") << ";C_CLI_MATEN=0" << R::CtlMaterial
                                                       << int(R::PagExameClinico) << R::CtlExame;
    QTest::newRow("material escolhido segue") << "" << R::CtlMaterial << int(R::PagExameClinico)
                                              << "DBRgp_C_CLI_MATM";
    // The benign finding is removed because it would disable the suspicious group that holds the
    // starting text.
    QTest::newRow("suspeito vai ao derrame") << ";C_DES_MAST=0" << "DBEdt_C_DES_LOUT" << int(R::PagDerrame)
                                             << R::CtlLiberacao;
    // Cystic content closes the aspiration findings, so Enter skips them and goes to the sample
    // pattern. The next row keeps aspiration and goes to the first finding.
    QTest::newRow("adequacao sem puncao vai ao derrame") << ";C_CLI_MATEN=3;C_DES_MAST=0" << R::CtlAdequacao
                                                         << int(R::PagDerrame) << R::CtlAmostra;
    QTest::newRow("adequacao com puncao segue") << "" << R::CtlAdequacao << int(R::PagPuncao) << "DBChk_C_DES_MAST";
    QTest::newRow("carcinoma sem escolha segue para outros") << ";C_DES_MAST=0" << "DBRgp_C_DES_CARCI"
                                                             << int(R::PagPuncao) << "DBEdt_C_DES_COUT";
    // The last control leads back to the first one, closing the circle.
    QTest::newRow("responsavel volta a anamnese") << "" << R::CtlPatologista << int(R::PagAnamnese)
                                                  << "Chk_nodu_direita";
}

void TstCitopatologico::enterViraPagina()
{
    QFETCH(QString, campos);
    QFETCH(QString, controle);
    QFETCH(int, pagina);
    QFETCH(QString, destino);
    auto t = tela(kCompleto + campos, true);
    QVERIFY(t);
    QWidget* origem = t->findChild<QWidget*>(controle);
    QVERIFY(origem);
    // Finds the page that contains the starting control and opens it if needed, since a widget on
    // a hidden page cannot take the focus.
    for (int i = 0; i < t->Pgc_exame->count(); ++i)
        if (t->Pgc_exame->widget(i)->isAncestorOf(origem) && t->Pgc_exame->currentIndex() != i)
            irPagina(*t, i);
    // A radio group or date box does not hold the focus itself, so the key press goes to the inner
    // widget that does.
    origem = alvoDeFoco(origem);
    origem->setFocus();
    QTRY_VERIFY(origem->hasFocus());
    QTest::keyClick(origem, Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), pagina);
    QVERIFY2(focoEm(t->findChild<QWidget*>(destino)), qPrintable(nomeDoFoco()));
}

// The rows cover the two refusals and three positions of the requisition list: closed, on another
// exam and on this one.
void TstCitopatologico::laudoPelaTela_data()
{
    QTest::addColumn<bool>("emEdicao");
    QTest::addColumn<QString>("liberacao"); // stored D_LIBERA
    QTest::addColumn<QString>("exameDaLista"); // the requisition list's exam ("" list closed)
    QTest::addColumn<QString>("mensagem");      // "" when the laudo is previewed

    // The exam is released here, so the edit state alone is the reason for the refusal.
    QTest::newRow("em edicao") << true << "14/06/2024" << "" << "Salve o exame antes de imprimir o laudo";
    QTest::newRow("sem liberacao") << false << "" << "" << "Data de liberação não está preenchida.";
    // the laudo is that of the exam on the screen, wherever the list stands
    QTest::newRow("lista em outro exame") << false << "14/06/2024" << "00000000000099" << "";
    QTest::newRow("liberado") << false << "14/06/2024" << "" << "";
    QTest::newRow("liberado pela lista") << false << "14/06/2024" << kExame << "";
}

void TstCitopatologico::laudoPelaTela()
{
    QFETCH(bool, emEdicao);
    QFETCH(QString, liberacao);
    QFETCH(QString, exameDaLista);
    QFETCH(QString, mensagem);

    auto t = tela(kCompleto + ";C_ANM_PCANC=1;D_CIT_EXAME=05/06/2024;D_LIBERA=" + liberacao, true);
    QVERIFY(t);
    // Esc drops the edit and leaves the stored values, among them the release date, on the screen.
    if (!emEdicao)
        QTest::keyClick(t.get(), Qt::Key_Escape);
    QCOMPARE(t->editando(), emEdicao);
    if (!exameDaLista.isEmpty()) {
        db::Query* lista = m_dm->consulta("Qry_pesq_req_cin");
        // One constant row plays the part of the requisition list. Exam 00000000000099 has no
        // record, so a laudo that followed the list could not show TERESA LIMA.
        lista->setSql("SELECT :u AS C_UPS, :e AS C_EXAME, '1' AS C_TIPO");
        lista->setParam("u", kUps);
        lista->setParam("e", exameDaLista);
        lista->open();
    }
    // Starting from a closed query, the single record counted at the end must come from this F8.
    m_dm->Qry_laudo->close();
    print::RecordingReportOutput previa;
    // While this scope lives the laudo goes to the recorder, so its pages can be inspected here.
    print::ReportOutputScope saida(&previa);
    QTest::keyClick(t.get(), Qt::Key_F8);

    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // A refusal must give its message and produce no output; a success must give one model and no
    // message.
    QCOMPARE(previa.models.size(), mensagem.isEmpty() ? 1 : 0);
    if (mensagem.isEmpty()) {
        const print::PageModel& m = previa.models[0];
        QCOMPARE(m.pageCount(), 1);
        QCOMPARE(m.pages[0].find("res.C_EXAME")->text, QString(kExame));
        QCOMPARE(m.pages[0].find("pac.C_ID_NOME")->text, QString("TERESA LIMA"));
        // Material code 2 from kCompleto, printed as its text.
        QCOMPARE(m.pages[0].find("txt.MATERIAL")->text, QString("Punção Aspirativa"));
        QCOMPARE(m_dm->Qry_laudo->recordCount(), 1);
    }
}

void TstCitopatologico::f1AbreAAjudaDaTela()
{
    auto t = tela(kCompleto);
    QVERIFY(t);
    QTest::keyClick(t.get(), Qt::Key_F1);
    QVERIFY(Ajuda::janela());
    // The expected page is looked up from the form's help context, so the check does not depend on
    // a page name.
    QCOMPARE(Ajuda::janela()->paginaAtual(), Ajuda::paginaDoContexto(1012300));
    Ajuda::janela()->close();
}

void TstCitopatologico::requisicaoAbreATelaNoExame()
{
    // The requisition screen's "Exame" shows this screen on the listed exam,
    // in edit state; leaving it with nothing saved stores nothing.
    exame("");
    // Leaves the edit that exame() opened, so the Edit state seen later must come from opening the
    // result screen.
    m_dm->Tbl_cimvd->cancel();
    TFrm_Citopatologico resultado(*m_dm);
    TFrm_Exm_requisicao requisicao(*m_dm, 1, &resultado);
    requisicao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&requisicao));

    bool mostrada = false, editando = false;
    QString exameMostrado, paciente;
    db::Dataset::State estado = db::Dataset::State::Inactive;
    // Triggering "Exame" blocks until the modal screen closes. The timer is queued beforehand and
    // works the screen from inside that inner loop.
    QTimer::singleShot(0, this, [&] {
        auto* t = qobject_cast<TFrm_Citopatologico*>(QApplication::activeModalWidget());
        // If no result screen is up, nothing is recorded and `mostrada` stays false, which fails
        // the test below.
        if (!t)
            return;
        mostrada = QTest::qWaitForWindowActive(t);
        // The values are copied out and compared after the dialog has closed. A check that failed
        // in here would return before the screen was closed, and the trigger call would keep
        // waiting.
        exameMostrado = t->Lbl_exame->text();
        paciente = t->Lbl_paciente->text();
        editando = t->editando();
        estado = m_dm->Tbl_cimvd->state();
        // Makes a change for Esc to discard, so that the empty stored value at the end means
        // something.
        clica(t->Chk_pcanc_mae);
        QTest::keyClick(t, Qt::Key_Escape);
        QTest::keyClick(t, Qt::Key_F7);
        // A way out if F7 did not close the screen, so the test does not hang. The Accepted result
        // expected below tells this path apart from a normal exit.
        if (t->isVisible())
            t->reject();
    });
    requisicao.Act_exame->trigger();
    QVERIFY(mostrada);
    QCOMPARE(exameMostrado, QString(kExame));
    QCOMPARE(paciente, QString("TERESA LIMA"));
    QVERIFY(editando);
    QCOMPARE(estado, db::Dataset::State::Edit);
    QVERIFY(!resultado.isVisible());
    QCOMPARE(resultado.result(), int(QDialog::Accepted));
    QCOMPARE(m_dm->Tbl_cimvd->state(), db::Dataset::State::Browse);
    QCOMPARE(gravado("C_ANM_PCANC").toString(), QString());
    requisicao.close();
}

// Builds the main function with a QApplication, which the widgets need. The moc file is included
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstCitopatologico)
#include "tst_citopatologico.moc"
