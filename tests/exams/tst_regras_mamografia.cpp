// Mammography result rules, without widgets: the checks of "Salvar" with their
// messages, pages and focus; the side and family codes; the billing slot codes
// of a release; the fields the rules store or empty.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasMamografia.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QTimer>
#include <QtTest>

using namespace zentra;
using R = RegrasMamografia;

namespace {

// The clock is fixed to this day, so it is the upper limit in the date rows: a release on
// 16/06/2024 is refused and one on 15/06/2024 passes. The date is also spelled out in expected
// messages, and its month equals the 202406 written to CFGCAM. Moving it means reworking
// salvar_data and liberacaoCodigos_data with it.
const QDate kHoje(2024, 6, 15);
const char* const kUps = "1234567";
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

// One database, opened in initTestCase, serves all the tests. Those that need a record build it
// with exame(), which leaves the requisition stored and the result in edit state. They then run
// either the whole save, with the inputs of entrada(), or the field rules alone. Results are read
// twice where it matters: through the datasets, which show pending values, and by SQL through
// gravado() and requisicao(), which show what was really written. The cursor positions, Cfg_Inst
// and the recorded messages are shared, so init() and cleanup() must put them back.
class TstRegrasMamografia : public QObject {
    Q_OBJECT

private slots:
    // QtTest knows these four slots by name: the first and last run once, init and cleanup run
    // around each data row and not just around each function. A row therefore finds empty exam
    // tables even when the row before it failed halfway.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // rules
    void salvar_data();
    void salvar();
    void codigosDosLados_data();
    void codigosDosLados();
    void gravaCodigosEAnos();
    void idadesDigitadasTomamOLugarDasOpcoes();
    void liberacaoCodigos_data();
    void liberacaoCodigos();
    void regrasDeCampo_data();
    void regrasDeCampo();
    void regrasSoEmEdicao();

    // screen

private:
    // The exam on the screen: requisition and result appended, the result in
    // edit state; `campos` "FIELD=value;..." overrides the values after it.
    // `gravados`: those values are stored before the record goes to edit.
    void exame(const QString& campos, bool gravados = false);
    QVariant gravado(const QString& campo);
    QVariant requisicao(const QString& campo);
    R::Entrada entrada() const;

    // Members are destroyed in reverse order, so the database object goes before the folder it was
    // opened on, and m_escopo goes before the notifier it points to. Keep this order of
    // declaration.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstRegrasMamografia::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    // A null result means the base did not open, and erro carries the text. QVERIFY2 then leaves
    // the function, and QtTest runs no test after a failed initTestCase, so the tests can use m_dm
    // without checking it.
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // The table is emptied first so that the row inserted next is the only configuration row.
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('1', '1', '33', '202406', '0', '0')");
    m_dm->DBS_Zentra().exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS) VALUES "
                            "(:a, 'ANA RADIOLOGISTA', '77')",
                            {{"a", kMedico}});
    // The second laboratory gives the cursor somewhere wrong to stand. With a single row, the
    // locate in init() would make no difference.
    m_dm->DBS_Zentra().exec("INSERT INTO CadLab (C_US_UPS, C_US_TIPO, C_US_CGC, C_US_NOME) VALUES "
                            "(:u, '2', :c, 'CLÍNICA DE IMAGEM'), ('7654321', '2', '99888777000166', 'OUTRA')",
                            {{"u", kUps}, {"c", kCgc}});
    // The rows above are written by plain SQL, so the tables are opened and the configuration is
    // read only after them. With the order reversed, the data module would start from what was
    // there before.
    m_dm->openTables();
    m_dm->lerConfiguracao();
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

// The fixed clock belongs to no member, so destroying the test object would not release it.
void TstRegrasMamografia::cleanupTestCase() { Clock::liberar(); }

void TstRegrasMamografia::init()
{
    // The auxiliary rows of liberacaoCodigos set this to "6". Without the reset, whatever runs
    // next would be judged by the rules of that installation.
    m_dm->estado.Cfg_Inst = "1";
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    // Needed for each row: salvar() expects either an empty list of messages or exactly one entry.
    m_msgs.entries.clear();
    m_dm->Tbl_cadlab->refresh();
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {kUps}));
}

// A refused save leaves MAMVD in edit state, as salvar() checks, so pending edits are cancelled
// before the tables are emptied. Both tables are emptied because exame() always uses the same key
// and a leftover record would clash with the next one.
void TstRegrasMamografia::cleanup()
{
    m_dm->Tbl_mamvd->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->Tbl_mamvd->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
    if (db::Query* q = m_dm->consulta("Qry_pesq_req"))
        q->close();
}

// Works in two stages. Both records are first posted with neutral values, then found again by key,
// and only the result goes to edit. The overrides are therefore pending values over a stored
// neutral record, which lets a refused save be recognised by the old values still in the table.
// D_MAM_EXAME and D_LIBERA are left unset on purpose of the same check: they read as null until a
// save succeeds.
void TstRegrasMamografia::exame(const QString& campos, bool gravados)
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
    // This field is not in kZerados because its neutral value has two digits.
    m->fieldByName("C_RAD_MENOP").setAsString("00");
    // The receipt date is the lower limit for the exam date in salvar_data: an exam on 2 June is
    // refused and one on 3 June passes.
    m->fieldByName("D_MAM_DTREC").setAsDate(QDate(2024, 6, 3));
    m->fieldByName("C_PAT_CIC").setAsString(kMedico);
    m->post();

    // The values follow the order of the key fields: laboratory, exam number, exam type.
    const QVariantList chave{kUps, kExame, "0"};
    QVERIFY(pac->findKey(chave));
    QVERIFY(m->findKey(chave));
    m->edit();
    // Pairs are applied from left to right, so a later one wins. With kCompleto in front,
    // "C_ANM_PREV=3;...;C_ANM_PREV=0" ends at 0. Empty parts are skipped, which allows an empty
    // `campos` after the separator, and "C_CON_ECATE=" sets an empty text.
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        const QString valor = par.section('=', 1);
        // Date fields take dd/MM/yyyy. An empty value, as in "D_MAM_DTREC=", parses to a null
        // date, which is how liberacaoCodigos takes the receipt date away.
        if (m->fieldType(m->fieldIndex(nome)) == db::FieldType::Date)
            m->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            m->fieldByName(nome).setAsString(valor);
    }
    // After this post, a cancel falls back to the overrides and no longer to the neutral values.
    if (gravados) {
        m->post();
        QVERIFY(m->findKey(chave));
        m->edit();
    }
}

// Asks the table itself and not the dataset, so a pending value does not show. The column name is
// put into the text because SQL cannot bind an identifier. The exam number alone is enough as a
// filter, since one exam exists at a time.
QVariant TstRegrasMamografia::gravado(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM MAMVD WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

QVariant TstRegrasMamografia::requisicao(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CadPac WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

// Inputs that pass the date checks: receipt on 3 June, exam on 5 June, release on 14 June, today
// 15 June. A test changes just the input it is about, so a refusal can be traced to that change.
R::Entrada TstRegrasMamografia::entrada() const
{
    R::Entrada e;
    e.exame = QDate(2024, 6, 5);
    e.liberacao = "14/06/2024";
    e.parentes.nao = true;
    return e;
}

// ---------------------------------------------------------------- rules

void TstRegrasMamografia::salvar_data()
{
    QTest::addColumn<QString>("campos"); // over kCompleto
    QTest::addColumn<bool>("parentes");  // question 2 answered
    QTest::addColumn<QString>("menarca"); // age typed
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
    // What an empty date input holds: the mask with its blanks. It means the exam is not released
    // yet.
    const QString aberto = "  /  /    ";
    const QString categorias = "Preenchimento do campo (Categorias) é Obrigatório!";
    const QString menarca = "Preenchimento do campo (Que idade você tinha ... ?) é Obrigatório!";

    QTest::newRow("completo") << "" << true << "" << ex << lib << -1 << "" << -1 << "";
    QTest::newRow("sem parente") << "" << false << "" << ex << lib << info
                                 << "Preenchimento do campo (Parente com câncer) é Obrigatório!"
                                 << int(R::PagSolicitante) << R::CtlParentes;
    QTest::newRow("sem preventivo") << "C_ANM_PREV=0" << true << "" << ex << lib << info
                                    << "Preenchimento do campo (Fez exame preventivo...?) é Obrigatório!"
                                    << int(R::PagSolicitante) << "";
    QTest::newRow("sem mamografia anterior") << "C_RAD_MAM=0" << true << "" << ex << lib << info
                                             << "Preenchimento do campo (Fez mamografia alguma vez ?) é Obrigatório!"
                                             << int(R::PagRadiologico) << "";
    QTest::newRow("sem menarca") << "C_RAD_MESTR=0" << true << "" << ex << lib << info << menarca
                                 << int(R::PagRadiologico) << R::CtlMenarca;
    // An option code answers the question with no age typed: "01" passes here as "02" does in
    // kCompleto. In the next row the typed 12 is the answer, although the field still holds "0".
    QTest::newRow("menarca nunca mestruou") << "C_RAD_MESTR=01" << true << "" << ex << lib << -1 << "" << -1 << "";
    QTest::newRow("menarca digitada") << "C_RAD_MESTR=0" << true << "12" << ex << lib << -1 << "" << -1 << "";
    // an age stored before and erased from the input is no answer
    QTest::newRow("menarca apagada") << "C_RAD_MESTR=13" << true << "" << ex << lib << info << menarca
                                     << int(R::PagRadiologico) << R::CtlMenarca;
    QTest::newRow("sem filmes") << "C_CON_FILM=0" << true << "" << ex << lib << info
                                << "Preenchimento do campo (Número de filmes ) é Obrigatório!" << int(R::PagAchado)
                                << "";
    QTest::newRow("sem categoria direita") << "C_CON_DCATE=0" << true << "" << ex << lib << info << categorias
                                           << int(R::PagConclusao) << R::CtlCategoriaD;
    // The left category is emptied here while the right one was set to "0" above. Both count as
    // unanswered and give the same message, and only the focus tells the sides apart.
    QTest::newRow("sem categoria esquerda") << "C_CON_ECATE=" << true << "" << ex << lib << info << categorias
                                            << int(R::PagConclusao) << R::CtlCategoriaE;
    // the first failing check is the one shown
    QTest::newRow("preventivo antes dos filmes") << "C_ANM_PREV=0;C_CON_FILM=0" << true << "" << ex << lib << info
                                                 << "Preenchimento do campo (Fez exame preventivo...?) é Obrigatório!"
                                                 << int(R::PagSolicitante) << "";
    // Three faults at once: no left category, an exam on 1 June before the receipt on 3 June, and
    // a release after today. The category message must win.
    QTest::newRow("obrigatorios antes das datas")
        << "C_CON_ECATE=0" << true << "" << QDate(2024, 6, 1) << "16/06/2024" << info << categorias
        << int(R::PagConclusao) << R::CtlCategoriaE;
    // dates
    QTest::newRow("exame antes do recebimento")
        << "" << true << "" << QDate(2024, 6, 2) << lib << info
        << "Data do exame não pode ser \rmenor que a data do recebimento 03/06/2024." << int(R::PagIndicacao)
        << R::CtlExame;
    // The limit itself is allowed: receipt and exam both on 3 June.
    QTest::newRow("exame no dia do recebimento") << "" << true << "" << QDate(2024, 6, 3) << lib << -1 << "" << -1
                                                 << "";
    // February has no 31st, so the text cannot become a date. This row expects the error box,
    // while the comparisons between valid dates expect the information box.
    QTest::newRow("liberacao invalida") << "" << true << "" << ex << "31/02/2005" << erro << "Data Inválida"
                                        << int(R::PagConclusao) << R::CtlLiberacao;
    QTest::newRow("liberacao depois de hoje")
        << "" << true << "" << ex << "16/06/2024" << info
        << "A data de liberação não pode ser \rmaior que a data do sistema 15/06/2024." << int(R::PagConclusao)
        << R::CtlLiberacao;
    QTest::newRow("liberacao antes do exame")
        << "" << true << "" << ex << "04/06/2024" << info
        << "A data da liberação não pode ser \rmenor que a data de exame 05/06/2024." << int(R::PagConclusao)
        << R::CtlLiberacao;
    QTest::newRow("liberacao no dia do exame") << "" << true << "" << ex << "05/06/2024" << -1 << "" << -1 << "";
    // The release is left open here. With 14/06/2024 it would lie before an exam on 16 June, and
    // the row would have two faults.
    QTest::newRow("exame depois de hoje")
        << "" << true << "" << QDate(2024, 6, 16) << aberto << info
        << "Data do exame não pode ser \rmaior que a data do sistema 15/06/2024." << int(R::PagIndicacao)
        << R::CtlExame;
    QTest::newRow("exame hoje") << "" << true << "" << kHoje << "15/06/2024" << -1 << "" << -1 << "";
    // The doctor is required once there is a release date, as the next row shows by saving without
    // either. The page is -1 although a message appears: the result names a control to focus but
    // no page to change to.
    QTest::newRow("liberado sem medico") << "C_PAT_CIC=" << true << "" << ex << lib << info
                                         << "Preenchimento do campo CPF do Patologista é obrigatório!" << -1
                                         << R::CtlMedico;
    QTest::newRow("aberto sem medico") << "C_PAT_CIC=" << true << "" << ex << aberto << -1 << "" << -1 << "";
}

// Runs one row through the save and then takes one of two paths. An accepted row must leave both
// records in browse state with the dates stored; a refused one must return its page and focus and
// leave the tables as they were.
void TstRegrasMamografia::salvar()
{
    QFETCH(QString, campos);
    QFETCH(bool, parentes);
    QFETCH(QString, menarca);
    QFETCH(QDate, dataExame);
    QFETCH(QString, liberacao);
    QFETCH(int, caixa);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);
    QFETCH(QString, foco);

    exame(kCompleto + ";" + campos);
    R::Entrada e = entrada();
    e.parentes.nao = parentes;
    e.menarca = menarca;
    e.exame = dataExame;
    e.liberacao = liberacao;
    const R::Resultado r = R(*m_dm).salvar(e);

    if (caixa < 0) {
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(r.gravado);
        QCOMPARE(m_dm->Tbl_mamvd->state(), db::Dataset::State::Browse);
        QCOMPARE(m_dm->Tbl_cadpac->state(), db::Dataset::State::Browse);
        // both tables stand on the exam again
        QCOMPARE(m_dm->Tbl_mamvd->fieldByName("C_EXAME").asString(), QString(kExame));
        QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_EXAME").asString(), QString(kExame));
        QCOMPARE(gravado("D_MAM_EXAME").toString(), dataExame.toString("yyyy-MM-dd"));
        // The blank mask, once trimmed, starts with "/", so nothing is expected in the column: a
        // null value reads as an empty text. A typed date is expected in ISO form, so "14/06/2024"
        // becomes "2024-06-14".
        const QString esperado = liberacao.trimmed().startsWith('/')
                                     ? QString()
                                     : QDate::fromString(liberacao, "dd/MM/yyyy").toString("yyyy-MM-dd");
        QCOMPARE(gravado("D_LIBERA").toString(), esperado);
        // The release date is also written to the requisition, so both tables must agree.
        QCOMPARE(requisicao("D_ID_ATUA").toString(), esperado);
        return;
    }
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(int(m_msgs.entries.first().kind), caixa);
    QCOMPARE(m_msgs.entries.first().texto, mensagem);
    QVERIFY(!r.gravado);
    QCOMPARE(r.pagina, pagina);
    QCOMPARE(r.foco, foco);
    // nothing stored, the typed values still pending
    QCOMPARE(m_dm->Tbl_mamvd->state(), db::Dataset::State::Edit);
    QVERIFY(gravado("D_LIBERA").isNull());
    QVERIFY(gravado("D_MAM_EXAME").isNull());
    QVERIFY(requisicao("D_ID_ATUA").isNull());
    // The form answers question 2 with "Não" in nearly all refused rows, which would be stored as
    // "1". The "0" from exame() shows that the code did not reach the table.
    QCOMPARE(gravado("C_ANM_PCANC").toString(), QString("0"));
    // Only a release later than today asks the screen to empty the input. The comparison hangs on
    // one word: this message begins "A data de liberação", while the one for a release before the
    // exam begins "A data da liberação".
    QCOMPARE(r.limparLiberacao, mensagem.startsWith("A data de liberação não pode ser \rmaior"));
}

// The two sides add up in the code: first alone 4, second alone 5, both 6. "Não" gives 1, "Não
// sabe" 2 and no box 0. The same scheme serves left and right as well as mother and sister.
void TstRegrasMamografia::codigosDosLados_data()
{
    QTest::addColumn<bool>("primeiro");
    QTest::addColumn<bool>("segundo");
    QTest::addColumn<bool>("nao");
    QTest::addColumn<bool>("naoSabe");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("volta"); // the code shows the same boxes again

    QTest::newRow("ambos") << true << true << false << false << "6" << true;
    QTest::newRow("direita ou mae") << true << false << false << false << "4" << true;
    QTest::newRow("esquerda ou irma") << false << true << false << false << "5" << true;
    QTest::newRow("nao") << false << false << true << false << "1" << true;
    QTest::newRow("nao sabe") << false << false << false << true << "2" << true;
    QTest::newRow("nada") << false << false << false << false << "0" << true;
    // the reduction takes the first that holds
    QTest::newRow("sim vence nao") << true << false << true << false << "4" << false;
    QTest::newRow("nao vence nao sabe") << false << false << true << true << "1" << false;
}

// Codes the boxes and then decodes the result. For "sim vence nao" the boxes {first, no} become
// "4", which decodes to the first box alone, so the way back does not match and `volta` is false.
void TstRegrasMamografia::codigosDosLados()
{
    QFETCH(bool, primeiro);
    QFETCH(bool, segundo);
    QFETCH(bool, nao);
    QFETCH(bool, naoSabe);
    QFETCH(QString, codigo);
    QFETCH(bool, volta);

    const R::Lados l{primeiro, segundo, nao, naoSabe};
    QCOMPARE(R::codigoLados(l), codigo);
    QCOMPARE(R::ladosDoCodigo(codigo) == l, volta);
}

void TstRegrasMamografia::gravaCodigosEAnos()
{
    // question 16 with "Não" and a year left in an input stores "1" and that year
    exame(kCompleto);
    R::Entrada e = entrada();
    e.nodulo = {true, true, false, false};
    e.parentes = {false, true, false, false};
    e.radioterapia = {false, false, true, false};
    e.radioterapiaD = "2019";
    // An empty year is stored as "0", not as null or blank.
    e.radioterapiaE = "";
    QVERIFY(R(*m_dm).salvar(e).gravado);
    QCOMPARE(gravado("C_ANM_NODU").toString(), QString("6"));
    QCOMPARE(gravado("C_ANM_PCANC").toString(), QString("5"));
    QCOMPARE(gravado("C_RAD_RAD").toString(), QString("1"));
    QCOMPARE(gravado("C_RAD_RADD").toString(), QString("2019"));
    QCOMPARE(gravado("C_RAD_RADE").toString(), QString("0"));
}

// Two saves of one record. In the first, the typed 11 replaces the "0" of the menarche field, and
// the erased menopause input turns the stored 47 into "00". In the second, the same empty input
// leaves "03" alone: an empty input removes an age but not a chosen option.
void TstRegrasMamografia::idadesDigitadasTomamOLugarDasOpcoes()
{
    exame(kCompleto + ";C_RAD_MESTR=0;C_RAD_MENOP=47");
    R::Entrada e = entrada();
    e.menarca = "11";
    e.menopausa = ""; // erased: not informed
    QVERIFY(R(*m_dm).salvar(e).gravado);
    QCOMPARE(gravado("C_RAD_MESTR").toString(), QString("11"));
    QCOMPARE(gravado("C_RAD_MENOP").toString(), QString("00"));

    // The save above left the record in browse state, so it must go to edit again before a field
    // can be set.
    m_dm->Tbl_mamvd->edit();
    m_dm->Tbl_mamvd->fieldByName("C_RAD_MENOP").setAsString("03"); // "Ainda mestrua" chosen
    e.menarca = "11"; // as the screen shows it again
    QVERIFY(R(*m_dm).salvar(e).gravado);
    QCOMPARE(gravado("C_RAD_MESTR").toString(), QString("11"));
    QCOMPARE(gravado("C_RAD_MENOP").toString(), QString("03"));
}

// The open month is 202406. At installation "1", a release in June gets code "0", one in May gets
// "2" and one in February is refused. At installation "6", May is already refused, because the
// release must fall in the month of the system date.
void TstRegrasMamografia::liberacaoCodigos_data()
{
    QTest::addColumn<QString>("instalacao");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<QString>("mensagem"); // "" when saved
    QTest::addColumn<QString>("codigo");   // C_FCOM and C_ID_TAG after the save (pending when refused)

    const QString foraDoPrazo = "Data da liberação do exame está fora \rdo prazo permitido para gerar BPA.";
    QTest::newRow("principal no mes aberto") << "1" << "14/06/2024" << "" << "0";
    QTest::newRow("principal no mes anterior") << "1" << "31/05/2024" << "" << "2";
    QTest::newRow("principal fora do prazo") << "1" << "29/02/2024" << foraDoPrazo << "";
    QTest::newRow("auxiliar no mes do sistema") << "6" << "03/06/2024" << "" << "0";
    // Unlike the refused row of the main installation, this one leaves "0" pending in both
    // records, so the expected code is not empty.
    QTest::newRow("auxiliar no mes anterior")
        << "6" << "31/05/2024" << "A data de liberação tem que estar \rno mês do sistema 15/06/2024." << "0";
}

void TstRegrasMamografia::liberacaoCodigos()
{
    QFETCH(QString, instalacao);
    QFETCH(QString, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, codigo);

    m_dm->estado.Cfg_Inst = instalacao;
    // The receipt date is removed and the exam is set to 1 February below. Otherwise the releases
    // of May and February would fail the ordinary date checks before reaching the rule under test.
    exame(kCompleto + ";D_MAM_DTREC=");
    // Starts the field empty, so that the blank code expected in the refused row can only mean
    // that the rules set nothing.
    m_dm->Tbl_mamvd->fieldByName("C_FCOM").clear();
    R::Entrada e = entrada();
    e.exame = QDate(2024, 2, 1);
    e.liberacao = liberacao;
    const R::Resultado r = R(*m_dm).salvar(e);

    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(r.gravado, mensagem.isEmpty());
    // Read from the datasets, so this covers stored and pending codes alike. The SQL checks below
    // tell the two apart.
    QCOMPARE(m_dm->Tbl_mamvd->fieldByName("C_FCOM").asString(), codigo);
    QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_ID_TAG").asString(), codigo);
    if (r.gravado) {
        QCOMPARE(gravado("C_FCOM").toString(), codigo);
        QCOMPARE(requisicao("C_ID_TAG").toString(), codigo);
    } else {
        QVERIFY(gravado("C_FCOM").isNull());
    }
}

// Each rule appears with a case that empties the dependent fields and one that keeps them. Coded
// fields go back to "0", while years and months become blank. The sides are independent: with
// C_CLI_DNOD=0 and C_CLI_ENOD=3, the right location is reset and the left one keeps its 5.
void TstRegrasMamografia::regrasDeCampo_data()
{
    QTest::addColumn<QString>("campos");   // before the rules
    QTest::addColumn<QString>("esperado"); // after: "FIELD=value;..."

    QTest::newRow("rastreamento limpa achados clinicos")
        << "C_CLI_SOLIC=2;C_CLI_DLESP=3;C_CLI_EDES=2;C_CLI_DNOD=3;C_CLI_DLOC=6;C_CLI_ELINS=1"
        << "C_CLI_DLESP=0;C_CLI_EDES=0;C_CLI_DNOD=0;C_CLI_DLOC=0;C_CLI_ELINS=0";
    QTest::newRow("sem solicitacao limpa achados clinicos") << "C_CLI_SOLIC=0;C_CLI_ENOD=3;C_CLI_ELOC=2"
                                                           << "C_CLI_ENOD=0;C_CLI_ELOC=0";
    QTest::newRow("diagnostico mantem achados clinicos")
        << "C_CLI_SOLIC=3;C_CLI_DLESP=3;C_CLI_DNOD=3;C_CLI_DLOC=6;C_CLI_ELINS=2"
        << "C_CLI_DLESP=3;C_CLI_DNOD=3;C_CLI_DLOC=6;C_CLI_ELINS=2";
    QTest::newRow("sem nodulo clinico limpa localizacao") << "C_CLI_SOLIC=3;C_CLI_DNOD=0;C_CLI_DLOC=4;C_CLI_ENOD=3;C_CLI_ELOC=5"
                                                         << "C_CLI_DLOC=0;C_CLI_ELOC=5";
    QTest::newRow("sem mamografia anterior limpa ano e mes") << "C_RAD_MAM=1;C_RAD_MAMA=2020;C_RAD_MAMM=05"
                                                            << "C_RAD_MAMA=;C_RAD_MAMM=";
    QTest::newRow("com mamografia anterior mantem") << "C_RAD_MAM=3;C_RAD_MAMA=2020;C_RAD_MAMM=05"
                                                   << "C_RAD_MAMA=2020;C_RAD_MAMM=05";
    QTest::newRow("nao fez cirurgia limpa anos") << "C_RAD_CIRUR=1;C_RAD_BIOD=2010;C_RAD_PLASE=2015"
                                                << "C_RAD_BIOD=;C_RAD_PLASE=";
    QTest::newRow("cirurgia mantem anos") << "C_RAD_CIRUR=0;C_RAD_BIOD=2010" << "C_RAD_BIOD=2010";
    QTest::newRow("sem localizacao do nodulo limpa tamanho e contorno")
        << "C_ACH_DNOD=0;C_ACH_DTAM=2;C_ACH_DCONT=3;C_ACH_ENOD=0;C_ACH_EDTAM=1;C_ACH_EDCONT=4"
        << "C_ACH_DTAM=0;C_ACH_DCONT=0;C_ACH_EDTAM=0;C_ACH_EDCONT=0";
    QTest::newRow("com localizacao do nodulo mantem") << "C_ACH_ENOD=7;C_ACH_EDTAM=1;C_ACH_EDCONT=4"
                                                     << "C_ACH_EDTAM=1;C_ACH_EDCONT=4";
    QTest::newRow("sem microcalcificacao limpa forma e distribuicao")
        << "C_ACH_DMICR=0;C_ACH_DFORM=2;C_ACH_DDISTR=3;C_ACH_EMICR=1;C_ACH_EFORM=1;C_ACH_EDISTR=2"
        << "C_ACH_DFORM=0;C_ACH_DDISTR=0;C_ACH_EFORM=1;C_ACH_EDISTR=2";
}

void TstRegrasMamografia::regrasDeCampo()
{
    QFETCH(QString, campos);
    QFETCH(QString, esperado);
    exame(campos);
    // Called on the table directly, without a save, so the rows need not fill in the required
    // answers. Only the fields named in `esperado` are compared.
    R::aplicarTodas(*m_dm->Tbl_mamvd);
    for (const QString& par : esperado.split(';', Qt::SkipEmptyParts))
        QCOMPARE(m_dm->Tbl_mamvd->fieldByName(par.section('=', 0, 0)).asString().trimmed(), par.section('=', 1));
}

// The values are stored in a combination that the rules would empty in edit state: C_CLI_SOLIC=2
// resets C_CLI_DLESP, and C_RAD_CIRUR=1 blanks C_RAD_BIOD. The cancel returns to browse state with
// those values kept.
void TstRegrasMamografia::regrasSoEmEdicao()
{
    // a record shown in browse state is never changed by the rules
    exame("C_CLI_SOLIC=2;C_CLI_DLESP=3;C_RAD_CIRUR=1;C_RAD_BIOD=2010", true);
    m_dm->Tbl_mamvd->cancel();
    R::aplicarTodas(*m_dm->Tbl_mamvd);
    QCOMPARE(m_dm->Tbl_mamvd->state(), db::Dataset::State::Browse);
    QCOMPARE(m_dm->Tbl_mamvd->fieldByName("C_CLI_DLESP").asString(), QString("3"));
    QCOMPARE(m_dm->Tbl_mamvd->fieldByName("C_RAD_BIOD").asString(), QString("2010"));
}

QTEST_MAIN(TstRegrasMamografia)
#include "tst_regras_mamografia.moc"
