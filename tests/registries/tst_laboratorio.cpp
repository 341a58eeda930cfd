// The provider registry over a real data home: the checks of "Salvar" in
// order, the duplicate code, the searches, deleting the last provider, the
// activity fields by installation, and what the screen leaves on closing.
#include "common/Notifier.h"
#include "common/TextoArquivo.h"
#include "registries/RegrasLaboratorio.h"
#include "registries/TFrm_laboratorio.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace zentra;
using R = RegrasLaboratorio;

namespace {

// Municipality codes as C_IBGE stores them. The first two digits are the state, 35 for the first
// two and 33 for Rio, which lets municipiosDoEstado check a whole list by its prefix.
const QString kSaoPaulo = QStringLiteral("3550308");
const QString kCampinas = QStringLiteral("3509502");
const QString kRio = QStringLiteral("3304557");

// Clicks 6 pixels from the left edge at half height, not in the middle: a radio button stretched
// by its layout reacts only over its mark and text, and its centre may be blank.
void clica(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// Gives the object name of the control with the focus, or an empty string when none has it, so a
// failed comparison prints a readable name. The window must be active for the answer to mean
// anything.
QString nomeDoFoco()
{
    QWidget* w = QApplication::focusWidget();
    // an editable list's line edit stands for the list
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

} // namespace

// Each test stores its starting rows with lab, sets the installation with configura where it
// matters, and then opens the screen with abre, so that the screen finds them. Results are read
// from the controls, from the shared table and from the recorded messages. The data module is
// opened once and reused by all the tests, so none may count on rows left by another.
class TstLaboratorio : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each test, which includes each
    // row of a data table. A slot ending in _data is not a test itself; it must keep the name of
    // the test it feeds.
    void initTestCase();
    void init();
    void cleanup();

    void gravacao_data();
    void gravacao();
    void codigoDuplicado();
    void pesquisa_data();
    void pesquisa();
    void todosEEntrarNaPesquisa();
    void excluirUltimo();
    void atividades_data();
    void atividades();
    void tipoDeServicoEsvaziaMamografia();
    void nomesDasAtividades();
    void siglaAoSair();
    void caracteresQueOArquivoNaoLeva_data();
    void caracteresQueOArquivoNaoLeva();
    void municipiosDoEstado();
    void fecharDescartaEFicaNoAnterior();
    void gravarFicaNoGravado();
    void telaEmConsulta();

private:
    void configura(const QString& inst, const QString& modulo, const QString& ufSigla = QStringLiteral("SP"));
    void lab(const QString& ups, const QString& nome, const QString& cgc = {}, const QString& ibge = kSaoPaulo,
             const QString& atmmama = {});
    std::unique_ptr<TFrm_laboratorio> abre();
    // Fills the provider being added; the named parts are left as they are.
    void preenche(TFrm_laboratorio& t, const QString& ups, const QStringList& deixar = {},
                  const QString& cgc = QStringLiteral("11222333000181"));
    // Code of the record the shared table stands on. Compared with the rows of the grid, it shows
    // whether list and record moved together.
    QString atual() { return m_dm->Tbl_cadlab->fieldByName("C_US_UPS").asString(); }

    // The order of these members matters because they are destroyed in reverse: the notifier scope
    // ends before the recorder it points to, and the data module goes before the folder it was
    // opened on.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

// The recorder is installed before the data home is opened, so messages raised by opening reach it
// too. When no module comes back, the check fails with the text in erro and Qt Test skips the
// tests.
void TstLaboratorio::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
}

// Brings the shared state to a known start: no providers, installation 1, module 1, state SP, no
// messages and no queued answers. The cancel comes first because the table may still be in insert
// or edit; the messages are cleared last so that nothing said by the earlier steps counts in the
// test.
void TstLaboratorio::init()
{
    m_dm->Tbl_cadlab->cancel();
    m_dm->Tbl_cadlab->emptyTable();
    m_dm->Tbl_cadlab->refresh();
    configura("1", "1");
    m_msgs.entries.clear();
    m_msgs.respostas.clear();
}

// Runs even when a failed check left the test early. The screen, a local of the test, is gone by
// then, but the table is shared and could still hold a half-filled record.
void TstLaboratorio::cleanup() { m_dm->Tbl_cadlab->cancel(); }

// Keeps two copies of the configuration equal, the first TBL_CFGCAM record and the values in
// estado. The state number stays 35 whatever ufSigla is given, so the RJ row of gravacao differs
// from its SP twin in the abbreviation alone, and the digit rule must go by that.
void TstLaboratorio::configura(const QString& inst, const QString& modulo, const QString& ufSigla)
{
    db::Table* c = m_dm->TBL_CFGCAM;
    if (!c->active())
        c->open();
    c->first();
    // One record is reused: appended when the table is empty, edited on later calls, so repeated
    // calls do not pile up rows.
    if (c->isEmpty())
        c->append();
    else
        c->edit();
    c->fieldByName("C_CFC_INST").setAsString(inst);
    c->fieldByName("C_CFG_MODU").setAsString(modulo);
    c->fieldByName("C_CFG_UF").setAsString("35");
    c->post();
    m_dm->estado.Cfg_Inst = inst;
    m_dm->estado.Cfg_Modu = modulo;
    m_dm->estado.Cfg_UF = "35";
    m_dm->estado.Cfg_UF_Sigla = ufSigla;
}

// Stores a provider straight in the table, past the checks of the screen, so a test can have one
// without a CNPJ or with a municipality that the list does not know. The abbreviation is built
// from the last three digits, S019 for 0000019. The service type is 1 and the cytology code 81 in
// every row.
void TstLaboratorio::lab(const QString& ups, const QString& nome, const QString& cgc, const QString& ibge,
                         const QString& atmmama)
{
    db::Table* t = m_dm->Tbl_cadlab;
    t->append();
    t->fieldByName("C_US_UPS").setAsString(ups);
    t->fieldByName("C_US_NOME").setAsString(nome);
    t->fieldByName("C_US_SIGLA").setAsString("S" + ups.right(3));
    t->fieldByName("C_US_CGC").setAsString(cgc);
    t->fieldByName("C_IBGE").setAsString(ibge);
    t->fieldByName("C_US_TIPO").setAsString("1");
    t->fieldByName("C_US_ATMMAMA").setAsString(atmmama);
    t->fieldByName("C_US_ATCCIT").setAsString("81");
    t->post();
}

// Waits for the window to become active, because the focus checks and key presses of the tests
// depend on it. Null means that it did not happen in time, so callers check the pointer before
// going on.
std::unique_ptr<TFrm_laboratorio> TstLaboratorio::abre()
{
    auto t = std::make_unique<TFrm_laboratorio>(*m_dm);
    t->show();
    if (!QTest::qWaitForWindowActive(t.get()))
        return nullptr;
    return t;
}

// Expects a screen that is already adding a record. Text goes in as key presses, so what the edits
// do during typing takes effect: "laboratorio central" ends as LABORATORIO CENTRAL. A part named
// in deixar is skipped, which is how a test leaves a chosen field empty.
void TstLaboratorio::preenche(TFrm_laboratorio& t, const QString& ups, const QStringList& deixar, const QString& cgc)
{
    auto digita = [&](QWidget* w, const QString& parte, const QString& texto) {
        if (deixar.contains(parte))
            return;
        // Taking the focus makes the previous control lose it, so whatever that control does on
        // being left happens here as it would for a user.
        w->setFocus();
        QTest::keyClicks(w, texto);
    };
    digita(t.DBEdt_codups, "ups", ups);
    digita(t.DBEdt_CGC, "cnpj", cgc);
    digita(t.DBEdt_nome, "nome", "laboratorio central");
    digita(t.DBEdt_sigla, "sigla", "LC");
    // Set in the record instead of typed in the list; municipiosDoEstado is the test that types
    // it.
    if (!deixar.contains("municipio"))
        m_dm->Tbl_cadlab->fieldByName("C_IBGE").setAsString(kSaoPaulo);
    // Clicked only while the group still reads "0", so a choice that the screen has already made
    // stays as it is.
    if (!deixar.contains("tipo") && t.DBRGP_tipo->value() == "0")
        clica(t.DBRGP_tipo->option(0));
    if (!deixar.contains("tipop"))
        clica(t.DBRGp_tipolaboratorio->option(0));
    if (!deixar.contains("orgdes"))
        clica(t.DBRGP_Tipodest->option(0));
    digita(t.DBEdt_destino, "destino", "secretaria municipal");
    // Must come after the service type, because that choice can disable an activity and empty it.
    // Disabled lists take no keys and are passed over; the others get the first code of their own
    // list. For these parts deixar holds field names, such as C_US_ATCCIT.
    for (int a = 0; a < R::NAtividades; ++a)
        if (t.atividades[a]->isEnabled())
            digita(t.atividades[a]->lineEdit(), R::campoAtividade(a), R::codigosAtividade(a).first());
}

// ---------------------------------------------------------------- saving

void TstLaboratorio::gravacao_data()
{
    // inst and uf go to configura; ups, cgc and deixar go to preenche. An empty mensagem means
    // that the record must be saved, otherwise it is the one message expected.
    QTest::addColumn<QString>("inst");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ups");
    QTest::addColumn<QString>("cgc");
    QTest::addColumn<QStringList>("deixar");
    QTest::addColumn<QString>("sigla"); // typed over the default, F5 pressed from the edit
    QTest::addColumn<QString>("mensagem");
    // True for a refused code or CNPJ, which is reported as an error. Mandatory fields and the
    // abbreviation rule are reported as information.
    QTest::addColumn<bool>("erro");
    // Object name expected to have the focus after a refusal, or "-" when the focus must stay
    // where it was before F5. Rows that save do not look at it.
    QTest::addColumn<QString>("foco");
    // The code in its completed form: what the edit shows after a refusal, or the key of the
    // stored record after a save.
    QTest::addColumn<QString>("upsNaTela");

    const QString ok;
    const QString cnpj = QStringLiteral("11222333000181");
    auto obrig = [](const char* c) { return QStringLiteral("Preenchimento do campo %1 é obrigatório!").arg(QString::fromUtf8(c)); };
    const QStringList nada;
    QTest::newRow("tudo preenchido grava") << "1" << "SP" << "19" << cnpj << nada << "" << ok << false << "" << "0000019";
    // 12343 becomes 0012343. The last digit fits modulo 11 with weights 2, 3, 4, 5 from the right:
    // 4x2 + 3x3 + 2x4 + 1x5 = 30, remainder 8, and 11 - 8 = 3.
    QTest::newRow("codigo curto completado com zeros e gravado")
        << "1" << "SP" << "12343" << cnpj << nada << "" << ok << false << "" << "0012343";
    // The leading digits are those of the row above, so the digit due is still 3 and the 5 is
    // refused. The edit keeps the completed code, not the five digits typed.
    QTest::newRow("12345 vira 0012345 e o digito falha")
        << "1" << "SP" << "12345" << cnpj << nada << "" << "Código UPS Inválido" << true << "DBEdt_codups" << "0012345";
    // Zeros alone are not completed to seven digits: the edit ends up empty and the refusal is the
    // same as for a code never typed.
    QTest::newRow("codigo de zeros esvaziado e recusado")
        << "1" << "SP" << "000" << cnpj << nada << "" << "Código UPS Inválido" << true << "DBEdt_codups" << "";
    QTest::newRow("codigo vazio recusado") << "1" << "SP" << "" << cnpj << QStringList{"ups"} << ""
                                           << "Código UPS Inválido" << true << "DBEdt_codups" << "";
    // For 14 the weighted sum is 4x2 + 1x3 = 11, with remainder 0, so 11 - 0 gives no single
    // digit. SP accepts both 1 and 0 in this case, while the RJ row refuses the 1.
    QTest::newRow("SP soma multipla de 11 com digito 1") << "1" << "SP" << "141" << cnpj << nada << "" << ok << false
                                                         << "" << "0000141";
    QTest::newRow("SP soma multipla de 11 com digito 0") << "1" << "SP" << "140" << cnpj << nada << "" << ok << false
                                                         << "" << "0000140";
    QTest::newRow("RJ soma multipla de 11 com digito 1 recusado")
        << "1" << "RJ" << "141" << cnpj << nada << "" << "Código UPS Inválido" << true << "DBEdt_codups" << "0000141";
    // Differs from the valid number of the other rows in the last digit only, 2 where 1 is due, so
    // nothing but the check digit can cause the refusal.
    QTest::newRow("CNPJ com digito errado") << "1" << "SP" << "19" << "11222333000182" << nada << ""
                                            << "CNPJ Inválido" << true << "DBEdt_CGC" << "0000019";
    // An eight-digit number passes when its last digit fits: 12345674 is accepted and 12345675 is
    // not. It is stored as typed, not filled up to fourteen digits.
    QTest::newRow("CNPJ raiz de 8 digitos valida") << "1" << "SP" << "19" << "12345674" << nada << "" << ok << false
                                                   << "" << "0000019";
    QTest::newRow("CNPJ raiz de 8 digitos errada") << "1" << "SP" << "19" << "12345675" << nada << ""
                                                   << "CNPJ Inválido" << true << "DBEdt_CGC" << "0000019";
    QTest::newRow("CNPJ vazio") << "1" << "SP" << "19" << cnpj << QStringList{"cnpj"} << "" << "CNPJ Inválido" << true
                                << "DBEdt_CGC" << "0000019";
    QTest::newRow("nome vazio") << "1" << "SP" << "19" << cnpj << QStringList{"nome"} << "" << obrig("Nome") << false
                                << "DBEdt_nome" << "0000019";
    // Two fields are left empty and one message is expected, which fixes the order of the checks:
    // abbreviation first, municipality after it.
    QTest::newRow("sigla vazia antes do municipio")
        << "1" << "SP" << "19" << cnpj << QStringList{"sigla", "municipio"} << "" << obrig("Sigla") << false
        << "DBEdt_sigla" << "0000019";
    // preenche skips the abbreviation and it is typed last, so F5 arrives with the focus still in
    // that edit. The check made on leaving it has not run yet, and saving must apply the rule too.
    QTest::newRow("sigla com ponto gravada pelo F5") << "1" << "SP" << "19" << cnpj << QStringList{"sigla"} << "L.C"
                                                     << R::mensagemSigla() << false << "DBEdt_sigla" << "0000019";
    QTest::newRow("municipio vazio") << "1" << "SP" << "19" << cnpj << QStringList{"municipio"} << ""
                                     << obrig("Município") << false << "DBLuc_codmunicipio" << "0000019";
    QTest::newRow("destino vazio") << "1" << "SP" << "19" << cnpj << QStringList{"destino"} << "" << obrig("Destino de BPA")
                                   << false << "DBEdt_destino" << "0000019";
    // Uses installation 2, where the screen leaves this choice open until the user makes it.
    QTest::newRow("tipo de servico sem escolha, o foco fica")
        << "2" << "SP" << "19" << cnpj << QStringList{"tipo"} << "" << obrig("Tipo de Serviço") << false << "-"
        << "0000019";
    // The kind of destination is missing as well, yet only the kind of provider is reported, so it
    // is checked earlier.
    QTest::newRow("tipo de prestador sem escolha, o foco fica")
        << "1" << "SP" << "19" << cnpj << QStringList{"tipop", "orgdes"} << "" << obrig("Tipo de prestador") << false
        << "-" << "0000019";
    QTest::newRow("tipo do destino sem escolha, o foco fica") << "1" << "SP" << "19" << cnpj << QStringList{"orgdes"}
                                                              << "" << obrig("Tipo do destino") << false << "-"
                                                              << "0000019";
    // Histology is empty too, but the focus must go to cytology, the first of the two. The message
    // is the same for every activity, so only the focus tells which one was refused.
    QTest::newRow("citologia vazia") << "1" << "SP" << "19" << cnpj << QStringList{"C_US_ATCCIT", "C_US_ATCHIS"} << ""
                                     << obrig("Atividade profissional") << false << "DBCx_AtCcit" << "0000019";
    QTest::newRow("histologia vazia") << "1" << "SP" << "19" << cnpj << QStringList{"C_US_ATCHIS"} << ""
                                      << obrig("Atividade profissional") << false << "DBCx_AtChis" << "0000019";
    // Installation 2 with module 1 enables all seven activities, so the breast monitoring one can
    // be found missing here. Its field is C_US_ATMME while its control is DBCx_AtMex.
    QTest::newRow("coordenacao: mama de monitoramento vazia")
        << "2" << "SP" << "19" << cnpj << QStringList{"C_US_ATMME"} << "" << obrig("Atividade profissional") << false
        << "DBCx_AtMex" << "0000019";
}

void TstLaboratorio::gravacao()
{
    QFETCH(QString, inst);
    QFETCH(QString, uf);
    QFETCH(QString, ups);
    QFETCH(QString, cgc);
    QFETCH(QStringList, deixar);
    QFETCH(QString, sigla);
    QFETCH(QString, mensagem);
    QFETCH(bool, erro);
    QFETCH(QString, foco);
    QFETCH(QString, upsNaTela);

    // Configuration and stored provider come before the screen is opened. The extra provider gives
    // the later counts a base: 2 after a save, 1 after a refusal that is cancelled.
    configura(inst, "1", uf);
    lab("0000027", "OUTRO LAB", "12345678000195");
    auto t = abre();
    QVERIFY(t);
    QTest::keyClick(t.get(), Qt::Key_F2);
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    preenche(*t, ups, deixar, cgc);
    if (!sigla.isEmpty()) {
        t->DBEdt_sigla->setFocus();
        QTest::keyClicks(t->DBEdt_sigla, sigla);
    } else {
        // Gives the "-" rows a known place for the focus to stay in, outside the radio groups that
        // they leave unanswered.
        t->DBEdt_destino->setFocus();
    }
    // Read before F5, since a refusal may move the focus and the starting point would be lost.
    const QString focoAntes = nomeDoFoco();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);

    if (mensagem.isEmpty()) {
        QCOMPARE(m_msgs.textos(), QStringList());
        QCOMPARE(t->modo(), TelaCadastro::Modo::Consulta);
        QCOMPARE(m_dm->Tbl_cadlab->recordCount(), 2);
        // The search uses the completed code, so a record stored under the digits as typed would
        // not be found.
        QVERIFY(m_dm->Tbl_cadlab->findKey({upsNaTela}));
        QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_NOME").asString(), QStringLiteral("LABORATORIO CENTRAL"));
        QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_CGC").asString(), cgc);
        // preenche enters no state, so the 35 must have been filled in by the program.
        QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_UF").asString(), QStringLiteral("35"));
        return;
    }
    // Comparing the whole list, not just its first entry, proves that saving stops at the first
    // failed check instead of reporting several.
    QCOMPARE(m_msgs.textos(), QStringList{mensagem});
    QCOMPARE(m_msgs.entries[0].kind, erro ? Notifier::Kind::Erro : Notifier::Kind::Informacao);
    QCOMPARE(nomeDoFoco(), foco == "-" ? focoAntes : foco);
    QCOMPARE(t->DBEdt_codups->text(), upsNaTela);
    // nothing stored; the provider stays on screen for correction
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    QCOMPARE(m_dm->Tbl_cadlab->state(), db::Dataset::State::Insert);
    QCOMPARE(t->acao(TelaCadastro::Salvar)->isEnabled(), true);
    // Cancelling drops the pending record; the count of 1 is the provider stored before the screen
    // was opened.
    t->cancelar();
    QCOMPARE(m_dm->Tbl_cadlab->recordCount(), 1);
}

void TstLaboratorio::caracteresQueOArquivoNaoLeva_data()
{
    // every text typed on the screen, with the name the message gives it
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("nome") << "DBEdt_nome" << "Nome" << "€";
    QTest::newRow("sigla") << "DBEdt_sigla" << "Sigla" << "Œ";
    QTest::newRow("razão social") << "DBEdt_razao" << "Razão Social" << "lab “sul”";
    QTest::newRow("endereço") << "DBEdt_end" << "Endereço" << "rua — 1";
    QTest::newRow("número") << "DBEdt_numero" << "Número" << "№5";
    QTest::newRow("complemento") << "DBEdt_complemento" << "Complemento" << "sala ½ ✓";
    QTest::newRow("bairro") << "DBEdt_bairro" << "Bairro" << "São Łukasz";
    QTest::newRow("telefone") << "DBEdt_telefone" << "Telefone" << "11☎5555";
    QTest::newRow("destino do BPA") << "DBEdt_destino" << "Destino de BPA" << "sms…";
}

// Takes one edit through refusal and repair. The rest of the record is valid, so the characters
// are the only possible reason for the refusal, and replacing them must be enough to save.
void TstLaboratorio::caracteresQueOArquivoNaoLeva()
{
    QFETCH(QString, controle);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    auto t = abre();
    QVERIFY(t);
    t->novo();
    preenche(*t, "19");
    auto* edit = t->findChild<DBEdit*>(controle);
    QVERIFY(edit);
    edit->setFocus();
    // QTest::keyClicks reduces each character to Latin-1, so it cannot send texts such as "№5";
    // the helper is used for that reason.
    test::digita(edit, texto);
    // Read back from the edit because the message quotes its content, which can differ from texto:
    // preenche has already put text in some of these edits, and typing may change the case.
    const QString digitado = edit->text();
    // Moves the focus elsewhere before saving, so finding it back in the edit afterwards proves
    // that the refusal put it there.
    t->DBEdt_codups->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList{mensagemCaracteresNaoGravaveis(campo, digitado)});
    QVERIFY(m_msgs.textos().first().startsWith("O campo " + campo + " contém caracteres que não podem ser gravados: "));
    QCOMPARE(m_msgs.entries[0].kind, Notifier::Kind::Alerta);
    QCOMPARE(nomeDoFoco(), controle);
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    // Asks the database itself with SQL, so the record still pending in Tbl_cadlab cannot be
    // mistaken for a stored one.
    QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT count(*) FROM CadLab").toInt(), 0);
    // mended, it is saved
    m_msgs.entries.clear();
    // Selecting everything first makes the "x" replace the refused text instead of being added to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, "x");
    QTest::keyClick(edit, Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT count(*) FROM CadLab").toInt(), 1);
}

// The stored code is 0012343 and 12343 is typed, so the clash appears only once the typed code is
// completed. The refusal must keep the record in insertion with its other fields filled, so that
// changing the code alone is enough to save it.
void TstLaboratorio::codigoDuplicado()
{
    lab("0012343", "LAB ANTIGO", "12345678000195");
    auto t = abre();
    QVERIFY(t);
    t->novo();
    preenche(*t, "12343");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList{"O Código UPS 0012343 já existe!"});
    QCOMPARE(m_msgs.entries[0].kind, Notifier::Kind::Erro);
    QCOMPARE(nomeDoFoco(), QStringLiteral("DBEdt_codups"));
    QCOMPARE(t->modo(), TelaCadastro::Modo::Inclusao);
    QCOMPARE(t->DBEdt_nome->text(), QStringLiteral("LABORATORIO CENTRAL"));
    QCOMPARE(m_dm->Tbl_cadlab->recordCount(), 1);

    // another code, and it is saved
    m_msgs.entries.clear();
    t->DBEdt_codups->selectAll();
    QTest::keyClicks(t->DBEdt_codups, "0000019");
    t->salvar();
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(m_dm->Tbl_cadlab->recordCount(), 2);
}

// ---------------------------------------------------------------- searches

void TstLaboratorio::pesquisa_data()
{
    // campo picks the search edit and texto is typed into it. achados holds the codes expected in
    // the list in ascending order, because the test sorts what it finds before comparing.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("achados");

    const QStringList nenhum;
    QTest::newRow("nome em minusculas acha os que comecam por LAB")
        << "nome" << "lab" << QStringList{"0000019", "0000027"};
    // "LAB SUL" contains this text but does not begin with it: the search compares prefixes.
    QTest::newRow("nome no meio nao acha") << "nome" << "SUL" << nenhum;
    QTest::newRow("nome com aspas guardado acha") << "nome" << "d'av" << QStringList{"0000035"};
    // Quotes and the percent sign are plain characters to the search. This text and the "%" below
    // would list providers if they were read as part of a condition or as a wildcard.
    QTest::newRow("aspas que nao casam nada acham nada") << "nome" << "x' or '1'='1" << nenhum;
    QTest::newRow("curinga nao e curinga") << "nome" << "%" << nenhum;
    // 11222333000181 and 11222333000262 begin with 1122. 11999999000100 does not, and its provider
    // is not listed anyway.
    QTest::newRow("cnpj por prefixo") << "cnpj" << "1122" << QStringList{"0000019", "0000035"};
    QTest::newRow("cnpj com aspas") << "cnpj" << "11'" << nenhum;
    QTest::newRow("cnpj inteiro") << "cnpj" << "12345678000195" << QStringList{"0000027"};
}

void TstLaboratorio::pesquisa()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);

    // Stored out of code order on purpose for the comparison: the result must not depend on the
    // order of insertion.
    lab("0000027", "LAB SUL", "12345678000195");
    lab("0000019", "LABORATORIO CENTRAL", "11222333000181");
    lab("0000035", "D'AVILA ANALISES", "11222333000262");
    lab("0000043", "LAB SEM MUNICIPIO", "11999999000100", "9999999"); // never listed
    auto t = abre();
    QVERIFY(t);
    QLineEdit* edit = campo == "nome" ? t->Edt_pesq_nome : t->Edt_pesq_CGC;
    edit->setFocus();
    QTest::keyClicks(edit, texto);

    // The list is read from the grid's model, because the search narrows that list and leaves
    // Tbl_cadlab whole, as the count of 4 checks afterwards.
    const DatasetModel* m = t->Dbgd_Laborat->datasetModel();
    QStringList lista;
    for (int i = 0; i < m->rowCount(); ++i)
        lista << m->value(i, "C_US_UPS");
    lista.sort();
    QCOMPARE(lista, achados);
    if (achados.isEmpty()) {
        // Asking whether the message is present leaves room for it to come more than once while
        // the text is typed key by key. In the other branch its absence covers every shorter
        // prefix typed on the way as well.
        QVERIFY(m_msgs.textos().contains("Não Existe Registros"));
    } else {
        QVERIFY(!m_msgs.textos().contains("Não Existe Registros"));
        // the record follows the list's first row
        QCOMPARE(atual(), m->value(0, "C_US_UPS"));
    }
    // the table is whole, and emptying the search lists every known provider
    QCOMPARE(m_dm->Tbl_cadlab->recordCount(), 4);
    edit->clear();
    QCOMPARE(m->rowCount(), 3);
}

void TstLaboratorio::todosEEntrarNaPesquisa()
{
    lab("0000027", "LAB SUL", "12345678000195");
    lab("0000019", "LABORATORIO CENTRAL", "11222333000181");
    auto t = abre();
    QVERIFY(t);
    const DatasetModel* m = t->Dbgd_Laborat->datasetModel();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(atual(), m->value(0, "C_US_UPS"));

    t->Edt_pesq_nome->setFocus();
    // The space matters: "lab s" matches LAB SUL, while LABORATORIO CENTRAL has an O in that
    // position.
    QTest::keyClicks(t->Edt_pesq_nome, "lab s");
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(atual(), QStringLiteral("0000027"));
    // entering the other search empties this one: every provider again
    QTest::mouseClick(t->Edt_pesq_CGC, Qt::LeftButton);
    QCOMPARE(t->Edt_pesq_nome->text(), QString());
    QCOMPARE(m->rowCount(), 2);

    // A single key that begins neither CNPJ, so the message is expected exactly once.
    QTest::keyClicks(t->Edt_pesq_CGC, "9");
    QCOMPARE(m->rowCount(), 0);
    QCOMPARE(m_msgs.textos(), QStringList{"Não Existe Registros"});
    clica(t->BBTN_pesquisa);
    QCOMPARE(t->Edt_pesq_CGC->text(), QString());
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m_msgs.textos(), QStringList{"Não Existe Registros"}); // "Todos" found some: nothing more said

    // a click on a row shows that provider in the record group
    const int linha = m->value(0, "C_US_UPS") == "0000019" ? 1 : 0;
    const QRect r = t->Dbgd_Laborat->visualRect(t->Dbgd_Laborat->model()->index(linha, 0));
    // The click goes to the viewport, the child widget where an item view receives the mouse.
    QTest::mouseClick(t->Dbgd_Laborat->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(atual(), QStringLiteral("0000027"));
    QCOMPARE(t->DBEdt_nome->text(), QStringLiteral("LAB SUL"));
}

// ---------------------------------------------------------------- deleting

void TstLaboratorio::excluirUltimo()
{
    // With a single provider, deleting it takes the screen to an empty table. There is nothing
    // left to change or delete, so both commands must go off, while adding stays possible.
    lab("0000019", "LAB CENTRAL");
    auto t = abre();
    QVERIFY(t);
    QVERIFY(t->botao(TelaCadastro::Alterar)->isEnabled());
    // The answer is queued before F4, because the question is asked and answered while the key
    // press is still being handled.
    m_msgs.respostas = {true};
    QTest::keyClick(t->Dbgd_Laborat, Qt::Key_F4);
    QCOMPARE(m_msgs.textos(), QStringList{"Os laudos para este prestador não serão mais faturados.\r"
                                          "Deseja excluir o Prestador de Serviços  LAB CENTRAL?"});
    QCOMPARE(m_dm->Tbl_cadlab->recordCount(), 0);
    QCOMPARE(t->Dbgd_Laborat->datasetModel()->rowCount(), 0);
    QCOMPARE(t->botao(TelaCadastro::Alterar)->isEnabled(), false);
    QCOMPARE(t->botao(TelaCadastro::Excluir)->isEnabled(), false);
    QCOMPARE(t->acao(TelaCadastro::Excluir)->isEnabled(), false);
    QCOMPARE(t->botao(TelaCadastro::Novo)->isEnabled(), true);
    QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Consulta"));
}

// ---------------------------------------------------------------- activity fields

void TstLaboratorio::atividades_data()
{
    // flags in the order Mamografia, Mama citologia, Mama histologia, Mama
    // monitoramento, Colo citologia, Colo histologia, Colo monitoramento; the
    // provider shown is a "Laboratório"
    QTest::addColumn<QString>("inst");
    // In these rows the breast part is visible exactly when one of the first four flags is on. For
    // example, 0110110 enables breast cytology and histology and the same two for the cervix, so
    // it is visible; 0000110 has the cervical ones alone, so it is hidden.
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("habilitadas");
    QTest::addColumn<bool>("mamaVisivel");
    QTest::newRow("prestador, combinado") << "1" << "0" << "0110110" << true;
    QTest::newRow("prestador, colo") << "1" << "1" << "0000110" << false;
    QTest::newRow("prestador, mama") << "1" << "2" << "0110000" << true;
    QTest::newRow("maquina auxiliar, colo") << "6" << "1" << "0000110" << false;
    QTest::newRow("monitoramento, combinado") << "5" << "0" << "0111111" << true;
    QTest::newRow("monitoramento, colo") << "5" << "1" << "0000001" << false;
    QTest::newRow("monitoramento, mama") << "5" << "2" << "0111000" << true;
    QTest::newRow("coordenacao, combinado") << "4" << "0" << "0111111" << true;
    // The only row with mammography enabled, and it shows the breast part although the module is
    // the cervical one.
    QTest::newRow("coordenacao, colo") << "2" << "1" << "1111111" << true;
    QTest::newRow("coordenacao, mama") << "3" << "2" << "0111001" << true;
}

void TstLaboratorio::atividades()
{
    QFETCH(QString, inst);
    QFETCH(QString, modulo);
    QFETCH(QString, habilitadas);
    QFETCH(bool, mamaVisivel);
    configura(inst, modulo);
    lab("0000019", "LAB CENTRAL");
    auto t = abre();
    QVERIFY(t);
    // Editing is started first because the activities lie inside GrpCadastro, which is disabled in
    // consultation; every flag would then read 0.
    t->alterar();
    QString s;
    for (int a = 0; a < R::NAtividades; ++a) {
        s += t->atividades[a]->isEnabled() ? '1' : '0';
        // A caption must follow its list, so that an activity never looks available when it is
        // not.
        QCOMPARE(t->legendasAtividade[a]->isEnabled(), t->atividades[a]->isEnabled());
    }
    QCOMPARE(s, habilitadas);
    QCOMPARE(t->TituloMama->isVisible(), mamaVisivel);
    QCOMPARE(t->atividades[R::AtMcit]->isVisible(), mamaVisivel);
    // Cervical cytology stays visible even in the breast module, where it is merely disabled.
    QVERIFY(t->atividades[R::AtCcit]->isVisible());
    // only "Laboratório" offered; at a provider of the cervical module, the only one enabled
    QVERIFY(t->DBRGP_tipo->option(0)->isVisible());
    QVERIFY(!t->DBRGP_tipo->option(1)->isVisible());
    QVERIFY(!t->DBRGP_tipo->option(2)->isVisible());
    // Enabled state is checked apart from visibility. Installation 1 with module 2 leaves the
    // hidden option enabled, while with module 1 it is disabled.
    QCOMPARE(t->DBRGP_tipo->option(1)->isEnabled(), !(modulo == "1" && (inst == "1" || inst == "6")));
}

// Choosing the service type can make a stored activity impossible. The test checks that the code
// is then emptied both in the list and in the record, and that this lasts only as long as the edit
// does.
void TstLaboratorio::tipoDeServicoEsvaziaMamografia()
{
    configura("2", "0");
    lab("0000019", "LAB CENTRAL", "11222333000181", kSaoPaulo, "40");
    db::Table* t0 = m_dm->Tbl_cadlab;
    // lab stores type 1 in every provider, so the choice is taken out afterwards to get a record
    // without one.
    t0->findKey({"0000019"});
    t0->edit();
    t0->fieldByName("C_US_TIPO").clear();
    t0->post();
    auto t = abre();
    QVERIFY(t);
    // Asked relative to GrpCadastro, since the group itself is disabled until editing starts and a
    // plain isEnabled would give false.
    QVERIFY(t->atividades[R::AtMMam]->isEnabledTo(t->GrpCadastro)); // no choice: all five
    t->alterar();
    QCOMPARE(t->atividades[R::AtMMam]->currentText(), QStringLiteral("40"));
    clica(t->DBRGP_tipo->option(0));
    QCOMPARE(t->atividades[R::AtMMam]->isEnabled(), false);
    QCOMPARE(t->atividades[R::AtMMam]->currentText(), QString());
    QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_ATMMAMA").asString(), QString());
    // cancelled, the stored code is back and nothing was emptied
    t->cancelar();
    QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_ATMMAMA").asString(), QStringLiteral("40"));
}

// The label beside an activity gives the name of its code and changes as soon as a known code is
// complete in the edit. Cytology begins with the 81 stored by lab, while histology has no code and
// an empty name.
void TstLaboratorio::nomesDasAtividades()
{
    lab("0000019", "LAB CENTRAL"); // cytology "81"
    auto t = abre();
    QVERIFY(t);
    QLabel* nome = t->nomesAtividade[R::AtCcit];
    QCOMPARE(nome->text(), QStringLiteral("Citopatologia"));
    QCOMPARE(t->nomesAtividade[R::AtChis]->text(), QString());
    QCOMPARE(t->atividades[R::AtCcit]->toolTip(),
             QStringLiteral("05 - Anatomopatologia\n35 - Patologia clínica\n66 - Bioquímico / Biomédico / "
                            "Químico\n81 - Citopatologia"));
    t->alterar();
    QLineEdit* e = t->atividades[R::AtCcit]->lineEdit();
    e->selectAll();
    QTest::keyClicks(e, "66");
    QCOMPARE(nome->text(), QStringLiteral("Bioquímico / Biomédico / Químico"));
    // Without the selection the digits would be added to the 66 already there.
    e->selectAll();
    QTest::keyClicks(e, "40"); // not a cytology code: the name stays
    QCOMPARE(nome->text(), QStringLiteral("Bioquímico / Biomédico / Químico"));
    QLineEdit* h = t->atividades[R::AtChis]->lineEdit();
    QTest::keyClicks(h, "35");
    QCOMPARE(t->nomesAtividade[R::AtChis]->text(), QStringLiteral("Patologia clínica"));
}

// ---------------------------------------------------------------- field rules

void TstLaboratorio::siglaAoSair()
{
    // Leaving the abbreviation with a space in it gives the message and brings the focus back, so
    // Tab does not get past it. Once mended, Return moves on to the next field like Tab, and the
    // record holds the text in capitals.
    auto t = abre();
    QVERIFY(t);
    t->novo();
    t->DBEdt_sigla->setFocus();
    QTest::keyClicks(t->DBEdt_sigla, "L C");
    QTest::keyClick(t->DBEdt_sigla, Qt::Key_Tab);
    QCOMPARE(m_msgs.textos(), QStringList{"O Campo Sigla não pode conter \".\" (ponto) e\\ou espaços."});
    QCOMPARE(nomeDoFoco(), QStringLiteral("DBEdt_sigla"));

    m_msgs.entries.clear();
    t->DBEdt_sigla->selectAll();
    QTest::keyClicks(t->DBEdt_sigla, "lc");
    QTest::keyClick(t->DBEdt_sigla, Qt::Key_Return);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(nomeDoFoco(), QStringLiteral("DBEdt_razao"));
    QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_US_SIGLA").asString(), QStringLiteral("LC"));
}

// The list offers the installation's state only, whether or not it has the
// focus, in Portuguese order; "sao paulo" typed at a São Paulo installation
// stores São Paulo (SP), never São Paulo de Olivença (AM).
void TstLaboratorio::municipiosDoEstado()
{
    auto t = abre();
    QVERIFY(t);
    t->novo();
    // Taken before the list has had the focus, to show that the state filter does not wait for the
    // user to enter it.
    const QStringList noEstado = t->DBLuc_codmunicipio->keys();
    QCOMPARE(noEstado.size(), 645);
    QVERIFY(noEstado.contains(kSaoPaulo));
    QVERIFY(noEstado.contains(kCampinas));
    QVERIFY(!noEstado.contains(kRio));
    for (const QString& k : noEstado)
        QVERIFY2(k.startsWith("35"), qPrintable(k));
    t->DBLuc_codmunicipio->setFocus();
    // Typed in small letters and without the accent, yet the record must get the municipality code
    // and the display its proper spelling.
    QTest::keyClicks(t->DBLuc_codmunicipio, "sao paulo");
    QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_IBGE").asString(), kSaoPaulo);
    QCOMPARE(t->DBLuc_codmunicipio->displayText(), QStringLiteral("São Paulo"));
    // chosen from the list by the keyboard
    QTest::keyClick(t->DBLuc_codmunicipio, Qt::Key_Down);
    // The municipality that follows in the list is not fixed here; what must hold is that record
    // and list agree and that the state is still 35.
    QCOMPARE(m_dm->Tbl_cadlab->fieldByName("C_IBGE").asString(), t->DBLuc_codmunicipio->keyValue());
    QVERIFY(t->DBLuc_codmunicipio->keyValue().startsWith("35"));
    // leaving it keeps the state's list; closing the screen lifts the filter
    t->DBEdt_cep->setFocus();
    QVERIFY(!t->DBLuc_codmunicipio->keys().contains(kRio));
    t->cancelar();
    t->close();
    // Tbl_municipio belongs to the data module, which outlives the screen, so a filter left on
    // would hide the other states from whatever uses the table next.
    QVERIFY(!m_dm->Tbl_municipio->filtered());
}

// ---------------------------------------------------------------- what the screen leaves

void TstLaboratorio::fecharDescartaEFicaNoAnterior()
{
    // Closing during an insertion discards the record and returns to the provider the search had
    // selected. The search picks 0000027, so returning to the first provider by chance would not
    // pass.
    lab("0000019", "LAB CENTRAL");
    lab("0000027", "LAB SUL");
    auto t = abre();
    QVERIFY(t);
    t->Edt_pesq_nome->setFocus();
    QTest::keyClicks(t->Edt_pesq_nome, "lab s");
    QCOMPARE(atual(), QStringLiteral("0000027"));
    t->novo();
    preenche(*t, "12343");
    t->close();
    QVERIFY(!t->isVisible());
    QCOMPARE(m_dm->Tbl_cadlab->state(), db::Dataset::State::Browse);
    QCOMPARE(atual(), QStringLiteral("0000027")); // back where the search stood
    QCOMPARE(m_dm->Tbl_cadlab->recordCount(), 2);
    QVERIFY(!m_dm->Tbl_cadlab->findKey({"0012343"}));
    // The screen is destroyed as well as closed, to check that neither step closes the shared
    // table or leaves the municipality filter on.
    t.reset();
    QVERIFY(m_dm->Tbl_cadlab->active());
    QVERIFY(!m_dm->Tbl_municipio->filtered());
}

void TstLaboratorio::gravarFicaNoGravado()
{
    lab("0000019", "LAB CENTRAL");
    auto t = abre();
    QVERIFY(t);
    t->novo();
    preenche(*t, "27");
    t->salvar();
    QCOMPARE(m_msgs.textos(), QStringList());
    // list and record stand on the provider just saved, the one the
    // configuration of a monitoring installation takes when the screen closes
    QCOMPARE(atual(), QStringLiteral("0000027"));
    // The current row of the grid is compared separately from the table, since each keeps a
    // position of its own.
    const DatasetModel* m = t->Dbgd_Laborat->datasetModel();
    QCOMPARE(m->value(m->currentRow(), "C_US_UPS"), QStringLiteral("0000027"));
    t->close();
    t.reset();
    QVERIFY(m_dm->Tbl_cadlab->active());
    QCOMPARE(atual(), QStringLiteral("0000027"));

    // "Alterar" then "Cancelar" (Esc) stays on the provider that was edited
    t = abre();
    QVERIFY(t);
    // A screen opened again starts on the first row of its list, not on the provider the last one
    // stood on, so the search is used to reach 0000019.
    QCOMPARE(atual(), t->Dbgd_Laborat->datasetModel()->value(0, "C_US_UPS"));
    t->Edt_pesq_nome->setFocus();
    QTest::keyClicks(t->Edt_pesq_nome, "LAB C");
    QCOMPARE(atual(), QStringLiteral("0000019"));
    t->alterar();
    // The code is the key of the record and cannot be changed in an edit, so the focus starts at
    // the CNPJ instead.
    QCOMPARE(nomeDoFoco(), QStringLiteral("DBEdt_CGC"));
    QVERIFY(!t->DBEdt_codups->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(t->modo(), TelaCadastro::Modo::Consulta);
    QCOMPARE(atual(), QStringLiteral("0000019"));
}

// Checks the screen before anything is pressed: the record group is disabled and the search group
// enabled, and stored values appear in readable form, with the CNPJ 11222333000181 shown as
// 11.222.333/0001-81 in both the edit and the grid.
void TstLaboratorio::telaEmConsulta()
{
    lab("0000019", "LAB CENTRAL", "11222333000181");
    auto t = abre();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), QStringLiteral("Cadastro de Prestador de Serviços"));
    QCOMPARE(t->barraStatus()->mode(), QStringLiteral("Modo de Consulta"));
    QCOMPARE(t->barraStatus()->panelText(2),
             QStringLiteral("F1- Ajuda F2 - Novo  F3 - Alterar  F4 - Excluir  F5 - Salva F6 - Cancelar F7 - Sair"));
    QCOMPARE(t->Edt_UF_LAB->text(), QStringLiteral("SP"));
    QCOMPARE(t->Edt_UF_LAB->focusPolicy(), Qt::NoFocus);
    QCOMPARE(t->DBEdt_CGC->text(), QStringLiteral("11.222.333/0001-81"));
    const QModelIndex cnpj = t->Dbgd_Laborat->model()->index(0, 1);
    QCOMPARE(cnpj.data().toString(), QStringLiteral("11.222.333/0001-81"));
    // The provider holds only the municipality code 3550308; the grid has to turn it into the name
    // in column 4 and the state in column 5.
    QCOMPARE(t->Dbgd_Laborat->model()->index(0, 4).data().toString(), QStringLiteral("São Paulo"));
    QCOMPARE(t->Dbgd_Laborat->model()->index(0, 5).data().toString(), QStringLiteral("SP"));
    QCOMPARE(t->GrpCadastro->isEnabled(), false);
    QCOMPARE(t->GrpConsulta->isEnabled(), true);
    QCOMPARE(t->contextoAjuda(), 1010000);
}

// Creates the application object the widgets need and runs the slots. The moc output is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstLaboratorio)
#include "tst_laboratorio.moc"
