// Cervical histopathology result: the checks of "Salvar" with their messages,
// pages and focus; the billing slot codes of a release; the fields the
// screen's rules store or empty; requisition and result saved together.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasHiscolo.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;

namespace {

// The clock is fixed to this day, so the expected texts and codes below can quote dates.
// 16/06/2024 counts as the future, and June 2024 is both the current month and the month in the
// configuration row.
const QDate kHoje(2024, 6, 15);
const char* const kUps = "1234567";
const char* const kExame = "00000000000077";
// Initial values of a new exam, as the requisition creates it.
const char* const kZerados[] = {"C_NUMFT", "C_FAT_TAG", "C_CIT_CIT", "C_COL_COLP", "C_COL_PNIC", "C_COL_PINV",
                                "C_COL_FRIO", "C_COL_CURE", "C_COL_EXER", "C_COL_RCAN", "C_COL_BIOP", "C_RES_TIPO",
                                "C_RES_LOCA", "C_BEN_META", "C_BEN_POLI", "C_BEN_CERVI", "C_BEN_ALTER", "C_NEO_NICAR",
                                "C_NEO_ADEN", "C_EXT_VASC", "C_EXT_PERI", "C_EXT_PARA", "C_EXT_CORP", "C_EXT_VAGI",
                                "C_MAR_MARG"};
// A result that passes the field checks: referral NIC I, biopsy, grade
// "Não se aplica", histological representation filled.
const QString kCompleto =
    QStringLiteral("C_CIT_CIT=3;C_RES_TIPO=1;C_DIF_GRAU=0;C_COM_FRAG=2;C_COM_BLOC=1");

} // namespace

// Qt Test runs initTestCase once, then init, the test and cleanup again for each data row. All
// rows share one database, so each test builds its own exam through exame() and cleanup() removes
// it. The tests call RegrasHiscolo directly, without a screen.
class TstHiscolo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void salvar_data();
    void salvar();
    void liberacaoCodigos_data();
    void liberacaoCodigos();
    void regrasDeCampo_data();
    void regrasDeCampo();
    void falhaNaGravacaoNadaFica();

private:
    // The exam on the screen: requisition and result appended, the result in
    // edit state; `campos` "FIELD=value;..." overrides the values after it.
    void exame(const QString& campos);
    QVariant gravado(const QString& campo);
    QVariant requisicao(const QString& campo);
    RegrasHiscolo::Entrada entrada() const;

    // Declaration order matters because members are destroyed in reverse: the notifier scope goes
    // before the notifier it points to, and the data module goes before the folder that holds its
    // database.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstHiscolo::initTestCase()
{
    // Set before the database is opened, so messages from the opening go to the recorder too.
    // init() empties the list, so they don't count against the first test.
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // The tests need known configuration, so the table is emptied and given a single row. This has
    // to happen before lerConfiguracao() below reads it. The month 202406 matches kHoje.
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('1', '1', '33', '202406', '0', '0')");
    m_dm->openTables();
    m_dm->lerConfiguracao();
    // With the clock held at 15/06/2024 10:00, the comparisons with the system date give the same
    // result on whatever day the tests run. cleanupTestCase() releases it.
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

void TstHiscolo::cleanupTestCase() { Clock::liberar(); }

// Puts back what liberacaoCodigos() changes, the installation number and the exported flag, so
// that the order of tests and rows has no influence. The message list is emptied because the tests
// compare its whole content.
void TstHiscolo::init()
{
    m_dm->estado.Cfg_Inst = "1";
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    m_msgs.entries.clear();
}

void TstHiscolo::cleanup()
{
    // A refused save leaves the result record in edit state, and a failed check leaves a test
    // halfway. Pending edits are therefore dropped before the tables are emptied for the next row.
    m_dm->TBL_histocolo->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->TBL_histocolo->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
}

void TstHiscolo::exame(const QString& campos)
{
    // The requisition is posted with no release date and no tag. A value found later in D_ID_ATUA
    // or C_ID_TAG can then only come from the save under test.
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
    // Kept apart from the zeroed fields because its starting value is 1. That value does not count
    // as a referral answer: the row "encaminhamento vazio" leaves it in place and is still
    // refused, while C_CIT_HPV=3 is accepted.
    h->fieldByName("C_CIT_HPV").setAsString("1");
    for (const char* f : kZerados)
        h->fieldByName(f).setAsString("0");
    // Reception lies between the default exam date 05/06/2024 and the default release 14/06/2024,
    // so the defaults pass the date checks and a row needs to move only one date to make one fail.
    h->fieldByName("D_ANA_DTREC").setAsDate(QDate(2024, 6, 10));
    h->fieldByName("C_PAT_CIC").setAsString("52998224725");
    h->post();

    const QVariantList chave{kUps, kExame, "4"};
    // The rules are called without a key and work on the current record, so both tables are placed
    // on this exam before the edit begins.
    QVERIFY(pac->findKey(chave));
    QVERIFY(h->findKey(chave));
    h->edit();
    // Entries are applied from left to right and the last one wins: in
    // "C_CIT_CIT=3;...;C_CIT_CIT=0" the field ends as 0, which is how a row overrides kCompleto.
    // Empty parts are skipped, so a row with no fields of its own may leave a trailing ";". The
    // values are set after the post and stay pending, invisible to gravado().
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        const QString valor = par.section('=', 1);
        // Date fields need a real date, not text. An empty value, as in "D_ANA_DTREC=", parses to
        // an invalid QDate, which the row without reception date uses to blank the field.
        if (h->fieldType(h->fieldIndex(nome)) == db::FieldType::Date)
            h->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            h->fieldByName(nome).setAsString(valor);
    }
}

// Reads the stored value by SQL instead of through the table object, so pending edits don't show.
// The exam number alone is enough as a filter because only one exam exists at a time. A column
// name cannot be a bound parameter, so it is put into the text and must come from the tests.
QVariant TstHiscolo::gravado(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM Hiscolo WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

// Same reading as gravado(), but on the requisition's table, to check that both records were
// stored or neither.
QVariant TstHiscolo::requisicao(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CadPac WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

// Dates that pass the checks: exam 05/06, reception 10/06, release 14/06, today 15/06. The release
// is text because the rows also need an empty mask and an impossible day, which a QDate could not
// carry.
RegrasHiscolo::Entrada TstHiscolo::entrada() const
{
    RegrasHiscolo::Entrada e;
    e.exame = QDate(2024, 6, 5);
    e.liberacao = "14/06/2024";
    return e;
}

// Each row starts from a result that would be saved and changes only what its case needs. In saved
// rows the page, focus and message are placeholders: salvar() returns before comparing them.
void TstHiscolo::salvar_data()
{
    QTest::addColumn<QString>("campos"); // over kCompleto
    QTest::addColumn<QDate>("dataExame");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<int>("caixa"); // -1: saved, no message
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("foco");

    // The kinds are held as int so that -1 can mean "no message" in the same column.
    const int info = int(Notifier::Kind::Informacao);
    const int erro = int(Notifier::Kind::Erro);
    const QDate ex(2024, 6, 5);
    const QString lib = "14/06/2024";
    // The date mask as it looks with nothing typed. It means "not released yet" and is accepted,
    // unlike a date that is filled in but wrong.
    const QString aberto = "  /  /    ";
    const QString encaminhamento =
        "Preenchimento do campo (Resultado do exame citopatológico de encaminhamento) é Obrigatório!";
    const QString grau = "Preenchimento do campo (grau de diferenciação) é Obrigatório!";
    const QString vascular = "Preenchimento do campo (Infiltração Vascular) é Obrigatório!";
    const QString perineural = "Preenchimento do campo (Infiltração Peri-neural) é Obrigatório!";
    using R = RegrasHiscolo;

    // referral cytology: any one of its four answers is enough
    QTest::newRow("encaminhamento vazio") << "C_CIT_CIT=0" << ex << lib << info << encaminhamento
                                          << int(R::PagResultado) << "";
    // Three blanks in the free text count as no answer, so the text has to be judged after
    // trimming.
    QTest::newRow("encaminhamento so outros em branco") << "C_CIT_CIT=0;C_CIT_OUTR=   " << ex << lib << info
                                                        << encaminhamento << int(R::PagResultado) << "";
    QTest::newRow("encaminhamento so hpv") << "C_CIT_CIT=0;C_CIT_HPV=3" << ex << lib << -1 << "" << -1 << "";
    QTest::newRow("encaminhamento so glandular") << "C_CIT_CIT=0;C_CIT_GLA=2" << ex << lib << -1 << "" << -1 << "";
    QTest::newRow("encaminhamento so outros") << "C_CIT_CIT=0;C_CIT_OUTR=ATIPIAS" << ex << lib << -1 << "" << -1
                                              << "";
    QTest::newRow("sem procedimento") << "C_RES_TIPO=0" << ex << lib << info
                                      << "Preenchimento do campo (Tipo de procedimento cirúrgico) é Obrigatório!"
                                      << int(R::PagHistopatologico) << "";
    // Only an empty grade is refused. The 0 in kCompleto is a valid answer here, whereas 0 in
    // C_CIT_CIT or C_RES_TIPO means not filled.
    QTest::newRow("sem grau") << "C_DIF_GRAU=" << ex << lib << info << grau << int(R::PagContinuacaoI) << "";
    QTest::newRow("grau indiferenciado") << "C_DIF_GRAU=4" << ex << lib << -1 << "" << -1 << "";
    // infiltration asked only of invasive lesions
    QTest::newRow("invasor sem vascular") << "C_NEO_NICAR=5" << ex << lib << info << vascular
                                          << int(R::PagContinuacaoI) << "";
    // Together with its neighbours this fixes which codes ask for infiltration: C_NEO_NICAR 4, 5
    // and 8 do and 2 does not; C_NEO_ADEN 2 and 3 do and 1 does not.
    QTest::newRow("microinvasor sem vascular") << "C_NEO_NICAR=4" << ex << lib << info << vascular
                                               << int(R::PagContinuacaoI) << "";
    QTest::newRow("nao ceratinizante sem vascular") << "C_NEO_NICAR=8" << ex << lib << info << vascular
                                                    << int(R::PagContinuacaoI) << "";
    // Vascular is asked before perineural. With both at 0 the vascular message appears; once
    // C_EXT_VASC is 1, the perineural one takes its place.
    QTest::newRow("invasor sem perineural") << "C_NEO_NICAR=5;C_EXT_VASC=1" << ex << lib << info << perineural
                                            << int(R::PagContinuacaoI) << "";
    QTest::newRow("invasor com infiltracao") << "C_NEO_NICAR=5;C_EXT_VASC=1;C_EXT_PERI=3" << ex << lib << -1 << ""
                                             << -1 << "";
    QTest::newRow("nic II dispensa infiltracao") << "C_NEO_NICAR=2" << ex << lib << -1 << "" << -1 << "";
    QTest::newRow("adenocarcinoma in situ dispensa infiltracao") << "C_NEO_ADEN=1" << ex << lib << -1 << "" << -1
                                                                 << "";
    QTest::newRow("adenocarcinoma mucinoso sem vascular") << "C_NEO_ADEN=2" << ex << lib << info << vascular
                                                          << int(R::PagContinuacaoI) << "";
    QTest::newRow("viloglandular sem perineural") << "C_NEO_ADEN=3;C_EXT_VASC=3" << ex << lib << info << perineural
                                                  << int(R::PagContinuacaoI) << "";
    // From here on a refusal mostly names a control as well as a page. The earlier rows expect an
    // empty focus, meaning that only the page is chosen.
    QTest::newRow("sem fragmentos") << "C_COM_FRAG=" << ex << lib << info
                                    << "Preenchimento do campo (Fragmentos) é Obrigatório!"
                                    << int(R::PagContinuacaoII) << R::CtlFragmentos;
    QTest::newRow("sem blocos") << "C_COM_BLOC=" << ex << lib << info
                                << "Preenchimento do campo (Blocos) é Obrigatório!" << int(R::PagContinuacaoII)
                                << R::CtlBlocos;
    // the first failing check is the one shown
    QTest::newRow("encaminhamento antes do grau") << "C_CIT_CIT=0;C_DIF_GRAU=" << ex << lib << info
                                                  << encaminhamento << int(R::PagResultado) << "";
    // Several things are wrong at once: the grade is empty, the exam of 20/06 is after both
    // reception and today, and the release of 16/06 is after today. The grade message must win.
    QTest::newRow("campos antes das datas") << "C_DIF_GRAU=" << QDate(2024, 6, 20) << "16/06/2024" << info << grau
                                            << int(R::PagContinuacaoI) << "";
    // dates
    QTest::newRow("exame depois do recebimento")
        << "" << QDate(2024, 6, 12) << lib << info
        << "Data do exame não pode ser \rmaior que a data do recebimento 10/06/2024." << int(R::PagResultado)
        << R::CtlExame;
    // 31 February is complete but does not exist. This is the one row in this table that expects
    // an error box instead of an information box.
    QTest::newRow("liberacao invalida") << "" << ex << "31/02/2024" << erro << "Data Inválida"
                                        << int(R::PagContinuacaoII) << R::CtlLiberacao;
    QTest::newRow("liberacao depois de hoje")
        << "" << ex << "16/06/2024" << info
        << "A data de liberação não pode ser \rmaior que a data do sistema16/06/2024." << int(R::PagContinuacaoII)
        << R::CtlLiberacao;
    QTest::newRow("liberacao antes do exame")
        << "" << ex << "04/06/2024" << info << "A data da liberação não pode ser \rmenor que a data de exame 05/06/2024."
        << int(R::PagContinuacaoII) << R::CtlLiberacao;
    // With no reception date to compare with, the exam date is measured against the system date.
    // The release is left open so that no release check can interfere.
    QTest::newRow("exame depois de hoje sem recebimento")
        << "D_ANA_DTREC=" << QDate(2024, 6, 20) << aberto << info
        << "Data do exame não pode ser \rmaior que a data do sistema 15/06/2024." << int(R::PagResultado)
        << R::CtlExame;
    // This row and the next differ only in the release date: the pathologist is required to
    // release a result, not to save one that is still open.
    QTest::newRow("liberado sem patologista") << "C_PAT_CIC=" << ex << lib << info
                                              << "Preenchimento do campo CNPF do Patologista é obrigatório!"
                                              << int(R::PagContinuacaoII) << R::CtlPatologista;
    QTest::newRow("aberto sem patologista") << "C_PAT_CIC=" << ex << aberto << -1 << "" << -1 << "";
}

void TstHiscolo::salvar()
{
    QFETCH(QString, campos);
    QFETCH(QDate, dataExame);
    QFETCH(QString, liberacao);
    QFETCH(int, caixa);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);
    QFETCH(QString, foco);

    // The row's fields go last so that they override the same fields in kCompleto.
    exame(kCompleto + ";" + campos);
    RegrasHiscolo::Entrada e = entrada();
    e.exame = dataExame;
    e.liberacao = liberacao;
    const RegrasHiscolo::Resultado r = RegrasHiscolo(*m_dm).salvar(e);

    // For a save, an empty message list is not enough: both tables must have left edit state, and
    // the dates typed on the screen must be in the database.
    if (caixa < 0) {
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(r.gravado);
        QCOMPARE(m_dm->TBL_histocolo->state(), db::Dataset::State::Browse);
        QCOMPARE(m_dm->Tbl_cadpac->state(), db::Dataset::State::Browse);
        QCOMPARE(gravado("D_ANA_EXAME").toString(), dataExame.toString("yyyy-MM-dd"));
        // After trimming, the empty mask starts with "/", and then nothing may be stored as
        // release date. Otherwise "14/06/2024" is expected as "2024-06-14", in the result and in
        // the requisition alike.
        const QString esperado = liberacao.trimmed().startsWith('/')
                                     ? QString()
                                     : QDate::fromString(liberacao, "dd/MM/yyyy").toString("yyyy-MM-dd");
        QCOMPARE(gravado("D_LIBERA").toString(), esperado);
        QCOMPARE(requisicao("D_ID_ATUA").toString(), esperado);
        return;
    }
    // Exactly one message: the checks stop at the first failure instead of listing them all.
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(int(m_msgs.entries.first().kind), caixa);
    QCOMPARE(m_msgs.entries.first().texto, mensagem);
    QVERIFY(!r.gravado);
    QCOMPARE(r.pagina, pagina);
    QCOMPARE(r.foco, foco);
    // nothing stored, the typed values still pending
    QCOMPARE(m_dm->TBL_histocolo->state(), db::Dataset::State::Edit);
    // exame() fills none of these three fields, so null proves that the refused save wrote nothing
    // to either table.
    QVERIFY(gravado("D_LIBERA").isNull());
    QVERIFY(gravado("D_ANA_EXAME").isNull());
    QVERIFY(requisicao("D_ID_ATUA").isNull());
    // The release field is to be cleared only when the date is later than today. The match is on
    // the start of the text, and the message for a release before the exam begins differently ("A
    // data da").
    QCOMPARE(r.limparLiberacao, mensagem.startsWith("A data de liberação não pode ser \rmaior"));
}

// For installation 1, June gives code 0, or 2 once the month is exported; May gives 2, and 1 March
// gives 4. One day earlier, 29 February, is refused. Installation 6 gets 0 in June whether
// exported or not, and May is refused.
void TstHiscolo::liberacaoCodigos_data()
{
    QTest::addColumn<QString>("instalacao");
    QTest::addColumn<QString>("exportada");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<QString>("mensagem"); // "" when saved
    QTest::addColumn<QString>("codigo");   // C_FCOM and C_ID_TAG after the save (pending when refused)

    const QString foraDoPrazo = "Data da liberação do exame está fora \rdo prazo permitido para gerar BPA.";
    QTest::newRow("principal no mes aberto") << "1" << "0" << "14/06/2024" << "" << "0";
    QTest::newRow("principal no mes aberto ja exportado") << "1" << "1" << "14/06/2024" << "" << "2";
    QTest::newRow("principal no mes anterior") << "1" << "0" << "31/05/2024" << "" << "2";
    QTest::newRow("principal tres meses antes") << "1" << "0" << "01/03/2024" << "" << "4";
    QTest::newRow("principal fora do prazo mantem codigos") << "1" << "0" << "29/02/2024" << foraDoPrazo << "";
    QTest::newRow("auxiliar no mes do sistema") << "6" << "0" << "03/06/2024" << "" << "0";
    QTest::newRow("auxiliar no mes exportado") << "6" << "1" << "14/06/2024" << "" << "0";
    // The save is refused, yet code 0 is expected in the pending fields: the codes are set before
    // the check on the system month. In the next row the deadline check comes earlier still and
    // leaves them untouched.
    QTest::newRow("auxiliar fora do mes do sistema")
        << "6" << "0" << "31/05/2024" << "A data de liberação tem que estar \rno mês do sistema 15/06/2024." << "0";
    QTest::newRow("auxiliar fora do prazo mantem codigos") << "6" << "0" << "29/02/2024" << foraDoPrazo << "";
}

void TstHiscolo::liberacaoCodigos()
{
    QFETCH(QString, instalacao);
    QFETCH(QString, exportada);
    QFETCH(QString, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, codigo);

    m_dm->estado.Cfg_Inst = instalacao;
    // The flag is changed in the table and lerConfiguracao() is not called again, so the exported
    // rows hold only if the save reads the current value from CFGCAM.
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = :x", {{"x", exportada}});
    exame(kCompleto);
    // Starts empty so that the rows refused for the deadline, which expect "", can tell an
    // untouched field from one set to a code.
    m_dm->TBL_histocolo->fieldByName("C_FCOM").clear();
    RegrasHiscolo::Entrada e = entrada();
    // Earlier than every release date in the table. With the default exam date of 05/06/2024, a
    // release such as 31/05/2024 would be refused for preceding the exam and never reach the code
    // rules.
    e.exame = QDate(2024, 2, 1);
    e.liberacao = liberacao;
    const RegrasHiscolo::Resultado r = RegrasHiscolo(*m_dm).salvar(e);

    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(r.gravado, mensagem.isEmpty());
    // Read through the tables, so after a refusal this shows the pending codes. The SQL readings
    // below show what was stored, which after a refusal must be nothing.
    QCOMPARE(m_dm->TBL_histocolo->fieldByName("C_FCOM").asString(), codigo);
    QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_ID_TAG").asString(), codigo);
    if (r.gravado) {
        QCOMPARE(gravado("C_FCOM").toString(), codigo);
        QCOMPARE(requisicao("C_ID_TAG").toString(), codigo);
    } else {
        QVERIFY(gravado("C_FCOM").isNull());
        QVERIFY(requisicao("C_ID_TAG").isNull());
    }
}

// These rows start from the zeroed exam, without kCompleto, because no save checks run here.
// "depois" lists just the fields to compare; others may change unnoticed, so a field that must
// keep its value has to be listed too, like C_RES_FRAG=3.
void TstHiscolo::regrasDeCampo_data()
{
    QTest::addColumn<QString>("regra");
    QTest::addColumn<bool>("editando");
    QTest::addColumn<QString>("antes");  // fields set before the rule
    QTest::addColumn<QString>("depois"); // fields expected after it ("" empty)

    // A surgical specimen's data with the procedure still at 0. Showing the screen turns the 0
    // into 1 (biopsy), which resets the location and empties the measures and margin but keeps the
    // fragment count.
    const QString peca = "C_RES_TIPO=0;C_RES_LOCA=2;C_RES_TAM1=3;C_RES_TAM2=2.5;C_RES_MARG=0.4;C_RES_FRAG=3";
    QTest::newRow("mostrar grava biopsia e esvazia a peca")
        << "mostrar" << true << peca << "C_RES_TIPO=1;C_RES_LOCA=0;C_RES_TAM1=;C_RES_TAM2=;C_RES_MARG=;C_RES_FRAG=3";
    QTest::newRow("mostrar fora de edicao nada grava") << "mostrar" << false << peca << peca;
    // The suggestive findings survive only with C_COL_COLP at 2. Values 3 here and 1 in the
    // "colposcopia" row both reset them to 0.
    QTest::newRow("mostrar colposcopia normal limpa sugestivas")
        << "mostrar" << true << "C_COL_COLP=3;C_COL_PNIC=3;C_COL_PINV=3" << "C_COL_PNIC=0;C_COL_PINV=0";
    QTest::newRow("mostrar colposcopia anormal mantem sugestivas")
        << "mostrar" << true << "C_COL_COLP=2;C_COL_PNIC=3;C_COL_PINV=3" << "C_COL_PNIC=3;C_COL_PINV=3";
    // One of the three fields marked is enough to keep the group as it is; C_COL_EXER stays 0
    // beside C_COL_RCAN=3.
    QTest::newRow("mostrar caf marcado mantem os tres")
        << "mostrar" << true << "C_COL_RCAN=3;C_COL_EXER=0" << "C_COL_RCAN=3;C_COL_EXER=0";
    QTest::newRow("mostrar mantem material insatisfatorio")
        << "mostrar" << true << "C_MAT_INSA=POUCO MATERIAL" << "C_MAT_INSA=POUCO MATERIAL";
    QTest::newRow("colposcopia insatisfatoria limpa sugestivas")
        << "colposcopia" << true << "C_COL_COLP=1;C_COL_PNIC=3;C_COL_PINV=3" << "C_COL_PNIC=0;C_COL_PINV=0";
    QTest::newRow("caf desmarcado limpa os tres")
        << "caf desmarcado" << true << "C_COL_EXER=3;C_COL_RCAN=3;C_COL_BIOP=3"
        << "C_COL_EXER=0;C_COL_RCAN=0;C_COL_BIOP=0";
    QTest::newRow("pagina esvazia linfonodos")
        << "pagina" << true << "C_RES_TIPO=1;C_EXT_LEXA=12;C_EXT_LCOMP=3;C_RES_FRAG=4;C_RES_TAM1=2"
        << "C_EXT_LEXA=;C_EXT_LCOMP=;C_RES_FRAG=4;C_RES_TAM1=;C_RES_TIPO=1";
    QTest::newRow("pagina com procedimento zerado tambem esvazia")
        << "pagina" << true << "C_RES_TIPO=0;C_EXT_LEXA=12;C_EXT_LCOMP=3" << "C_EXT_LEXA=;C_EXT_LCOMP=;C_RES_TIPO=1";
    QTest::newRow("pagina nao toca infiltracoes desabilitadas")
        << "pagina" << true << "C_EXT_PARA=3;C_EXT_CORP=1;C_EXT_VAGI=3" << "C_EXT_PARA=3;C_EXT_CORP=1;C_EXT_VAGI=3";
    QTest::newRow("fragmentos desmarcado esvazia") << "fragmentos desmarcado" << true << "C_RES_FRAG=4"
                                                   << "C_RES_FRAG=";
    QTest::newRow("material desmarcado esvazia") << "material desmarcado" << true << "C_MAT_INSA=POUCO MATERIAL"
                                                 << "C_MAT_INSA=";
}

void TstHiscolo::regrasDeCampo()
{
    QFETCH(QString, regra);
    QFETCH(bool, editando);
    QFETCH(QString, antes);
    QFETCH(QString, depois);

    exame(antes);
    db::Table& h = *m_dm->TBL_histocolo;
    // Posting ends the edit and stores the starting values. The record is then found again, so the
    // rule gets the right exam in browse state and must leave it unchanged.
    if (!editando) {
        h.post();
        QVERIFY(h.findKey({kUps, kExame, "4"}));
    }
    if (regra == "mostrar")
        RegrasHiscolo::aoMostrar(h);
    else if (regra == "pagina")
        RegrasHiscolo::aoMudarPagina(h);
    else if (regra == "colposcopia")
        RegrasHiscolo::aplicarColposcopia(h);
    else if (regra == "caf desmarcado")
        RegrasHiscolo::aplicarCaf(h, false);
    else if (regra == "fragmentos desmarcado")
        RegrasHiscolo::aplicarFragmentos(h, false);
    else if (regra == "material desmarcado")
        RegrasHiscolo::aplicarMaterialInsatisfatorio(h, false);
    else
        QFAIL("unknown rule");

    // Only the fields named in the row are compared. Values are trimmed so that blank padding does
    // not matter, and an emptied field reads as "".
    for (const QString& par : depois.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        QCOMPARE(h.fieldByName(nome).asString().trimmed(), par.section('=', 1));
    }
    if (editando) {
        // what the rule set is what the save stores
        h.post();
        for (const QString& par : depois.split(';', Qt::SkipEmptyParts)) {
            const QString nome = par.section('=', 0, 0);
            QCOMPARE(gravado(nome).toString().trimmed(), par.section('=', 1));
        }
    }
}

void TstHiscolo::falhaNaGravacaoNadaFica()
{
    // The result record cannot be written: the requisition's release fields,
    // posted first, must not stay behind.
    exame(kCompleto);
    // Blocked only now because exame() itself has to write to Hiscolo.
    test::recusarAlteracoes(m_dm->DBS_Zentra(), "Hiscolo");
    RegrasHiscolo regras(*m_dm);
    RegrasHiscolo::Resultado r = regras.salvar(entrada());
    // Lifted before the first check: a failing QVERIFY or QCOMPARE leaves the function at once,
    // and the block would then remain for cleanup() and later tests.
    test::aceitarAlteracoes(m_dm->DBS_Zentra(), "Hiscolo");
    QVERIFY(!r.gravado);
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(m_msgs.entries.first().kind, Notifier::Kind::Erro);
    QVERIFY(requisicao("D_ID_ATUA").isNull());
    QVERIFY(requisicao("C_ID_TAG").isNull());
    QVERIFY(gravado("D_LIBERA").isNull());
    // The result must still be in edit state with its typed values, since the second save below
    // runs on it without calling exame() again.
    QCOMPARE(m_dm->TBL_histocolo->state(), db::Dataset::State::Edit);

    // saving again stores both
    m_msgs.entries.clear();
    r = regras.salvar(entrada());
    QCOMPARE(m_msgs.textos(), QStringList());
    QVERIFY(r.gravado);
    // The stored values match an ordinary release: 14/06/2024 falls in the open month, not yet
    // exported, at installation 1, which gives code 0 in both records.
    QCOMPARE(requisicao("D_ID_ATUA").toString(), QString("2024-06-14"));
    QCOMPARE(requisicao("C_ID_TAG").toString(), QString("0"));
    QCOMPARE(gravado("D_LIBERA").toString(), QString("2024-06-14"));
    QCOMPARE(gravado("C_FCOM").toString(), QString("0"));
}

// Supplies main() and runs the slots of the class. The moc include after it is needed because a
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstHiscolo)
#include "tst_regras_hiscolo.moc"
