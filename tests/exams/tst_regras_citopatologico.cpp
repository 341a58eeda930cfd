// Breast cytopathology result rules, without widgets: the checks of "Salvar"
// with their messages, pages and focus; the side and family codes; the fields
// the rules store, empty or offer; requisition and result saved together; the
// laudo query.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasCitopatologico.h"
#include "exams/RegrasRequisicao.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QTimer>
#include <QtTest>

using namespace zentra;
using R = RegrasCitopatologico;

namespace {

// Every date in the tables below is chosen around this day: 14/06/2024 is an accepted release,
// 16/06/2024 is one day too late, and June is the open month that CFGCAM names as 202406. Moving
// it means redoing those rows and the messages that quote 15/06/2024.
const QDate kHoje(2024, 6, 15);
// Laboratory of the exam under test. It is the first part of the record key, and init() places
// Tbl_cadlab on its row.
const char* const kUps = "1234567";
const char* const kExame = "00000000000088";
const char* const kCgc = "11222333000181";
// A result that passes the field checks: aspiration of the right breast,
// satisfactory, two slides sent and received, a benign finding.
const QString kCompleto = QStringLiteral(
    "C_CLI_CLIN=4;C_CLI_MATEN=2;C_CLI_MATM=4;C_CLI_NLAM=2;C_RES_RLAM=2;C_RES_ADEQ=3;C_DES_MAST=3");

// CPF of the pathologist inserted in CadPat. exame() writes the same digits as a literal, so both
// places have to change together.
const char* const kAna = "52998224725";

// Builds a set of boxes in one expression for the data rows. The last argument may be left out, as
// the cases for question 1 do, and then "não sabe" stays unticked.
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

// All the test functions share one database, opened once. init() puts the settings back before
// each data row and cleanup() empties the two exam tables after it, so a row may change either
// without affecting the next.
class TstRegrasCitopatologico : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void codigos_data();
    void codigos();
    void salvar_data();
    void salvar();
    void gravaCodigosDasCaixas();
    void liberacaoCodigos_data();
    void liberacaoCodigos();
    void regrasDeCampo_data();
    void regrasDeCampo();
    void habilitacao_data();
    void habilitacao();
    void falhaNaGravacaoNadaFica();
    void consultaDoLaudo_data();
    void consultaDoLaudo();

    // the screen

private:

    // The exam on the screen: requisition and result appended with the
    // requisition screen's initial values, the result in edit state;
    // `campos` "FIELD=value;..." overrides the values after it.
    void exame(const QString& campos);
    QVariant gravado(const QString& campo);
    QVariant requisicao(const QString& campo);
    R::Entrada entrada() const;

    // Members are destroyed in reverse order, and the order here relies on it: the notifier scope
    // goes before the recorder it points to, and the data module goes before the folder that holds
    // its database.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstRegrasCitopatologico::initTestCase()
{
    // The scope is set up before the database is opened, so the recorder is already in place for
    // whatever runs from here on.
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // CFGCAM is left with a single row whose values the tests know: installation 1, open month
    // 202406, not yet exported. The expected release codes depend on these three.
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('2', '1', '33', '202406', '0', '0')");
    m_dm->DBS_Zentra().exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS, C_PAT_UF) VALUES "
                            "(:a, 'ANA MÉDICA', '7788', '33')",
                            {{"a", kAna}});
    // Both laboratories are real rows, so the laudo test can ask for the exam number under 7654321
    // and be refused because the exam is not there, not because the laboratory is unknown.
    m_dm->DBS_Zentra().exec("INSERT INTO CadLab (C_US_UPS, C_US_TIPO, C_US_CGC, C_US_NOME) VALUES "
                            "(:u, '1', :c, 'LABORATÓRIO CENTRAL'), ('7654321', '1', '99888777000166', 'OUTRO')",
                            {{"u", kUps}, {"c", kCgc}});
    // The rows above go in by SQL first, so the tables are opened and the configuration is read
    // with the data already there.
    m_dm->openTables();
    m_dm->lerConfiguracao();
    // Stops the clock at 10:00 on kHoje. Without it the "data do sistema" checks would depend on
    // the day the tests run.
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

void TstRegrasCitopatologico::cleanupTestCase() { Clock::liberar(); }

// Runs before each data row, not only once per function. liberacaoCodigos() changes the
// installation and the export flag, and this puts both back to the principal, not exported state
// that the other tests assume.
void TstRegrasCitopatologico::init()
{
    m_dm->estado.Cfg_Inst = "1";
    m_dm->Tbl_cadlab->refresh();
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {kUps}));
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    m_msgs.entries.clear();
}

// A refused save leaves both tables in edit state, so the pending edits are cancelled before the
// tables are emptied. gravaCodigosDasCaixas() also calls this by hand between its cases.
void TstRegrasCitopatologico::cleanup()
{
    m_dm->Tbl_cimvd->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->Tbl_cimvd->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
    if (db::Query* q = m_dm->consulta("Qry_pesq_req_cin"))
        q->close();
}

// Stores a requisition and its result, then reopens only the result for editing and applies
// `campos` there. The overrides are therefore pending and not in the database, which lets a test
// tell a typed value from a saved one.
void TstRegrasCitopatologico::exame(const QString& campos)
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
    // Reception on 3 June is the lower limit for the exam date: in salvar_data() an exam on 2 June
    // is refused and one on 3 June is accepted.
    c->fieldByName("D_CIT_DTREC").setAsDate(QDate(2024, 6, 3));
    c->fieldByName("C_PAT_CIC").setAsString("52998224725");
    c->post();

    // Key order is laboratory, exam number, exam type. preparaLaudo() gets its key in the same
    // order.
    const QVariantList chave{kUps, kExame, "1"};
    // Both tables are placed on the exam by key after the posts, so the edit below and the save
    // under test work on these records.
    QVERIFY(pac->findKey(chave));
    QVERIFY(c->findKey(chave));
    c->edit();
    // Pairs are applied from left to right, so a later one wins: kCompleto sets C_RES_RLAM=2 and a
    // row's "C_RES_RLAM=3" after it leaves 3. Empty parts are skipped because an empty `campos`
    // joined to kCompleto ends in a lone semicolon.
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        // Takes everything after the first equals sign. "C_RES_RLAM=" gives an empty value, which
        // is how a row blanks a field that kCompleto had filled.
        const QString valor = par.section('=', 1);
        // Date fields need a parsed date, since the rows write them as day/month/year;
        // D_CIT_DTREC=01/02/2024 is 1 February.
        if (c->fieldType(c->fieldIndex(nome)) == db::FieldType::Date)
            c->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            c->fieldByName(nome).setAsString(valor);
    }
}

// Reads by SQL instead of through Tbl_cimvd, so edits still pending in the table do not show. The
// exam number alone is enough to find the row because a test holds one exam at a time. The column
// name is put into the text because a bound parameter cannot stand for a column.
QVariant TstRegrasCitopatologico::gravado(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CIMVD WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

QVariant TstRegrasCitopatologico::requisicao(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CadPac WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

// Input that passes the checks when combined with kCompleto: the family question answered "não",
// and dates in the required order, reception 3 June, exam 5 June, release 14 June, today 15 June.
// Tests change one part of it to reach a given check.
R::Entrada TstRegrasCitopatologico::entrada() const
{
    R::Entrada e;
    e.familia = marcas(false, false, true);
    e.exame = QDate(2024, 6, 5);
    e.liberacao = "14/06/2024";
    return e;
}

void TstRegrasCitopatologico::codigos_data()
{
    QTest::addColumn<bool>("sim1");
    QTest::addColumn<bool>("sim2");
    QTest::addColumn<bool>("nao");
    QTest::addColumn<bool>("naoSabe");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("volta"); // the code shows the same boxes again

    // The first two boxes add up to a code of their own: 4 for the first, 5 for the second, 6 for
    // both. The same codes serve the breast question and the family question.
    QTest::newRow("ambas as mamas ou mae e irma") << true << true << false << false << "6" << true;
    QTest::newRow("mama direita ou mae") << true << false << false << false << "4" << true;
    QTest::newRow("mama esquerda ou irma") << false << true << false << false << "5" << true;
    QTest::newRow("nao") << false << false << true << false << "1" << true;
    QTest::newRow("nao sabe") << false << false << false << true << "2" << true;
    // No box at all is also a code, "0", and it reads back as no box.
    QTest::newRow("nenhuma") << false << false << false << false << "0" << true;
    // the first that holds wins
    QTest::newRow("sim antes de nao") << true << false << true << false << "4" << false;
    // With contradictory boxes only the winner is kept in the code, so these rows cannot give the
    // same boxes back and `volta` is false.
    QTest::newRow("nao antes de nao sabe") << false << false << true << true << "1" << false;
}

void TstRegrasCitopatologico::codigos()
{
    QFETCH(bool, sim1);
    QFETCH(bool, sim2);
    QFETCH(bool, nao);
    QFETCH(bool, naoSabe);
    QFETCH(QString, codigo);
    QFETCH(bool, volta);

    const R::Marcas m = marcas(sim1, sim2, nao, naoSabe);
    QCOMPARE(R::codigo(m), codigo);
    // Compares the equality itself with `volta`, so the rows that lose information are checked
    // too: first box plus "não" gives "4", and "4" gives back the first box alone, which must
    // differ from the input.
    QCOMPARE(R::marcas(codigo) == m, volta);
}

void TstRegrasCitopatologico::salvar_data()
{
    QTest::addColumn<QString>("campos"); // over kCompleto
    QTest::addColumn<bool>("semFamilia"); // question 3 left without a box
    QTest::addColumn<QDate>("dataExame");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<int>("caixa"); // -1: saved, no message
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("foco");

    const int info = int(Notifier::Kind::Informacao);
    const int erro = int(Notifier::Kind::Erro);
    const QDate ex(2024, 6, 5);
    const QString lib = "14/06/2024";
    // What the date mask holds when nothing is typed. It means the exam is not released yet, and
    // it is valid input, unlike a date that does not exist.
    const QString aberto = "  /  /    ";
    const QString laminas = "Número de Lâminas Recebidas deve ser menor ou igual ao Número de Lâminas Enviadas!";
    const QString amostra = "Preenchimento do campo (Padrão da Amostra) é Obrigatório!";

    QTest::newRow("completo") << "" << false << ex << lib << -1 << "" << -1 << "";
    QTest::newRow("sem parente com cancer") << "" << true << ex << lib << info
                                            << "Preenchimento do campo (Parente com câncer) é Obrigatório!"
                                            << int(R::PagAnamnese) << R::CtlFamilia;
    // The page is still given here, but the expected focus is empty: this refusal names no
    // control.
    QTest::newRow("sem mama do material") << "C_CLI_MATM=0" << false << ex << lib << info
                                          << "Preenchimento do campo (Mama direita/esquerda) é Obrigatório!"
                                          << int(R::PagExameClinico) << "";
    QTest::newRow("sem material") << "C_CLI_MATEN=0" << false << ex << lib << info
                                  << "Preenchimento do campo (Descarga/punção recebidas)é Obrigatório!"
                                  << int(R::PagExameClinico) << R::CtlMaterial;
    QTest::newRow("sem adequabilidade")
        << "C_RES_ADEQ=0" << false << ex << lib << info
        << "Preenchimento do campo (Adequabilidade do material recebida) é Obrigatório!" << int(R::PagPuncao)
        << R::CtlAdequacao;
    QTest::newRow("sem laminas recebidas") << "C_RES_RLAM=" << false << ex << lib << info
                                           << "Preenchimento do campo (Número de Laminas recebidas) é Obrigatório!"
                                           << int(R::PagPuncao) << R::CtlRecebidas;
    QTest::newRow("duas enviadas tres recebidas") << "C_RES_RLAM=3" << false << ex << lib << info << laminas
                                                  << int(R::PagPuncao) << R::CtlRecebidas;
    // A blank number of slides sent does not switch the check off: one slide received is already
    // more than none.
    QTest::newRow("nenhuma enviada uma recebida") << "C_CLI_NLAM=;C_RES_RLAM=1" << false << ex << lib << info
                                                  << laminas << int(R::PagPuncao) << R::CtlRecebidas;
    // The two fields are text, yet they must be compared as numbers. Compared as text, "10" sorts
    // before "9" and this valid pair would be refused.
    QTest::newRow("dez enviadas nove recebidas") << "C_CLI_NLAM=10;C_RES_RLAM=9" << false << ex << lib << -1 << ""
                                                 << -1 << "";
    QTest::newRow("descarga sem padrao") << "C_CLI_MATEN=1;C_DES_MAST=0" << false << ex << lib << info << amostra
                                         << int(R::PagDerrame) << R::CtlAmostra;
    // "00" counts as not filled in, just like a blank, so it must not get past the obligatory
    // check.
    QTest::newRow("descarga com padrao inicial 00") << "C_CLI_MATEN=1;C_DES_MAST=0;C_DER_AMOS=00" << false << ex
                                                    << lib << info << amostra << int(R::PagDerrame) << R::CtlAmostra;
    QTest::newRow("descarga com padrao") << "C_CLI_MATEN=1;C_DES_MAST=0;C_DER_AMOS=70" << false << ex << lib << -1
                                         << "" << -1 << "";
    // The sample pattern is obligatory for material 1 only. Material 3 is saved without it,
    // although habilitacao_data() shows the field is offered there as well.
    QTest::newRow("conteudo cistico sem padrao") << "C_CLI_MATEN=3;C_DES_MAST=0" << false << ex << lib << -1 << ""
                                                 << -1 << "";
    // the first failing check is the one shown
    QTest::newRow("parente antes do material") << "C_CLI_MATEN=0" << true << ex << lib << info
                                               << "Preenchimento do campo (Parente com câncer) é Obrigatório!"
                                               << int(R::PagAnamnese) << R::CtlFamilia;
    // This row is wrong in three ways: no adequacy, an exam on 1 June before the reception on 3
    // June, and a release on 16 June after today. Only the field message may appear, so the date
    // checks come after the field checks.
    QTest::newRow("campos antes das datas") << "C_RES_ADEQ=0" << false << QDate(2024, 6, 1) << "16/06/2024" << info
                                            << "Preenchimento do campo (Adequabilidade do material recebida) é "
                                               "Obrigatório!"
                                            << int(R::PagPuncao) << R::CtlAdequacao;
    // dates
    QTest::newRow("exame antes do recebimento")
        << "" << false << QDate(2024, 6, 2) << lib << info
        << "Data do exame não pode ser \rmenor que a data do recebimento 03/06/2024." << int(R::PagExameClinico)
        << R::CtlExame;
    QTest::newRow("exame no dia do recebimento") << "" << false << QDate(2024, 6, 3) << lib << -1 << "" << -1 << "";
    // 31 February fits the mask but is no date. It is the one row here that expects an error box
    // instead of an information box.
    QTest::newRow("liberacao invalida") << "" << false << ex << "31/02/2024" << erro << "Data Inválida"
                                        << int(R::PagDerrame) << R::CtlLiberacao;
    QTest::newRow("liberacao depois de hoje mostra a data digitada")
        << "" << false << ex << "16/06/2024" << info
        << "A data de liberação não pode ser \rmaior que a data do sistema16/06/2024." << int(R::PagDerrame)
        << R::CtlLiberacao;
    // The limit quoted is the exam date, 5 June, and it is inclusive: the next row releases on
    // that very day and is saved.
    QTest::newRow("liberacao antes do exame")
        << "" << false << ex << "04/06/2024" << info
        << "A data da liberação não pode ser \rmenor que a data de exame 05/06/2024." << int(R::PagDerrame)
        << R::CtlLiberacao;
    QTest::newRow("liberacao no dia do exame") << "" << false << ex << "05/06/2024" << -1 << "" << -1 << "";
    // The release is left open on purpose. Any release up to today would fall before an exam on 20
    // June, and the row would then break two rules at once.
    QTest::newRow("exame depois de hoje") << "" << false << QDate(2024, 6, 20) << aberto << info
                                          << "Data do exame não pode ser \rmaior que a data do sistema 15/06/2024."
                                          << int(R::PagExameClinico) << R::CtlExame;
    QTest::newRow("exame hoje") << "" << false << kHoje << "15/06/2024" << -1 << "" << -1 << "";
    // The pathologist is required only once there is a release date; the next row saves the same
    // exam, still open, without one.
    QTest::newRow("liberado sem medico") << "C_PAT_CIC=" << false << ex << lib << info
                                         << "Preenchimento do campo CPF do Patologista é obrigatório!"
                                         << int(R::PagDerrame) << R::CtlPatologista;
    QTest::newRow("aberto sem medico") << "C_PAT_CIC=" << false << ex << aberto << -1 << "" << -1 << "";
}

void TstRegrasCitopatologico::salvar()
{
    QFETCH(QString, campos);
    QFETCH(bool, semFamilia);
    QFETCH(QDate, dataExame);
    QFETCH(QString, liberacao);
    QFETCH(int, caixa);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);
    QFETCH(QString, foco);

    exame(kCompleto + ";" + campos);
    R::Entrada e = entrada();
    // An empty set of boxes replaces the "não" that entrada() ticks, leaving question 3
    // unanswered.
    if (semFamilia)
        e.familia = R::Marcas{};
    e.exame = dataExame;
    e.liberacao = liberacao;
    const R::Resultado r = R(*m_dm).salvar(e);

    if (caixa < 0) {
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(r.gravado);
        QCOMPARE(m_dm->Tbl_cimvd->state(), db::Dataset::State::Browse);
        QCOMPARE(m_dm->Tbl_cadpac->state(), db::Dataset::State::Browse);
        // both tables stand on the exam again
        QCOMPARE(m_dm->Tbl_cimvd->fieldByName("C_EXAME").asString(), QString(kExame));
        QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_EXAME").asString(), QString(kExame));
        QCOMPARE(gravado("D_CIT_EXAME").toString(), dataExame.toString("yyyy-MM-dd"));
        // The blank mask starts with a slash once trimmed, while a typed date starts with a digit.
        // A blank release is expected to be stored as empty, any other as year-month-day.
        const QString esperado = liberacao.trimmed().startsWith('/')
                                     ? QString()
                                     : QDate::fromString(liberacao, "dd/MM/yyyy").toString("yyyy-MM-dd");
        QCOMPARE(gravado("D_LIBERA").toString(), esperado);
        // The requisition carries the release date too, in D_ID_ATUA, and it must match D_LIBERA
        // of the result.
        QCOMPARE(requisicao("D_ID_ATUA").toString(), esperado);
        return;
    }
    // Exactly one message: the save stops at the first check that fails and does not go on to
    // collect the others.
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(int(m_msgs.entries.first().kind), caixa);
    QCOMPARE(m_msgs.entries.first().texto, mensagem);
    QVERIFY(!r.gravado);
    QCOMPARE(r.pagina, pagina);
    QCOMPARE(r.foco, foco);
    // nothing stored, the typed values still pending
    QCOMPARE(m_dm->Tbl_cimvd->state(), db::Dataset::State::Edit);
    // exame() left the requisition posted, so it was salvar() that opened it for editing. After a
    // refusal it stays open along with the result.
    QCOMPARE(m_dm->Tbl_cadpac->state(), db::Dataset::State::Edit);
    QVERIFY(gravado("D_LIBERA").isNull());
    QVERIFY(gravado("D_CIT_EXAME").isNull());
    QCOMPARE(gravado("C_ANM_PCANC").toString(), QString());
    QVERIFY(requisicao("D_ID_ATUA").isNull());
    // The flag to clear the release field belongs to one refusal only, a release later than today.
    // An invalid date, or one before the exam, leaves what was typed.
    QCOMPARE(r.limparLiberacao, mensagem.startsWith("A data de liberação não pode ser \rmaior"));
}

void TstRegrasCitopatologico::gravaCodigosDasCaixas()
{
    // The unbound boxes of questions 1 and 3 and the material's breast are
    // stored on save as their codes.
    struct Caso {
        // `nodulo` is question 1 and `familia` is question 3; the codes below are what each must
        // be stored as.
        R::Marcas nodulo, familia;
        const char* mama;
        const char* codNodulo;
        const char* codFamilia;
    };
    // The last case leaves question 1 without a box and is still saved, with code "0"; only
    // question 3 is obligatory. The two questions get different answers in the last two cases, so
    // mixing up their fields would be noticed.
    const Caso casos[] = {
        {marcas(true, true, false), marcas(true, true, false, false), "4", "6", "6"},
        {marcas(true, false, false), marcas(true, false, false, false), "5", "4", "4"},
        {marcas(false, true, false), marcas(false, true, false, false), "4", "5", "5"},
        {marcas(false, false, true), marcas(false, false, false, true), "5", "1", "2"},
        {marcas(false, false, false), marcas(false, false, true, false), "4", "0", "1"},
    };
    for (const Caso& c : casos) {
        // C_RES_MAMA starts as "0", so the breast found in it afterwards can only have been copied
        // from C_CLI_MATM by the save.
        exame(kCompleto + ";C_CLI_MATM=" + c.mama + ";C_RES_MAMA=0");
        R::Entrada e = entrada();
        e.nodulo = c.nodulo;
        e.familia = c.familia;
        const R::Resultado r = R(*m_dm).salvar(e);
        QVERIFY(r.gravado);
        QCOMPARE(gravado("C_ANM_NODU").toString(), QString(c.codNodulo));
        QCOMPARE(gravado("C_ANM_PCANC").toString(), QString(c.codFamilia));
        QCOMPARE(gravado("C_RES_MAMA").toString(), QString(c.mama));
        // QtTest calls cleanup() only after the whole function, and each case adds an exam with
        // the same key, so the tables are emptied here.
        cleanup();
    }
    // The recorder is not cleared between cases, so this single check covers all of them.
    QCOMPARE(m_msgs.textos(), QStringList());
}

void TstRegrasCitopatologico::liberacaoCodigos_data()
{
    QTest::addColumn<QString>("instalacao");
    QTest::addColumn<QString>("exportada");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<QString>("mensagem"); // "" when saved
    QTest::addColumn<QString>("codigo");   // C_FCOM and C_ID_TAG after the save (pending when refused)

    const QString foraDoPrazo = "Data da liberação do exame está fora \rdo prazo permitido para gerar BPA.";
    // On installation 1 the code depends on the month and on the export flag: a June release gives
    // "0" while the open month is not exported and "2" once it is. A release in May gives "2" even
    // without the export.
    QTest::newRow("principal no mes aberto") << "1" << "0" << "14/06/2024" << "" << "0";
    QTest::newRow("principal no mes aberto ja exportado") << "1" << "1" << "14/06/2024" << "" << "2";
    QTest::newRow("principal no mes anterior") << "1" << "0" << "31/05/2024" << "" << "2";
    // 29 February 2024 is a real date, so the row gets past the validity check and is refused for
    // the BPA period alone. The codes are left as they were, empty.
    QTest::newRow("principal fora do prazo mantem codigos") << "1" << "0" << "29/02/2024" << foraDoPrazo << "";
    // Installation 6 ignores the export flag: it is "1" here and the code is still "0". What
    // counts there is the month of the system date.
    QTest::newRow("auxiliar no mes do sistema") << "6" << "1" << "03/06/2024" << "" << "0";
    // Unlike the refusal for the BPA period, this one comes after the code was set, so "0" is
    // already pending in both tables even though nothing is stored.
    QTest::newRow("auxiliar fora do mes do sistema")
        << "6" << "0" << "31/05/2024" << "A data de liberação tem que estar \rno mês do sistema 15/06/2024." << "0";
}

void TstRegrasCitopatologico::liberacaoCodigos()
{
    QFETCH(QString, instalacao);
    QFETCH(QString, exportada);
    QFETCH(QString, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, codigo);

    m_dm->estado.Cfg_Inst = instalacao;
    // Changed in the database only, with no new lerConfiguracao(). The expected "2" therefore
    // needs the save to go by the stored flag and not by a value read at start-up.
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = :x", {{"x", exportada}});
    // Reception and exam move back to 1 February so that a release on 29 February or 31 May still
    // follows them. With the usual June dates those rows would stop at the date order checks.
    exame(kCompleto + ";D_CIT_DTREC=01/02/2024");
    // Emptied so that an untouched C_FCOM can be told from one that the save set to "0".
    m_dm->Tbl_cimvd->fieldByName("C_FCOM").clear();
    R::Entrada e = entrada();
    e.exame = QDate(2024, 2, 1);
    e.liberacao = liberacao;
    const R::Resultado r = R(*m_dm).salvar(e);

    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(r.gravado, mensagem.isEmpty());
    QCOMPARE(r.pagina, mensagem.isEmpty() ? -1 : int(R::PagDerrame));
    // Read from the tables, so a code that is only pending after a refusal is seen as well; the
    // block below then checks what reached the database.
    QCOMPARE(m_dm->Tbl_cimvd->fieldByName("C_FCOM").asString(), codigo);
    QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_ID_TAG").asString(), codigo);
    if (r.gravado) {
        QCOMPARE(gravado("C_FCOM").toString(), codigo);
        QCOMPARE(requisicao("C_ID_TAG").toString(), codigo);
    } else {
        QVERIFY(gravado("C_FCOM").isNull());
        QVERIFY(requisicao("C_ID_TAG").isNull());
    }
}

void TstRegrasCitopatologico::regrasDeCampo_data()
{
    QTest::addColumn<QString>("regra");
    QTest::addColumn<bool>("editando");
    QTest::addColumn<QString>("antes");  // fields set before the rule
    QTest::addColumn<QString>("depois"); // fields expected after it ("" empty)

    // Answers in all four finding groups at once: MAST and OUTR are benign, TUMO indeterminate,
    // LMAL and LOUT suspect, CARCI and COUT positive.
    const QString todos = "C_DES_MAST=3;C_DES_OUTR=CISTO;C_DES_TUMO=4;C_DES_LMAL=4;C_DES_LOUT=ATIPIA;"
                          "C_DES_CARCI=5;C_DES_COUT=MEDULAR";
    // The same fields after clearing. Coded answers go back to "0" and free texts become empty.
    const QString limpos = "C_DES_MAST=0;C_DES_OUTR=;C_DES_TUMO=0;C_DES_LMAL=0;C_DES_LOUT=;C_DES_CARCI=0;C_DES_COUT=";

    QTest::newRow("puncao para descarga limpa a puncao")
        << "material" << true << "C_CLI_MATEN=1;C_DER_AMOS=70;" + todos << "C_DER_AMOS=70;" + limpos;
    QTest::newRow("conteudo cistico mantem o padrao")
        << "material" << true << "C_CLI_MATEN=3;C_DER_AMOS=73;C_DES_FIBRO=3" << "C_DER_AMOS=73;C_DES_FIBRO=0";
    // The reverse of the two rows before: material 2 drops the sample pattern and keeps the
    // findings, while 1 and 3 keep the pattern and drop the findings.
    QTest::newRow("puncao limpa o padrao e mantem a puncao")
        << "material" << true << "C_CLI_MATEN=2;C_DER_AMOS=72;C_DES_CARCI=4" << "C_DER_AMOS=0;C_DES_CARCI=4";
    QTest::newRow("sem material limpa tudo")
        << "material" << true << "C_CLI_MATEN=0;C_DER_AMOS=74;" + todos << "C_DER_AMOS=0;" + limpos;
    // Outside edit state the rule must leave the record alone, although material 1 would otherwise
    // clear C_DES_MAST.
    QTest::newRow("material fora de edicao nada grava")
        << "material" << false << "C_CLI_MATEN=1;C_DES_MAST=3" << "C_DES_MAST=3";
    QTest::newRow("benigno limpa os outros grupos")
        << "grupo benigno" << true << todos
        << "C_DES_MAST=3;C_DES_OUTR=CISTO;C_DES_TUMO=0;C_DES_LMAL=0;C_DES_LOUT=;C_DES_CARCI=0;C_DES_COUT=";
    // The free text alone counts as an answer of the group, with C_DES_CARCI not set, and is
    // enough to clear the others.
    QTest::newRow("positivo pelo texto limpa os outros grupos")
        << "grupo positivo" << true << "C_DES_NECR=3;C_DES_TUMO=5;C_DES_COUT=MEDULAR"
        << "C_DES_NECR=0;C_DES_TUMO=0;C_DES_COUT=MEDULAR";
    // The chosen group has no answer of its own, so it has no claim over the rest: both the benign
    // and the indeterminate answers stay.
    QTest::newRow("grupo sem resposta nada limpa")
        << "grupo suspeito" << true << "C_DES_MAST=3;C_DES_TUMO=4" << "C_DES_MAST=3;C_DES_TUMO=4";
    QTest::newRow("satisfatorio esvazia o motivo")
        << "adequacao" << true << "C_RES_ADEQ=3;C_RES_ADOUT=material escasso" << "C_RES_ADOUT=";
    QTest::newRow("sem adequacao esvazia o motivo")
        << "adequacao" << true << "C_RES_ADEQ=0;C_RES_ADOUT=material escasso" << "C_RES_ADOUT=";
    // Only adequacy 1 keeps the reason; the two rows above show it emptied both for 3 and for no
    // answer.
    QTest::newRow("insatisfatorio mantem o motivo")
        << "adequacao" << true << "C_RES_ADEQ=1;C_RES_ADOUT=material escasso" << "C_RES_ADOUT=material escasso";
    QTest::newRow("sem nodulo limpa a localizacao") << "nodulo" << true << "C_CLI_NODU=0;C_CLI_LOCAL=4"
                                                    << "C_CLI_LOCAL=0";
    QTest::newRow("nodulo cistico mantem QII") << "nodulo" << true << "C_CLI_NODU=2;C_CLI_LOCAL=4"
                                               << "C_CLI_NODU=2;C_CLI_LOCAL=4";
    // The clinical breast passes down to the material and the result, replacing the 4 already in
    // both. The next row starts one step lower, from the material, and reaches the result.
    QTest::newRow("mama do exame clinico vai ao material e ao resultado")
        << "mama clinica" << true << "C_CLI_CLIN=5;C_CLI_MATM=4;C_RES_MAMA=4" << "C_CLI_MATM=5;C_RES_MAMA=5";
    QTest::newRow("mama do material vai ao resultado")
        << "mama material" << true << "C_CLI_CLIN=4;C_CLI_MATM=5;C_RES_MAMA=0" << "C_CLI_MATM=5;C_RES_MAMA=5";
    // Two groups are answered here, suspect with C_DES_LMAL and positive with C_DES_CARCI. The
    // suspect one is kept and the positive one cleared. The location goes because no nodule was
    // set.
    QTest::newRow("todas as regras")
        << "todas" << true << "C_CLI_MATEN=2;C_DES_LMAL=4;C_DES_CARCI=4;C_RES_ADEQ=3;C_RES_ADOUT=X;C_CLI_LOCAL=2"
        << "C_DES_LMAL=4;C_DES_CARCI=0;C_RES_ADOUT=;C_CLI_LOCAL=0";
}

void TstRegrasCitopatologico::regrasDeCampo()
{
    QFETCH(QString, regra);
    QFETCH(bool, editando);
    QFETCH(QString, antes);
    QFETCH(QString, depois);

    exame(antes);
    db::Table& c = *m_dm->Tbl_cimvd;
    // For the row outside edit, posting stores the starting values and leaves the table in browse
    // state, placed on the exam again before the rule runs.
    if (!editando) {
        c.post();
        QVERIFY(c.findKey({kUps, kExame, "1"}));
    }
    if (regra == "material")
        R::aplicarMaterial(c);
    else if (regra == "grupo benigno")
        R::aplicarGrupos(c, R::Benigno);
    else if (regra == "grupo positivo")
        R::aplicarGrupos(c, R::Positivo);
    else if (regra == "grupo suspeito")
        R::aplicarGrupos(c, R::Suspeito);
    else if (regra == "adequacao")
        R::aplicarAdequacao(c);
    else if (regra == "nodulo")
        R::aplicarNodulo(c);
    else if (regra == "mama clinica")
        R::aplicarMamaClinica(c);
    else if (regra == "mama material")
        R::aplicarMamaMaterial(c);
    else if (regra == "todas")
        R::aplicarTodas(c);
    else
        QFAIL("unknown rule");

    // Field name and value are compared as one text, so a failure shows which field differs.
    // Trimming removes padding around the value.
    for (const QString& par : depois.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        QCOMPARE(nome + "=" + c.fieldByName(nome).asString().trimmed(), par);
    }
    if (editando) {
        // what the rule set is what the save stores
        c.post();
        for (const QString& par : depois.split(';', Qt::SkipEmptyParts)) {
            const QString nome = par.section('=', 0, 0);
            QCOMPARE(nome + "=" + gravado(nome).toString().trimmed(), par);
        }
    }
}

void TstRegrasCitopatologico::habilitacao_data()
{
    QTest::addColumn<QString>("campos");
    // laminas, amostra, benigno, indeterminado, suspeito, positivo, carcinoma,
    // carcinoma outros, lesao, lesao outros, motivo, localizacao
    QTest::addColumn<QString>("esperado");

    // Each digit of `esperado` is one control, in the order given above, with 1 meaning offered. A
    // new exam offers none of the twelve.
    QTest::newRow("exame novo") << "" << "000000000000";
    QTest::newRow("descarga") << "C_CLI_MATEN=1" << "110000000000";
    QTest::newRow("conteudo cistico") << "C_CLI_MATEN=3" << "110000000000";
    // With no finding yet, all four groups and their sub-fields are open. The rows below show that
    // the first answer closes the other groups.
    QTest::newRow("puncao sem resposta") << "C_CLI_MATEN=2" << "101111111100";
    QTest::newRow("puncao com mastite") << "C_CLI_MATEN=2;C_DES_MAST=3" << "101000000000";
    QTest::newRow("puncao com outros benignos") << "C_CLI_MATEN=2;C_DES_OUTR=CISTO" << "101000000000";
    QTest::newRow("puncao com tumor") << "C_CLI_MATEN=2;C_DES_TUMO=5" << "100100000000";
    // Within the suspect group the coded lesion and its free text exclude each other: a code
    // leaves only the code open, and the next row shows the text leaving only the text open. The
    // carcinoma pair works the same way.
    QTest::newRow("puncao com lesao") << "C_CLI_MATEN=2;C_DES_LMAL=4" << "100010001000";
    QTest::newRow("puncao com outros suspeitos") << "C_CLI_MATEN=2;C_DES_LOUT=X" << "100010000100";
    QTest::newRow("puncao com carcinoma") << "C_CLI_MATEN=2;C_DES_CARCI=4" << "100001100000";
    QTest::newRow("puncao com outro carcinoma") << "C_CLI_MATEN=2;C_DES_COUT=MEDULAR" << "100001010000";
    QTest::newRow("insatisfatorio") << "C_RES_ADEQ=1" << "000000000010";
    QTest::newRow("nodulo solido") << "C_CLI_NODU=1" << "000000000001";
}

void TstRegrasCitopatologico::habilitacao()
{
    QFETCH(QString, campos);
    QFETCH(QString, esperado);
    exame(campos);
    const R::Habilitacao h = R::habilitacao(*m_dm->Tbl_cimvd);
    // The order must match the digits of `esperado`; a control moved here would be compared with
    // another one's digit.
    const bool v[] = {h.laminasEnviadas, h.amostra,   h.grupos[0],   h.grupos[1],  h.grupos[2], h.grupos[3],
                      h.carcinoma,       h.carcinomaOutros, h.lesao, h.lesaoOutros, h.motivo,   h.localizacao};
    QString obtido;
    for (bool b : v)
        obtido += b ? '1' : '0';
    QCOMPARE(obtido, esperado);
}

void TstRegrasCitopatologico::falhaNaGravacaoNadaFica()
{
    // The result record cannot be written: the requisition's release fields,
    // posted first, must not stay behind.
    exame(kCompleto);
    // Makes writes to CIMVD fail while CadPac still accepts them, so the save breaks between its
    // two records.
    test::recusarAlteracoes(m_dm->DBS_Zentra(), "CIMVD");
    R regras(*m_dm);
    R::Resultado r = regras.salvar(entrada());
    // Lifted before the checks, because a failing check leaves the function at once and would
    // leave the shared database refusing changes for the tests that follow.
    test::aceitarAlteracoes(m_dm->DBS_Zentra(), "CIMVD");
    QVERIFY(!r.gravado);
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(m_msgs.entries.first().kind, Notifier::Kind::Erro);
    // The requisition had been written by the time the result failed, so finding these fields null
    // shows that its write was undone too.
    QVERIFY(requisicao("D_ID_ATUA").isNull());
    QVERIFY(requisicao("C_ID_TAG").isNull());
    QVERIFY(gravado("D_LIBERA").isNull());
    // The result must still be in edit with its values, since the second save below runs without
    // anything being typed again.
    QCOMPARE(m_dm->Tbl_cimvd->state(), db::Dataset::State::Edit);

    // saving again stores both
    m_msgs.entries.clear();
    r = regras.salvar(entrada());
    QCOMPARE(m_msgs.textos(), QStringList());
    QVERIFY(r.gravado);
    QCOMPARE(requisicao("D_ID_ATUA").toString(), QString("2024-06-14"));
    QCOMPARE(requisicao("C_ID_TAG").toString(), QString("0"));
    QCOMPARE(gravado("D_LIBERA").toString(), QString("2024-06-14"));
    QCOMPARE(gravado("C_FCOM").toString(), QString("0"));
}

void TstRegrasCitopatologico::consultaDoLaudo_data()
{
    QTest::addColumn<bool>("editando");
    QTest::addColumn<QString>("liberacao"); // stored D_LIBERA
    QTest::addColumn<QString>("ups");
    QTest::addColumn<QString>("exame");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensagem"); // "" when Qry_laudo holds the exam

    const QString nada = "Não existe nenhum registro para imprimir.";
    // Refused although the release date is filled in: what is pending on the screen might differ
    // from the stored record that would be printed.
    QTest::newRow("em edicao") << true << "14/06/2024" << kUps << kExame << "1"
                               << "Salve o exame antes de imprimir o laudo";
    QTest::newRow("sem liberacao") << false << "" << kUps << kExame << "1"
                                   << "Data de liberação não está preenchida.";
    // the same number at another laboratory, or of another exam type, is another exam
    QTest::newRow("outro laboratorio") << false << "14/06/2024" << "7654321" << kExame << "1" << nada;
    QTest::newRow("outro tipo") << false << "14/06/2024" << kUps << kExame << "3" << nada;
    QTest::newRow("outro exame") << false << "14/06/2024" << kUps << "00000000000099" << "1" << nada;
    // The rows above each change one part of the key or state; this one has everything right and
    // is the only one that must find the exam.
    QTest::newRow("liberado") << false << "14/06/2024" << kUps << kExame << "1" << "";
}

void TstRegrasCitopatologico::consultaDoLaudo()
{
    QFETCH(bool, editando);
    QFETCH(QString, liberacao);
    QFETCH(QString, ups);
    QFETCH(QString, exame);
    QFETCH(QString, tipo);
    QFETCH(QString, mensagem);

    // The fetched variable `exame` hides the method of the same name, hence the explicit this->.
    this->exame("");
    // The release date is written straight into the table without going through salvar(), so this
    // test does not depend on the save rules.
    if (!liberacao.isEmpty())
        m_dm->Tbl_cimvd->fieldByName("D_LIBERA").setAsDate(QDate::fromString(liberacao, "dd/MM/yyyy"));
    m_dm->Tbl_cimvd->post();
    const bool ok = R(*m_dm).preparaLaudo(editando, {ups, exame, tipo});
    QCOMPARE(ok, mensagem.isEmpty());
    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (ok) {
        db::Query& q = *m_dm->Qry_laudo;
        // One record, whose first three columns are the key: laboratory, exam number and type.
        // This checks that the query found this exam and not merely some exam.
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field(0).asString(), QString(kUps));
        QCOMPARE(q.field(1).asString(), QString(kExame));
        QCOMPARE(q.field(2).asString(), QString("1"));
    }
}

// The test class is declared in this .cpp, so the code moc generates for it has to be included
// below; without it the class has no meta-object and its slots could not be found and run.
QTEST_MAIN(TstRegrasCitopatologico)
#include "tst_regras_citopatologico.moc"
