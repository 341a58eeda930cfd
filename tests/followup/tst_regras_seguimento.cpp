// The cervical follow-up rules over a real data home, without widgets: the
// checks of "Salvar" in their order, the history logged by a later movement,
// the case keys, the save and the deletion as single transactions, the case
// list's filters, and the cases made from imported cytologies.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "common/Rotinas.h"
#include "data/ConsultasSeguimento.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "followup/RegrasSeguimento.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;
using R = RegrasSeguimento;

// QTest::addColumn and QFETCH carry each table cell by its metatype, so both enums are registered
// before verificacoes_data uses them as column types.
Q_DECLARE_METATYPE(RegrasSeguimento::Campo)
Q_DECLARE_METATYPE(RegrasSeguimento::Pagina)

namespace {

// The day the clock is pinned to for the whole run. Typed and expected dates lean on it:
// "01/04/2004" is a future date by one day, and a save stamps D_SEG_DAT as 2004-03-31. Moving it
// means revisiting those rows.
const QDate kHoje(2004, 3, 31);

// Builds a unit code that passes the check by appending the digit computed from the first six. The
// row "dígito da unidade" cuts that digit off and puts 9 in its place, so it needs a base whose
// real digit isn't 9.
QString ups(const QString& seis) { return seis + Calcula_DV_UPS(seis); }

// The baseline that passes the full check, so a row that changes one field can blame any failure
// on that field. Diagnosis "0" counts as not filled: diag1 "13" alone satisfies the diagnosis
// rule, and the birth date may stay empty.
R::Tela telaValida()
{
    R::Tela t;
    t.nome = "ÂNGELA DA CONCEIÇÃO";
    t.idade = "40";
    t.nomeMae = "MARIA DA CONCEIÇÃO";
    t.endereco = "RUA DAS FLORES";
    t.numero = "12";
    t.uf = "33";
    t.municipio = "3304557";
    t.ufUnidade = "33";
    t.ufSiglaUnidade = "RJ";
    t.municipioUnidade = "3304557";
    t.nomeUnidade = "POSTO CENTRAL";
    t.codigoUnidade = ups("123456");
    t.dataMovimento = "10/03/2004";
    t.dataExame = "02/01/2004";
    t.dataNascimento = "";
    t.diag1 = "13";
    t.diag2 = "0";
    // These flags are all that R::verificar sees of the strategy and treatment boxes, since it
    // isn't given the data module. The columns behind them are set separately through marca, and a
    // test has to keep the two in step itself.
    t.visita = true;
    t.algumTratamento = true;
    return t;
}

} // namespace

// One data home is opened once and shared by all the tests, so isolation comes from init and
// cleanup and not from a fresh database. Qt Test runs them around every data row as well, so each
// row starts with empty case, movement, history and counter tables.
class TstRegrasSeguimento : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { Clock::liberar(); }

    void verificacoes_data();
    void verificacoes();
    void alterarVerificaSoOMovimento();
    void casoDigitadoGravado();
    void historicoDoMovimento_data();
    void historicoDoMovimento();
    void chaveLivreAcimaDoContador_data();
    void chaveLivreAcimaDoContador();
    void gravacaoRecusadaNadaFica();
    void exclusaoGuardaOHistorico();
    void listaFiltrada_data();
    void listaFiltrada();
    void idadeENascimento_data();
    void idadeENascimento();
    void casosDasCitologiasImportadas();

private:
    // "Novo", the patient and diagnosis typed from `t`, and "Salvar".
    R::Falha novoCaso(const R::Tela& t, QString* chave = nullptr);
    // Writes into the current movement record, so that record must already be in insert or edit
    // state: call it after R::novo, R::alterar or edit(). Nothing reaches the stored table until a
    // post or R::gravar.
    void marca(const QString& campo, const QString& valor) { m_dm->Tbl_segui_colo->fieldByName(campo).setAsString(valor); }
    // conta and valor ask the database by SQL, past the table datasets, so they show what is
    // stored and not what is still being typed. After a refused save C_SEG_RAD reads "0" here
    // while the dataset still holds "3".
    int conta(const QString& sql, const db::Params& p = {}) { return m_dm->DBS_Zentra().scalar(sql, p).toInt(); }
    QString valor(const QString& sql, const db::Params& p = {}) { return m_dm->DBS_Zentra().scalar(sql, p).toString(); }
    // A package's work table with the structure of a stored table.
    void tabelaDePacote(const QString& nome, const QString& estrutura);

    // The order of these members matters, because they are destroyed in reverse: the scope goes
    // before the recorder it points to, and the data module goes before the folder that holds its
    // files.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

// The clock and the notifier are in place before the database opens, so anything that opening
// dates or reports already goes through them. The state abbreviation set at the end is the "RJ"
// the import test expects in C_CHAVE_UF, as its package rows carry none.
void TstRegrasSeguimento::initTestCase()
{
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    // QVERIFY2 returns on failure, which keeps the next line from using a null pointer. A failure
    // in initTestCase also makes Qt Test skip the test functions, and all of them need m_dm.
    QVERIFY2(m_dm, qPrintable(erro));
    m_dm->estado.Cfg_UF_Sigla = "RJ";
}

void TstRegrasSeguimento::init()
{
    // Pending edits are dropped first, so that no dataset is left editing a row that the next
    // lines delete. Emptying Contchave also restarts the keys: the first case saved in a test gets
    // "1".
    R::cancelar(*m_dm);
    for (const char* t : {"PACSEG", "Colseg", "Colseghis", "Contchave"})
        m_dm->DBS_Zentra().emptyTable(QString::fromLatin1(t));
    // The tables were emptied behind the datasets' backs, so each one is read again. One that
    // isn't active yet is opened instead.
    for (db::Table* t : {m_dm->TBL_Pac_seg, m_dm->Tbl_segui_colo})
        t->active() ? t->refresh() : t->open();
    m_msgs.entries.clear();
}

// A failed QCOMPARE returns from the middle of a test and may leave a record in insert or edit
// state. This runs even then, so the pending record doesn't leak into the next row.
void TstRegrasSeguimento::cleanup() { R::cancelar(*m_dm); }

// Follows the screen's order: new record, typed fields, marks, check, save. The first refusal is
// returned, so a caller can't tell from ok() alone which stage refused and looks at the returned
// field. Dates and the unit code are not typed into the dataset here; R::gravar takes them from
// `t`.
R::Falha TstRegrasSeguimento::novoCaso(const R::Tela& t, QString* chave)
{
    R::novo(*m_dm);
    db::Table* pac = m_dm->TBL_Pac_seg;
    const QList<QPair<const char*, QString>> campos{
        {"C_ID_NOME", t.nome},       {"C_ID_NOMEMAE", t.nomeMae}, {"C_ID_IDAD", t.idade},
        {"C_ID_ENDERECO", t.endereco}, {"C_ID_NUMERO", t.numero}, {"C_ID_UF", t.uf},
        {"C_IBGE", t.municipio},     {"C_US_UF", t.ufUnidade},    {"C_US_IBGE", t.municipioUnidade},
        {"C_US_NOME", t.nomeUnidade}, {"C_ID_DIAG1", t.diag1},    {"C_ID_DIAG2", t.diag2}};
    for (const auto& [campo, v] : campos)
        pac->fieldByName(QString::fromLatin1(campo)).setAsString(v);
    // The marks go to the movement record, not to the patient's, and only when the screen flag is
    // set, so the stored columns agree with what R::verificar is told.
    if (t.visita)
        marca("C_SEG_VIS", "3");
    if (t.algumTratamento)
        marca("C_SEG_CON", "3");
    // With false the whole screen is checked; with true only the movement is. A new case needs the
    // full check.
    const R::Falha f = R::verificar(t, false);
    if (!f.ok())
        return f;
    // The empty text is the earlier movement date. A new case has none, so this save logs no
    // history row.
    return R::gravar(*m_dm, t, QString(), chave);
}

// Each row names the fields to change in the valid screen, joined by "+", and one value for them.
// Where the message is empty the box and page are not compared, so -1 is only a filler there.
void TstRegrasSeguimento::verificacoes_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem"); // empty: accepted
    QTest::addColumn<int>("caixa");
    QTest::addColumn<R::Pagina>("pagina");
    QTest::addColumn<R::Campo>("foco");

    const int info = int(Notifier::Kind::Informacao);
    const int erro = int(Notifier::Kind::Erro);
    const auto pac = R::Pagina::Paciente;
    const auto dia = R::Pagina::Diagnostico;
    const auto ob = [](const char* n) { return QString("Preenchimento do campo %1 é obrigatório!").arg(QString::fromUtf8(n)); };

    QTest::newRow("tudo preenchido") << "" << "" << "" << -1 << R::Pagina::Nenhuma << R::Campo::Nenhum;
    // A single space is refused just like an empty name, so the rule looks at the text without its
    // blanks.
    QTest::newRow("nome") << "nome" << " " << ob("Nome do paciente") << info << pac << R::Campo::Nome;
    QTest::newRow("idade") << "idade" << "" << ob("idade do paciente") << info << pac << R::Campo::Idade;
    QTest::newRow("mãe") << "nomeMae" << "" << ob("Nome da mãe") << info << pac << R::Campo::NomeMae;
    // The baseline leaves the card empty and passes, so the card is optional; it is refused only
    // once something wrong is typed, here eleven digits.
    QTest::newRow("cartão SUS") << "cartaoSus" << "12345678901" << "Cartão SUS inválido." << info << pac
                                << R::Campo::CartaoSus;
    QTest::newRow("endereço") << "endereco" << "" << ob("Endereço da paciente") << info << pac << R::Campo::Endereco;
    QTest::newRow("município da paciente") << "municipio" << "" << ob("Município da paciente") << info << pac
                                           << R::Campo::Municipio;
    QTest::newRow("UF da unidade") << "ufUnidade" << "" << ob("UF da unidade de Saúde") << info << dia
                                   << R::Campo::UfUnidade;
    QTest::newRow("unidade") << "nomeUnidade" << "" << ob("Unidade de Saúde") << info << dia << R::Campo::Unidade;
    QTest::newRow("dígito da unidade") << "codigoUnidade" << ups("123456").left(6) + "9" << "Código UPS Inválido" << erro
                                       << dia << R::Campo::CodigoUnidade;
    QTest::newRow("unidade de zeros") << "codigoUnidade" << "0000000" << "Código UPS Inválido" << erro << dia
                                      << R::Campo::CodigoUnidade;
    // three digits are padded to seven before the check
    QTest::newRow("unidade curta") << "codigoUnidade" << "123" << "Código UPS Inválido" << erro << dia
                                   << R::Campo::CodigoUnidade;
    // The whole message is compared character by character, including the \r that breaks it in two
    // lines, so rewording it in the rules means changing it here too.
    QTest::newRow("movimento futuro") << "dataMovimento" << "01/04/2004"
                                      << "A data do movimento não pode ser\rmaior que a data do sistema" << info
                                      << R::Pagina::SeguimentoI << R::Campo::DataMovimento;
    QTest::newRow("movimento vazio") << "dataMovimento" << "" << "A data do movimento é um campo obritório." << info
                                     << R::Pagina::SeguimentoI << R::Campo::DataMovimento;
    // An incomplete date is not treated as an empty one: it gets the error box and its text is
    // quoted back, while the empty box gets the information one.
    QTest::newRow("movimento incompleto") << "dataMovimento" << "10/03/20" << "'10/03/20' não é uma data válida." << erro
                                          << R::Pagina::SeguimentoI << R::Campo::DataMovimento;
    QTest::newRow("exame futuro") << "dataExame" << "01/04/2004"
                                  << "A data do Exame não pode ser\rmaior que a data do sistema" << info << pac
                                  << R::Campo::DataExame;
    QTest::newRow("nascimento futuro") << "dataNascimento" << "01/04/2004"
                                       << "A data de Nascimento não pode ser\rmaior que a data do sistema" << info << pac
                                       << R::Campo::DataNascimento;
    // Changing diag1 alone is enough, because the baseline already has diag2 at "0"; with both at
    // "0" there is no diagnosis left.
    QTest::newRow("sem diagnóstico") << "diag1" << "0"
                                     << "É obrigatório o preenchimento do campo Diagnóstico-Epiteliais ou "
                                        "Diagnóstico-Glandulares."
                                     << info << dia << R::Campo::Diagnostico;
    QTest::newRow("sem estratégia") << "visita" << ""
                                    << "Um dos campos de Estratégia de Obtenção de Informações sobre Tratamento é obrigatório"
                                    << info << R::Pagina::SeguimentoII << R::Campo::Estrategia;
    // "visita" only clears its flag and ignores the value, so "TELEFONE" goes to `outras` alone.
    // The free text is then the only strategy given, and it is enough.
    QTest::newRow("só outras") << "visita+outras" << "TELEFONE" << "" << -1 << R::Pagina::Nenhuma << R::Campo::Nenhum;
    // The refusal names a field to focus but no page, unlike the other refusals in this table.
    QTest::newRow("sem óbito nem tratamento") << "algumTratamento" << ""
                                              << "É obrigatório marcar em óbito, tratamento ou Sem tratamento." << info
                                              << R::Pagina::Nenhuma << R::Campo::Obito;
    // "mudou-se" disables death and treatment: nothing more is asked
    QTest::newRow("não localizada") << "algumTratamento+naoLocalizada" << "" << "" << -1 << R::Pagina::Nenhuma
                                    << R::Campo::Nenhum;
    // A chosen reason for no treatment stands in for death or treatment: the flag is cleared, and
    // semTratamento "2" is what gets the screen accepted.
    QTest::newRow("sem tratamento escolhido") << "algumTratamento+semTratamento" << "2" << "" << -1
                                              << R::Pagina::Nenhuma << R::Campo::Nenhum;
}

void TstRegrasSeguimento::verificacoes()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    QFETCH(int, caixa);
    QFETCH(R::Pagina, pagina);
    QFETCH(R::Campo, foco);

    R::Tela t = telaValida();
    // Maps the names used in the rows to the text fields of `t`. The loop below dereferences the
    // result without a test, so a new name in a row needs either an entry here or a branch of its
    // own.
    QHash<QString, QString*> textos{{"nome", &t.nome},
                                    {"idade", &t.idade},
                                    {"nomeMae", &t.nomeMae},
                                    {"cartaoSus", &t.cartaoSus},
                                    {"endereco", &t.endereco},
                                    {"municipio", &t.municipio},
                                    {"ufUnidade", &t.ufUnidade},
                                    {"nomeUnidade", &t.nomeUnidade},
                                    {"codigoUnidade", &t.codigoUnidade},
                                    {"dataMovimento", &t.dataMovimento},
                                    {"dataExame", &t.dataExame},
                                    {"dataNascimento", &t.dataNascimento},
                                    {"diag1", &t.diag1},
                                    {"semTratamento", &t.semTratamento}};
    // SkipEmptyParts makes the empty name of "tudo preenchido" run no turn at all, leaving the
    // screen valid. "algumTratamento+semTratamento" with "2" takes two turns: the first clears the
    // flag, the second stores "2".
    for (const QString& c : campo.split('+', Qt::SkipEmptyParts)) {
        if (c == "visita")
            t.visita = false;
        else if (c == "outras")
            t.outras = valor;
        else if (c == "algumTratamento")
            t.algumTratamento = false;
        else if (c == "naoLocalizada")
            t.obitoHabilitado = t.semTratamentoHabilitado = false;
        else
            *textos.value(c) = valor;
    }
    const R::Falha f = R::verificar(t, false);
    QCOMPARE(f.mensagem, mensagem);
    QCOMPARE(f.campo, foco);
    if (!mensagem.isEmpty()) {
        QCOMPARE(int(f.caixa), caixa);
        QCOMPARE(f.pagina, pagina);
    }
}

// A case made from imported exams with only "another neoplasm" has both
// diagnoses "0"; its new movement is checked alone and can be saved.
void TstRegrasSeguimento::alterarVerificaSoOMovimento()
{
    // Written straight into the tables to take the shape an import leaves: C_ID_SEGU and C_ID_DIGI
    // at "1" and a movement numbered "0", the same values the import test expects.
    test::insere(m_dm->DBS_Zentra(), "PACSEG",
                 {{"C_CHAVE", "4"}, {"C_CHAVE_UF", "RJ"}, {"C_UPS", ups("200001")}, {"C_EXAME", "77"}, {"C_TIPO", "3"},
                  {"C_ID_NOME", "BEATRIZ"}, {"C_ID_DIAG1", "0"}, {"C_ID_DIAG2", "0"}, {"C_ID_SEGU", "1"},
                  {"C_ID_DIGI", "1"}});
    QVariantMap mov{{"C_CHAVE", "4"}, {"C_CHAVE_UF", "RJ"}, {"C_ID_NSEG", "0"}};
    for (const QString& c : R::colunasMovimento())
        mov.insert(c, "0");
    test::insere(m_dm->DBS_Zentra(), "Colseg", mov);
    // The rows were inserted by SQL, so the datasets must be read again before findKey can reach
    // them. Both have to stand on the same case, because R::alterar takes no key and works on the
    // current records.
    m_dm->TBL_Pac_seg->refresh();
    m_dm->Tbl_segui_colo->refresh();
    QVERIFY(m_dm->TBL_Pac_seg->findKey({"4"}));
    QVERIFY(m_dm->Tbl_segui_colo->findKey({"4"}));

    R::alterar(*m_dm);
    marca("C_SEG_STRA", "1");
    marca("C_SEG_DAD", "3");
    R::Tela t; // the closed pages leave the patient's boxes as they are
    t.dataMovimento = "15/03/2004";
    t.dadosUnidade = true;
    t.semTratamento = "1";
    // The same screen goes through both modes. It has no name, so the full check stops at Nome,
    // while the check of the movement alone accepts it.
    QCOMPARE(R::verificar(t, true).mensagem, QString());
    QCOMPARE(R::verificar(t, false).campo, R::Campo::Nome);
    QVERIFY(R::gravar(*m_dm, t, QString()).ok());
    // Saving the first movement turns C_ID_SEGU from "1" to "3", which moves the case from "sem
    // seguimento" to "com seguimento" in the list. D_SEG_MOV takes the typed date and D_SEG_DAT
    // the day of the save.
    QCOMPARE(valor("SELECT C_ID_SEGU FROM PACSEG WHERE C_CHAVE = '4'"), QString("3"));
    QCOMPARE(valor("SELECT D_SEG_MOV FROM Colseg WHERE C_CHAVE = '4'"), QString("2004-03-15"));
    QCOMPARE(valor("SELECT D_SEG_DAT FROM Colseg WHERE C_CHAVE = '4'"), QString("2004-03-31"));
    QCOMPARE(valor("SELECT C_ID_DIAG1 FROM PACSEG WHERE C_CHAVE = '4'"), QString("0"));
    // No earlier movement date was passed, so there is nothing for the new one to be later than,
    // and no history is logged.
    QCOMPARE(conta("SELECT count(*) FROM Colseghis"), 0);
}

void TstRegrasSeguimento::casoDigitadoGravado()
{
    R::Tela t = telaValida();
    t.visita = false;
    t.algumTratamento = false;
    t.outras = "TELEFONE";
    t.semTratamento = "2";
    // ups gives seven characters and mid(3) drops the three zeros, leaving "123" and its digit.
    // The saved C_US_UPS must be the full seven again.
    t.codigoUnidade = ups("000123").mid(3); // typed without its leading zeros
    t.ufSiglaUnidade = "RJ";
    R::novo(*m_dm);
    marca("C_SEG_OUT", "TELEFONE");
    marca("C_SEG_STRA", "2");
    QString chave;
    db::Table* pac = m_dm->TBL_Pac_seg;
    // Only the name is typed into the patient record. The exam date and unit code checked below
    // can therefore only have come from the screen passed to R::gravar.
    pac->fieldByName("C_ID_NOME").setAsString(t.nome);
    QVERIFY(R::verificar(t, false).ok());
    const R::Falha f = R::gravar(*m_dm, t, QString(), &chave);
    QVERIFY2(f.ok(), qPrintable(f.mensagem));
    // With no counter row the first key is "1", and the save creates the row with that same
    // number.
    QCOMPARE(chave, QString("1"));
    QCOMPARE(valor("SELECT Cont FROM Contchave"), QString("1"));
    const db::Params k{{"k", chave}};
    QCOMPARE(valor("SELECT C_ID_SEGU FROM PACSEG WHERE C_CHAVE = :k", k), QString("3"));
    QCOMPARE(valor("SELECT C_ID_DIGI FROM PACSEG WHERE C_CHAVE = :k", k), QString("3"));
    QCOMPARE(valor("SELECT C_CHAVE_UF FROM PACSEG WHERE C_CHAVE = :k", k), QString("RJ"));
    QCOMPARE(valor("SELECT C_US_UPS FROM PACSEG WHERE C_CHAVE = :k", k), ups("000123"));
    QCOMPARE(valor("SELECT D_EXAME FROM PACSEG WHERE C_CHAVE = :k", k), QString("2004-01-02"));
    QCOMPARE(valor("SELECT C_ID_NSEG FROM Colseg WHERE C_CHAVE = :k", k), QString("1"));
    QCOMPARE(valor("SELECT D_SEG_DAT FROM Colseg WHERE C_CHAVE = :k", k), QString("2004-03-31"));
    // After the save the dataset is back to browsing and stands on the new case, so the caller can
    // go on with it without searching for its key.
    QCOMPARE(m_dm->TBL_Pac_seg->state(), db::Dataset::State::Browse);
    QCOMPARE(m_dm->TBL_Pac_seg->fieldByName("C_CHAVE").asString(), chave);
}

void TstRegrasSeguimento::historicoDoMovimento_data()
{
    QTest::addColumn<QString>("anterior"); // the movement box when "Alterar" was pressed
    QTest::addColumn<QString>("novo");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("nseg");

    // Only a strictly later date logs a row and raises the number from 1 to 2. The same day or an
    // earlier one corrects the movement in place, and a box holding just the separators counts as
    // no earlier movement.
    QTest::newRow("mais tarde") << "10/03/2004" << "20/03/2004" << 1 << "2";
    QTest::newRow("mesmo dia") << "10/03/2004" << "10/03/2004" << 0 << "1";
    QTest::newRow("mais cedo") << "10/03/2004" << "01/03/2004" << 0 << "1";
    QTest::newRow("sem movimento") << "/  /" << "20/03/2004" << 0 << "1";
}

void TstRegrasSeguimento::historicoDoMovimento()
{
    QFETCH(QString, anterior);
    QFETCH(QString, novo);
    QFETCH(int, linhas);
    QFETCH(QString, nseg);

    QString chave;
    const R::Tela primeira = telaValida();
    QVERIFY(novoCaso(primeira, &chave).ok());
    // The note is posted directly, outside the rules, so that the first movement has an
    // observation before the change starts.
    m_dm->Tbl_segui_colo->edit();
    marca("C_SEG_OBS", "PRIMEIRA VISITA");
    m_dm->Tbl_segui_colo->post();

    R::alterar(*m_dm);
    // novoCaso had stored "3" in C_SEG_CON. R::alterar starts the new movement with the marks back
    // at "0" but carries the observation over.
    QCOMPARE(m_dm->Tbl_segui_colo->fieldByName("C_SEG_CON").asString(), QString("0"));
    QCOMPARE(m_dm->Tbl_segui_colo->fieldByName("C_SEG_OBS").asString(), QString("PRIMEIRA VISITA"));
    marca("C_SEG_COLP", "2");
    marca("C_SEG_HIS", "3");
    marca("C_SEG_COR", "3");
    R::Tela t;
    t.dataMovimento = novo;
    t.correspondencia = true;
    t.algumTratamento = true;
    QVERIFY(R::verificar(t, true).ok());
    QVERIFY(R::gravar(*m_dm, t, anterior).ok());

    const db::Params k{{"k", chave}};
    QCOMPARE(conta("SELECT count(*) FROM Colseghis WHERE C_CHAVE = :k", k), linhas);
    QCOMPARE(valor("SELECT C_ID_NSEG FROM Colseg WHERE C_CHAVE = :k", k), nseg);
    if (linhas) {
        // the row holds the new movement with its number
        QCOMPARE(valor("SELECT C_ID_NSEG FROM Colseghis WHERE C_CHAVE = :k", k), QString("2"));
        QCOMPARE(valor("SELECT D_SEG_MOV FROM Colseghis WHERE C_CHAVE = :k", k), QString("2004-03-20"));
        QCOMPARE(valor("SELECT C_SEG_COLP FROM Colseghis WHERE C_CHAVE = :k", k), QString("2"));
        QCOMPARE(valor("SELECT C_SEG_CON FROM Colseghis WHERE C_CHAVE = :k", k), QString("0"));
        QCOMPARE(valor("SELECT C_SEG_OBS FROM Colseghis WHERE C_CHAVE = :k", k), QString("PRIMEIRA VISITA"));
        // A strategy text that was never typed is stored as NULL, not as an empty string.
        QVERIFY(m_dm->DBS_Zentra().scalar("SELECT C_SEG_OUT FROM Colseghis WHERE C_CHAVE = :k", k).isNull());
    }
}

void TstRegrasSeguimento::chaveLivreAcimaDoContador_data()
{
    QTest::addColumn<QString>("contador"); // "-": no counter row
    QTest::addColumn<QStringList>("casos");
    QTest::addColumn<QStringList>("historicos"); // keys of deleted cases' history rows
    QTest::addColumn<QString>("chave");

    QTest::newRow("sem contador") << "-" << QStringList{} << QStringList{} << "1";
    QTest::newRow("contador vazio") << "" << QStringList{} << QStringList{} << "1";
    QTest::newRow("seguinte") << "9" << QStringList{"9"} << QStringList{} << "10";
    // Counter 5 makes 6 the first candidate. 6 is held by a deleted case's history and 7 by a live
    // case, so the new key is 8.
    QTest::newRow("salta ocupadas") << "5" << QStringList{"7"} << QStringList{"6"} << "8";
}

void TstRegrasSeguimento::chaveLivreAcimaDoContador()
{
    QFETCH(QString, contador);
    QFETCH(QStringList, casos);
    QFETCH(QStringList, historicos);
    QFETCH(QString, chave);

    db::Database& b = m_dm->DBS_Zentra();
    if (contador != "-")
        test::insere(b, "Contchave", {{"Cont", contador}});
    for (const QString& c : casos) {
        test::insere(b, "PACSEG", {{"C_CHAVE", c}, {"C_ID_NOME", "OUTRA"}, {"C_ID_SEGU", "1"}});
        test::insere(b, "Colseg", {{"C_CHAVE", c}});
    }
    for (const QString& c : historicos)
        test::insere(b, "Colseghis", {{"C_CHAVE", c}, {"D_SEG_MOV", QDate(2003, 1, 1)}});
    QString k;
    const R::Falha f = novoCaso(telaValida(), &k);
    QVERIFY2(f.ok(), qPrintable(f.mensagem));
    QCOMPARE(k, chave);
    // However the counter started, one row remains: it is created when there was none and updated
    // otherwise, and it holds the key just given, not the next one.
    QCOMPARE(conta("SELECT count(*) FROM Contchave"), 1);
    QCOMPARE(valor("SELECT Cont FROM Contchave"), chave);
}

// A refused save writes nothing (no history row, no movement, no counter) and
// keeps what was typed pending.
void TstRegrasSeguimento::gravacaoRecusadaNadaFica()
{
    db::Database& b = m_dm->DBS_Zentra();
    QString chave;
    QVERIFY(novoCaso(telaValida(), &chave).ok());

    R::alterar(*m_dm);
    marca("C_SEG_RAD", "3");
    marca("C_SEG_DAD", "3");
    R::Tela t;
    t.dataMovimento = "25/03/2004";
    t.dadosUnidade = true;
    t.algumTratamento = true;
    // The movement is later than the earlier one, so a history row is due. Refusing the update of
    // Colseg makes the save fail halfway, and only a rollback can leave Colseghis empty.
    test::recusarAlteracoes(b, "Colseg"); // after the history row is written
    const R::Falha f = R::gravar(*m_dm, t, "10/03/2004");
    // Lifted before the comparisons: a failed one returns at once and would leave the table
    // refusing changes in the tests that follow.
    test::aceitarAlteracoes(b, "Colseg");
    QCOMPARE(f.campo, R::Campo::Gravacao);
    QCOMPARE(int(f.caixa), int(Notifier::Kind::Erro));
    QCOMPARE(conta("SELECT count(*) FROM Colseghis"), 0);
    QCOMPARE(valor("SELECT D_SEG_MOV FROM Colseg"), QString("2004-03-10"));
    QCOMPARE(valor("SELECT C_SEG_RAD FROM Colseg"), QString("0"));
    QCOMPARE(valor("SELECT C_ID_NSEG FROM Colseg"), QString("1"));
    // The dataset is still editing and holds the typed "3", which is why the second save below
    // works without typing anything again.
    QVERIFY(m_dm->Tbl_segui_colo->editing());
    QCOMPARE(m_dm->Tbl_segui_colo->fieldByName("C_SEG_RAD").asString(), QString("3"));
    // saved again once the engine accepts it
    QVERIFY(R::gravar(*m_dm, t, "10/03/2004").ok());
    QCOMPARE(conta("SELECT count(*) FROM Colseghis"), 1);

    // a new case whose counter cannot be written leaves no case behind
    test::recusarAlteracoes(b, "Contchave");
    const R::Falha g = novoCaso(telaValida());
    test::aceitarAlteracoes(b, "Contchave");
    QCOMPARE(g.campo, R::Campo::Gravacao);
    // The one row in each table is the case saved at the start, so the refused one left neither a
    // patient nor a movement. The counter still holds the first key, and the patient record stays
    // in insert state with the typed name.
    QCOMPARE(conta("SELECT count(*) FROM PACSEG"), 1);
    QCOMPARE(conta("SELECT count(*) FROM Colseg"), 1);
    QCOMPARE(valor("SELECT Cont FROM Contchave"), chave);
    QCOMPARE(m_dm->TBL_Pac_seg->state(), db::Dataset::State::Insert);
    QCOMPARE(m_dm->TBL_Pac_seg->fieldByName("C_ID_NOME").asString(), telaValida().nome);
}

void TstRegrasSeguimento::exclusaoGuardaOHistorico()
{
    QString primeira;
    QVERIFY(novoCaso(telaValida(), &primeira).ok());
    R::alterar(*m_dm);
    marca("C_SEG_CON", "3");
    marca("C_SEG_VIS", "3");
    R::Tela t;
    t.dataMovimento = "20/03/2004";
    t.visita = t.algumTratamento = true;
    QVERIFY(R::gravar(*m_dm, t, "10/03/2004").ok());
    QCOMPARE(R::perguntaExclusao("ÂNGELA"), QString("Deseja excluir a Paciente ÂNGELA?"));
    // Deletion works by key and takes the patient and the movement. The history row stays, and it
    // is now the only trace that the key was used.
    QVERIFY(R::excluir(*m_dm, primeira).ok());
    QCOMPARE(conta("SELECT count(*) FROM PACSEG"), 0);
    QCOMPARE(conta("SELECT count(*) FROM Colseg"), 0);
    QCOMPARE(conta("SELECT count(*) FROM Colseghis"), 1);
    // the counter was put back by hand: the new woman still gets a key of her own
    m_dm->DBS_Zentra().exec("UPDATE Contchave SET Cont = '0'");
    QString segunda;
    QVERIFY(novoCaso(telaValida(), &segunda).ok());
    // From a counter of 0 the next number would be 1, which only the surviving history row still
    // holds. Giving it out again would attach the deleted woman's history to the new one.
    QVERIFY(segunda != primeira);
}

void TstRegrasSeguimento::listaFiltrada_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("visualizar");
    QTest::addColumn<QString>("ibge");
    QTest::addColumn<QStringList>("chaves");

    // The enum goes through the table as int and is cast back in listaFiltrada, so it needs no
    // metatype of its own.
    const int sem = int(consultas::VisualizarSeguimento::SemSeguimento);
    const int com = int(consultas::VisualizarSeguimento::ComSeguimento);
    const int todos = int(consultas::VisualizarSeguimento::Todos);
    // in name order, accents aside
    QTest::newRow("todos") << "" << todos << "" << QStringList{"3", "1", "2", "4"};
    QTest::newRow("acento e caixa") << "ângela" << todos << "" << QStringList{"3", "1"};
    QTest::newRow("sem acento") << "ANGELA D" << todos << "" << QStringList{"1"};
    // Taken as a LIKE wildcard, "%" would bring all four cases. None of the names contains the
    // character, so the right answer is an empty list.
    QTest::newRow("curinga literal") << "%" << todos << "" << QStringList{};
    QTest::newRow("sem seguimento") << "" << sem << "" << QStringList{"3", "2"};
    QTest::newRow("com seguimento") << "" << com << "" << QStringList{"1", "4"};
    QTest::newRow("município") << "" << todos << "3303302" << QStringList{"3", "4"};
    QTest::newRow("nome e município") << "angela" << todos << "3303302" << QStringList{"3"};
}

void TstRegrasSeguimento::listaFiltrada()
{
    QFETCH(QString, nome);
    QFETCH(int, visualizar);
    QFETCH(QString, ibge);
    QFETCH(QStringList, chaves);

    db::Database& b = m_dm->DBS_Zentra();
    const QList<std::tuple<const char*, const char*, const char*, const char*>> casos{
        {"1", "ÂNGELA DIAS", "3", "3304557"},
        {"2", "BRUNA", "1", "3304557"},
        {"3", "ANGELA ALVES", "1", "3303302"},
        {"4", "ZÉLIA", "3", "3303302"}};
    // C_ID_SEGU is what the view filter tells apart: cases 2 and 3 have "1" and come out as
    // without follow-up, 1 and 4 have "3" and come out as with it. The municipality filter works
    // on the patient's C_IBGE.
    for (const auto& [k, n, s, m] : casos) {
        test::insere(b, "PACSEG", {{"C_CHAVE", k}, {"C_ID_NOME", QString::fromUtf8(n)}, {"C_ID_SEGU", s}, {"C_IBGE", m}});
        test::insere(b, "Colseg", {{"C_CHAVE", k}});
    }
    db::Query q(&b, "QRY_segui_colo");
    consultas::prepararListaSeguimento(q, nome, consultas::VisualizarSeguimento(visualizar), ibge);
    q.open();
    QStringList achadas;
    // The keys are collected in the query's own order, so the comparison checks the sorting as
    // well as the filter.
    for (q.first(); !q.eof(); q.next())
        achadas << q.fieldByName("C_CHAVE").asString();
    QCOMPARE(achadas, chaves);
}

void TstRegrasSeguimento::idadeENascimento_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("nascimento");
    QTest::addColumn<int>("idade");

    QTest::newRow("aniversário já passou") << QDate(2004, 3, 31) << QDate(1964, 1, 1) << 40;
    QTest::newRow("aniversário hoje") << QDate(2004, 3, 31) << QDate(1964, 3, 31) << 40;
    // The years differ by 40, but the birthday is still a day away, so the age is 39. Today's date
    // is passed in, so the pinned clock plays no part.
    QTest::newRow("aniversário amanhã") << QDate(2004, 3, 31) << QDate(1964, 4, 1) << 39;
}

void TstRegrasSeguimento::idadeENascimento()
{
    QFETCH(QDate, hoje);
    QFETCH(QDate, nascimento);
    QFETCH(int, idade);
    QCOMPARE(R::idadePeloNascimento(nascimento, hoje), idade);
    // An age gives only a year: 40 in July 2004 becomes 1 January 1964. With that day the birthday
    // has passed on any date of the year, so turning it back into an age gives 40 again.
    QCOMPARE(R::nascimentoPelaIdade(40, QDate(2004, 7, 9)), QDate(1964, 1, 1));
}

// Copies the stored definition under the package's name, so the work table follows any change of
// the schema. The drop comes first because a run that failed before its own drops leaves the table
// behind.
void TstRegrasSeguimento::tabelaDePacote(const QString& nome, const QString& estrutura)
{
    db::TableDef def = schema::def(estrutura);
    def.name = nome;
    m_dm->DBS_Zentra().dropTable(nome);
    m_dm->DBS_Zentra().createTable(def);
}

// Two laboratories share exam numbers; the cytologies that open a case, their
// diagnoses, the keys after the counter, and a second import that adds nothing.
void TstRegrasSeguimento::casosDasCitologiasImportadas()
{
    db::Database& b = m_dm->DBS_Zentra();
    tabelaDePacote("PacSMS", "CadPac");
    tabelaDePacote("CCitSMS", "Citcolo");
    // The counter at 3 and the history key 5 fix the keys to expect: 4, then 6, 7 and 8, with 5
    // skipped.
    test::insere(b, "Contchave", {{"Cont", "3"}});
    test::insere(b, "Colseghis", {{"C_CHAVE", "5"}, {"D_SEG_MOV", QDate(2003, 1, 1)}}); // a deleted case's history

    const QString lab1 = ups("300001"), lab2 = ups("300002");
    struct Cito {
        QString lab, exame, hpv, esca, glan, neo, endo, nome;
    };
    // Six cytologies, four cases. Exam 101 of the first laboratory has only an endometrial finding
    // and 102 of the second only blanks as neoplasm, so neither opens one. Exam 100 exists in both
    // laboratories, so exams must be matched by laboratory too.
    const QList<Cito> citos{
        {lab1, "100", "0", "3", "0", "", "0", "CLARA NIC II"},
        {lab1, "101", "0", "0", "0", "", "3", "DORA ENDOMETRIO"},
        {lab2, "100", "3", "0", "0", "", "0", "ÉRICA HPV"},
        {lab2, "101", "3", "2", "1", "", "0", "FÁTIMA NIC I E GLANDULAR"},
        {lab2, "102", "0", "0", "0", "  ", "0", "GISELE NEOPLASIA EM BRANCO"},
        {lab2, "103", "0", "", "", "LINFOMA", "0", "HELENA OUTRA NEOPLASIA"}};
    for (const Cito& c : citos) {
        test::insere(b, "PacSMS",
                     {{"C_UPS", c.lab}, {"C_EXAME", c.exame}, {"C_TIPO", "3"}, {"C_ID_NOME", c.nome},
                      {"C_IBGE", "3304557"}, {"D_ID_ATUA", QDate(2004, 2, 10)}, {"C_ID_COMP", "200402"}});
        test::insere(b, "CCitSMS",
                     {{"C_UPS", c.lab}, {"C_EXAME", c.exame}, {"C_TIPO", "3"}, {"C_US_UF", "33"},
                      {"C_US_IBGE", "3303302"}, {"C_US_UPS", ups("123456")}, {"C_US_NOME", "POSTO"},
                      {"D_CIT_EXAME", QDate(2004, 1, 20)}, {"C_ESC_HPV", c.hpv}, {"C_ESC_ESCA", c.esca},
                      {"C_GLA_GLAN", c.glan}, {"C_NEO_MALI", c.neo}, {"C_CEL_ENDO", c.endo}});
    }
    // a cytology of the package without its requisition opens nothing
    test::insere(b, "CCitSMS", {{"C_UPS", lab1}, {"C_EXAME", "999"}, {"C_TIPO", "3"}, {"C_ESC_ESCA", "4"}});

    QCOMPARE(R::Cria_Seguimento(*m_dm, "PacSMS", "CCitSMS"), 4);
    QVERIFY(m_msgs.statuses.contains("Aguarde. Criando Seguimento..."));
    // The join on the key also proves that each patient got a movement row. Ordering by laboratory
    // and exam makes the comparison stable; the loop below reads 13 columns and must follow the
    // select list.
    QSqlQuery q = b.select("SELECT p.C_CHAVE, p.C_UPS, p.C_EXAME, p.C_ID_DIAG1, p.C_ID_DIAG2, p.C_ID_SEGU, p.C_ID_DIGI,"
                           " p.C_CHAVE_UF, p.D_EXAME, p.C_US_IBGE, p.C_ID_COMP, c.C_ID_NSEG, c.C_SEG_NLOC"
                           " FROM PACSEG p, Colseg c WHERE p.C_CHAVE = c.C_CHAVE ORDER BY p.C_UPS, p.C_EXAME");
    QStringList linhas;
    while (q.next()) {
        QStringList l;
        for (int i = 0; i < 13; ++i)
            l << q.value(i).toString();
        linhas << l.join('|');
    }
    // Squamous 3 gives "13" and glandular 1 gives "21". HPV gives "01" only when no squamous
    // finding is present: with squamous 2 the result is "12". The text "LINFOMA" opens a case with
    // both diagnoses at "0".
    QCOMPARE(linhas, (QStringList{
                         "4|" + lab1 + "|100|13|0|1|1|RJ|2004-01-20|3303302|200402|0|0",
                         "6|" + lab2 + "|100|01|0|1|1|RJ|2004-01-20|3303302|200402|0|0",
                         "7|" + lab2 + "|101|12|21|1|1|RJ|2004-01-20|3303302|200402|0|0",
                         "8|" + lab2 + "|103|0|0|1|1|RJ|2004-01-20|3303302|200402|0|0"}));
    QCOMPARE(valor("SELECT Cont FROM Contchave"), QString("8"));

    // the same package again
    QCOMPARE(R::Cria_Seguimento(*m_dm, "PacSMS", "CCitSMS"), 0);
    QCOMPARE(conta("SELECT count(*) FROM PACSEG"), 4);
    QCOMPARE(conta("SELECT count(*) FROM Colseg"), 4);
    QCOMPARE(valor("SELECT Cont FROM Contchave"), QString("8"));
    // init empties only the four stored tables, so the work tables are dropped here.
    b.dropTable("PacSMS");
    b.dropTable("CCitSMS");
}

// Creates a QCoreApplication, so the tests need no display. The moc include after it is required
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TstRegrasSeguimento)
#include "tst_regras_seguimento.moc"
