// Mammography result screen: what it shows of a stored exam, its states, its
// hand-over from the requisition screen and its laudo.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasMamografia.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "exams/TFrm_Mamografia.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBRadioGroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using R = RegrasMamografia;

namespace {

// The clock is fixed at this day in initTestCase, so the dates of the fixtures are chosen around
// it: a release on 14/06/2024 lies one day in the past and in the month 202406 stored in CFGCAM.
// Moving this day means moving those dates too.
const QDate kHoje(2024, 6, 15);
const char* const kUps = "1234567";
// gravado and requisicao look a row up by this number alone, without provider or type. That is
// enough because a test creates a single exam and cleanup empties both tables afterwards.
const char* const kExame = "00000000000055";
const char* const kCgc = "11222333000181";
const char* const kMedico = "52998224725";
// Coded fields a new exam starts with at "0", as the requisition creates it.
const char* const kZerados[] = {
    "C_NUMFT",     "C_FAT_TAG",   "C_ANM_NODU",  "C_ANM_PCANC", "C_ANM_PREV",   "C_ANM_PALPM", "C_ANM_EXAP",
    "C_CLI_SOLIC", "C_CLI_DLESP", "C_CLI_ELESP", "C_CLI_DDES",  "C_CLI_EDES",   "C_CLI_DNOD",  "C_CLI_ENOD",
    "C_CLI_DLOC",  "C_CLI_ELOC",  "C_CLI_DLINS", "C_CLI_ELINS", "C_RAD_MAM",    "C_RAD_GRAV",  "C_RAD_HORM",
    "C_RAD_CIRUR", "C_RAD_RAD",   "C_CON_FILM",  "C_ACH_DPADR", "C_ACH_EPADR",  "C_ACH_DNOD",  "C_ACH_ENOD",
    "C_ACH_DTAM",  "C_ACH_EDTAM", "C_ACH_DCONT", "C_ACH_EDCONT", "C_ACH_DMICR", "C_ACH_EMICR", "C_ACH_DFORM",
    "C_ACH_EFORM", "C_ACH_DDISTR", "C_ACH_EDISTR", "C_ACH_DDENS", "C_ACH_EDENS", "C_ACH_DDILA", "C_ACH_EDILA",
    "C_ACH_DDIST", "C_ACH_EDIST", "C_ACH_DAXIL", "C_ACH_EAXIL", "C_ACH_DLDES", "C_ACH_ELDES", "C_CON_DCATE",
    "C_CON_ECATE"};
// The required answers given: preventive, mammography before, menarche
// option "Não sabe", films, both categories.
const QString kCompleto =
    QStringLiteral("C_ANM_PREV=3;C_RAD_MAM=1;C_RAD_MESTR=02;C_CON_FILM=4;C_CON_DCATE=1;C_CON_ECATE=2");

} // namespace

// Drives the real screen over one temporary database shared by the whole class. A test writes an
// exam through tela or exame, acts on the widgets with simulated clicks and keys, then checks
// three places: the widgets, the messages collected in m_msgs, and the rows read back with gravado
// and requisicao. init puts the shared state back to a known point and cleanup removes the exam,
// so the tests can run in any order.
class TstMamografia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // rules

    // screen
    void mostrarExameNovo();
    void mostrarExameGuardado();
    void noduloSemNaoSabe();
    void caixasExclusivas();
    void solicitacaoLimpaAchadosClinicos();
    void salvarPelaTelaViraPaginaEFoca();
    void salvarPelaTelaGuardaEConsulta();
    void enterViraPagina_data();
    void enterViraPagina();
    void laudo_data();
    void laudo();
    void requisicaoAbreATelaNoExame();

private:
    // The exam on the screen: requisition and result appended, the result in
    // edit state; `campos` "FIELD=value;..." overrides the values after it.
    // `gravados`: those values are stored before the record goes to edit.
    void exame(const QString& campos, bool gravados = false);
    // Reads the database with SQL instead of the buffer of Tbl_mamvd, so an edit that was not
    // posted does not show here.
    QVariant gravado(const QString& campo);
    QVariant requisicao(const QString& campo);
    R::Entrada entrada() const;
    std::unique_ptr<TFrm_Mamografia> tela(const QString& campos = QString(), bool gravados = false);

    // Members are destroyed in reverse order, and the order here matters: m_escopo goes before
    // m_msgs, whose address it holds, and m_dm goes before the temporary folder its database was
    // opened on.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstMamografia::initTestCase()
{
    // Installed before the database is opened, so a message raised while opening lands in m_msgs
    // too.
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // Emptied first so that the insert below leaves exactly one configuration row. init updates
    // CFGCAM without a WHERE clause and relies on that.
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('1', '1', '33', '202406', '0', '0')");
    m_dm->DBS_Zentra().exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS) VALUES "
                            "(:a, 'ANA RADIOLOGISTA', '77')",
                            {{"a", kMedico}});
    // Two providers are stored. The exam belongs to kUps; the other one exists so that laudo can
    // park Tbl_cadlab on a provider that is not the exam's.
    m_dm->DBS_Zentra().exec("INSERT INTO CadLab (C_US_UPS, C_US_TIPO, C_US_CGC, C_US_NOME) VALUES "
                            "(:u, '2', :c, 'CLÍNICA DE IMAGEM'), ('7654321', '2', '99888777000166', 'OUTRA')",
                            {{"u", kUps}, {"c", kCgc}});
    // The rows above go in through plain SQL, so the tables are opened and the configuration is
    // read only after them. lerConfiguracao run earlier would not find the CFGCAM row.
    m_dm->openTables();
    m_dm->lerConfiguracao();
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

void TstMamografia::cleanupTestCase() { Clock::liberar(); }

// Runs before each test function. Qt Test skips the test function when a check in init fails, so a
// missing provider shows up here and not as a puzzling failure on the screen.
void TstMamografia::init()
{
    m_dm->estado.Cfg_Inst = "1";
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    m_msgs.entries.clear();
    // laudo can leave this table on provider 7654321. The screen's laboratory label is expected to
    // show the name stored for kUps, so the table is put back on that row each time.
    m_dm->Tbl_cadlab->refresh();
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {kUps}));
}

void TstMamografia::cleanup()
{
    // Several tests end with the result still in edit state, for example after F3 or a refused
    // save. The pending edit is dropped before the tables are emptied, so that no half-typed
    // record is carried into the next test.
    m_dm->Tbl_mamvd->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->Tbl_mamvd->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
    // consulta is allowed to give null, so the query is closed only when there is one. Closing it
    // keeps rows of a deleted exam from staying listed.
    if (db::Query* q = m_dm->consulta("Qry_pesq_req"))
        q->close();
}

// Builds the pair of rows in CadPac and MAMVD that share provider, exam number and type. The
// QVERIFY calls in here leave only this helper when they fail; the calling test runs on, but is
// already marked as failed.
void TstMamografia::exame(const QString& campos, bool gravados)
{
    db::Table* pac = m_dm->Tbl_cadpac;
    pac->append();
    pac->fieldByName("C_UPS").setAsString(kUps);
    pac->fieldByName("C_EXAME").setAsString(kExame);
    pac->fieldByName("C_TIPO").setAsString("0");
    pac->fieldByName("C_ID_NOME").setAsString("MARIA APARECIDA");
    pac->post();

    db::Table* m = m_dm->Tbl_mamvd;
    m->append();
    m->fieldByName("C_UPS").setAsString(kUps);
    m->fieldByName("C_EXAME").setAsString(kExame);
    m->fieldByName("C_TIPO").setAsString("0");
    for (const char* f : kZerados)
        m->fieldByName(f).setAsString("0");
    // This field starts at two digits, "00", and so stays out of the kZerados loop. C_RAD_MESTR is
    // not set by the fixture at all unless `campos` names it.
    m->fieldByName("C_RAD_MENOP").setAsString("00");
    m->fieldByName("D_MAM_DTREC").setAsDate(QDate(2024, 6, 3));
    m->fieldByName("C_PAT_CIC").setAsString(kMedico);
    m->post();

    // The key is provider, exam and type, in this order. Both tables are placed on the posted rows
    // again before the edit starts, because the screen works on the record the tables stand on.
    const QVariantList chave{kUps, kExame, "0"};
    QVERIFY(pac->findKey(chave));
    QVERIFY(m->findKey(chave));
    m->edit();
    // Pairs are applied from left to right, so a later one wins over an earlier one for the same
    // field. kCompleto + ";C_CON_ECATE=0" first writes "2" and then "0", which is how a test
    // spoils one answer of a complete exam. Empty parts, as left by a trailing ";", are skipped.
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        // Takes everything after the first "=", so "D_LIBERA=14/06/2024" gives the name D_LIBERA
        // and the value 14/06/2024, and a pair with nothing after the sign gives an empty text.
        const QString valor = par.section('=', 1);
        // Date fields need a real date, so their text is parsed as day/month/year. A text that
        // does not fit that pattern becomes an invalid QDate.
        if (m->fieldType(m->fieldIndex(nome)) == db::FieldType::Date)
            m->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            m->fieldByName(nome).setAsString(valor);
    }
    // Without this step the values live only in the pending edit, and Escape on the screen would
    // fall back to the zeros posted above. Tests that cancel and then look at the values need them
    // posted first.
    if (gravados) {
        m->post();
        QVERIFY(m->findKey(chave));
        m->edit();
    }
}

QVariant TstMamografia::gravado(const QString& campo)
{
    // A column name cannot be a bound parameter, so it is put into the text; the exam number is
    // bound. Dates are compared by the callers in the form 2024-06-14.
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM MAMVD WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

QVariant TstMamografia::requisicao(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CadPac WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

R::Entrada TstMamografia::entrada() const
{
    R::Entrada e;
    e.exame = QDate(2024, 6, 5);
    e.liberacao = "14/06/2024";
    e.parentes.nao = true;
    return e;
}

// ---------------------------------------------------------------- screen
std::unique_ptr<TFrm_Mamografia> TstMamografia::tela(const QString& campos, bool gravados)
{
    // The rows must exist and be current before the screen is built, since prepararExame is given
    // no key and takes the exam from the data module.
    exame(campos, gravados);
    auto t = std::make_unique<TFrm_Mamografia>(*m_dm);
    t->prepararExame();
    t->show();
    // Key presses and focus checks depend on an active window. If it does not become active in
    // time the result is null, which is why callers check the pointer before they use it.
    if (!QTest::qWaitForWindowActive(t.get()))
        return nullptr;
    return t;
}

void TstMamografia::mostrarExameNovo()
{
    auto t = tela();
    QVERIFY(t);
    QVERIFY(t->editando());
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagSolicitante));
    QCOMPARE(t->Lbl_exame->text(), QString(kExame));
    QCOMPARE(t->Lbl_paciente->text(), QString("MARIA APARECIDA"));
    QCOMPARE(t->Lbl_laboratorio->text(), QString("CLÍNICA DE IMAGEM"));
    // no answer in any option list
    for (DBRadioGroup* g : t->findChildren<DBRadioGroup*>())
        QVERIFY2(g->currentIndex() < 0, qPrintable(g->objectName()));
    // the side and family boxes enabled and unchecked
    for (const auto* g : {&t->nodulo, &t->parentes, &t->radioterapia})
        for (QCheckBox* c : g->grupo->findChildren<QCheckBox*>()) {
            QVERIFY2(c->isEnabled(), qPrintable(c->text()));
            QVERIFY2(!c->isChecked(), qPrintable(c->text()));
        }
    QCOMPARE(t->Edt_menarca->text(), QString());
    QCOMPARE(t->Edt_menopausa->text(), QString());
    QVERIFY(t->Edt_menarca->isEnabled());
    QVERIFY(t->DBRgp_C_RAD_MENOP->isEnabled());
    // The new exam has no D_RAD_DUM, so the box is checked and the date closed.
    // mostrarExameGuardado covers the reverse, where a stored date unchecks the box and opens the
    // date.
    QVERIFY(t->Chk_dum->isChecked());
    QVERIFY(!t->Dtp_dum->isEnabled());
    // The release box is empty but open, because nothing is stored in D_LIBERA yet. Once a release
    // date is stored the same box is closed.
    QCOMPARE(t->Edt_liberacao->text(), QString());
    QVERIFY(t->Edt_liberacao->isEnabled());
    // without "Diagnóstico" the clinical findings are closed
    QVERIFY(!t->DBChk_C_CLI_DNOD->isEnabled());
    QVERIFY(!t->DBRgp_C_CLI_ELOC->isEnabled());
    QVERIFY(!t->DBEdt_C_RAD_MAMA->isEnabled());
    // No D_MAM_EXAME is stored, so the screen proposes the current day, here the fixed clock's
    // 15/06/2024.
    QCOMPARE(t->Dtp_exame->date(), kHoje);
    // commands of the editing state
    QVERIFY(t->SBTN_confirmar->isEnabled());
    QVERIFY(!t->SBTN_Alterar->isEnabled());
    QVERIFY(!t->SBTN_sair->isEnabled());
    QVERIFY(!t->SBTN_Novo->isEnabled());
    QVERIFY(!t->SBTN_Excluir->isEnabled());
    QVERIFY(!t->SBTN_Exame->isEnabled());
}

void TstMamografia::mostrarExameGuardado()
{
    // The values are chosen to reach different branches: nodule "4" is the right side alone,
    // family "2" is "Não sabe", radiotherapy "6" is both sides, with one year given and the other
    // at "0". They are stored first because the end of this test cancels the edit and expects them
    // back.
    auto t = tela("C_ANM_NODU=4;C_ANM_PCANC=2;C_RAD_RAD=6;C_RAD_RADD=2018;C_RAD_RADE=0;C_RAD_MESTR=13;"
                  "C_RAD_MENOP=03;D_MAM_EXAME=05/06/2024;D_LIBERA=14/06/2024;D_RAD_DUM=20/05/2024",
                  true);
    QVERIFY(t);
    // nodule on the right: both "Sim" open, "Não" closed
    QVERIFY(t->nodulo.primeiro->isChecked());
    QVERIFY(!t->nodulo.segundo->isChecked());
    QVERIFY(t->nodulo.segundo->isEnabled());
    QVERIFY(!t->nodulo.nao->isEnabled());
    // "Não sabe" alone
    QVERIFY(t->parentes.naoSabe->isChecked());
    QVERIFY(t->parentes.naoSabe->isEnabled());
    for (QCheckBox* c : {t->parentes.primeiro, t->parentes.segundo, t->parentes.nao})
        QVERIFY2(!c->isEnabled() && !c->isChecked(), qPrintable(c->text()));
    // radiotherapy on both sides: both years open, a stored "0" shows nothing
    QVERIFY(t->radioterapia.primeiro->isChecked() && t->radioterapia.segundo->isChecked());
    QVERIFY(!t->radioterapia.nao->isEnabled());
    QCOMPARE(t->Edt_rad_dir->text(), QString("2018"));
    QCOMPARE(t->Edt_rad_esq->text(), QString());
    QVERIFY(t->Edt_rad_dir->isEnabled() && t->Edt_rad_esq->isEnabled());
    // a typed age shows in its input and closes its options; an option closes the input
    QCOMPARE(t->Edt_menarca->text(), QString("13"));
    QVERIFY(!t->DBRgp_C_RAD_MESTR->isEnabled());
    QCOMPARE(t->Edt_menopausa->text(), QString());
    QCOMPARE(t->DBRgp_C_RAD_MENOP->value(), QString("03"));
    QVERIFY(!t->Edt_menopausa->isEnabled());
    // a released exam keeps its release date
    QCOMPARE(t->Edt_liberacao->date(), QDate(2024, 6, 14));
    QVERIFY(!t->Edt_liberacao->isEnabled());
    QCOMPARE(t->Dtp_exame->date(), QDate(2024, 6, 5));
    t->Pgc_exame->setCurrentIndex(R::PagRadiologico);
    QVERIFY(!t->Chk_dum->isChecked());
    QVERIFY(!t->Chk_dum->isEnabled());
    QVERIFY(t->Dtp_dum->isEnabled());
    QCOMPARE(t->Lbl_nome_med->text(), QString("ANA RADIOLOGISTA"));
    QCOMPARE(t->Lbl_crm->text(), QString("CRM: 77"));

    // an exam date typed and cancelled is not kept for the next save
    t->Dtp_exame->setDate(QDate(2024, 6, 1));
    // Escape ends the edit, so the date input must return from 1 June to the stored 5 June. F3
    // then starts a new edit, and the second comparison shows that it starts from the stored date
    // as well.
    QTest::keyClick(t.get(), Qt::Key_Escape);
    QCOMPARE(t->Dtp_exame->date(), QDate(2024, 6, 5));
    QTest::keyClick(t.get(), Qt::Key_F3);
    QVERIFY(t->editando());
    QCOMPARE(t->Dtp_exame->date(), QDate(2024, 6, 5));
}

void TstMamografia::noduloSemNaoSabe()
{
    // the nodule question has no "Não sabe": a stored "2" is no answer, and
    // the three boxes stay open
    auto t = tela("C_ANM_NODU=2");
    QVERIFY(t);
    // The same code "2" in the family question checks "Não sabe", as mostrarExameGuardado shows,
    // so the meaning of a code depends on the question it belongs to.
    for (QCheckBox* c : {t->nodulo.primeiro, t->nodulo.segundo, t->nodulo.nao})
        QVERIFY2(c->isEnabled() && !c->isChecked(), qPrintable(c->text()));
}

void TstMamografia::caixasExclusivas()
{
    auto t = tela();
    QVERIFY(t);
    // Real clicks are used so that the screen's own click handling runs. Starting from a new exam,
    // where every box is open, right and left can be checked together and the pair closes "Não".
    QTest::mouseClick(t->nodulo.primeiro, Qt::LeftButton);
    QTest::mouseClick(t->nodulo.segundo, Qt::LeftButton);
    QVERIFY(t->nodulo.primeiro->isChecked() && t->nodulo.segundo->isChecked());
    QVERIFY(!t->nodulo.nao->isEnabled());
    // "Não" stays closed while a "Sim" box is checked
    QTest::mouseClick(t->nodulo.primeiro, Qt::LeftButton);
    QVERIFY(!t->nodulo.nao->isEnabled());
    // The right box was unchecked just before, so this click removes the last "Sim". Only now does
    // "Não" open again: its state follows both boxes and not the one clicked last.
    QTest::mouseClick(t->nodulo.segundo, Qt::LeftButton);
    QVERIFY(t->nodulo.nao->isEnabled());
    // "Não sabe" is exclusive
    QTest::mouseClick(t->parentes.naoSabe, Qt::LeftButton);
    for (QCheckBox* c : {t->parentes.primeiro, t->parentes.segundo, t->parentes.nao})
        QVERIFY2(!c->isEnabled(), qPrintable(c->text()));
    // radiotherapy: "Sim" opens its year, "Não" closes both without emptying them
    t->Pgc_exame->setCurrentIndex(R::PagRadiologico);
    QVERIFY(!t->Edt_rad_dir->isEnabled());
    QTest::mouseClick(t->radioterapia.primeiro, Qt::LeftButton);
    QVERIFY(t->Edt_rad_dir->isEnabled());
    QTest::keyClicks(t->Edt_rad_dir, "2019");
    // A second click on the same box unchecks it. The year 2019 typed in between has to go, or a
    // year would remain for a side that no longer has radiotherapy.
    QTest::mouseClick(t->radioterapia.primeiro, Qt::LeftButton);
    QVERIFY(!t->Edt_rad_dir->isEnabled());
    QCOMPARE(t->Edt_rad_dir->text(), QString()); // unchecking "Sim" empties it
}

void TstMamografia::solicitacaoLimpaAchadosClinicos()
{
    auto t = tela("C_CLI_SOLIC=3;C_CLI_DLESP=3;C_CLI_DNOD=3;C_CLI_DLOC=2;C_CLI_EDES=1", true);
    QVERIFY(t);
    t->Pgc_exame->setCurrentIndex(R::PagIndicacao);
    QVERIFY(t->DBChk_C_CLI_DLESP->isChecked());
    QVERIFY(t->DBRgp_C_CLI_DLOC->isEnabled());
    QVERIFY(!t->DBRgp_C_CLI_ELOC->isEnabled()); // no nodule on the left
    // The exam starts with request code "3", for which the clinical findings are open. This click
    // writes "1", and that change is what has to clear and close them.
    QTest::mouseClick(t->DBRgp_C_CLI_SOLIC->option(1), Qt::LeftButton);
    db::Table* m = m_dm->Tbl_mamvd;
    QCOMPARE(m->fieldByName("C_CLI_SOLIC").asString(), QString("1"));
    // The exam stored 3, 3, 2 and 1 in these four fields, so a "0" here comes from the change of
    // request and not from the zeros of the fixture.
    for (const char* f : {"C_CLI_DLESP", "C_CLI_DNOD", "C_CLI_DLOC", "C_CLI_EDES"})
        QCOMPARE(m->fieldByName(f).asString(), QString("0"));
    QVERIFY(!t->DBChk_C_CLI_DLESP->isChecked());
    QVERIFY(!t->DBChk_C_CLI_DLESP->isEnabled());
    QVERIFY(!t->DBRgp_C_CLI_DLOC->isEnabled());
    // A "0" matches no option of the group, so a cleared field shows as nothing selected, the same
    // as in a new exam.
    QCOMPARE(t->DBRgp_C_CLI_EDES->currentIndex(), -1);
}

void TstMamografia::salvarPelaTelaViraPaginaEFoca()
{
    // a refused save turns to the page of the failing answer and focuses it
    auto t = tela(kCompleto + ";C_CON_ECATE=0");
    QVERIFY(t);
    // The family answer is given first so that the check gets past it and stops at the missing
    // left category.
    QTest::mouseClick(t->parentes.nao, Qt::LeftButton);
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList{"Preenchimento do campo (Categorias) é Obrigatório!"});
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagConclusao));
    // The group itself does not hold the focus; one of the buttons inside it does, hence the test
    // for an ancestor.
    QVERIFY(t->DBRgp_C_CON_ECATE->isAncestorOf(QApplication::focusWidget()));

    m_msgs.entries.clear();
    // Now both the family answer and the left category are missing, yet one message appears, the
    // family one. The check stops at the first failing answer, and the family question comes
    // before the categories.
    QTest::mouseClick(t->parentes.nao, Qt::LeftButton); // unchecked again
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList{"Preenchimento do campo (Parente com câncer) é Obrigatório!"});
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagSolicitante));
    QVERIFY(t->parentes.grupo->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(t->editando());
}

void TstMamografia::salvarPelaTelaGuardaEConsulta()
{
    // kCompleto gives the menarche option "02", which would close the age input. Setting the field
    // back to "0" leaves the input open for the age typed below.
    auto t = tela(kCompleto + ";C_RAD_MESTR=0");
    QVERIFY(t);
    QTest::mouseClick(t->nodulo.primeiro, Qt::LeftButton);
    QTest::mouseClick(t->nodulo.segundo, Qt::LeftButton);
    QTest::mouseClick(t->parentes.primeiro, Qt::LeftButton);
    t->Pgc_exame->setCurrentIndex(R::PagRadiologico);
    QTest::keyClicks(t->Edt_menarca, "12");
    QVERIFY(!t->DBRgp_C_RAD_MESTR->isEnabled());
    QTest::mouseClick(t->radioterapia.nao, Qt::LeftButton);
    t->Pgc_exame->setCurrentIndex(R::PagIndicacao);
    // Together with the reception date of 3 June from the fixture, the dates run in order up to
    // today: 3, 5, 14 and 15 June. Because of that the save passes its date checks.
    t->Dtp_exame->setDate(QDate(2024, 6, 5));
    t->Edt_liberacao->setDate(QDate(2024, 6, 14));
    QTest::keyClick(t.get(), Qt::Key_F5);

    QCOMPARE(m_msgs.textos(), QStringList());
    QVERIFY(!t->editando());
    // Right and left nodule together are stored as "6", the first family box alone as "4", and
    // "Não" for radiotherapy as "1". The age 12 typed in its own input ends up in C_RAD_MESTR, the
    // field the options use.
    QCOMPARE(gravado("C_ANM_NODU").toString(), QString("6"));
    QCOMPARE(gravado("C_ANM_PCANC").toString(), QString("4"));
    QCOMPARE(gravado("C_RAD_RAD").toString(), QString("1"));
    QCOMPARE(gravado("C_RAD_MESTR").toString(), QString("12"));
    QCOMPARE(gravado("D_LIBERA").toString(), QString("2024-06-14"));
    QCOMPARE(gravado("C_FCOM").toString(), QString("0"));
    // The save also writes the release date to the requisition, so the two tables have to be
    // checked separately.
    QCOMPARE(requisicao("D_ID_ATUA").toString(), QString("2024-06-14"));
    // browsing: only the conclusion page stays open, the release date is kept
    for (int i = 0; i < t->Pgc_exame->count(); ++i)
        QCOMPARE(t->Pgc_exame->widget(i)->isEnabled(), i == R::PagConclusao);
    QVERIFY(t->SBTN_Alterar->isEnabled());
    QVERIFY(t->SBTN_sair->isEnabled());
    QVERIFY(!t->SBTN_confirmar->isEnabled());
    QVERIFY(!t->Act_limpar->isEnabled());
    QVERIFY(!t->Edt_liberacao->isEnabled());
    // F3 edits again
    QTest::keyClick(t.get(), Qt::Key_F3);
    QVERIFY(t->editando());
    // editando tells what the screen believes; this checks that the table really went back to edit
    // state with it.
    QCOMPARE(m_dm->Tbl_mamvd->state(), db::Dataset::State::Edit);
}

void TstMamografia::enterViraPagina_data()
{
    QTest::addColumn<QString>("controle");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("destino");
    // Each row names the control Enter is pressed in, the page expected afterwards and the control
    // that should then hold the focus. The rows follow the pages in order, and the last one goes
    // from the doctor back to the first page.
    QTest::newRow("idade do primeiro filho vai a indicacao") << "DBEdt_C_ANM_FILH" << int(R::PagIndicacao)
                                                            << "DBRgp_C_CLI_SOLIC";
    QTest::newRow("data do exame vai ao radiologico") << R::CtlExame << int(R::PagRadiologico) << "DBRgp_C_RAD_MAM";
    QTest::newRow("radioterapia vai ao achado") << "Gbx_radioterapia" << int(R::PagAchado) << "DBRgp_C_CON_FILM";
    QTest::newRow("distribuicao vai a continuacao") << "DBRgp_C_ACH_EDISTR" << int(R::PagAchadoCont)
                                                    << "DBRgp_C_ACH_DDENS";
    QTest::newRow("lesao esquerda vai a conclusao") << "DBRgp_C_ACH_ELDES" << int(R::PagConclusao)
                                                    << R::CtlCategoriaD;
    QTest::newRow("medico volta a primeira pagina") << R::CtlMedico << int(R::PagSolicitante) << "Gbx_nodulo";
}

void TstMamografia::enterViraPagina()
{
    QFETCH(QString, controle);
    QFETCH(int, pagina);
    QFETCH(QString, destino);
    auto t = tela("C_ACH_EMICR=2"); // a left microcalcification opens its distribution
    QVERIFY(t);
    QWidget* origem = t->findChild<QWidget*>(controle);
    QVERIFY(origem);
    // A control on a hidden page cannot take the focus, so the page that contains it is brought to
    // the front first.
    for (int i = 0; i < t->Pgc_exame->count(); ++i)
        if (t->Pgc_exame->widget(i)->isAncestorOf(origem))
            t->Pgc_exame->setCurrentIndex(i);
    // Some names belong to containers that do not take the key themselves. For a date box the key
    // goes to its line edit, and for a group such as Gbx_radioterapia to its first button. Plain
    // inputs such as DBEdt_C_ANM_FILH are used directly.
    if (auto* d = qobject_cast<DBDateEdit*>(origem))
        origem = d->lineEdit();
    else if (!origem->findChildren<QAbstractButton*>().isEmpty() && !qobject_cast<QAbstractButton*>(origem))
        origem = origem->findChildren<QAbstractButton*>().first();
    origem->setFocus();
    // The focus can arrive only after events are processed, so this check retries for a while
    // instead of looking once.
    QTRY_VERIFY(origem->hasFocus());
    QTest::keyClick(origem, Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), pagina);
    QWidget* alvo = t->findChild<QWidget*>(destino);
    QVERIFY(alvo);
    QWidget* foco = QApplication::focusWidget();
    QVERIFY2(foco && (foco == alvo || alvo->isAncestorOf(foco)), qPrintable(foco ? foco->objectName() : "sem foco"));
}

void TstMamografia::laudo_data()
{
    QTest::addColumn<QString>("campos"); // stored, over kCompleto
    QTest::addColumn<bool>("emEdicao");
    QTest::addColumn<QString>("laboratorio"); // the provider Tbl_cadlab stands on
    QTest::addColumn<QString>("digitada");    // typed in the release box and not saved
    QTest::addColumn<bool>("botao");          // "Imprimir Laudo" clicked, else F8
    QTest::addColumn<QString>("mensagem");    // "" when Qry_laudo holds the exam

    // The release date is what lets the laudo be printed. Rows with an empty first column store no
    // D_LIBERA and therefore expect the missing date message.
    const QString lib = "D_LIBERA=14/06/2024;D_MAM_EXAME=05/06/2024";
    const QString semData = "Data de liberação não está preenchida.";
    QTest::newRow("em edicao") << lib << true << kUps << "" << false << "Salve o exame antes de imprimir o laudo";
    QTest::newRow("em edicao, botao") << lib << true << kUps << "" << true << "Salve o exame antes de imprimir o laudo";
    QTest::newRow("sem liberacao") << "" << false << kUps << "" << false << semData;
    // the stored release decides, not the box
    QTest::newRow("liberacao digitada e nao salva") << "" << false << kUps << "14/06/2024" << false << semData;
    QTest::newRow("liberacao digitada e nao salva, botao") << "" << false << kUps << "14/06/2024" << true << semData;
    // wherever the provider table stands, the laudo is the exam's own
    QTest::newRow("tabela de laboratorios em outro") << lib << false << "7654321" << "" << false << "";
    QTest::newRow("liberado") << lib << false << kUps << "" << false << "";
    QTest::newRow("liberado, botao") << lib << false << kUps << "" << true << "";
}

void TstMamografia::laudo()
{
    QFETCH(QString, campos);
    QFETCH(bool, emEdicao);
    QFETCH(QString, laboratorio);
    QFETCH(QString, digitada);
    QFETCH(bool, botao);
    QFETCH(QString, mensagem);

    auto t = tela(kCompleto + ";" + campos, true);
    QVERIFY(t);
    // Escape drops the edit but keeps the values, as they were stored before the screen opened.
    // Rows marked as editing skip it to reach the refusal that asks for a save first.
    if (!emEdicao)
        QTest::keyClick(t.get(), Qt::Key_Escape);
    QCOMPARE(t->editando(), emEdicao);
    if (!digitada.isEmpty()) {
        // the conclusion page stays open while browsing: the box can be typed in
        QVERIFY(t->Edt_liberacao->isEnabled());
        t->Edt_liberacao->setDate(QDate::fromString(digitada, "dd/MM/yyyy"));
        QCOMPARE(t->Edt_liberacao->text(), digitada);
    }
    // Moved only after the screen is up, so that the table stands on the chosen provider at the
    // moment of printing.
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {laboratorio}));
    // Closed so that the record counted at the end comes from this print and not from an earlier
    // one.
    m_dm->Qry_laudo->close();
    // While the scope lives, reports go to the recorder instead of a preview window. The recorder
    // is declared first because the scope keeps its address and has to be destroyed before it.
    print::RecordingReportOutput previa;
    print::ReportOutputScope saida(&previa);
    if (botao) {
        QVERIFY(t->SBTN_imprimir);
        QCOMPARE(t->SBTN_imprimir->text(), QString("Imprimir Laudo"));
        QVERIFY(t->SBTN_imprimir->isEnabled());
        t->SBTN_imprimir->click();
    } else {
        QTest::keyClick(t.get(), Qt::Key_F8);
    }

    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // A refused print must produce no report at all, besides giving its message; an accepted one
    // produces exactly one.
    QCOMPARE(previa.models.size(), mensagem.isEmpty() ? 1 : 0);
    if (mensagem.isEmpty()) {
        QCOMPARE(previa.models[0].pageCount(), 1);
        const print::Page& p = previa.models[0].pages[0];
        QVERIFY(p.find("res.C_EXAME"));
        QCOMPARE(p.find("res.C_EXAME")->text, QString(kExame));
        QCOMPARE(p.find("dir.CONCLUSAO")->text, QString("Mamografia normal."));
        QCOMPARE(m_dm->Qry_laudo->recordCount(), 1);
        QCOMPARE(m_dm->Qry_laudo->field(2).asString(), QString("0"));
    }
}

void TstMamografia::requisicaoAbreATelaNoExame()
{
    // The requisition screen's "Exame" shows this screen on the listed exam,
    // in edit state; leaving it with nothing saved stores nothing.
    exame("");
    // exame leaves the result in edit state. Dropping that edit makes sure that the edit state
    // seen later was started by the requisition screen.
    m_dm->Tbl_mamvd->cancel();
    // Built first so that it outlives the requisition screen, which receives its address.
    TFrm_Mamografia resultado(*m_dm);
    TFrm_Exm_requisicao requisicao(*m_dm, 0, &resultado);
    requisicao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&requisicao));

    // The starting values are ones the checks reject, so the test fails if the timer below finds
    // no result screen to look at.
    bool mostrada = false, editando = false;
    QString exameMostrado, paciente;
    db::Dataset::State estado = db::Dataset::State::Inactive;
    // The action opens a modal dialog and returns only when that closes. The steps inside the
    // dialog are therefore queued beforehand and run from its event loop. They only note what they
    // see, since a failed QVERIFY in here would leave just the lambda and could keep the dialog
    // open.
    QTimer::singleShot(0, this, [&] {
        auto* t = qobject_cast<TFrm_Mamografia*>(QApplication::activeModalWidget());
        if (!t)
            return;
        mostrada = QTest::qWaitForWindowActive(t);
        exameMostrado = t->Lbl_exame->text();
        paciente = t->Lbl_paciente->text();
        editando = t->editando();
        estado = m_dm->Tbl_mamvd->state();
        QTest::mouseClick(t->parentes.nao, Qt::LeftButton);
        QTest::keyClick(t, Qt::Key_Escape);
        QTest::keyClick(t, Qt::Key_F7);
        // Fallback for when F7 did not close the screen: without it trigger would not return and
        // the test would hang. reject gives a different result code, so the check for Accepted
        // below still fails in that case.
        if (t->isVisible())
            t->reject();
    });
    requisicao.Act_exame->trigger();
    QVERIFY(mostrada);
    QCOMPARE(exameMostrado, QString(kExame));
    QCOMPARE(paciente, QString("MARIA APARECIDA"));
    QVERIFY(editando);
    QCOMPARE(estado, db::Dataset::State::Edit);
    // Esc cancelled, F7 left
    QVERIFY(!resultado.isVisible());
    QCOMPARE(resultado.result(), int(QDialog::Accepted));
    QCOMPARE(m_dm->Tbl_mamvd->state(), db::Dataset::State::Browse);
    // The family box was clicked before Escape. The stored "0" shows that neither the cancel nor
    // the exit wrote that answer.
    QCOMPARE(gravado("C_ANM_PCANC").toString(), QString("0"));
    requisicao.close();
}

QTEST_MAIN(TstMamografia)
#include "tst_mamografia.moc"
