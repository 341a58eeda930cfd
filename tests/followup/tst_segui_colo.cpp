// The cervical follow-up screen as a user drives it: the case list of two
// laboratories that share exam numbers, a typed case saved from the pages, a
// new movement with its history row, the field rules, and the search.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/DataModule.h"
#include "followup/RegrasSeguimento.h"
#include "followup/TFrm_Segui_Colo.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace zentra;

namespace {

// The day the clock is fixed to. Results that depend on it, such as the birth date worked out from
// an age, stay the same whenever the tests run.
const QDate kHoje(2004, 3, 31);
// Completes a six-digit unit code with what Calcula_DV_UPS returns for it, so the tests need not
// spell out check digits.
QString ups(const QString& seis) { return seis + Calcula_DV_UPS(seis); }
const QString kLab1 = ups("300001");
const QString kLab2 = ups("300002");

} // namespace

// One database serves all tests: initTestCase opens it and init() refills the case tables before
// each test. Messages go to m_msgs instead of the user, and tests read them there or set the
// replies in advance.
class TstSeguiColo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // A failed check leaves a test at once, possibly in the middle of an edit, so the pending edit
    // is dropped here. R is declared further down, which is fine because member bodies are
    // compiled with the whole class known.
    void cleanup() { R().cancelar(*m_dm); }
    void cleanupTestCase() { Clock::liberar(); }

    void aberturaListaTodosOsCasos();
    void cliqueNaListaPosicionaNaMulherCerta();
    void novoCasoDigitadoPelasPaginas();
    void alterarRegistraHistorico();
    void regrasDosCampos();
    void pesquisa();
    void excluirPerguntaEGuardaHistorico();
    void historicoDaPaciente();

private:
    using R = RegrasSeguimento;
    std::unique_ptr<TFrm_Segui_Colo> abre();
    void caso(const QString& chave, const QString& lab, const QString& exame, const QString& nome, const QString& digi,
              const QDate& movimento = {});
    int linhaDe(TFrm_Segui_Colo& t, const QString& nome);
    void clicaLinha(TFrm_Segui_Colo& t, int linha);
    int conta(const QString& sql) { return m_dm->DBS_Zentra().scalar(sql).toInt(); }
    QString valor(const QString& sql) { return m_dm->DBS_Zentra().scalar(sql).toString(); }

    // Declaration order matters, since members are destroyed in reverse: the database goes before
    // the folder that holds it, and the notifier scope before the notifier it points to.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

// The clock and the notifier are in place before the database is opened. If a check fails here, Qt
// Test does not run the test functions.
void TstSeguiColo::initTestCase()
{
    Clock::fixar(QDateTime(kHoje, QTime(9, 0)));
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // The state of the installation, as code and as abbreviation. The opening test expects the
    // abbreviation in the search area.
    m_dm->estado.Cfg_UF = "33";
    m_dm->estado.Cfg_UF_Sigla = "RJ";
    db::Database& b = m_dm->DBS_Zentra();
    // The laboratories are inserted once, because init() does not empty CadLab.
    // cliqueNaListaPosicionaNaMulherCerta expects their names on the screen.
    test::insere(b, "CadLab", {{"C_US_UPS", kLab1}, {"C_US_CGC", "11111111000191"}, {"C_US_NOME", "LABORATÓRIO NORTE"}});
    test::insere(b, "CadLab", {{"C_US_UPS", kLab2}, {"C_US_CGC", "22222222000191"}, {"C_US_NOME", "LABORATÓRIO SUL"}});
}

void TstSeguiColo::init()
{
    // An edit still open on a case is cancelled before the tables under it are emptied.
    R::cancelar(*m_dm);
    for (const char* t : {"PACSEG", "Colseg", "Colseghis", "Contchave"})
        m_dm->DBS_Zentra().emptyTable(QString::fromLatin1(t));
    // two laboratories, one exam number: only the key tells the women apart
    caso("1", kLab1, "100", "CLARA MENDES", "1");
    caso("2", kLab2, "100", "ÂNGELA SOUZA", "1");
    caso("3", kLab2, "101", "BRUNA LIMA", "3", QDate(2004, 3, 1));
    // The counter holds the highest key in use, so the next new case gets "4", as
    // novoCasoDigitadoPelasPaginas expects. Adding a fourth case above would mean raising it.
    m_dm->DBS_Zentra().exec("INSERT INTO Contchave (Cont) VALUES ('3')");
    m_msgs.entries.clear();
}

// Writes a case as a pair of rows, the patient in PACSEG and her movement in Colseg, joined by the
// key. digi "3" makes a typed case with movement number 1; another value leaves the number at 0.
// Without a date the movement row stays blank.
void TstSeguiColo::caso(const QString& chave, const QString& lab, const QString& exame, const QString& nome,
                        const QString& digi, const QDate& movimento)
{
    db::Database& b = m_dm->DBS_Zentra();
    test::insere(b, "PACSEG",
                 {{"C_CHAVE", chave}, {"C_CHAVE_UF", "RJ"}, {"C_UPS", lab}, {"C_EXAME", exame}, {"C_TIPO", "3"},
                  {"C_ID_NOME", nome}, {"C_ID_NOMEMAE", "MÃE DE " + nome}, {"C_ID_IDAD", "40"},
                  {"C_ID_ENDERECO", "RUA A"}, {"C_ID_NUMERO", "1"}, {"C_ID_UF", "33"}, {"C_IBGE", "3304557"},
                  {"C_US_UF", "33"}, {"C_US_IBGE", "3304557"}, {"C_US_UPS", ups("123456")}, {"C_US_NOME", "POSTO"},
                  {"C_ID_DIAG1", "13"}, {"C_ID_DIAG2", "0"}, {"C_ID_SEGU", digi == "3" ? "3" : "1"},
                  {"C_ID_DIGI", digi}, {"D_EXAME", QDate(2004, 1, 10)}});
    QVariantMap mov{{"C_CHAVE", chave}, {"C_CHAVE_UF", "RJ"}, {"C_ID_NSEG", digi == "3" ? "1" : "0"}};
    // The movement columns are first set to "0" and the values for a dated movement put in
    // afterwards. insert() replaces the value of an existing key, so with the order reversed the
    // loop could wipe them.
    for (const QString& c : R::colunasMovimento())
        mov.insert(c, "0");
    if (movimento.isValid()) {
        mov.insert("D_SEG_MOV", movimento);
        // This is the mark that cliqueNaListaPosicionaNaMulherCerta finds as the checked box
        // Chk_Tratamentos[3].
        mov.insert("C_SEG_CON", "3");
        mov.insert("C_SEG_DAD", "3");
    }
    test::insere(b, "Colseg", mov);
}

// Returns null if the window does not become active, and callers check that with QVERIFY. The
// macro cannot be used in here, because on failure it returns without a value. The caller owns the
// screen, which is destroyed when the test ends.
std::unique_ptr<TFrm_Segui_Colo> TstSeguiColo::abre()
{
    auto t = std::make_unique<TFrm_Segui_Colo>(*m_dm);
    t->show();
    if (!QTest::qWaitForWindowActive(t.get()))
        return nullptr;
    return t;
}

// Looks a row up by name, so the tests do not depend on the sort order. The result is -1 when the
// name is not listed, and callers pass it on unchecked.
int TstSeguiColo::linhaDe(TFrm_Segui_Colo& t, const QString& nome)
{
    DatasetModel* m = t.DBGrid_Seg->datasetModel();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->value(i, "C_ID_NOME") == nome)
            return i;
    return -1;
}

void TstSeguiColo::clicaLinha(TFrm_Segui_Colo& t, int linha)
{
    DBGrid* g = t.DBGrid_Seg;
    // Item views take mouse events on their viewport, and visualRect() gives positions in its
    // coordinates. The click therefore goes to the viewport, at the centre of the first column.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(linha, 0)).center());
}

void TstSeguiColo::aberturaListaTodosOsCasos()
{
    auto t = abre();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), QString("Módulo - Seguimento  Colo do Útero"));
    QVERIFY(t->Rb_Todos->isChecked());
    QCOMPARE(t->Lbl_UF_Pesq->text(), QString("RJ"));
    DatasetModel* m = t->DBGrid_Seg->datasetModel();
    // init() inserts CLARA first, yet the list starts with ÂNGELA: Â is sorted as A, ahead of B
    // and C.
    QCOMPARE(m->rowCount(), 3);
    // name order, accents aside; typed cases in red
    QCOMPARE(m->value(0, "C_ID_NOME"), QString("ÂNGELA SOUZA"));
    QCOMPARE(m->value(1, "C_ID_NOME"), QString("BRUNA LIMA"));
    // BRUNA is the case written with digi "3", ÂNGELA one with "1".
    QCOMPARE(m->data(m->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    QCOMPARE(t->PageControl->currentIndex(), int(TFrm_Segui_Colo::Paciente));
    // Opening the screen already loads the first row of the list into the pages, which stay
    // disabled until a command starts an edit.
    QCOMPARE(t->DBEdt_Nome->text(), QString("ÂNGELA SOUZA"));
    for (int p = 0; p < 4; ++p)
        QVERIFY(!t->PageControl->widget(p)->isEnabled());
    QVERIFY(!t->botao(TelaCadastro::Salvar)->isEnabled());
    QVERIFY(t->Btn_Historico->isEnabled());
    QCOMPARE(t->Dt_Exame->text(), QString("10/01/2004"));
    // ÂNGELA was written without a movement date, so the field is empty and shows no substitute
    // date.
    QCOMPARE(t->Dt_Movimento->text(), QString());
}

void TstSeguiColo::cliqueNaListaPosicionaNaMulherCerta()
{
    auto t = abre();
    QVERIFY(t);
    // CLARA and ÂNGELA both have exam 100, so the exam field reads the same for both. The name and
    // the laboratory prove that the right record was loaded.
    clicaLinha(*t, linhaDe(*t, "CLARA MENDES"));
    QCOMPARE(t->DBEdt_Nome->text(), QString("CLARA MENDES"));
    QCOMPARE(t->DBEdt_Exame->text(), QString("100"));
    QCOMPARE(t->Lbl_Laboratorio->text(), QString("LABORATÓRIO NORTE"));
    clicaLinha(*t, linhaDe(*t, "ÂNGELA SOUZA"));
    QCOMPARE(t->DBEdt_Nome->text(), QString("ÂNGELA SOUZA"));
    QCOMPARE(t->DBEdt_Exame->text(), QString("100"));
    QCOMPARE(t->Lbl_Laboratorio->text(), QString("LABORATÓRIO SUL"));
    clicaLinha(*t, linhaDe(*t, "BRUNA LIMA"));
    QCOMPARE(t->Dt_Movimento->text(), QString("01/03/2004"));
    QVERIFY(t->Chk_Tratamentos[3]->isChecked()); // Conização
}

void TstSeguiColo::novoCasoDigitadoPelasPaginas()
{
    auto t = abre();
    QVERIFY(t);
    // The new command must unlock the four pages and put the cursor in the name field.
    QTest::mouseClick(t->botao(TelaCadastro::Novo), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), t->DBEdt_Nome);
    for (int p = 0; p < 4; ++p)
        QVERIFY(t->PageControl->widget(p)->isEnabled());
    // Typed in lower case; the query at the end finds the name in capitals, accent included.
    test::digita(t->DBEdt_Nome, "dóris nunes");
    test::digita(t->DBEdt_NomeMae, "joana nunes");
    // With the clock fixed in 2004, an age of 40 becomes 1 January 1964.
    t->DBEdt_Idade->setFocus();
    QTest::keyClicks(t->DBEdt_Idade, "40");
    t->DBEdt_Endereco->setFocus(); // leaving the age writes the birth date
    QCOMPARE(t->Dt_Nascimento->text(), QString("01/01/1964"));
    test::digita(t->DBEdt_Endereco, "rua das acácias");
    QTest::keyClicks(t->DBEdt_Numero, "15");
    t->DBLUC_UF->setFocus();
    QTest::keyClicks(t->DBLUC_UF, "RJ");
    t->DBLUC_Municipio->setKeyValue("3304557");
    m_dm->TBL_Pac_seg->fieldByName("C_IBGE").setAsString("3304557");
    t->Dt_Exame->lineEdit()->setText("05/01/2004");

    t->PageControl->setCurrentIndex(TFrm_Segui_Colo::Diagnostico);
    test::digita(t->DBEdt_Unidade, "posto central");
    t->DBLUC_UF_Unidade->setFocus();
    QTest::keyClicks(t->DBLUC_UF_Unidade, "RJ");
    m_dm->TBL_Pac_seg->fieldByName("C_US_IBGE").setAsString("3304557");
    // The last digits of the code are typed, check digit included. The saved row must hold the
    // full code with its three zeros put back.
    QTest::keyClicks(t->DBEdt_Cod_Unidade, ups("000123").mid(3)); // leading zeros left out
    // Options are counted from zero, but what is stored is a code: option(3) ends up as "13" in
    // C_ID_DIAG1.
    t->DBRG_Epiteliais->option(3)->click();                        // NIC II

    // a movement with no mark at all is refused
    t->PageControl->setCurrentIndex(TFrm_Segui_Colo::SeguimentoI);
    // From here the movement has a date, which brings its rules into play. The same save is tried
    // three times, and each attempt gets one rule further.
    t->Dt_Movimento->lineEdit()->setText("20/03/2004");
    t->PageControl->setCurrentIndex(TFrm_Segui_Colo::SeguimentoII);
    QTest::mouseClick(t->botao(TelaCadastro::Salvar), Qt::LeftButton);
    QCOMPARE(m_msgs.textos().value(0),
             QString("Um dos campos de Estratégia de Obtenção de Informações sobre Tratamento é obrigatório"));
    // The refused save also moves the focus to the first control of the group it complains about.
    QCOMPARE(QApplication::focusWidget(), t->Chk_DadosUnidade);
    // Filling in "Outras" satisfies the strategy rule, so the next save stops at the following
    // one. Its message is at index 1 because the first is still in the list.
    test::digita(t->DBEdt_Outras, "telefone");
    QTest::mouseClick(t->botao(TelaCadastro::Salvar), Qt::LeftButton);
    QCOMPARE(m_msgs.textos().value(1), QString("É obrigatório marcar em óbito, tratamento ou Sem tratamento."));
    // "mudou-se": no death or treatment asked for
    t->Cbx_NaoLocalizada->setCode("2");
    QVERIFY(!t->Cbx_Obito->isEnabled());
    // Cleared so that the check below covers the third save alone.
    m_msgs.entries.clear();
    QTest::mouseClick(t->botao(TelaCadastro::Salvar), Qt::LeftButton);
    QVERIFY2(m_msgs.entries.isEmpty(), qPrintable(m_msgs.textos().join(" | ")));
    QCOMPARE(t->modo(), TelaCadastro::Modo::Consulta);

    // Key "4" is the counter value 3 plus one, and the counter itself must have moved to 4 as
    // well.
    QCOMPARE(valor("SELECT C_CHAVE FROM PACSEG WHERE C_ID_NOME = 'DÓRIS NUNES'"), QString("4"));
    QCOMPARE(valor("SELECT C_ID_SEGU FROM PACSEG WHERE C_CHAVE = '4'"), QString("3"));
    QCOMPARE(valor("SELECT C_US_UPS FROM PACSEG WHERE C_CHAVE = '4'"), ups("000123"));
    QCOMPARE(valor("SELECT D_ID_DTNASC FROM PACSEG WHERE C_CHAVE = '4'"), QString("1964-01-01"));
    QCOMPARE(valor("SELECT C_ID_DIAG1 FROM PACSEG WHERE C_CHAVE = '4'"), QString("13"));
    QCOMPARE(valor("SELECT C_SEG_NLOC FROM Colseg WHERE C_CHAVE = '4'"), QString("2"));
    QCOMPARE(valor("SELECT C_SEG_OUT FROM Colseg WHERE C_CHAVE = '4'"), QString("TELEFONE"));
    QCOMPARE(valor("SELECT Cont FROM Contchave"), QString("4"));
    QCOMPARE(t->DBGrid_Seg->datasetModel()->rowCount(), 4);
    // The list reloads with four cases, but the screen stays on the new one and does not go back
    // to ÂNGELA at the top.
    QCOMPARE(t->DBEdt_Nome->text(), QString("DÓRIS NUNES"));
}

// Changing a typed case does not edit its movement in place: the form starts a blank one, and
// saving raises the movement number from 1 to 2 and adds a row to Colseghis.
void TstSeguiColo::alterarRegistraHistorico()
{
    auto t = abre();
    QVERIFY(t);
    clicaLinha(*t, linhaDe(*t, "BRUNA LIMA"));
    QTest::mouseClick(t->botao(TelaCadastro::Alterar), Qt::LeftButton);
    // The date of the earlier movement is kept aside here, since the field itself is emptied for
    // the new one.
    QCOMPARE(t->Data_Mov_Anterior, QString("01/03/2004"));
    // The patient and diagnosis pages stay locked during a change; the movement pages are the ones
    // that open.
    QVERIFY(!t->PageControl->widget(TFrm_Segui_Colo::Paciente)->isEnabled());
    QVERIFY(!t->PageControl->widget(TFrm_Segui_Colo::Diagnostico)->isEnabled());
    QVERIFY(t->PageControl->widget(TFrm_Segui_Colo::SeguimentoII)->isEnabled());
    QCOMPARE(t->Dt_Movimento->text(), QString());
    QVERIFY(!t->Chk_Tratamentos[3]->isChecked()); // a new movement starts blank
    t->Dt_Movimento->lineEdit()->setText("20/03/2004");
    // A treatment and a strategy are both marked because a dated movement is refused without them,
    // as novoCasoDigitadoPelasPaginas shows.
    t->Chk_Tratamentos[0]->click(); // Histerectomia
    t->Chk_Visita->click();
    QTest::mouseClick(t->botao(TelaCadastro::Salvar), Qt::LeftButton);
    QVERIFY2(m_msgs.entries.isEmpty(), qPrintable(m_msgs.textos().join(" | ")));
    QCOMPARE(conta("SELECT count(*) FROM Colseghis WHERE C_CHAVE = '3'"), 1);
    QCOMPARE(valor("SELECT C_SEG_HIS FROM Colseghis WHERE C_CHAVE = '3'"), QString("3"));
    QCOMPARE(valor("SELECT C_ID_NSEG FROM Colseg WHERE C_CHAVE = '3'"), QString("2"));
    QCOMPARE(t->DBEdt_NSeg->text(), QString("2"));
    QCOMPARE(t->DBEdt_Nome->text(), QString("BRUNA LIMA"));
}

void TstSeguiColo::regrasDosCampos()
{
    auto t = abre();
    QVERIFY(t);
    clicaLinha(*t, linhaDe(*t, "CLARA MENDES"));
    QTest::mouseClick(t->botao(TelaCadastro::Alterar), Qt::LeftButton);
    // negative biopsy: the other results closed, their values kept
    t->DBRG_Escamosa->option(2)->click();
    t->Chk_Negativo->click();
    QVERIFY(!t->DBRG_Escamosa->isEnabled());
    QVERIFY(!t->Chk_Insatisfatorio->isEnabled());
    QCOMPARE(t->DBRG_Escamosa->value(), QString("3"));
    t->Chk_Negativo->click();
    QVERIFY(t->DBRG_Escamosa->isEnabled());
    // a colposcopy result, or the repetition, closes "Não Localizada"
    t->Cbx_Colposcopia->setCode("1");
    QVERIFY(!t->Cbx_NaoLocalizada->isEnabled());
    t->Chk_Repeticao->click();
    t->Cbx_Colposcopia->setCode("0");
    QVERIFY(!t->Cbx_NaoLocalizada->isEnabled());
    t->Chk_Repeticao->click();
    QVERIFY(t->Cbx_NaoLocalizada->isEnabled());
    // "mudou-se" empties and closes death, treatment and no-treatment
    t->Cbx_Obito->setCode("5");
    t->Chk_Tratamentos[1]->click();
    t->DBRG_SemTratamento->option(0)->click();
    t->Cbx_NaoLocalizada->setCode("2");
    QCOMPARE(t->Cbx_Obito->code(), QString("0"));
    QCOMPARE(m_dm->Tbl_segui_colo->fieldByName("C_SEG_OBIT").asString(), QString("0"));
    QCOMPARE(m_dm->Tbl_segui_colo->fieldByName("C_SEG_CAF").asString(), QString("0"));
    QCOMPARE(t->DBRG_SemTratamento->value(), QString("0"));
    QVERIFY(!t->GB_Tratamento->isEnabled());
    QVERIFY(!t->DBRG_SemTratamento->isEnabled());
    // Taking the code back to "0" reopens the fields that "2" had closed.
    t->Cbx_NaoLocalizada->setCode("0");
    QVERIFY(t->Cbx_Obito->isEnabled());
    // the first death reason is stored as its code
    t->Cbx_Obito->setCode("1");
    QCOMPARE(m_dm->Tbl_segui_colo->fieldByName("C_SEG_OBIT").asString(), QString("1"));
    QCOMPARE(t->Cbx_Obito->currentText(), QString("por câncer do colo do útero"));
    // The record being edited holds "1" at this point. Cancelling must leave the "0" written by
    // caso() in the database.
    QTest::mouseClick(t->botao(TelaCadastro::Cancelar), Qt::LeftButton);
    QCOMPARE(valor("SELECT C_SEG_OBIT FROM Colseg WHERE C_CHAVE = '1'"), QString("0"));
}

void TstSeguiColo::pesquisa()
{
    auto t = abre();
    QVERIFY(t);
    // Typed without accent or capitals, and still expected to find ÂNGELA.
    test::digita(t->Edt_Nome, "angela");
    QTest::mouseClick(t->Btn_Pesquisar, Qt::LeftButton);
    QCOMPARE(t->DBGrid_Seg->datasetModel()->rowCount(), 1);
    QCOMPARE(t->DBEdt_Nome->text(), QString("ÂNGELA SOUZA"));
    t->Edt_Nome->clear();
    // BRUNA is the one typed case with a movement, so this filter leaves a single row.
    t->Rb_ComSeguimento->setChecked(true);
    QTest::mouseClick(t->Btn_Pesquisar, Qt::LeftButton);
    QCOMPARE(t->DBGrid_Seg->datasetModel()->rowCount(), 1);
    QCOMPARE(t->DBEdt_Nome->text(), QString("BRUNA LIMA"));
    // nothing found: the message, then every case again
    test::digita(t->Edt_Nome, "xavier");
    QTest::mouseClick(t->Btn_Pesquisar, Qt::LeftButton);
    QCOMPARE(m_msgs.textos(), QStringList{"Nenhum registro encontrado para esta pesquisa."});
    QCOMPARE(t->DBGrid_Seg->datasetModel()->rowCount(), 3);
    QVERIFY(t->Rb_Todos->isChecked());
    QCOMPARE(t->Edt_Nome->text(), QString());
}

void TstSeguiColo::excluirPerguntaEGuardaHistorico()
{
    // Gives ÂNGELA a history row, to show that deleting her leaves it in place.
    m_dm->DBS_Zentra().exec("INSERT INTO Colseghis (C_CHAVE, D_SEG_MOV, C_ID_NSEG) VALUES ('2', '2004-02-01', '1')");
    auto t = abre();
    QVERIFY(t);
    clicaLinha(*t, linhaDe(*t, "ÂNGELA SOUZA"));
    // The reply is set before the click, because the question is asked and answered while the
    // click is being handled. With "no", the three cases must remain.
    m_msgs.respostas = {false};
    QTest::mouseClick(t->botao(TelaCadastro::Excluir), Qt::LeftButton);
    QCOMPARE(m_msgs.textos(), QStringList{"Deseja excluir a Paciente ÂNGELA SOUZA?"});
    QCOMPARE(conta("SELECT count(*) FROM PACSEG"), 3);
    m_msgs.respostas = {true};
    QTest::mouseClick(t->botao(TelaCadastro::Excluir), Qt::LeftButton);
    // Both rows written by caso() go, while the history row stays.
    QCOMPARE(conta("SELECT count(*) FROM PACSEG WHERE C_CHAVE = '2'"), 0);
    QCOMPARE(conta("SELECT count(*) FROM Colseg WHERE C_CHAVE = '2'"), 0);
    QCOMPARE(conta("SELECT count(*) FROM Colseghis WHERE C_CHAVE = '2'"), 1);
    QCOMPARE(t->DBGrid_Seg->datasetModel()->rowCount(), 2);
    // the other laboratory's exam 100 is untouched
    QCOMPARE(conta("SELECT count(*) FROM PACSEG WHERE C_EXAME = '100'"), 1);
    // With ÂNGELA gone, BRUNA is first in name order and becomes the case shown.
    QCOMPARE(t->DBEdt_Nome->text(), QString("BRUNA LIMA"));
}

// "Histórico" asks for the women whose name begins with the name shown
void TstSeguiColo::historicoDaPaciente()
{
    // The "1" in C_SEG_COLP is what should come out as "positivo" in the printed history.
    m_dm->DBS_Zentra().exec("INSERT INTO Colseghis (C_CHAVE, C_CHAVE_UF, D_SEG_MOV, C_ID_NSEG, C_SEG_COLP)"
                            " VALUES ('3', 'RJ', '2004-02-01', '2', '1')");
    // Reports are captured in memory instead of being printed. The recorder is declared before the
    // scope that points to it, so it outlives the scope.
    print::RecordingReportOutput relatorios;
    print::ReportOutputScope escopo(&relatorios);
    auto t = abre();
    QVERIFY(t);
    clicaLinha(*t, linhaDe(*t, "CLARA MENDES"));
    QTest::mouseClick(t->Btn_Historico, Qt::LeftButton);
    QCOMPARE(m_msgs.textos(), QStringList{"Esta paciente não tem nenhum histórico."});
    QVERIFY(relatorios.models.isEmpty());
    clicaLinha(*t, linhaDe(*t, "BRUNA LIMA"));
    QTest::mouseClick(t->Btn_Historico, Qt::LeftButton);
    // Still the one message from CLARA: for a patient with history the report appears and nothing
    // is said. The number of reports is checked before the first one is indexed.
    QCOMPARE(m_msgs.textos().size(), 1);
    QCOMPARE(relatorios.models.size(), 1);
    const QString texto = relatorios.models[0].pages[0].texts().join('|');
    QVERIFY2(texto.contains("BRUNA LIMA") && texto.contains("positivo"), qPrintable(texto));
}

// As a Q_OBJECT class declared in a source file, the test needs its moc output included here.
QTEST_MAIN(TstSeguiColo)
#include "tst_segui_colo.moc"
