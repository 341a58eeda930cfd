// The cervical histopathology result screen: what it shows and enables when an
// exam is opened and while it is edited, the rules it runs on clicks and page
// changes, the save and the laudo driven through its controls, its keyboard
// flow, and its hand-over from the requisition screen and the menu.
#include "app/TFrm_Principal.h"
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasHiscolo.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "exams/TFrm_hiscolo.h"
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
#include <QToolButton>
#include <QtTest>

using namespace zentra;
using zentra::app::TFrm_Principal;

namespace {

// The day the screen takes for today: a release on 14/06/2024 is accepted, one on 20/06/2024 lies
// in the future.
const QDate kHoje(2024, 6, 15);
const char* const kUps = "1234567";
const char* const kExame = "00000000000077";
const char* const kCgc = "11222333000181";
// Ana's CPF sorts after Bruno's, so the pathologist list shows Bruno first although Ana is
// inserted first. The arrow-key tests depend on this.
const char* const kAna = "52998224725";
const char* const kBruno = "11144477735";
// Initial values of a new exam, as the requisition creates it.
const char* const kZerados[] = {"C_NUMFT", "C_FAT_TAG", "C_CIT_CIT", "C_COL_COLP", "C_COL_PNIC", "C_COL_PINV",
                                "C_COL_FRIO", "C_COL_CURE", "C_COL_EXER", "C_COL_RCAN", "C_COL_BIOP", "C_RES_TIPO",
                                "C_RES_LOCA", "C_BEN_META", "C_BEN_POLI", "C_BEN_CERVI", "C_BEN_ALTER", "C_NEO_NICAR",
                                "C_NEO_ADEN", "C_EXT_VASC", "C_EXT_PERI", "C_EXT_PARA", "C_EXT_CORP", "C_EXT_VAGI",
                                "C_MAR_MARG"};
// A result the field checks accept: referral NIC I, grade "Não se aplica",
// histological representation, exam date before the reception, pathologist.
const QString kCompleto = QStringLiteral(
    "C_CIT_CIT=3;C_DIF_GRAU=0;C_COM_FRAG=2;C_COM_BLOC=1;D_ANA_EXAME=05/06/2024;C_PAT_CIC=52998224725");

// The control, or its chosen (else first) option for a radio group, or the
// text of a date box: where the keyboard focus sits in it.
QWidget* alvoDeFoco(QWidget* w)
{
    // A group with nothing chosen has index -1, which qMax turns into 0, so the first option is
    // returned, the one that takes the focus in an unanswered group.
    if (auto* g = qobject_cast<DBRadioGroup*>(w))
        return g->option(qMax(0, g->currentIndex()));
    if (auto* d = qobject_cast<DBDateEdit*>(w))
        return d->lineEdit();
    return w;
}

bool focoEm(QWidget* w)
{
    // The focus may sit in a child, such as the line edit of a date box or one option of a group,
    // so a descendant counts too. With no focused widget the answer is false.
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

QString nomeDoFoco()
{
    // Used only as the text of failed focus checks, to tell which control had the focus instead.
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() + " (" + f->metaObject()->className() + ")" : QString("sem foco");
}

} // namespace

class TstHiscoloTela : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void mostrarAplicaAsRegras_data();
    void mostrarAplicaAsRegras();
    void procedimentoSoBiopsia();
    void escondidaNaoMexeNoRegistro();
    void cliquesAplicamAsRegras_data();
    void cliquesAplicamAsRegras();
    void mudarPaginaEsvaziaLinfonodos();
    void estadosEdicaoEConsulta();
    void salvarFalhaViraPaginaEFoca_data();
    void salvarFalhaViraPaginaEFoca();
    void salvarPelosControles();
    void reativarMantemDataDigitada();
    void liberadoMostraDataDesabilitada();
    void limpar_data();
    void limpar();
    void patologistaSetasEDelete();
    void enterViraPagina_data();
    void enterViraPagina();
    void tabNoGrauNaoResponde();
    void laudo_data();
    void laudo();
    void f1AbreAjuda();
    void requisicaoAbreATelaNoExame();
    void menuCriaATelaDoTipo();

private:
    // Requisition and result appended and positioned; the result in edit
    // state with `campos` ("FIELD=value;...") over the initial values.
    // `gravados`: those values are stored before the record goes to edit.
    void exame(const QString& campos, bool gravados = false);
    QVariant gravado(const QString& campo);
    std::unique_ptr<TFrm_hiscolo> tela(const QString& campos = QString(), bool gravados = false);
    void irPagina(TFrm_hiscolo& t, int pagina);

    // Destruction runs from the last member to the first: the scope ends before its recorder, and
    // the data module is gone before its folder is removed.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstHiscoloTela::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    // On failure the module is null and `erro` holds the reason. QtTest then skips the test
    // functions, so they may assume a valid module.
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('1', '1', '33', '202406', '0', '0')");
    m_dm->DBS_Zentra().exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS) VALUES "
                            "(:a, 'ANA PATOLOGISTA', 'CRM 77'), (:b, 'BRUNO PATOLOGISTA', 'CRM 88')",
                            {{"a", kAna}, {"b", kBruno}});
    // The second provider exists for the laudo test, which moves the provider table to it while
    // the screen shows an exam of the first.
    m_dm->DBS_Zentra().exec("INSERT INTO CadLab (C_US_UPS, C_US_TIPO, C_US_CGC, C_US_NOME) VALUES "
                            "(:u, '1', :c, 'LABORATÓRIO CENTRAL'), ('7654321', '1', '99888777000166', 'OUTRO')",
                            {{"u", kUps}, {"c", kCgc}});
    // The rows above were written directly by SQL, so the tables are opened and the configuration
    // is read only after them.
    m_dm->openTables();
    m_dm->lerConfiguracao();
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

void TstHiscoloTela::cleanupTestCase() { Clock::liberar(); }

void TstHiscoloTela::init()
{
    // Set again before each test, because the module and its state are shared by all of them.
    m_dm->estado.Cfg_Inst = "1";
    m_msgs.entries.clear();
    m_dm->Tbl_cadlab->refresh();
    // The laudo test can leave the table on the other provider, while the header checks expect
    // "LABORATÓRIO CENTRAL".
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {kUps}));
}

void TstHiscoloTela::cleanup()
{
    // A test may end with a record still in edit, so pending changes are dropped before the tables
    // are emptied. Each test then starts with no exam, and the same key can be appended again.
    m_dm->TBL_histocolo->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->TBL_histocolo->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
    // consulta may give null when no such query exists. When it does, it is closed, so an exam
    // listed by one laudo row is not seen by the next.
    if (db::Query* q = m_dm->consulta("qry_pesq_histocolo"))
        q->close();
}

// Posts the requisition and the result, finds both again by key so the two tables stand on the
// same exam, and only then opens the result for edit and applies `campos`.
void TstHiscoloTela::exame(const QString& campos, bool gravados)
{
    db::Table* pac = m_dm->Tbl_cadpac;
    pac->append();
    pac->fieldByName("C_UPS").setAsString(kUps);
    pac->fieldByName("C_EXAME").setAsString(kExame);
    pac->fieldByName("C_TIPO").setAsString("4");
    pac->fieldByName("C_ID_NOME").setAsString("JOANA PEREIRA");
    pac->post();

    db::Table* h = m_dm->TBL_histocolo;
    h->append();
    h->fieldByName("C_UPS").setAsString(kUps);
    h->fieldByName("C_EXAME").setAsString(kExame);
    h->fieldByName("C_TIPO").setAsString("4");
    h->fieldByName("C_CIT_HPV").setAsString("1");
    // C_DIF_GRAU is not in this list and stays empty, because "0" in that field is a real answer,
    // "Não se aplica", while empty means unanswered.
    for (const char* f : kZerados)
        h->fieldByName(f).setAsString("0");
    // The reception date bounds the exam date: 05/06/2024 is accepted and 12/06/2024 is refused.
    h->fieldByName("D_ANA_DTREC").setAsDate(QDate(2024, 6, 10));
    h->post();

    const QVariantList chave{kUps, kExame, "4"};
    QVERIFY(pac->findKey(chave));
    QVERIFY(h->findKey(chave));
    h->edit();
    // Pairs are applied from left to right, so a later one wins: kCompleto followed by
    // ";C_PAT_CIC=" ends with no pathologist. Empty parts are skipped, which lets callers join
    // strings with a spare ";".
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        // Everything after the first "=" is the value, so "C_PAT_CIC=" gives an empty string.
        const QString valor = par.section('=', 1);
        // Date fields are told by their type in the table and are written dd/MM/yyyy in the test
        // strings.
        if (h->fieldType(h->fieldIndex(nome)) == db::FieldType::Date)
            h->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            h->fieldByName(nome).setAsString(valor);
    }
    // Posting the values makes them the ones a cancel returns to. Without it they live only in the
    // edit buffer, and a cancel goes back to the initial values.
    if (gravados) {
        h->post();
        QVERIFY(h->findKey(chave));
        h->edit();
    }
}

QVariant TstHiscoloTela::gravado(const QString& campo)
{
    // Reads the database itself, not the edit buffer, so a test can compare what is pending with
    // what is stored. The column name is put into the text since SQL cannot bind it, and the
    // number alone is enough because one exam exists at a time.
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM Hiscolo WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

std::unique_ptr<TFrm_hiscolo> TstHiscoloTela::tela(const QString& campos, bool gravados)
{
    // The order counts: the record is in edit before the screen is built, prepared and shown, so
    // the rules that run on showing find the exam in place.
    exame(campos, gravados);
    auto t = std::make_unique<TFrm_hiscolo>(*m_dm);
    t->prepararExame();
    t->show();
    // Keyboard tests need the active window, so null is returned when it does not become active.
    // Callers check the pointer before using it.
    if (!QTest::qWaitForWindowActive(t.get()))
        return nullptr;
    return t;
}

void TstHiscoloTela::irPagina(TFrm_hiscolo& t, int pagina)
{
    // Clicks the tab as a user would, instead of setting the index, and confirms that the page did
    // turn.
    QTabBar* abas = t.Pgc_exame->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(pagina).center());
    QCOMPARE(t.Pgc_exame->currentIndex(), pagina);
}

void TstHiscoloTela::mostrarAplicaAsRegras_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<bool>("caf");         // "CAF" ticked, its three boxes enabled
    QTest::addColumn<bool>("material");    // "Material insatisfatório por" ticked, its text enabled
    QTest::addColumn<bool>("sugestivas");  // "Sugestiva de NIC" and "de invasão" enabled
    QTest::addColumn<QString>("esperados"); // fields after showing

    // The stored procedure is "0", and showing the screen turns it into "1", "Biópsia", in the
    // edit buffer.
    QTest::newRow("exame novo") << "" << false << false << false << "C_RES_TIPO=1;C_RES_LOCA=0";
    // Location, both sizes and the margin belong to the surgical piece and are dropped on showing.
    // The fragment count belongs to the biopsy, so its 3 survives.
    QTest::newRow("peca guardada e esvaziada")
        << "C_RES_LOCA=2;C_RES_TAM1=3;C_RES_TAM2=2.5;C_RES_MARG=0.4;C_RES_FRAG=3" << false << false << false
        << "C_RES_TIPO=1;C_RES_LOCA=0;C_RES_TAM1=;C_RES_TAM2=;C_RES_MARG=;C_RES_FRAG=3";
    // One of the three procedures is enough to tick "CAF". A ticked box holds "3" and an unticked
    // one "0", so C_COL_EXER stays at "0" beside the stored C_COL_RCAN.
    QTest::newRow("caf por retirada de canal") << "C_COL_RCAN=3" << true << false << false
                                               << "C_COL_RCAN=3;C_COL_EXER=0";
    QTest::newRow("material insatisfatorio") << "C_MAT_INSA=POUCO MATERIAL" << false << true << false
                                             << "C_MAT_INSA=POUCO MATERIAL";
    // Colposcopy "2" is the abnormal answer, the one that lets the suggestive boxes keep their
    // value.
    QTest::newRow("colposcopia anormal") << "C_COL_COLP=2;C_COL_PNIC=3" << false << false << true
                                         << "C_COL_PNIC=3";
    // Both boxes are stored as "3", but colposcopy "3" is the normal answer, so showing the exam
    // puts them back to "0" and disables them.
    QTest::newRow("colposcopia normal limpa sugestivas") << "C_COL_COLP=3;C_COL_PNIC=3;C_COL_PINV=3" << false
                                                         << false << false << "C_COL_PNIC=0;C_COL_PINV=0";
}

void TstHiscoloTela::mostrarAplicaAsRegras()
{
    QFETCH(QString, campos);
    QFETCH(bool, caf);
    QFETCH(bool, material);
    QFETCH(bool, sugestivas);
    QFETCH(QString, esperados);

    auto t = tela(campos, true);
    QVERIFY(t);
    db::Table& h = *m_dm->TBL_histocolo;
    // Name and value are compared as one string, so a failure message names the field as well as
    // its content.
    for (const QString& par : esperados.split(';', Qt::SkipEmptyParts))
        QCOMPARE(par.section('=', 0, 0) + "=" + h.fieldByName(par.section('=', 0, 0)).asString(), par);

    // "CAF" is ticked from the three procedure fields, and its tick also decides whether their
    // boxes are enabled.
    QCOMPARE(t->Chk_caf->isChecked(), caf);
    for (DBCheckBox* c : {t->DBChk_C_COL_EXER, t->DBChk_C_COL_RCAN, t->DBChk_C_COL_BIOP})
        QCOMPARE(c->isEnabled(), caf);
    QCOMPARE(t->Chk_material->isChecked(), material);
    QCOMPARE(t->DBEdt_C_MAT_INSA->isEnabled(), material);
    QCOMPARE(t->DBEdt_C_MAT_INSA->text(), material ? QString("POUCO MATERIAL") : QString());
    QCOMPARE(t->DBChk_C_COL_PNIC->isEnabled(), sugestivas);
    QCOMPARE(t->DBChk_C_COL_PINV->isEnabled(), sugestivas);
    // Two rows store this box as "3", but it stays ticked only where the colposcopy is abnormal.
    // In the other row the rule has cleared it.
    QCOMPARE(t->DBChk_C_COL_PNIC->isChecked(), sugestivas);

    // the piece of a biopsy: fragments offered, sizes and location not
    QVERIFY(t->Chk_biopsia->isChecked());
    QVERIFY(t->DBEdt_C_RES_FRAG->isEnabled());
    QVERIFY(!t->Chk_peca->isChecked());
    QVERIFY(!t->Chk_peca->isEnabled());
    QVERIFY(!t->DBEdt_C_RES_TAM1->isEnabled());
    QVERIFY(!t->DBEdt_C_RES_MARG->isEnabled());
    QVERIFY(!t->Lbl_margem->isEnabled());
    QCOMPARE(t->DBEdt_C_RES_TAM1->text(), QString());
    QVERIFY(!t->DBRgp_C_RES_LOCA->isEnabled());
    // Location "0" matches no option, so no button of the group is chosen.
    QCOMPARE(t->DBRgp_C_RES_LOCA->currentIndex(), -1);

    // first page, header, dates
    QCOMPARE(t->Pgc_exame->currentIndex(), int(RegrasHiscolo::PagResultado));
    QCOMPARE(t->Lbl_exame->text(), QString(kExame));
    QCOMPARE(t->Lbl_paciente->text(), QString("JOANA PEREIRA"));
    QCOMPARE(t->Lbl_laboratorio->text(), QString("LABORATÓRIO CENTRAL"));
    // None of the rows stores an exam date, and the box then offers the current day.
    QCOMPARE(t->Dtp_exame->date(), kHoje);
    // The release box stays blank, yet its calendar already stands on the current day. A blank
    // text means not released, so the day must not be filled in by itself.
    QCOMPARE(t->Edt_liberacao->calendar()->selectedDate(), kHoje);
    QVERIFY(t->Edt_liberacao->isEnabled());
    QCOMPARE(t->Edt_liberacao->text(), QString());
    // no pathologist: neither name nor council shown
    QVERIFY(t->Lbl_nome_pat->isHidden());
    QVERIFY(t->Lbl_cons_pat->isHidden());
    // infiltrations shown as stored, never changed here
    for (DBRadioGroup* g : {t->DBRgp_C_EXT_PARA, t->DBRgp_C_EXT_CORP, t->DBRgp_C_EXT_VAGI})
        QVERIFY(!g->isEnabled());
}

void TstHiscoloTela::procedimentoSoBiopsia()
{
    // An exam stored with no procedure takes "Biópsia" when shown; only it is offered.
    auto t = tela("D_ANA_EXAME=03/06/2024;C_PAT_CIC=52998224725", true);
    QVERIFY(t);
    // The rule wrote only to the edit buffer: the database still has "0" while the field reads
    // "1". The change is stored only by a save.
    QCOMPARE(gravado("C_RES_TIPO").toString(), QString("0"));
    QCOMPARE(m_dm->TBL_histocolo->fieldByName("C_RES_TIPO").asString(), QString("1"));
    QCOMPARE(t->DBRgp_C_RES_TIPO->currentIndex(), 0);
    QVERIFY(t->DBRgp_C_RES_TIPO->option(0)->isEnabled());
    // The group has other options, but just the first can be chosen, so neither mouse nor keyboard
    // can set another procedure.
    for (int i = 1; i < t->DBRgp_C_RES_TIPO->count(); ++i)
        QVERIFY(!t->DBRgp_C_RES_TIPO->option(i)->isEnabled());
    // A stored exam date is shown as it is, where an empty one would be replaced by the current
    // day.
    QCOMPARE(t->Dtp_exame->date(), QDate(2024, 6, 3));
    QVERIFY(!t->Lbl_nome_pat->isHidden());
    QCOMPARE(t->Lbl_nome_pat->text(), QString("ANA PATOLOGISTA"));
    QCOMPARE(t->Lbl_cons_pat->text(), QString("CRM 77"));
}

void TstHiscoloTela::escondidaNaoMexeNoRegistro()
{
    // The screen lives beside the requisition screen, which moves and edits
    // the record while this one is hidden: its rules must keep out of that.
    TFrm_hiscolo t(*m_dm);
    // The values are picked so that each rule would leave a trace: colposcopy "3" would clear
    // C_COL_PNIC, the location would return to "0", the lymph nodes would be emptied and the
    // procedure would become "1".
    exame("C_COL_PNIC=3;C_COL_COLP=3;C_RES_LOCA=2;C_EXT_LEXA=5");
    db::Table& h = *m_dm->TBL_histocolo;
    // The screen was built before the record was appended, posted and edited, so it was present
    // through all those state changes and still altered nothing.
    QCOMPARE(h.state(), db::Dataset::State::Edit);
    QCOMPARE(h.fieldByName("C_COL_PNIC").asString(), QString("3"));
    QCOMPARE(h.fieldByName("C_RES_TIPO").asString(), QString("0"));
    QCOMPARE(h.fieldByName("C_RES_LOCA").asString(), QString("2"));
    QCOMPARE(h.fieldByName("C_EXT_LEXA").asString(), QString("5"));
}

void TstHiscoloTela::cliquesAplicamAsRegras_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<QString>("clique");    // object name, or "group:option index"
    QTest::addColumn<QString>("esperados"); // fields after the click
    QTest::addColumn<QStringList>("habilitados");
    QTest::addColumn<QStringList>("desabilitados");

    // The two stored boxes make "CAF" start ticked, so this click unticks it and has to clear all
    // three fields.
    QTest::newRow("caf desmarcado limpa os tres")
        << "C_COL_RCAN=3;C_COL_BIOP=3" << "Chk_caf" << "C_COL_EXER=0;C_COL_RCAN=0;C_COL_BIOP=0" << QStringList()
        << QStringList{"DBChk_C_COL_EXER", "DBChk_C_COL_RCAN", "DBChk_C_COL_BIOP"};
    // Nothing is stored, so "CAF" starts unticked and the click ticks it. The boxes become
    // available but none is answered: C_COL_EXER remains "0".
    QTest::newRow("caf marcado habilita os tres")
        << "" << "Chk_caf" << "C_COL_EXER=0" << QStringList{"DBChk_C_COL_EXER", "DBChk_C_COL_RCAN", "DBChk_C_COL_BIOP"}
        << QStringList();
    // Option indexes and stored codes differ. Index 1 stores "2", the abnormal answer, while index
    // 2 in the next row stores "1".
    QTest::newRow("colposcopia anormal habilita sugestivas")
        << "" << "DBRgp_C_COL_COLP:1" << "C_COL_COLP=2" << QStringList{"DBChk_C_COL_PNIC", "DBChk_C_COL_PINV"}
        << QStringList();
    QTest::newRow("colposcopia insatisfatoria limpa sugestivas")
        << "C_COL_COLP=2;C_COL_PNIC=3;C_COL_PINV=3" << "DBRgp_C_COL_COLP:2" << "C_COL_COLP=1;C_COL_PNIC=0;C_COL_PINV=0"
        << QStringList() << QStringList{"DBChk_C_COL_PNIC", "DBChk_C_COL_PINV"};
    // "Material insatisfatório por" starts ticked because its text is stored, and unticking it
    // must empty the field, not merely disable the box.
    QTest::newRow("material desmarcado esvazia o texto")
        << "C_MAT_INSA=POUCO" << "Chk_material" << "C_MAT_INSA=" << QStringList() << QStringList{"DBEdt_C_MAT_INSA"};
    QTest::newRow("material marcado habilita o texto")
        << "" << "Chk_material" << "C_MAT_INSA=" << QStringList{"DBEdt_C_MAT_INSA"} << QStringList();
    // "Chk_biopsia" is ticked on showing, so a single click unticks it, drops the stored 4 and
    // disables the count.
    QTest::newRow("fragmentos desmarcado esvazia")
        << "C_RES_FRAG=4" << "Chk_biopsia" << "C_RES_FRAG=" << QStringList() << QStringList{"DBEdt_C_RES_FRAG"};
}

void TstHiscoloTela::cliquesAplicamAsRegras()
{
    QFETCH(QString, campos);
    QFETCH(QString, clique);
    QFETCH(QString, esperados);
    QFETCH(QStringList, habilitados);
    QFETCH(QStringList, desabilitados);

    auto t = tela(campos, true);
    QVERIFY(t);
    // A control on a hidden page cannot receive the click, so the page that holds it is opened
    // first. A name without ":" comes whole from section().
    for (int i = 0; i < t->Pgc_exame->count(); ++i) {
        if (t->Pgc_exame->widget(i)->findChild<QWidget*>(clique.section(':', 0, 0)))
            irPagina(*t, i);
    }
    QWidget* alvo = t->findChild<QWidget*>(clique.section(':', 0, 0));
    QVERIFY(alvo);
    // A group is not clickable by itself: the number after ":" picks the option button that
    // receives the click.
    if (auto* g = qobject_cast<DBRadioGroup*>(alvo))
        alvo = g->option(clique.section(':', 1).toInt());
    // Six pixels from the left edge falls on the indicator. The centre of a wide control may lie
    // beyond its text, where a click does not count.
    QTest::mouseClick(alvo, Qt::LeftButton, {}, QPoint(6, alvo->height() / 2));

    db::Table& h = *m_dm->TBL_histocolo;
    for (const QString& par : esperados.split(';', Qt::SkipEmptyParts))
        QCOMPARE(par.section('=', 0, 0) + "=" + h.fieldByName(par.section('=', 0, 0)).asString(), par);
    for (const QString& nome : habilitados)
        QVERIFY2(t->findChild<QWidget*>(nome)->isEnabled(), qPrintable(nome));
    for (const QString& nome : desabilitados) {
        QWidget* w = t->findChild<QWidget*>(nome);
        QVERIFY2(!w->isEnabled(), qPrintable(nome));
        // Being disabled is not enough: a box must be unticked and a text empty as well, or the
        // screen would go on showing a value the record has lost.
        if (auto* c = qobject_cast<QCheckBox*>(w))
            QVERIFY2(!c->isChecked(), qPrintable(nome));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            QCOMPARE(e->text(), QString());
    }
}

void TstHiscoloTela::mudarPaginaEsvaziaLinfonodos()
{
    // The lymph node counts are stored and survive the showing of the exam, as the check on "12"
    // proves. They are emptied only when the page changes.
    auto t = tela("C_EXT_LEXA=12;C_EXT_LCOMP=3;C_RES_FRAG=4", true);
    QVERIFY(t);
    db::Table& h = *m_dm->TBL_histocolo;
    QCOMPARE(h.fieldByName("C_EXT_LEXA").asString(), QString("12"));
    // the procedure left unanswered is taken back by the next page change
    h.fieldByName("C_RES_TIPO").setAsString("0");

    irPagina(*t, RegrasHiscolo::PagContinuacaoI);
    QCOMPARE(h.fieldByName("C_EXT_LEXA").asString(), QString());
    QCOMPARE(h.fieldByName("C_EXT_LCOMP").asString(), QString());
    QCOMPARE(h.fieldByName("C_RES_TIPO").asString(), QString("1"));
    // The same page change must not touch the fragments, which stay allowed for a biopsy.
    QCOMPARE(h.fieldByName("C_RES_FRAG").asString(), QString("4"));
    QVERIFY(!t->DBEdt_C_EXT_LEXA->isEnabled());
    QVERIFY(!t->DBEdt_C_EXT_LCOMP->isEnabled());
    QCOMPARE(t->DBEdt_C_EXT_LCOMP->text(), QString());
    QVERIFY(t->Chk_biopsia->isChecked());
    QVERIFY(t->DBEdt_C_RES_FRAG->isEnabled());
}

void TstHiscoloTela::estadosEdicaoEConsulta()
{
    auto t = tela("C_NEO_OUTR=LINFOMA", true);
    QVERIFY(t);
    // Checks one whole state at a time: confirm, cancel and clear go together with the pages,
    // while change and leave are enabled only in browse. New and delete stay disabled in both
    // states.
    auto editando = [&t](bool sim) {
        QCOMPARE(t->editando(), sim);
        QCOMPARE(t->SBTN_confirmar->isEnabled(), sim);
        QCOMPARE(t->SBTN_cancelar->isEnabled(), sim);
        QCOMPARE(t->Act_limpar->isEnabled(), sim);
        QCOMPARE(t->SBTN_Alterar->isEnabled(), !sim);
        QCOMPARE(t->SBTN_sair->isEnabled(), !sim);
        for (int i = 0; i < t->Pgc_exame->count(); ++i)
            QCOMPARE(t->Pgc_exame->widget(i)->isEnabled(), sim);
        QVERIFY(!t->SBTN_Novo->isEnabled());
        QVERIFY(!t->SBTN_Excluir->isEnabled());
    };
    editando(true);
    QCOMPARE(m_dm->TBL_histocolo->state(), db::Dataset::State::Edit);

    // typing, then Esc: the stored record again, in browse
    QTest::keyClicks(t->DBEdt_C_NEO_OUTR, " MALT");
    // This tick belongs to no field. It is set here to see that the cancel also rebuilds the
    // controls that are derived from the record.
    t->Chk_material->click();
    // The field already has the typed text although the control was never left, so a save by key
    // takes the last characters too.
    QCOMPARE(m_dm->TBL_histocolo->fieldByName("C_NEO_OUTR").asString(), QString("LINFOMA MALT"));
    // The exam was posted with "LINFOMA", so the cancel returns to that text and not to an empty
    // one.
    QTest::keyClick(t.get(), Qt::Key_Escape);
    QCOMPARE(m_dm->TBL_histocolo->state(), db::Dataset::State::Browse);
    editando(false);
    QCOMPARE(t->DBEdt_C_NEO_OUTR->text(), QString("LINFOMA"));
    // C_MAT_INSA is empty in the stored record, so the box goes back to unticked.
    QVERIFY(!t->Chk_material->isChecked());
    // the procedure as stored ("0"), nothing written
    QCOMPARE(t->DBRgp_C_RES_TIPO->currentIndex(), -1);
    // In browse the screen shows the record as it is stored. The "1" existed only in the buffer
    // that was cancelled.
    QCOMPARE(gravado("C_RES_TIPO").toString(), QString("0"));

    // F5 does nothing in browse; F3 edits again, with "Biópsia"
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    // Entering edit runs the rules again, so the procedure is filled in once more, as it was when
    // the exam was first shown.
    QTest::keyClick(t.get(), Qt::Key_F3);
    QCOMPARE(m_dm->TBL_histocolo->state(), db::Dataset::State::Edit);
    editando(true);
    QCOMPARE(m_dm->TBL_histocolo->fieldByName("C_RES_TIPO").asString(), QString("1"));
}

void TstHiscoloTela::salvarFalhaViraPaginaEFoca_data()
{
    QTest::addColumn<QString>("campos"); // over kCompleto
    QTest::addColumn<QString>("dataExame");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("foco"); // "" leaves the focus where it was

    using R = RegrasHiscolo;
    // The appended "0" overrides the "3" of kCompleto and means that no referral result was
    // chosen. The message comes up but the focus is not moved, hence the empty last column.
    QTest::newRow("encaminhamento vazio")
        << "C_CIT_CIT=0" << "05/06/2024" << "14/06/2024"
        << "Preenchimento do campo (Resultado do exame citopatológico de encaminhamento) é Obrigatório!"
        << int(R::PagResultado) << "";
    QTest::newRow("sem grau") << "C_DIF_GRAU=" << "05/06/2024" << "14/06/2024"
                              << "Preenchimento do campo (grau de diferenciação) é Obrigatório!"
                              << int(R::PagContinuacaoI) << "";
    // Fragments are present in kCompleto, so the check reaches the blocks and puts the focus on
    // their box.
    QTest::newRow("sem blocos") << "C_COM_BLOC=" << "05/06/2024" << "14/06/2024"
                                << "Preenchimento do campo (Blocos) é Obrigatório!" << int(R::PagContinuacaoII)
                                << R::CtlBlocos;
    // The exam date of 12/06 is two days after the reception of 10/06, and the message quotes the
    // reception date.
    QTest::newRow("exame depois do recebimento")
        << "" << "12/06/2024" << "14/06/2024" << "Data do exame não pode ser \rmaior que a data do recebimento 10/06/2024."
        << int(R::PagResultado) << R::CtlExame;
    QTest::newRow("data do exame apagada") << "" << "" << "14/06/2024" << "Data Inválida" << int(R::PagResultado)
                                           << R::CtlExame;
    // The date is later than the fixed day of 15/06, and the message ends with the date that was
    // typed.
    QTest::newRow("liberacao futura") << "" << "05/06/2024" << "20/06/2024"
                                      << "A data de liberação não pode ser \rmaior que a data do sistema20/06/2024."
                                      << int(R::PagContinuacaoII) << R::CtlLiberacao;
    // The pathologist is demanded only because a release date is typed. Without one, the same exam
    // is stored.
    QTest::newRow("liberado sem patologista") << "C_PAT_CIC=" << "05/06/2024" << "14/06/2024"
                                              << "Preenchimento do campo CNPF do Patologista é obrigatório!"
                                              << int(R::PagContinuacaoII) << R::CtlPatologista;
}

void TstHiscoloTela::salvarFalhaViraPaginaEFoca()
{
    QFETCH(QString, campos);
    QFETCH(QString, dataExame);
    QFETCH(QString, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);
    QFETCH(QString, foco);

    // The values go only to the edit buffer, so the stored row has no exam or release date and the
    // checks at the end can tell that nothing was written.
    auto t = tela(kCompleto + ";" + campos);
    QVERIFY(t);
    // Written into the boxes after showing, so the exam date comes from the data row and replaces
    // the one of kCompleto.
    t->Dtp_exame->lineEdit()->setText(dataExame);
    t->Edt_liberacao->lineEdit()->setText(liberacao);
    // from a page other than the one the failure turns to
    irPagina(*t, pagina == 1 ? 0 : 1);
    // Gives the focus a known place. When the expected control is empty, finding the focus still
    // here shows that the failure did not move it.
    t->SBTN_confirmar->setFocus();
    // The key goes to the window and not to the button, so it is the F5 shortcut that saves,
    // whatever has the focus.
    QTest::keyClick(t.get(), Qt::Key_F5);

    QCOMPARE(m_msgs.textos(), QStringList{mensagem});
    QCOMPARE(t->Pgc_exame->currentIndex(), pagina);
    if (foco.isEmpty())
        QVERIFY2(focoEm(t->SBTN_confirmar), qPrintable(nomeDoFoco()));
    else
        QVERIFY2(focoEm(t->findChild<QWidget*>(foco)), qPrintable(nomeDoFoco()));
    // nothing stored, still editing what was typed
    QVERIFY(t->editando());
    QCOMPARE(m_dm->TBL_histocolo->state(), db::Dataset::State::Edit);
    QVERIFY(gravado("D_ANA_EXAME").isNull());
    QVERIFY(gravado("D_LIBERA").isNull());
    // A release date in the future is wiped from its box. In the other failures the typed date
    // stays, so it need not be entered again.
    QCOMPARE(t->Edt_liberacao->text(), liberacao == "20/06/2024" ? QString() : liberacao);
}

void TstHiscoloTela::salvarPelosControles()
{
    // A result typed into the controls of every page, refused while a check
    // fails, then stored with its release: result and requisition.
    auto t = tela();
    QVERIFY(t);
    // Presses F5 and expects exactly one message, or none for an empty argument. The recorder is
    // cleared first, so each attempt is judged alone.
    auto salva = [&t, this](const QString& esperado) {
        m_msgs.entries.clear();
        QTest::keyClick(t.get(), Qt::Key_F5);
        QCOMPARE(m_msgs.textos(), esperado.isEmpty() ? QStringList() : QStringList{esperado});
    };

    // The third option is stored as "3".
    t->DBRgp_C_CIT_CIT->option(2)->click(); // NIC  I
    t->Dtp_exame->lineEdit()->setText("05/06/2024");
    // The referral and the exam date now pass, so the first failure is the grade, and the screen
    // turns to its page by itself.
    salva("Preenchimento do campo (grau de diferenciação) é Obrigatório!");
    QCOMPARE(t->Pgc_exame->currentIndex(), int(RegrasHiscolo::PagContinuacaoI));

    t->DBRgp_C_DIF_GRAU->option(0)->click();  // Não se aplica
    // Index 4 is stored as "5". With this invasive answer the vascular and perineural
    // infiltrations become mandatory; an exam without it is saved with both at "0".
    t->DBRgp_C_NEO_NICAR->option(4)->click(); // Carcinoma epidermóide Invasor
    salva("Preenchimento do campo (Infiltração Vascular) é Obrigatório!");
    // Codes do not follow the order of the options: "Não", index 1, is stored as "1", while "Sim",
    // index 0, is stored as "3".
    t->DBRgp_C_EXT_VASC->option(1)->click(); // Não
    salva("Preenchimento do campo (Infiltração Peri-neural) é Obrigatório!");
    t->DBRgp_C_EXT_PERI->option(0)->click(); // Sim
    // The blocks are empty too, but the fragments are checked first and are the only ones named.
    salva("Preenchimento do campo (Fragmentos) é Obrigatório!");
    QVERIFY2(focoEm(t->DBEdt_C_COM_FRAG), qPrintable(nomeDoFoco()));

    // The letter is not accepted by the count, so only "2" reaches the field.
    QTest::keyClicks(t->DBEdt_C_COM_FRAG, "2x");
    QTest::keyClicks(t->DBEdt_C_COM_BLOC, "1");
    // The blanks around the text are there to be cut off: the stored value has none.
    QTest::keyClicks(t->DBEdt_C_DIAG_DESI, "  NEOPLASIA INVASORA  ");
    t->Edt_liberacao->lineEdit()->setText("14/06/2024");
    salva("Preenchimento do campo CNPF do Patologista é obrigatório!");
    QVERIFY2(focoEm(t->DBLUC_patologista), qPrintable(nomeDoFoco()));
    // With no pathologist chosen, Down goes to the first of the list. That is Bruno, since
    // 11144477735 sorts before 52998224725.
    QTest::keyClick(t->DBLUC_patologista, Qt::Key_Down);
    QCOMPARE(t->DBLUC_patologista->keyValue(), QString(kBruno)); // the list follows the CPF order
    QVERIFY(!t->Lbl_nome_pat->isHidden());
    salva("");

    // Besides the typed answers, this covers values nobody clicked: the procedure filled in by the
    // rule, C_CIT_HPV from the new exam, and C_FCOM. Dates are read from the database in ISO form.
    const QStringList esperados{"C_CIT_CIT=3",     "C_CIT_HPV=1",         "C_RES_TIPO=1", "C_DIF_GRAU=0",
                                "C_NEO_NICAR=5",   "C_EXT_VASC=1",        "C_EXT_PERI=3", "C_COM_FRAG=2",
                                "C_COM_BLOC=1",    "C_PAT_CIC=11144477735", "C_FCOM=0",   "D_ANA_EXAME=2024-06-05",
                                "D_LIBERA=2024-06-14", "C_DIAG_DESI=NEOPLASIA INVASORA"};
    for (const QString& par : esperados)
        QCOMPARE(par.section('=', 0, 0) + "=" + gravado(par.section('=', 0, 0)).toString(), par);
    // No filter is needed, as the test has a single requisition. Its update date is the release
    // date, 14/06, and not the current day, 15/06.
    QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT D_ID_ATUA FROM CadPac").toString(), QString("2024-06-14"));
    QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_ID_TAG FROM CadPac").toString(), QString("0"));

    // browse state on the released exam
    QVERIFY(!t->editando());
    QCOMPARE(m_dm->TBL_histocolo->state(), db::Dataset::State::Browse);
    QCOMPARE(m_dm->Tbl_cadpac->state(), db::Dataset::State::Browse);
    // The save must leave the table on the same exam, since the screen goes on showing the current
    // record.
    QCOMPARE(m_dm->TBL_histocolo->fieldByName("C_EXAME").asString(), QString(kExame));
    QVERIFY(t->SBTN_Alterar->isEnabled());
    QCOMPARE(t->Edt_liberacao->date(), QDate(2024, 6, 14));
    // In browse the whole page is disabled, so isEnabled() would be false in any case. isEnabledTo
    // the parent tells that the release box itself was disabled, because the exam is now released.
    QVERIFY(!t->Edt_liberacao->isEnabledTo(t->Edt_liberacao->parentWidget()));
    QCOMPARE(t->Lbl_nome_pat->text(), QString("BRUNO PATOLOGISTA"));
}

void TstHiscoloTela::reativarMantemDataDigitada()
{
    // A refused release stays in the record's pending buffer; coming back to
    // the window (as after a message box) must not lock or drop the typed date.
    auto t = tela(kCompleto);
    QVERIFY(t);
    // One day before the exam date of 05/06, so the release is refused.
    t->Edt_liberacao->lineEdit()->setText("04/06/2024");
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(),
             QStringList{"A data da liberação não pode ser \rmenor que a data de exame 05/06/2024."});
    // Although refused, the date is already in the record's buffer, so by its field alone the exam
    // looks like a released one.
    QVERIFY(m_dm->TBL_histocolo->fieldByName("D_LIBERA").asDate().isValid());

    // A released exam has its date box disabled. On reactivation the screen must not take the
    // pending date for a stored release, or the user could no longer correct it.
    QVERIFY(test::reativar(t.get()));
    QVERIFY(t->Edt_liberacao->isEnabled());
    QCOMPARE(t->Edt_liberacao->text(), QString("04/06/2024"));

    // 07/06 lies between the exam date of 05/06 and the current day of 15/06, so this second
    // attempt is stored.
    t->Edt_liberacao->lineEdit()->setText("07/06/2024");
    m_msgs.entries.clear();
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("D_LIBERA").toString(), QString("2024-06-07"));
}

void TstHiscoloTela::liberadoMostraDataDesabilitada()
{
    // A released exam keeps its release date; an open one saves without pathologist.
    auto t = tela(kCompleto + ";D_LIBERA=12/06/2024", true);
    QVERIFY(t);
    QCOMPARE(t->Edt_liberacao->date(), QDate(2024, 6, 12));
    QVERIFY(!t->Edt_liberacao->isEnabled());
    // The calendar button has to be disabled with the box, or a date could still be picked through
    // it.
    QVERIFY(!t->Edt_liberacao->calendarButton()->isEnabled());
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("D_LIBERA").toString(), QString("2024-06-12"));

    // QtTest runs cleanup only after the whole function. It is called here because the second exam
    // has the same key as the first and could not be appended beside it.
    cleanup();
    // The pair at the end removes the pathologist of kCompleto. With no release date that is no
    // obstacle to the save.
    auto aberto = tela(kCompleto + ";C_PAT_CIC=");
    QVERIFY(aberto);
    QVERIFY(aberto->Edt_liberacao->isEnabled());
    QCOMPARE(aberto->Edt_liberacao->text(), QString());
    QTest::keyClick(aberto.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QVERIFY(gravado("D_LIBERA").isNull());
    QVERIFY(!aberto->editando());
    // The page is disabled in browse, so the box is asked apart from its parent: it is not locked
    // itself, and a later edit can still release the exam.
    QVERIFY(aberto->Edt_liberacao->isEnabledTo(aberto->Edt_liberacao->parentWidget()));
}

void TstHiscoloTela::limpar_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("depois");
    // "0" would answer "Não se aplica": the grade goes back to unanswered
    QTest::newRow("grau fica sem resposta") << "C_DIF_GRAU=2" << "DBRgp_C_DIF_GRAU" << "C_DIF_GRAU" << "";
    // For this group "0" is no answer at all, so clearing writes "0" and no option remains chosen.
    QTest::newRow("vascular fica sem resposta") << "C_EXT_VASC=3" << "DBRgp_C_EXT_VASC" << "C_EXT_VASC" << "0";
    QTest::newRow("margens ficam sem resposta") << "C_MAR_MARG=2" << "DBRgp_C_MAR_MARG" << "C_MAR_MARG" << "0";
    QTest::newRow("parametrial desabilitado fica como esta")
        << "C_EXT_PARA=3" << "DBRgp_C_EXT_PARA" << "C_EXT_PARA" << "3";
}

void TstHiscoloTela::limpar()
{
    QFETCH(QString, campos);
    QFETCH(QString, grupo);
    QFETCH(QString, campo);
    QFETCH(QString, depois);

    auto t = tela(campos, true);
    QVERIFY(t);
    auto* g = t->findChild<DBRadioGroup*>(grupo);
    QVERIFY(g);
    // The pop-up is opened at a position on the screen, so the page with the group has to be
    // visible before that position is worked out.
    for (int i = 0; i < t->Pgc_exame->count(); ++i)
        if (t->Pgc_exame->widget(i)->isAncestorOf(g))
            irPagina(*t, i);
    // Any option would do: the last one shows that the group is found from a point on one of its
    // buttons.
    QRadioButton* opcao = g->option(g->count() - 1);
    const QPoint global = opcao->mapToGlobal(QPoint(6, opcao->height() / 2));
    // the pop-up menu opens under the pointer; "Limpar" is chosen in it
    bool escolhido = false;
    // The menu runs its own event loop, so this is queued before the event is sent and runs while
    // the menu is open. If the menu never opens, `escolhido` stays false and the test fails.
    QTimer::singleShot(0, t.get(), [&] {
        if (t->Pop_menu->isVisible()) {
            escolhido = true;
            t->Act_limpar->trigger();
            // Triggering the action from code does not close the menu, so it is closed by hand to
            // let sendEvent return.
            t->Pop_menu->close();
        }
    });
    // The event goes to the window, as if it had come up from the option, and carries the same
    // point in both window and screen coordinates.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, t->mapFromGlobal(global), global);
    QApplication::sendEvent(t.get(), &menu);
    QVERIFY(escolhido);
    QCOMPARE(m_dm->TBL_histocolo->fieldByName(campo).asString(), depois);
    // "3" is the first option of the parametrial group, which is disabled and keeps its answer. In
    // the other rows nothing stays chosen.
    QCOMPARE(g->currentIndex(), depois == "3" ? 0 : -1);
}

void TstHiscoloTela::patologistaSetasEDelete()
{
    // Bruno is stored, not just pending, so that Delete has a stored pathologist to go back to.
    auto t = tela(QString("C_PAT_CIC=") + kBruno, true);
    QVERIFY(t);
    irPagina(*t, RegrasHiscolo::PagContinuacaoII);
    QCOMPARE(t->Lbl_nome_pat->text(), QString("BRUNO PATOLOGISTA"));
    // the arrows show the pathologist under the cursor
    QTest::keyClick(t->DBLUC_patologista, Qt::Key_Down);
    // Ana follows Bruno in CPF order. The field changes with each arrow, without Enter or leaving
    // the control.
    QCOMPARE(t->DBLUC_patologista->keyValue(), QString(kAna));
    QCOMPARE(m_dm->TBL_histocolo->fieldByName("C_PAT_CIC").asString(), QString(kAna));
    QCOMPARE(t->Lbl_nome_pat->text(), QString("ANA PATOLOGISTA"));
    QCOMPARE(t->Lbl_cons_pat->text(), QString("CRM 77"));
    // Delete brings back the stored one
    QTest::keyClick(t->DBLUC_patologista, Qt::Key_Delete);
    // The control, the field and the shown name must return together, or the screen would name one
    // pathologist and save another.
    QCOMPARE(t->DBLUC_patologista->keyValue(), QString(kBruno));
    QCOMPARE(m_dm->TBL_histocolo->fieldByName("C_PAT_CIC").asString(), QString(kBruno));
    QCOMPARE(t->Lbl_nome_pat->text(), QString("BRUNO PATOLOGISTA"));
}

void TstHiscoloTela::enterViraPagina_data()
{
    QTest::addColumn<QString>("controle");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("destino");
    using R = RegrasHiscolo;
    // Each row gives the control where Enter is pressed, the page expected afterwards and the
    // control that must then have the focus. Some stay on the page and others turn it.
    QTest::newRow("informacoes adicionais seguem para a data") << "DBEdt_C_COL_ADIC" << int(R::PagResultado)
                                                               << R::CtlExame;
    QTest::newRow("data do exame vai ao procedimento") << R::CtlExame << int(R::PagHistopatologico)
                                                       << "DBRgp_C_RES_TIPO";
    QTest::newRow("primeira benigna segue no grupo") << "DBChk_C_BEN_META" << int(R::PagHistopatologico)
                                                     << "DBChk_C_BEN_POLI";
    // This is the last enabled control of its page, so Enter opens the next page and goes to its
    // first group.
    QTest::newRow("ultima benigna vai a continuacao I") << "DBChk_C_BEN_ALTER" << int(R::PagContinuacaoI)
                                                        << "DBRgp_C_NEO_NICAR";
    QTest::newRow("peri-neural segue para a profundidade") << "DBRgp_C_EXT_PERI" << int(R::PagContinuacaoI)
                                                           << "DBEdt_C_EXT_PROF";
    // Reaching this page has disabled the lymph node boxes, so they cannot take the focus. Enter
    // passes over them to the next page.
    QTest::newRow("profundidade sem linfonodos vai a continuacao II")
        << "DBEdt_C_EXT_PROF" << int(R::PagContinuacaoII) << "DBEdt_C_DIAG_DESI";
    QTest::newRow("data da liberacao segue para o responsavel") << R::CtlLiberacao << int(R::PagContinuacaoII)
                                                                << R::CtlPatologista;
    // From the last control of the last page the focus goes round to the first page.
    QTest::newRow("responsavel volta ao resultado") << R::CtlPatologista << int(R::PagResultado) << "DBChk_C_CIT_HPV";
}

void TstHiscoloTela::enterViraPagina()
{
    QFETCH(QString, controle);
    QFETCH(int, pagina);
    QFETCH(QString, destino);
    auto t = tela(kCompleto);
    QVERIFY(t);
    QWidget* origem = t->findChild<QWidget*>(controle);
    QVERIFY(origem);
    // The control must be on the visible page to take the focus, so its tab is opened before the
    // focus is set.
    for (int i = 0; i < t->Pgc_exame->count(); ++i)
        if (t->Pgc_exame->widget(i)->isAncestorOf(origem))
            irPagina(*t, i);
    // A group or a date box does not hold the focus itself, so the key has to be sent to the
    // button or line edit inside it.
    origem = alvoDeFoco(origem);
    origem->setFocus();
    QTRY_VERIFY(origem->hasFocus());
    QTest::keyClick(origem, Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), pagina);
    // The destination may be a group or date box with the focus in one of its children, which
    // focoEm accepts.
    QVERIFY2(focoEm(t->findChild<QWidget*>(destino)), qPrintable(nomeDoFoco()));
}

void TstHiscoloTela::tabNoGrauNaoResponde()
{
    // Tab into the grade with none chosen focuses "Não se aplica" without
    // answering it, so the grade check still stops the save.
    auto t = tela(kCompleto + ";C_DIF_GRAU=");
    // The added pair empties the grade that kCompleto answers with "0". In this field empty and
    // "0" are different things, and the test rests on that.
    QVERIFY(t);
    irPagina(*t, RegrasHiscolo::PagContinuacaoI);
    t->DBEdt_C_NEO_OUTR->setFocus();
    QTRY_VERIFY(t->DBEdt_C_NEO_OUTR->hasFocus());
    // This text box comes just before the grade in the tab order.
    QTest::keyClick(t->DBEdt_C_NEO_OUTR, Qt::Key_Tab);
    QVERIFY2(focoEm(t->DBRgp_C_DIF_GRAU->option(0)), qPrintable(nomeDoFoco()));
    // Focus on a button and a chosen button are told apart here: the index stays -1 and the field
    // stays empty.
    QCOMPARE(t->DBRgp_C_DIF_GRAU->currentIndex(), -1);
    QCOMPARE(m_dm->TBL_histocolo->fieldByName("C_DIF_GRAU").asString(), QString());
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList{"Preenchimento do campo (grau de diferenciação) é Obrigatório!"});
}

void TstHiscoloTela::laudo_data()
{
    QTest::addColumn<QString>("campos"); // stored, over kCompleto
    QTest::addColumn<bool>("emEdicao");
    QTest::addColumn<QString>("laboratorio"); // the provider Tbl_cadlab stands on
    QTest::addColumn<QString>("exameDaLista"); // the list's current exam ("" list closed)
    QTest::addColumn<QString>("mensagem");      // "" when Qry_laudo holds the exam

    const QString lib = "D_LIBERA=14/06/2024";
    // The release date is stored in this row, so being in edit is the only reason for the refusal.
    QTest::newRow("em edicao") << lib << true << kUps << "" << "Salve o exame antes de imprimir o laudo";
    QTest::newRow("sem liberacao") << "" << false << kUps << "" << "Data de liberação não está preenchida.";
    // the laudo is that of the exam on the screen, wherever the provider
    // table and the requisition list stand
    QTest::newRow("tabela de laboratorios em outro") << lib << false << "7654321" << "" << "";
    // The list stands on a number that no stored exam has. A laudo taken from the list would not
    // find the exam on the screen.
    QTest::newRow("lista em outro exame") << lib << false << kUps << "00000000000099" << "";
    QTest::newRow("liberado") << lib << false << kUps << "" << "";
    QTest::newRow("liberado pela lista") << lib << false << kUps << kExame << "";
}

void TstHiscoloTela::laudo()
{
    QFETCH(QString, campos);
    QFETCH(bool, emEdicao);
    QFETCH(QString, laboratorio);
    QFETCH(QString, exameDaLista);
    QFETCH(QString, mensagem);

    // The values are stored first because Esc, pressed next in most rows, would otherwise discard
    // the release date with the other pending fields.
    auto t = tela(kCompleto + ";" + campos, true);
    QVERIFY(t);
    if (!emEdicao)
        QTest::keyClick(t.get(), Qt::Key_Escape);
    QCOMPARE(t->editando(), emEdicao);
    // Moved only after the screen is shown, so the table leaves the laboratory of an exam that is
    // already on display.
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {laboratorio}));
    if (!exameDaLista.isEmpty()) {
        db::Query* lista = m_dm->consulta("qry_pesq_histocolo");
        // A one-row query with the three key columns plays the part of the requisition list, with
        // no need to open that screen.
        lista->setSql("SELECT :u AS C_UPS, :e AS C_EXAME, '4' AS C_TIPO");
        lista->setParam("u", kUps);
        lista->setParam("e", exameDaLista);
        lista->open();
    }
    // Closed beforehand, so whatever it holds after F8 was put there by this laudo.
    m_dm->Qry_laudo->close();
    print::RecordingReportOutput previa;
    print::ReportOutputScope saida(&previa);
    QTest::keyClick(t.get(), Qt::Key_F8);

    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // the laudo of the exam goes to the preview
    QCOMPARE(previa.models.size(), mensagem.isEmpty() ? 1 : 0);
    if (mensagem.isEmpty()) {
        QCOMPARE(previa.models[0].pageCount(), 1);
        QVERIFY(previa.models[0].pages[0].find("res.C_EXAME"));
        QCOMPARE(previa.models[0].pages[0].find("res.C_EXAME")->text, QString(kExame));
        // The selection has just this exam, and its columns are laboratory, number and type, in
        // that order.
        QCOMPARE(m_dm->Qry_laudo->recordCount(), 1);
        QCOMPARE(m_dm->Qry_laudo->field(0).asString(), QString(kUps));
        QCOMPARE(m_dm->Qry_laudo->field(1).asString(), QString(kExame));
        QCOMPARE(m_dm->Qry_laudo->field(2).asString(), QString("4"));
    }
}

void TstHiscoloTela::f1AbreAjuda()
{
    auto t = tela();
    QVERIFY(t);
    QTest::keyClick(t.get(), Qt::Key_F1);
    // The help window is reached through a static function and does not belong to the screen, so
    // the test closes it itself.
    QVERIFY(Ajuda::janela());
    QCOMPARE(Ajuda::janela()->paginaAtual(), QString("conteudo.html"));
    Ajuda::janela()->close();
}

void TstHiscoloTela::requisicaoAbreATelaNoExame()
{
    // The requisition screen's "Exame" shows this screen on the listed exam,
    // in edit state; leaving it with nothing saved stores nothing.
    exame("");
    // exame leaves the result in edit. The edit is cancelled so that an edit state seen later can
    // only come from opening the screen.
    m_dm->TBL_histocolo->cancel();
    // Declared before the requisition screen, which holds its address, and therefore destroyed
    // after it.
    TFrm_hiscolo resultado(*m_dm);
    TFrm_Exm_requisicao requisicao(*m_dm, 4, &resultado);
    requisicao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&requisicao));

    // what the screen showed, read inside its modal loop (which is then left)
    bool mostrada = false, editando = false;
    QString exameMostrado, paciente, procedimento;
    db::Dataset::State estado = db::Dataset::State::Inactive;
    // trigger() does not return while the result screen is open, so the checks are queued to run
    // inside its modal loop. They only collect values, which are compared once the loop is over.
    QTimer::singleShot(0, this, [&] {
        auto* t = qobject_cast<TFrm_hiscolo*>(QApplication::activeModalWidget());
        if (!t)
            return;
        mostrada = QTest::qWaitForWindowActive(t);
        exameMostrado = t->Lbl_exame->text();
        paciente = t->Lbl_paciente->text();
        editando = t->editando();
        estado = m_dm->TBL_histocolo->state();
        // Read before Esc, since the cancel drops the "1" that showing the screen put in the
        // buffer.
        procedimento = m_dm->TBL_histocolo->fieldByName("C_RES_TIPO").asString();
        QTest::keyClick(t, Qt::Key_Escape);
        QTest::keyClick(t, Qt::Key_F7);
        // Reached only if F7 failed to close the screen: it ends the loop so that the test fails
        // instead of hanging.
        if (t->isVisible())
            t->reject();
    });
    requisicao.Act_exame->trigger();
    QVERIFY(mostrada);
    QCOMPARE(exameMostrado, QString(kExame));
    QCOMPARE(paciente, QString("JOANA PEREIRA"));
    QVERIFY(editando);
    QCOMPARE(estado, db::Dataset::State::Edit);
    QCOMPARE(procedimento, QString("1"));
    // Esc cancelled, F7 left
    QVERIFY(!resultado.isVisible());
    // F7 ends the dialog as Accepted, while the fallback reject() would give Rejected. This shows
    // that it was the key that closed it.
    QCOMPARE(resultado.result(), int(QDialog::Accepted));
    QCOMPARE(m_dm->TBL_histocolo->state(), db::Dataset::State::Browse);
    // Opening and leaving wrote nothing: the procedure is still "0" in the database although the
    // screen showed "1".
    QCOMPARE(gravado("C_RES_TIPO").toString(), QString("0"));
    requisicao.close();
}

void TstHiscoloTela::menuCriaATelaDoTipo()
{
    TFrm_Principal w(*m_dm);
    w.show();
    QString tela;
    // The menu item opens the requisition screen in a modal loop, so the search for the result
    // screen has to run from inside it.
    QTimer::singleShot(0, this, [&] {
        if (auto* r = qobject_cast<TFrm_Exm_requisicao*>(QApplication::activeModalWidget())) {
            // The result screen is looked for among the children of the main window. If it or the
            // requisition screen is missing, `tela` stays empty and the title check fails.
            if (auto* h = w.findChild<TFrm_hiscolo*>())
                tela = h->windowTitle();
            // Closing the requisition screen ends the modal loop and lets trigger() return.
            r->close();
        }
    });
    // The item is looked up by its exact name, spelling included, so renaming it in the menu
    // breaks this call.
    w.item("Histopatolgico1")->trigger();
    QCOMPARE(tela, QString("Exame Histopatológico - Colo do Útero"));
    // the result screen lives only while the requisition screen is open
    QVERIFY(!w.findChild<TFrm_hiscolo*>());
}

// Supplies main() with a QApplication for the widgets. The .moc include below is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstHiscoloTela)
#include "tst_hiscolo_tela.moc"
