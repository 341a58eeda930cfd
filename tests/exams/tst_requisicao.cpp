// The requisition screen driven through its widgets: new, save and delete,
// the list, the hand-over to the result screen, age and birth date, the
// providers offered, the order of the fields and the help.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "common/TextoArquivo.h"
#include "exams/RegrasRequisicao.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "widgets/Ajuda.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace zentra;
using R = RegrasRequisicao;

// Opens the real requisition screen on a database in a temporary folder, works it through its
// widgets and actions, then checks the outcome in the tables, in the recorded messages and in the
// focused widget. One data module, one message recorder and a fixed clock serve the whole run;
// init empties the patient and result tables before each test, while the provider and health unit
// rows stay. A test either stores exams through novo and R::gravar before the screen opens, or
// calls the screen's own novo, fills it with preencheTela and saves. The kind of exam decides the
// result table looked at: 3 goes with Citcolo and 4 with hiscolo.
Q_DECLARE_METATYPE(RegrasRequisicao::Campo)
Q_DECLARE_METATYPE(RegrasRequisicao::Pagina)

namespace {

// The date the clock is fixed to. The age and birth date expectations are worked out from it, so
// moving it changes 01/01/1981 and the 44 years in telaIdadeENascimento.
const QDate kHoje(2026, 12, 14);
// The provider stored once in initTestCase with C_US_TIPO "0". That type is offered for
// mammography and for cytology alike, so telaProvedoresOferecidos finds it in both lists.
const QString kLab = QStringLiteral("2000011");

// Builds a full unit code from six digits by appending what Calcula_DV_UPS returns for them.
// abreTela and telaValida both derive the code from "123456", so the unit keyed into the screen is
// the one stored in the table.
QString ups(const QString& seis) { return seis + Calcula_DV_UPS(seis); }

// A complete set of values that a save accepts; tests change single members of it. ufReq and
// municipioReq equal the configuration set in abreTela.
R::Tela telaValida()
{
    R::Tela t;
    t.ufReq = "33";
    t.ufReqSigla = "RJ";
    t.unidade = ups("123456");
    t.nomeUnidade = "POSTO CENTRAL";
    t.municipioReq = "3304557";
    t.prontuario = "PR-9";
    t.laboratorio = kLab;
    t.numExame = "000123";
    t.recebido = kHoje;
    t.nome = "MARIA DA SILVA";
    t.mae = "ANA DA SILVA";
    t.idade = "45";
    t.endereco = "RUA A";
    t.numero = "10";
    t.uf = "33";
    t.municipio = "3304557";
    // Only the separators, so no birth date is given and the age of 45 stands alone.
    t.dtNasc = "//";
    return t;
}

// Stands in for a result screen: records how it found the result table.
class ResultadoFalso : public TelaResultado {
public:
    explicit ResultadoFalso(db::Table* t) : tabela(t) {}
    // Copies the state, the exam number and the marks at the moment of the call, because the table
    // may have moved on by the time the test compares them. It neither posts nor cancels, so the
    // record stays in edit and the test has to cancel it.
    int mostrarExame() override
    {
        ++vezes;
        estado = tabela->state();
        exame = tabela->fieldByName("C_EXAME").asString();
        marcas = Marcas_Anteriores();
        return 1;
    }
    db::Table* tabela;
    int vezes = 0;
    db::Dataset::State estado = db::Dataset::State::Inactive;
    QString exame;
    MarcasAnteriores marcas;
};

} // namespace

// Members are destroyed in reverse order: the notifier scope goes before the recorder it points
// to, and the data module before the folder that holds its files. Keep that order when adding
// members.
class TstRequisicao : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void telaNovoSalvarExcluir();
    void telaTodosMostraALinhaDaLista();
    void telaExameEMonitoramento();
    void telaIdadeENascimento();
    void telaProvedoresOferecidos();
    void telaOrdemDosCamposEAjuda();

private:
    // Appends both records of a new exam (as "Novo" does) and types the patient.
    void novo(int tipo, const R::Tela& t);
    // A requisition screen on show; the record typed into it as the user would.
    std::unique_ptr<TFrm_Exm_requisicao> abreTela(int tipo, TelaResultado* resultado = nullptr);
    void preencheTela(TFrm_Exm_requisicao& tela, const R::Tela& t);
    // Counts through SQL rather than through the table objects, so filters and the current
    // position of a table don't affect the result.
    int conta(const QString& sql) { return m_dm->DBS_Zentra().scalar(sql).toInt(); }

    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstRequisicao::initTestCase()
{
    // Fixed before the database is opened and before a screen exists, so that they all see the
    // same day; cleanupTestCase releases it.
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
    // From here on messages land in m_msgs, where a test can compare them and preset the answers
    // to questions.
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    db::Table* lab = m_dm->Tbl_cadlab;
    lab->append();
    lab->fieldByName("C_US_UPS").setAsString(kLab);
    lab->fieldByName("C_US_TIPO").setAsString("0");
    lab->fieldByName("C_US_NOME").setAsString("LABORATORIO UM");
    lab->post();
}

void TstRequisicao::cleanupTestCase() { Clock::liberar(); }

void TstRequisicao::init()
{
    for (db::Table* t : {m_dm->Tbl_cadpac, m_dm->Tbl_mamvd, m_dm->Tbl_cimvd, m_dm->Tbl_anmvd, m_dm->TBL_citocolo,
                         m_dm->TBL_histocolo}) {
        // A record still in insert or edit is dropped before the table is emptied, and the refresh
        // brings the table object in line with the emptied data.
        t->cancel();
        t->emptyTable();
        t->refresh();
    }
    m_msgs.entries.clear();
}

void TstRequisicao::cleanup()
{
    // A test that stops at a failed check leaves its function at once, possibly with an insert or
    // edit pending. Cancelling here keeps that record out of the next test.
    for (db::Table* t : {m_dm->Tbl_cadpac, m_dm->Tbl_mamvd, m_dm->Tbl_cimvd, m_dm->Tbl_anmvd, m_dm->TBL_citocolo,
                         m_dm->TBL_histocolo})
        t->cancel();
}

// Leaves both records in insert, unposted; the caller finishes with R::gravar. Unit, record number
// and birth date are not set here: they reach the save through the Tela passed to it.
void TstRequisicao::novo(int tipo, const R::Tela& t)
{
    db::Table* cad = m_dm->Tbl_cadpac;
    cad->append();
    // The initial values go in after the append, since fields can be written only while the record
    // is in insert or edit, and before the typed values, which must win over them.
    R::valoresIniciaisRequisicao(*cad, tipo, t.laboratorio);
    db::Table* res = R::tabelaResultado(*m_dm, tipo);
    res->append();
    R::valoresIniciaisResultado(*res, tipo);
    cad->fieldByName("C_EXAME").setAsString(t.numExame);
    cad->fieldByName("C_ID_NOME").setAsString(t.nome);
    cad->fieldByName("C_ID_NOMEMAE").setAsString(t.mae);
    cad->fieldByName("C_ID_IDAD").setAsString(t.idade);
    cad->fieldByName("C_ID_ENDERECO").setAsString(t.endereco);
    cad->fieldByName("C_ID_NUMERO").setAsString(t.numero);
    cad->fieldByName("C_ID_UF").setAsString(t.uf);
    cad->fieldByName("C_IBGE").setAsString(t.municipio);
}

// Returns null when the window is not exposed in time, so callers check the pointer first. The
// screen does not own resultado; the caller must keep it alive longer than the screen.
std::unique_ptr<TFrm_Exm_requisicao> TstRequisicao::abreTela(int tipo, TelaResultado* resultado)
{
    // Set before the screen is built; "Novo" then offers this state, as telaNovoSalvarExcluir
    // checks with "33".
    m_dm->estado.Cfg_UF = "33";
    m_dm->estado.Cfg_IBGE = "3304557";
    db::Table* us = m_dm->TBL_unidsaude;
    if (!us->active())
        us->open();
    // init does not empty this table, so the unit is added only the first time; later calls find
    // it and create no duplicate.
    if (!us->locate({"C_US_UPS"}, {ups("123456")})) {
        us->append();
        us->fieldByName("C_US_UPS").setAsString(ups("123456"));
        us->fieldByName("C_US_NOME").setAsString("POSTO CENTRAL");
        us->post();
    }
    auto tela = std::make_unique<TFrm_Exm_requisicao>(*m_dm, tipo, resultado);
    tela->show();
    if (!QTest::qWaitForWindowExposed(tela.get()))
        return nullptr;
    return tela;
}

// Needs the screen in insert, so call its novo first. Unit and record number go through widgets,
// the patient's data straight into the table fields. The provider, the receipt date and the birth
// date are left as the screen set them, which lets tests check what "Novo" offered.
void TstRequisicao::preencheTela(TFrm_Exm_requisicao& tela, const R::Tela& t)
{
    tela.DBLuc_Cod_Uni_Saude->setKeyValue(t.unidade);
    tela.Edt_Uni_Saude->setText(t.nomeUnidade);
    tela.Edt_protuario->setText(t.prontuario);
    db::Table* cad = m_dm->Tbl_cadpac;
    cad->fieldByName("C_EXAME").setAsString(t.numExame);
    cad->fieldByName("C_ID_NOME").setAsString(t.nome);
    cad->fieldByName("C_ID_NOMEMAE").setAsString(t.mae);
    cad->fieldByName("C_ID_IDAD").setAsString(t.idade);
    cad->fieldByName("C_ID_ENDERECO").setAsString(t.endereco);
    cad->fieldByName("C_ID_NUMERO").setAsString(t.numero);
    cad->fieldByName("C_ID_UF").setAsString(t.uf);
    cad->fieldByName("C_IBGE").setAsString(t.municipio);
}

void TstRequisicao::telaNovoSalvarExcluir()
{
    auto tela = abreTela(4);
    QVERIFY(tela);
    QCOMPARE(tela->windowTitle(), QString("Requisição Para Exame Histopatológico - Colo do Útero"));
    QVERIFY(!tela->Act_exame->isEnabled()); // nothing listed yet

    // the only provider of the kind is offered at once
    tela->novo();
    QCOMPARE(tela->modo(), TelaCadastro::Modo::Inclusao);
    QCOMPARE(tela->DBLUC_CGC_LAB->keyValue(), kLab);
    QCOMPARE(tela->DBLUC_UFreq->keyValue(), QString("33"));
    QCOMPARE(tela->DTPK_dtrecebimento->date(), kHoje);
    R::Tela t = telaValida();
    preencheTela(*tela, t);
    // Exactly 45 years before the fixed day, so the birth date agrees with the typed age of 45.
    tela->Edt_dtnasc->setText("14/12/1981");
    tela->salvar();
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(tela->modo(), TelaCadastro::Modo::Consulta);
    QCOMPARE(conta("select count(*) from CadPac where C_TIPO='4'"), 1);
    QCOMPARE(conta("select count(*) from hiscolo where C_US_UPS='" + t.unidade + "' and C_ANA_PRON='PR-9'"), 1);
    QVERIFY(tela->Act_exame->isEnabled());

    // the same number again, same type: refused on the number, still adding
    tela->novo();
    // The sole provider is offered again, so number and laboratory both repeat those of the saved
    // exam.
    preencheTela(*tela, t);
    tela->salvar();
    QCOMPARE(m_msgs.textos(), QStringList{"O exame 000123 já existe para este Laboratório!"});
    QCOMPARE(int(m_msgs.entries.last().kind), int(Notifier::Kind::Erro));
    QCOMPARE(tela->modo(), TelaCadastro::Modo::Inclusao);
    // The refusal also has to bring the user to the place to correct: the first page, with the
    // focus on the number.
    QCOMPARE(tela->PageControl->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), tela->DBEdt_NUM_EXAME);
    tela->cancelar();
    // Still the first exam alone: the refused record was never stored, and cancelling dropped it.
    QCOMPARE(conta("select count(*) from CadPac"), 1);

    // a search that finds nothing empties the list, and "Exame" does nothing
    m_msgs.entries.clear();
    // Setting the text is enough to run the search; no button is pressed.
    tela->Edt_pesq_ups->setText("ZZZ");
    QCOMPARE(m_msgs.textos(), QStringList{"Não Existe Registros"});
    QVERIFY(!tela->Act_exame->isEnabled());
    QVERIFY(!tela->acao(TelaCadastro::Alterar)->isEnabled());
    tela->Edt_pesq_ups->setText("MARIA");
    QVERIFY(tela->Act_exame->isEnabled());

    // deleting removes both records
    m_msgs.entries.clear();
    // The answer is queued before excluir asks, since the recorder replies in place of the user.
    // The question itself is recorded as well and compared below.
    m_msgs.respostas = {true};
    tela->excluir();
    QCOMPARE(m_msgs.textos(), QStringList{"Deseja excluir o Exame Nº 000123?"});
    QCOMPARE(conta("select count(*) from CadPac"), 0);
    QCOMPARE(conta("select count(*) from hiscolo"), 0);
    tela->close();
}

void TstRequisicao::telaTodosMostraALinhaDaLista()
{
    // after "Todos" or a search the fields show the highlighted row, not the
    // exam the requisition table happened to stand on
    R::Tela t = telaValida();
    novo(4, t);
    QVERIFY(R::gravar(*m_dm, 4, t).ok());
    t.numExame = "000124";
    novo(4, t);
    QVERIFY(R::gravar(*m_dm, 4, t).ok());
    auto tela = abreTela(4);
    QVERIFY(tela);
    QCOMPARE(tela->DBEdt_NUM_EXAME->text(), QString("000123"));
    for (const QString& pesquisa : {QString(), QString("MARIA")}) {
        // Moves the table off the highlighted row first. Without this the fields would already
        // show 000123 and the check would pass even if the button did nothing.
        QVERIFY(m_dm->Tbl_cadpac->locate({"C_EXAME"}, {"000124"}));
        QCOMPARE(tela->DBEdt_NUM_EXAME->text(), QString("000124"));
        if (pesquisa.isEmpty())
            tela->Btn_todos->click();
        else
            tela->Edt_pesq_ups->setText(pesquisa);
        QCOMPARE(tela->DBEdt_NUM_EXAME->text(), QString("000123"));
        // The result table must follow too; otherwise "Exame" could open the result of another
        // exam.
        QCOMPARE(m_dm->TBL_histocolo->fieldByName("C_EXAME").asString(), QString("000123"));
    }
    tela->close();
}

void TstRequisicao::telaExameEMonitoramento()
{
    R::Tela t = telaValida();
    novo(3, t);
    QVERIFY(R::gravar(*m_dm, 3, t).ok());
    // Written by SQL before the screen opens. It has no condition because the table holds just the
    // one exam saved above.
    m_dm->DBS_Zentra().exec("update Citcolo set C_FLG_EXT='2'");

    // Declared before the screen so that it is destroyed after it.
    ResultadoFalso resultado(m_dm->TBL_citocolo);
    auto tela = abreTela(3, &resultado);
    QVERIFY(tela);
    bool marcou = false;
    tela->preencheMarcas = [&](MarcasAnteriores& m) {
        marcou = true;
        m.normal = true;
    };

    // selected for external monitoring: not deleted, no question asked
    m_msgs.entries.clear();
    tela->excluir();
    QCOMPARE(m_msgs.textos(),
             QStringList{"Este exame foi selecionado para monitoramento\rexterno e não pode ser excluído."});
    QCOMPARE(int(m_msgs.entries.last().kind), int(Notifier::Kind::Simples));
    QCOMPARE(conta("select count(*) from Citcolo"), 1);

    // "Exame": the result record in edit, the snapshot written first
    tela->Act_exame->trigger();
    QCOMPARE(resultado.vezes, 1);
    QCOMPARE(resultado.estado, db::Dataset::State::Edit);
    QCOMPARE(resultado.exame, t.numExame);
    QVERIFY(marcou);
    QVERIFY(resultado.marcas.normal);
    m_dm->TBL_citocolo->cancel();

    // an external-monitoring installation reads only
    m_dm->estado.Cfg_Inst = "5";
    // as when the result screen closes and this one is active again
    tela->hide();
    tela->show();
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    QVERIFY(!tela->acao(TelaCadastro::Novo)->isEnabled());
    QVERIFY(!tela->acao(TelaCadastro::Excluir)->isEnabled());
    QVERIFY(tela->Act_exame->isEnabled());
    // The data module is shared by the tests and init does not reset its configuration, so the
    // value is put back here.
    m_dm->estado.Cfg_Inst = "1";
    tela->close();
}

void TstRequisicao::telaIdadeENascimento()
{
    auto tela = abreTela(0);
    QVERIFY(tela);
    // Focus changes are delivered only to an active window, and this test depends on what happens
    // when a field loses the focus.
    QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    tela->novo();
    // The age and birth date fields are on the second page; a field on a hidden page cannot take
    // the focus.
    tela->PageControl->setCurrentIndex(1);

    // leaving the age with a new age fills the birth date
    tela->DBEdt_idade->setFocus();
    QTest::keyClicks(tela->DBEdt_idade, "45");
    tela->DBEdt_end->setFocus();
    // 2026 - 45 = 1981, with the first of January for the unknown day and month.
    QCOMPARE(tela->Edt_dtnasc->text(), QString("01/01/1981"));

    // leaving a complete birth date fills the completed years
    tela->Edt_dtnasc->setFocus();
    // The 45th birthday falls on 15/12/2026, one day after the fixed date, so only 44 years are
    // completed.
    tela->Edt_dtnasc->setText("15/12/1981");
    tela->DBEdt_end->setFocus();
    QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_ID_IDAD").asString(), QString("44"));

    // an age that is not whole years is refused at once, the focus kept on it
    m_msgs.entries.clear();
    tela->DBEdt_idade->setFocus();
    // Selects the 44 filled in before, so that the typed "4," replaces it instead of being added
    // to it.
    tela->DBEdt_idade->selectAll();
    QTest::keyClicks(tela->DBEdt_idade, "4,");
    tela->DBEdt_end->setFocus();
    QCOMPARE(m_msgs.textos(), QStringList{R::mensagemIdade()});
    QCOMPARE(QApplication::focusWidget(), tela->DBEdt_idade);
    // A refused age must not recalculate the birth date.
    QCOMPARE(tela->Edt_dtnasc->text(), QString("15/12/1981"));
    tela->cancelar();
    tela->close();
}

void TstRequisicao::telaProvedoresOferecidos()
{
    // besides the provider of both kinds: a radiology clinic and a laboratory
    const QString clinica = "3000010", laboratorio = "4000019";
    db::Table* lab = m_dm->Tbl_cadlab;
    // Type "2" is expected only in the mammography list and type "1" only in the cytology list,
    // each next to the provider of both.
    for (const auto& [codigo, tipo] : QList<QPair<QString, QString>>{{clinica, "2"}, {laboratorio, "1"}}) {
        lab->append();
        lab->fieldByName("C_US_UPS").setAsString(codigo);
        lab->fieldByName("C_US_TIPO").setAsString(tipo);
        lab->fieldByName("C_US_NOME").setAsString("PRESTADOR " + codigo);
        lab->post();
    }
    // The provider table is not emptied by init, so the extra rows are removed here. The deletion
    // goes round the table object, which is why it is refreshed afterwards.
    const auto removeExtras = [&] {
        m_dm->DBS_Zentra().exec("delete from CadLab where C_US_UPS <> :u", {{":u", kLab}});
        lab->refresh();
    };

    {
        // Its own block ends this screen before the next one opens, since both filter the same
        // provider table.
        auto mamografia = abreTela(0);
        QVERIFY(mamografia);
        QStringList chaves = mamografia->DBLUC_CGC_LAB->keys();
        // Sorted because only the set of providers matters here, not the order of the list.
        chaves.sort();
        QCOMPARE(chaves, (QStringList{kLab, clinica}));
        mamografia->close();
    }

    auto tela = abreTela(3);
    QVERIFY(tela);
    QStringList chaves = tela->DBLUC_CGC_LAB->keys();
    chaves.sort();
    QCOMPARE(chaves, (QStringList{kLab, laboratorio}));

    // several providers: the first "Novo" offers none
    tela->novo();
    QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_UPS").asString(), QString());
    QCOMPARE(tela->DBLUC_CGC_LAB->keyValue(), QString());
    R::Tela t = telaValida();
    preencheTela(*tela, t);
    m_dm->Tbl_cadpac->fieldByName("C_UPS").setAsString(laboratorio); // as chosen in the list
    tela->salvar();
    QCOMPARE(m_msgs.textos(), QStringList());
    // The chosen provider has to reach the result record too, not just the requisition.
    QCOMPARE(conta("select count(*) from Citcolo where C_UPS='" + laboratorio + "'"), 1);

    // a later one offers the provider the list shows
    tela->novo();
    // After a save the list stands on an exam of this laboratory, so "Novo" has a provider to
    // propose even though there are several.
    QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_UPS").asString(), laboratorio);
    tela->cancelar();
    tela->close();
    // Destroys the screen first, so that its filter is gone before the rows are removed and the
    // filter is checked.
    tela.reset();
    removeExtras();
    QCOMPARE(lab->filtered(), false); // closing removes the provider filter
}

void TstRequisicao::telaOrdemDosCamposEAjuda()
{
    // Enter walks the fields in their order, over both pages and back; F1
    // opens the help of the field with the focus
    auto tela = abreTela(3);
    QVERIFY(tela);
    tela->novo();
    tela->PageControl->setCurrentIndex(0);
    tela->DBLUC_UFreq->setFocus();
    const QList<QWidget*> campos{tela->DBLUC_UFreq,      tela->DBLuc_Cod_Uni_Saude, tela->DBLuc_codmunicipio,
                                 tela->Edt_protuario,    tela->DBLUC_CGC_LAB,       tela->DBEdt_NUM_EXAME,
                                 tela->DTPK_dtrecebimento, tela->DBEdt_nome,        tela->DBEdt_apelido,
                                 tela->DBEdt_mae,        tela->DBEdt_cartaosus,     tela->DBEdt_identidade,
                                 tela->DBEdt_OE,         tela->DBLUC_UF_identidade, tela->DBEdt_cpf,
                                 tela->Edt_dtnasc,       tela->DBEdt_idade,         tela->DBRGP_racacor,
                                 tela->DBEdt_end,        tela->DBEdt_numero,        tela->DBEdt_complemento,
                                 tela->DBEdt_bairro,     tela->DBLUC_UF,            tela->DBLUC_municipio,
                                 tela->DBEdt_CEP,        tela->DBRGP_zona,          tela->DBEdt_telefone,
                                 tela->DBEdt_referencia, tela->DBRGP_escol};
    // The focus may sit on an inner widget of a composite field, so it climbs the parents until it
    // meets a listed one. A nameless field is labelled by its position, as in esperado below.
    // Focus outside the list gives "fora:" and the class name, which shows in a failed comparison
    // where Enter went.
    const auto campoComFoco = [&]() -> QString {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (campos.contains(w))
                return w->objectName().isEmpty() ? QString::number(campos.indexOf(w)) : w->objectName();
        return QApplication::focusWidget() ? "fora:" + QString(QApplication::focusWidget()->metaObject()->className())
                                           : "nenhum";
    };
    QStringList esperado, visto;
    for (QWidget* w : campos)
        if (w->isEnabled()) // identity, CPF and colour are never typed here; the issuer only with an identity
            esperado << (w->objectName().isEmpty() ? QString::number(campos.indexOf(w)) : w->objectName());
    // The first field is expected once more at the end, so the walk has to wrap round.
    esperado << esperado.first();
    QList<int> paginas;
    for (int i = 0; i < esperado.size(); ++i) {
        // Recorded before Enter is pressed, so the first entry is the starting field and the last
        // one is the field reached after the wrap.
        visto << campoComFoco();
        paginas << tela->PageControl->currentIndex();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(visto, esperado);
    QCOMPARE(paginas.first(), 0);
    // The position in esperado is also the position in paginas, as both lists grow by one per
    // step.
    QCOMPARE(paginas.at(esperado.indexOf(tela->DBEdt_nome->objectName())), 1);
    QCOMPARE(paginas.last(), 0);

    // Two fields lead to their own section; DBEdt_cod_ups leads to the page without a section.
    for (const auto& [campo, pagina] : QList<QPair<QWidget*, QString>>{{tela->DBEdt_nome, "requisicao.html#pessoais"},
                                                                       {tela->DBLUC_CGC_LAB, "requisicao.html#requisicao"},
                                                                       {tela->DBEdt_cod_ups, "requisicao.html"}}) {
        QCOMPARE(Ajuda::paginaDoContexto(Ajuda::contextoDoFoco(campo, tela->contextoAjuda())), pagina);
    }
    tela->DBEdt_mae->setFocus();
    QTest::keyClick(tela->DBEdt_mae, Qt::Key_F1);
    QVERIFY(Ajuda::janela());
    QCOMPARE(Ajuda::janela()->paginaAtual(), QString("requisicao.html"));
    Ajuda::janela()->close();
    tela->cancelar();
}

// Supplies the main function with the QApplication that widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source, not in a header.
QTEST_MAIN(TstRequisicao)
#include "tst_requisicao.moc"
