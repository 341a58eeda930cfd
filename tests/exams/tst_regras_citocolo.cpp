// Cervical cytology result rules, without widgets: the checks of "Salvar" with
// their messages, pages and focus; the billing slot codes of a release; the
// sampling of negatives for external monitoring and its counters; the
// unsatisfactory class.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasCitocolo.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;

namespace {

// Today for the whole run, since initTestCase() pins the clock to it. The dates in the tables are
// chosen around it: 16/06/2024 is already the future, and June is the month of the system.
const QDate kHoje(2024, 6, 15);
// With the type "3", these two make up the key of the single exam each test works on. exame()
// writes the same key to the requisition and to the result.
const char* const kUps = "1234567";
const char* const kExame = "00000000000042";
// Answers of the whole questionnaire (questions 2 to 9, 13 and 14).
const QString kQuestionario = QStringLiteral(
    "C_ANM_DIU=1;C_ANM_GRAV=1;C_ANM_CONC=1;C_ANM_HORM=1;C_ANM_RADIO=1;C_ANM_RSEX=1;C_ANM_MENO=1;"
    "C_CLI_INSP=1;C_CLI_SINA=1");
// Codes that exame() sets to "0", so an override stands out against a known blank exam.
// insatisfatorioLimpaResultado() walks the same list and picks the result groups by field prefix,
// so a new result code added here is checked there too.
const char* const kCodigos[] = {"C_NUMFT", "C_FAT_TAG", "C_ANM_PREV", "C_ANM_DIU", "C_ANM_GRAV", "C_ANM_CONC",
                                "C_ANM_HORM", "C_ANM_RADIO", "C_ANM_RSEX", "C_ANM_MENO", "C_CLI_INSP", "C_CLI_SINA",
                                "C_RES_NORM", "C_BEM_INFLA", "C_BEM_METAS", "C_BEM_REPAR", "C_BEM_ATROF",
                                "C_BEM_RADIA", "C_MIC_LACT", "C_MIC_COCO", "C_MIC_BACI", "C_MIC_CHLA", "C_MIC_ACTI",
                                "C_MIC_CAND", "C_MIC_TRICO", "C_MIC_HERP", "C_MIC_GARD", "C_ESC_HPV", "C_ESC_ESCA",
                                "C_GLA_GLAN", "C_CEL_ENDO", "C_FLG_EXT"};

} // namespace

// Runs the rules against a real database in a temporary folder, with messages recorded instead of
// shown. The database and the clock are shared by all tests; the exam, the installation, the
// export flag and the messages are renewed around each row, while the sampling counters are set by
// the tests that depend on them.
class TstRegrasCitocolo : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: the first and last run once for the class, init() and
    // cleanup() around every data row. A renamed one would silently become a test or stop being
    // called.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A slot ending in _data fills the rows for the slot of the same name without the suffix,
    // which then runs once per row and reads the columns with QFETCH.
    void salvar_data();
    void salvar();
    void liberacaoCodigos_data();
    void liberacaoCodigos();
    void amostragem_data();
    void amostragem();
    void selecaoPedeQuestionario();
    void insatisfatorioLimpaResultado();
    void normalLimpaAlteracoes();
    void negativo_data();
    void negativo();
    void laudo();
    void falhaNaGravacaoNadaFica();
    void contagemDeOutraEstacao_data();
    void contagemDeOutraEstacao();

    // The screen.

private:
    // The exam on the screen: requisition and result appended, the result in
    // edit state; `campos` "FIELD=value;..." overrides the initial values.
    // `gravados`: the overrides are stored before the record goes to edit state.
    void exame(const QString& campos = QString(), bool gravados = false);
    // Sets the two sampling counters: `sel` is the drawn position, or a shortage when negative,
    // and `atu` is how many negatives have been counted in the current cycle.
    void contadores(int sel, int atu);
    // Reads one column of the stored result by SQL, so it shows what reached the database and not
    // the values still pending in the edited record.
    QVariant gravado(const QString& campo);
    // An entry that passes the checks for a plain released exam. Tests start from it and change
    // just what they examine.
    RegrasCitocolo::Entrada entrada() const;

    // Declaration order matters, because members are destroyed in reverse: the notifier scope goes
    // before the recorder it points to, and the data module goes before the folder that holds its
    // database.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

// The recorder is installed before the database is opened, so messages raised while opening are
// captured as well.
void TstRegrasCitocolo::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // The configuration row is replaced before the tables are opened and the configuration is
    // read. It opens the month 202406, from which the release codes and the deadline in the tables
    // are measured.
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('1', '1', '33', '202406', '0', '0')");
    m_dm->openTables();
    m_dm->lerConfiguracao();
    // The clock setting is global, hence the matching release in cleanupTestCase(). Without a
    // fixed date the rows about future dates and the current year would change their outcome with
    // the calendar.
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

void TstRegrasCitocolo::cleanupTestCase() { Clock::liberar(); }

// Undoes what liberacaoCodigos() changes, the installation and the export flag, and drops old
// messages, since the tests compare the complete list of messages.
void TstRegrasCitocolo::init()
{
    m_dm->estado.Cfg_Inst = "1";
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    m_msgs.entries.clear();
}

// A refused save leaves the result in edit state, so pending edits are cancelled before the tables
// are emptied. They must end empty because exame() inserts the same key again for the next row.
void TstRegrasCitocolo::cleanup()
{
    m_dm->TBL_citocolo->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->TBL_citocolo->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
}

void TstRegrasCitocolo::exame(const QString& campos, bool gravados)
{
    db::Table* pac = m_dm->Tbl_cadpac;
    pac->append();
    pac->fieldByName("C_UPS").setAsString(kUps);
    pac->fieldByName("C_EXAME").setAsString(kExame);
    pac->fieldByName("C_TIPO").setAsString("3");
    pac->fieldByName("C_ID_NOME").setAsString("MARIA DA SILVA");
    pac->post();

    db::Table* c = m_dm->TBL_citocolo;
    c->append();
    c->fieldByName("C_UPS").setAsString(kUps);
    c->fieldByName("C_EXAME").setAsString(kExame);
    c->fieldByName("C_TIPO").setAsString("3");
    // "0" stands for an unmarked result or an unanswered question. Starting from it makes the
    // default exam a negative one with an empty questionnaire.
    for (const char* f : kCodigos)
        c->fieldByName(f).setAsString("0");
    // The receipt lies between the default collection (05/06) and the default release (14/06), so
    // the baseline passes the date checks and a row can break one of them by moving a single date.
    c->fieldByName("D_CIT_DTREC").setAsDate(QDate(2024, 6, 10));
    c->fieldByName("C_PAT_CIC").setAsString("52998224725");
    c->fieldByName("C_RES_ADEQ").setAsString("320");
    c->post();

    // The rules work on the current record of both tables, so each is positioned by its key on the
    // exam just posted before the result goes to edit state.
    const QVariantList chave{kUps, kExame, "3"};
    QVERIFY(pac->findKey(chave));
    QVERIFY(c->findKey(chave));
    c->edit();
    // Overrides are applied in order and stay pending, as if typed. Empty parts are skipped, so
    // kQuestionario + ";" with nothing after it is accepted.
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        // Takes everything after the first "=" without trimming: "C_NEO_MALI=   " keeps its three
        // spaces, and "C_PAT_CIC=" gives an empty text.
        const QString valor = par.section('=', 1);
        // Date fields go through QDate. "D_CIT_DTREC=" therefore yields an invalid date, which is
        // how a row describes an exam without a receipt date.
        if (c->fieldType(c->fieldIndex(nome)) == db::FieldType::Date)
            c->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            c->fieldByName(nome).setAsString(valor);
    }
    if (gravados) {
        c->post();
        QVERIFY(c->findKey(chave));
        c->edit();
    }
}

// Edits the existing first row of the counters and posts it, so the save finds these values in the
// database when it reads them again.
void TstRegrasCitocolo::contadores(int sel, int atu)
{
    db::Table* a = m_dm->Tbl_arqmon;
    a->first();
    a->edit();
    a->fieldByName("C_REGSEL").setAsInteger(sel);
    a->fieldByName("C_REGATU").setAsInteger(atu);
    a->post();
}

QVariant TstRegrasCitocolo::gravado(const QString& campo)
{
    // The column name has to be pasted into the text because SQL parameters can carry only values.
    // The exam number alone is enough as a filter, since one exam exists at a time.
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM Citcolo WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

RegrasCitocolo::Entrada TstRegrasCitocolo::entrada() const
{
    RegrasCitocolo::Entrada e;
    e.classe = 2;
    e.coleta = QDate(2024, 6, 5);
    e.liberacao = "14/06/2024";
    // The blank date mask of the screen, which counts as no date. salvar() recognises it by the
    // "/" that comes first once the spaces are trimmed.
    e.dum = "  /  /    ";
    return e;
}

// Each refused row spoils one thing and keeps the rest valid, so the message, page and focus can
// come from one check only. Rows with -1 are the accepted neighbours of a refused case.
void TstRegrasCitocolo::salvar_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<int>("classe");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QDate>("coleta");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<QString>("dum");
    QTest::addColumn<int>("caixa"); // -1: saved, no message
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("foco");

    const int info = int(Notifier::Kind::Informacao);
    const int erro = int(Notifier::Kind::Erro);
    const QDate col(2024, 6, 5);
    const QString lib = "14/06/2024";
    const QString semData = "  /  /    ";
    using R = RegrasCitocolo;

    // The year is left null here, since exame() does not fill it. Compare the row with
    // C_ANM_PANO=0 below: a zero is an answer and saves, a missing year is refused.
    QTest::newRow("sim sem ano") << "C_ANM_PREV=3" << 2 << "" << col << lib << "" << info
                                 << "O campo  ano é obrigatório quando a\rpergunta Fez preventivo tem como resposta Sim."
                                 << int(R::PagAnamnese) << R::CtlAno;
    QTest::newRow("ano depois do corrente") << "C_ANM_PREV=3;C_ANM_PANO=2025" << 2 << "" << col << lib << "" << info
                                            << "O campo  ano não pode ser \r maior que o ano corrente."
                                            << int(R::PagAnamnese) << R::CtlAno;
    QTest::newRow("ano zero quando nao lembra") << "C_ANM_PREV=3;C_ANM_PANO=0" << 2 << "" << col << semData << ""
                                                << -1 << "" << -1 << "";
    QTest::newRow("sem adequabilidade") << "" << 0 << "" << col << lib << "" << info
                                        << "Preenchimento do campo (adequabilidade do material) é Obrigatório!"
                                        << int(R::PagResultado) << R::CtlAdequacao;
    // Classes 3 and 4 need a reason code, class 2 does not. The message is the same as for class
    // 0, where no adequacy was chosen at all.
    QTest::newRow("limitado sem motivo") << "" << 3 << "" << col << lib << "" << info
                                         << "Preenchimento do campo (adequabilidade do material) é Obrigatório!"
                                         << int(R::PagResultado) << R::CtlAdequacao;
    QTest::newRow("insatisfatorio sem motivo") << "" << 4 << "" << col << lib << "" << info
                                               << "Preenchimento do campo (adequabilidade do material) é Obrigatório!"
                                               << int(R::PagResultado) << R::CtlAdequacao;
    // 12/06 is before today and before the release on 14/06, so only the receipt on 10/06 can
    // refuse it.
    QTest::newRow("coleta depois do recebimento")
        << "" << 2 << "" << QDate(2024, 6, 12) << lib << "" << info
        << "Data da coleta não pode ser \rmaior que a data do recebimento 10/06/2024." << int(R::PagClinico)
        << R::CtlColeta;
    // 31 February has the right shape but does not exist. It is the one row that expects an error
    // box instead of an information box.
    QTest::newRow("liberacao invalida") << "" << 2 << "" << col << "31/02/2024" << "" << erro << "Data Inválida"
                                        << int(R::PagResultadoCont) << R::CtlLiberacao;
    // One day after the fixed today. It is also the one refusal after which the release date is to
    // be cleared on the screen, as the end of salvar() checks.
    QTest::newRow("liberacao depois de hoje")
        << "" << 2 << "" << col << "16/06/2024" << "" << info
        << "A data de liberação não pode ser \rmaior que a data do sistema 16/06/2024." << int(R::PagResultadoCont)
        << R::CtlLiberacao;
    // The collection moves back to 02/01 so that the release on 15/01 still follows it and only
    // the billing deadline is broken.
    QTest::newRow("liberacao fora do prazo do bpa")
        << "" << 2 << "" << QDate(2024, 1, 2) << "15/01/2024" << "" << info
        << "Data da liberação do exame está fora \rdo prazo permitido para gerar BPA." << int(R::PagResultadoCont)
        << R::CtlLiberacao;
    QTest::newRow("liberacao antes da coleta")
        << "" << 2 << "" << col << "04/06/2024" << "" << info
        << "A data da liberação não pode ser \rmenor que a data de exame 05/06/2024." << int(R::PagResultadoCont)
        << R::CtlLiberacao;
    // Without a receipt date the limit for the collection becomes today: 20/06 is refused against
    // 15/06. The exam is left unreleased to keep the release checks out of the way.
    QTest::newRow("coleta depois de hoje sem recebimento")
        << "D_CIT_DTREC=" << 2 << "" << QDate(2024, 6, 20) << semData << "" << info
        << "Data da coleta não pode ser \rmaior que a data do sistema 15/06/2024." << int(R::PagClinico) << R::CtlColeta;
    QTest::newRow("dum depois de hoje")
        << "" << 2 << "" << col << lib << "20/06/2024" << info
        << "Data da última mestruação não pode ser \rmaior que a data do sistema 15/06/2024." << int(R::PagAnamnese)
        << R::CtlDum;
    // The pathologist is demanded only with a release date. The next row has the same empty field
    // and a blank release, and it saves.
    QTest::newRow("liberado sem patologista") << "C_PAT_CIC=" << 2 << "" << col << lib << "" << info
                                              << "Preenchimento do campo CPF do Patologista é obrigatório!"
                                              << int(R::PagResultadoCont) << R::CtlPatologista;
    QTest::newRow("aberto sem patologista") << "C_PAT_CIC=" << 2 << "" << col << semData << "" << -1 << "" << -1 << "";
    QTest::newRow("limitado com motivo liberado") << "" << 3 << "334" << col << lib << "" << -1 << "" << -1 << "";
}

void TstRegrasCitocolo::salvar()
{
    QFETCH(QString, campos);
    QFETCH(int, classe);
    QFETCH(QString, motivo);
    QFETCH(QDate, coleta);
    QFETCH(QString, liberacao);
    QFETCH(QString, dum);
    QFETCH(int, caixa);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);
    QFETCH(QString, foco);

    // With position 10 and count 0, a saved negative becomes number 1 and is not sampled.
    // Otherwise the save would ask for the questionnaire and add a message the rows do not expect.
    contadores(10, 0);
    exame(campos);
    RegrasCitocolo::Entrada e = entrada();
    e.classe = classe;
    e.motivo = motivo;
    e.coleta = coleta;
    e.liberacao = liberacao;
    // An empty column means that the row does not care about this date, so the blank mask from
    // entrada() stays.
    if (!dum.isEmpty())
        e.dum = dum;
    RegrasCitocolo regras(*m_dm);
    const RegrasCitocolo::Resultado r = regras.salvar(e);

    if (caixa < 0) {
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(r.gravado);
        QCOMPARE(m_dm->TBL_citocolo->state(), db::Dataset::State::Browse);
        QCOMPARE(gravado("D_CIT_EXAME").toString(), coleta.toString("yyyy-MM-dd"));
        // A blank mask is expected to be stored as null, which reads back as an empty text; a
        // typed 14/06/2024 is expected as 2024-06-14.
        const QString esperado = liberacao.trimmed().startsWith('/') ? QString()
                                 : QDate::fromString(liberacao, "dd/MM/yyyy").toString("yyyy-MM-dd");
        QCOMPARE(gravado("D_LIBERA").toString(), esperado);
        // The release date is kept twice, in the result and in the requisition, and both must
        // agree after a save.
        QCOMPARE(m_dm->DBS_Zentra()
                     .scalar("SELECT D_ID_ATUA FROM CadPac WHERE C_EXAME = :e", {{"e", kExame}})
                     .toString(),
                 esperado);
        // The stored adequacy comes from the entry: class 3 with reason 334 replaces the 320
        // written by exame(), while class 2 gives 320.
        QCOMPARE(gravado("C_RES_ADEQ").toString(), classe == 2 ? QString("320") : motivo);
        return;
    }
    // Exactly one message, because the checks stop at the first one that fails.
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(int(m_msgs.entries.first().kind), caixa);
    QCOMPARE(m_msgs.entries.first().texto, mensagem);
    QVERIFY(!r.gravado);
    QCOMPARE(r.pagina, pagina);
    QCOMPARE(r.foco, foco);
    // nothing stored, the typed values still pending
    QCOMPARE(m_dm->TBL_citocolo->state(), db::Dataset::State::Edit);
    QVERIFY(gravado("D_LIBERA").isNull());
    QVERIFY(gravado("D_CIT_EXAME").isNull());
    QCOMPARE(r.limparLiberacao, mensagem.startsWith("A data de liberação não pode ser \rmaior"));
}

// The code follows the distance between the release and the open month 202406. June gives 0, or 2
// once that month was exported; May gives 2; 01/03 gives 4 and is the first day still accepted, as
// 29/02 is refused.
void TstRegrasCitocolo::liberacaoCodigos_data()
{
    QTest::addColumn<QString>("instalacao");
    QTest::addColumn<QString>("exportada");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<QString>("mensagem"); // "" when saved
    QTest::addColumn<QString>("codigo");   // C_FCOM and C_ID_TAG after the save (pending when refused)

    QTest::newRow("principal no mes aberto") << "1" << "0" << "14/06/2024" << "" << "0";
    QTest::newRow("principal no mes aberto ja exportado") << "1" << "1" << "14/06/2024" << "" << "2";
    QTest::newRow("principal no mes anterior") << "1" << "0" << "31/05/2024" << "" << "2";
    QTest::newRow("principal tres meses antes") << "1" << "0" << "01/03/2024" << "" << "4";
    QTest::newRow("fora do prazo mantem codigos")
        << "1" << "0" << "29/02/2024" << "Data da liberação do exame está fora \rdo prazo permitido para gerar BPA."
        << "";
    QTest::newRow("auxiliar no mes do sistema") << "6" << "0" << "03/06/2024" << "" << "0";
    // Installation 6 is bound to the month of the system. Unlike the deadline refusal above, this
    // one comes after the codes were set, so "0" is already pending in both records although
    // nothing is stored.
    QTest::newRow("auxiliar fora do mes do sistema")
        << "6" << "0" << "31/05/2024" << "A data de liberação tem que estar \rno mês do sistema 15/06/2024."
        << "0";
}

void TstRegrasCitocolo::liberacaoCodigos()
{
    QFETCH(QString, instalacao);
    QFETCH(QString, exportada);
    QFETCH(QString, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, codigo);

    m_dm->estado.Cfg_Inst = instalacao;
    // Written straight to the table with no new lerConfiguracao(), so the exported row passes only
    // when the save itself reads the flag from the database.
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = :x", {{"x", exportada}});
    contadores(10, 0);
    exame();
    // Emptied so that a refusal that leaves the codes alone is told apart from one that has set
    // "0".
    m_dm->TBL_citocolo->fieldByName("C_FCOM").clear();
    RegrasCitocolo::Entrada e = entrada();
    // Earlier than the earliest release in the table, 29/02, so no row is refused for being
    // released before the collection.
    e.coleta = QDate(2024, 2, 1);
    e.liberacao = liberacao;
    const RegrasCitocolo::Resultado r = RegrasCitocolo(*m_dm).salvar(e);

    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(r.gravado, mensagem.isEmpty());
    // Compared in the records, not in the database, because a refused row has only pending values.
    // The stored copies are checked below for saved rows.
    QCOMPARE(m_dm->TBL_citocolo->fieldByName("C_FCOM").asString(), codigo);
    QCOMPARE(m_dm->Tbl_cadpac->fieldByName("C_ID_TAG").asString(), codigo);
    if (r.gravado) {
        QCOMPARE(gravado("C_FCOM").toString(), codigo);
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_ID_TAG FROM CadPac").toString(), codigo);
    }
}

// A released negative of the open month adds one to the count and is sampled when the count
// reaches the drawn position. From 5 and 4 the count becomes 5 and the flag is "2"; from 5 and 2
// it becomes 3, the flag is "0" and the questionnaire is cleared.
void TstRegrasCitocolo::amostragem_data()
{
    QTest::addColumn<int>("sel");
    QTest::addColumn<int>("atu");
    QTest::addColumn<QString>("resultado"); // extra result fields
    QTest::addColumn<bool>("marcas");       // the exam had result marks when opened
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("selDepois"); // 0: a new position was drawn
    QTest::addColumn<int>("atuDepois");
    QTest::addColumn<bool>("limpa"); // left out of the sample: questionnaire cleared and disabled

    QTest::newRow("negativo na posicao sorteada") << 5 << 4 << "" << false << "14/06/2024" << "2" << 5 << 5 << false;
    QTest::newRow("negativo fora da posicao") << 5 << 2 << "" << false << "14/06/2024" << "0" << 5 << 3 << true;
    QTest::newRow("negativo com limitacao conta") << 5 << 2 << "C_RES_ADEQ=332" << false << "14/06/2024" << "0"
                                                  << 5 << 3 << true;
    // A negative position is a shortage: the next negatives are sampled without being counted, and
    // each one raises it by one. From -2 it goes to -1; from -1 it reaches zero and a new position
    // is drawn.
    QTest::newRow("falta de duas seleciona") << -2 << 0 << "" << false << "14/06/2024" << "2" << -1 << 0 << false;
    QTest::newRow("falta completada sorteia") << -1 << 0 << "" << false << "14/06/2024" << "2" << 0 << 0 << false;
    // The cycle has twenty negatives. The count goes from 19 to 20, which is not position 5, so
    // the exam stays out, the count returns to 0 and a new position is drawn.
    QTest::newRow("vigesimo negativo reinicia o ciclo") << 5 << 19 << "" << false << "14/06/2024" << "0" << 0 << 0 << true;
    // Would have been number 5 and sampled, but a May release is outside the open month: the
    // counters stand still and the questionnaire is kept.
    QTest::newRow("fora da competencia aberta") << 5 << 4 << "" << false << "31/05/2024" << "0" << 5 << 4 << false;
    // The exam already had marks when it was opened, so saving it again must not count it twice.
    // It is still left out of the sample and loses its questionnaire.
    QTest::newRow("resalvo com marcas nao conta") << 5 << 2 << "C_MIC_LACT=3" << true << "14/06/2024" << "0" << 5
                                                  << 2 << true;
    // An altered result is selected on its own account with flag "1". The count stays at 4, so the
    // next negative still takes position 5; the row after this shows that the month does not
    // matter either.
    QTest::newRow("nic selecionado sem contar") << 5 << 4 << "C_ESC_ESCA=2" << false << "14/06/2024" << "1" << 5 << 4 << false;
    QTest::newRow("nic fora da competencia ainda selecionado")
        << 5 << 4 << "C_GLA_GLAN=1" << false << "31/05/2024" << "1" << 5 << 4 << false;
}

void TstRegrasCitocolo::amostragem()
{
    QFETCH(int, sel);
    QFETCH(int, atu);
    QFETCH(QString, resultado);
    QFETCH(bool, marcas);
    QFETCH(QString, liberacao);
    QFETCH(QString, flag);
    QFETCH(int, selDepois);
    QFETCH(int, atuDepois);
    QFETCH(bool, limpa);

    contadores(sel, atu);
    // Every question is answered with "1", so a cleared questionnaire is visible as "0"
    // afterwards.
    exame(kQuestionario + ";" + resultado);
    RegrasCitocolo::Entrada e = entrada();
    // The save takes class and reason from the entry, so an adequacy given as a field override has
    // to be repeated there.
    if (resultado.startsWith("C_RES_ADEQ=")) {
        e.classe = 3;
        e.motivo = resultado.section('=', 1);
    }
    e.coleta = QDate(2024, 5, 20);
    e.liberacao = liberacao;
    e.questionario = true;
    // Stands in for the missing date of the last period. Without it a selected exam with a blank
    // date would be refused, as selecaoPedeQuestionario() shows.
    e.dumNaoSabe = true;
    // Taken before the save, as the screen does on opening: these marks tell an exam being saved
    // again from a new one.
    e.marcas = RegrasCitocolo::marcasDoRegistro(*m_dm->TBL_citocolo);
    QCOMPARE(e.marcas.micro, marcas);
    const RegrasCitocolo::Resultado r = RegrasCitocolo(*m_dm).salvar(e);

    QCOMPARE(m_msgs.textos(), QStringList());
    QVERIFY(r.gravado);
    QCOMPARE(gravado("C_FLG_EXT").toString(), flag);
    // Only an exam sampled as a negative, flag "2", is locked. Flag "1" leaves it open to changes.
    QCOMPARE(RegrasCitocolo::bloqueado(*m_dm->TBL_citocolo), flag == "2");
    // a negative left out of the sample loses its questionnaire
    QCOMPARE(gravado("C_ANM_DIU").toString(), limpa ? QString("0") : QString("1"));
    QCOMPARE(gravado("C_CLI_SINA").toString(), limpa ? QString("0") : QString("1"));
    QCOMPARE(r.desabilitarQuestionario, limpa);

    m_dm->Tbl_arqmon->first();
    const int selAgora = m_dm->Tbl_arqmon->fieldByName("C_REGSEL").asInteger();
    // The draw is random, so only its range can be checked: 1 to 19.
    if (selDepois == 0)
        QVERIFY2(selAgora >= 1 && selAgora <= 19, qPrintable(QString::number(selAgora)));
    else
        QCOMPARE(selAgora, selDepois);
    QCOMPARE(m_dm->Tbl_arqmon->fieldByName("C_REGATU").asInteger(), atuDepois);
    QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_REGATU FROM Arqmon").toInt(), atuDepois);
}

void TstRegrasCitocolo::selecaoPedeQuestionario()
{
    // A released NIC I on an exam whose questionnaire was never opened: the
    // questionnaire is enabled and nothing stored; then each question in turn.
    contadores(5, 0);
    exame("C_ESC_ESCA=2");
    RegrasCitocolo regras(*m_dm);
    RegrasCitocolo::Entrada e = entrada();
    RegrasCitocolo::Resultado r = regras.salvar(e);
    QVERIFY(!r.gravado);
    QVERIFY(r.habilitarQuestionario);
    QCOMPARE(r.pagina, int(RegrasCitocolo::PagAnamnese));
    QCOMPARE(r.foco, QString("DBRgp_C_ANM_DIU"));
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(m_msgs.entries.first().kind, Notifier::Kind::Simples);
    QCOMPARE(m_msgs.entries.first().texto,
             QString("Este exame foi selecionado para monitoramento externo,\rfavor preencher os campos obrigatórios."));
    QVERIFY(gravado("D_LIBERA").isNull());

    // Tells the rules that the questionnaire is now open, so the following saves check its answers
    // one by one instead of asking for it to be enabled.
    e.questionario = true;
    const QStringList campos = kQuestionario.split(';');
    // Paired by index with the fields of kQuestionario, so both lists must keep the order in which
    // the rules ask.
    const QStringList esperados{
        "O campo  usa diu? é obrigatório \rpara monitoramento externo.",
        "O campo  Está Grávida? é obrigatório \rpara monitoramento externo.",
        "O campo Usa pílula anticoncepcional? é obrigatório \rpara monitoramento externo.",
        "O campo Usa hormônio/remédio...  é obrigatório \rpara monitoramento externo.",
        "O campo Já fez tratamento por radioterapia? é obrigatório \rpara monitoramento externo.",
        "O campo Tem ou teve algum sangramento... é obrigatório \rpara monitoramento externo.",
        "O campo Tem ou teve algum sangramento após a menopausa? é obrigatório \rpara monitoramento externo.",
        "O campo Inspeção do colo é obrigatório \rpara monitoramento externo.",
        "O campo Sinais sugestivos de doenças... é obrigatório \rpara monitoramento externo.",
    };
    // Each round expects the first unanswered question, then answers it with "2". The first save
    // complains about C_ANM_DIU, the second about C_ANM_GRAV, and so on. Answering works without a
    // new edit() because a refused save leaves the record in edit state.
    for (int i = 0; i < campos.size(); ++i) {
        m_msgs.entries.clear();
        r = regras.salvar(e);
        QVERIFY(!r.gravado);
        QCOMPARE(m_msgs.textos(), QStringList{esperados[i]});
        const QString campo = campos[i].section('=', 0, 0);
        QCOMPARE(r.foco, "DBRgp_" + campo);
        QCOMPARE(r.pagina, int(campo.startsWith("C_CLI") ? RegrasCitocolo::PagClinico : RegrasCitocolo::PagAnamnese));
        m_dm->TBL_citocolo->fieldByName(campo).setAsString("2");
    }
    m_msgs.entries.clear();
    r = regras.salvar(e);
    QCOMPARE(m_msgs.textos(),
             QStringList{"O campo Data da última menstruação/regra:  é obrigatório \rpara monitoramento externo."});
    QCOMPARE(r.foco, RegrasCitocolo::CtlDum);

    m_msgs.entries.clear();
    e.dum = "01/06/2024";
    r = regras.salvar(e);
    QCOMPARE(m_msgs.textos(), QStringList());
    QVERIFY(r.gravado);
    QCOMPARE(gravado("C_FLG_EXT").toString(), QString("1"));
    QCOMPARE(gravado("C_ANM_DMEST").toString(), QString("2024-06-01"));
    QCOMPARE(gravado("C_ANM_DIU").toString(), QString("2"));
    QVERIFY(!RegrasCitocolo::bloqueado(*m_dm->TBL_citocolo));
    // Neither the refused attempts nor the final save of an altered result moved the count.
    m_dm->Tbl_arqmon->first();
    QCOMPARE(m_dm->Tbl_arqmon->fieldByName("C_REGATU").asInteger(), 0);
}

void TstRegrasCitocolo::insatisfatorioLimpaResultado()
{
    exame("C_RES_NORM=3;C_BEM_INFLA=3;C_BEM_RADIA=3;C_BEM_OUTR=OUTRA;C_MIC_LACT=3;C_MIC_GARD=3;C_MIC_OUTR=FUNGO;"
          "C_ESC_HPV=3;C_ESC_ESCA=5;C_GLA_GLAN=3;C_NEO_MALI=LINFOMA;C_CEL_ENDO=3");
    db::Table* c = m_dm->TBL_citocolo;
    // Applied to the pending record as when the class is chosen on the screen; the save then
    // stores the outcome. The exam stays unreleased, so sampling plays no part.
    RegrasCitocolo::aplicarAdequacao(*c, 4);
    RegrasCitocolo::Entrada e = entrada();
    e.classe = 4;
    e.motivo = "343";
    e.liberacao = "  /  /    ";
    QVERIFY(RegrasCitocolo(*m_dm).salvar(e).gravado);

    QCOMPARE(gravado("C_RES_ADEQ").toString(), QString("343"));
    // Checks the result groups only; questionnaire codes and flags in the list are passed over.
    // The field name is appended to both sides so that a failure says which field it was.
    for (const char* f : kCodigos) {
        const QString campo(f);
        if (campo.startsWith("C_RES") || campo.startsWith("C_BEM") || campo.startsWith("C_MIC")
            || campo.startsWith("C_ESC") || campo.startsWith("C_GLA") || campo == "C_CEL_ENDO")
            QCOMPARE(gravado(campo).toString() + " " + campo, "0 " + campo);
    }
    for (const char* f : {"C_BEM_OUTR", "C_MIC_OUTR", "C_NEO_MALI"})
        QCOMPARE(gravado(f).toString(), QString());
    // All marks are zero by now, yet the exam is not negative: an unsatisfactory sample has no
    // result to count.
    QVERIFY(!RegrasCitocolo::Resultado_Negativo(*c));
}

void TstRegrasCitocolo::normalLimpaAlteracoes()
{
    exame("C_BEM_INFLA=3;C_BEM_OUTR=OUTRA;C_MIC_LACT=3;C_MIC_OUTR=FUNGO;C_ESC_HPV=3;C_ESC_ESCA=1;C_GLA_GLAN=2;"
          "C_NEO_MALI=LINFOMA;C_RES_NORM=3");
    db::Table* c = m_dm->TBL_citocolo;
    // Works on the pending record alone, so the checks read its fields and nothing is saved.
    RegrasCitocolo::aplicarNormal(*c);
    for (const char* f : {"C_BEM_INFLA", "C_ESC_HPV", "C_ESC_ESCA", "C_GLA_GLAN"})
        QCOMPARE(c->fieldByName(f).asString(), QString("0"));
    QCOMPARE(c->fieldByName("C_BEM_OUTR").asString(), QString());
    QCOMPARE(c->fieldByName("C_NEO_MALI").asString(), QString());
    // microbiology untouched
    QCOMPARE(c->fieldByName("C_MIC_LACT").asString(), QString("3"));
    QCOMPARE(c->fieldByName("C_MIC_OUTR").asString(), QString("FUNGO"));
    QVERIFY(RegrasCitocolo::Resultado_Negativo(*c));
}

// Benign changes, microbiology and endometrial cells leave an exam negative, as does limited
// adequacy. An unsatisfactory sample, HPV, a squamous or glandular atypia or another neoplasia
// does not, and a neoplasia text of spaces counts as empty.
void TstRegrasCitocolo::negativo_data()
{
    QTest::addColumn<QString>("campos");
    QTest::addColumn<bool>("negativo");
    QTest::newRow("satisfatorio sem alteracoes") << "" << true;
    QTest::newRow("limitado sem atipias") << "C_RES_ADEQ=336" << true;
    QTest::newRow("benignas microbiologia e endometriais")
        << "C_BEM_INFLA=3;C_BEM_OUTR=X;C_MIC_CAND=3;C_MIC_OUTR=Y;C_CEL_ENDO=3;C_RES_NORM=3" << true;
    QTest::newRow("insatisfatorio") << "C_RES_ADEQ=341" << false;
    QTest::newRow("hpv") << "C_ESC_HPV=3" << false;
    QTest::newRow("atipia escamosa") << "C_ESC_ESCA=1" << false;
    QTest::newRow("atipia glandular") << "C_GLA_GLAN=3" << false;
    QTest::newRow("outra neoplasia") << "C_NEO_MALI=LINFOMA" << false;
    QTest::newRow("outra neoplasia so espacos") << "C_NEO_MALI=   " << true;
}

void TstRegrasCitocolo::negativo()
{
    QFETCH(QString, campos);
    QFETCH(bool, negativo);
    exame(campos);
    QCOMPARE(RegrasCitocolo::Resultado_Negativo(*m_dm->TBL_citocolo), negativo);
}

void TstRegrasCitocolo::laudo()
{
    m_dm->DBS_Zentra().exec("DELETE FROM CadLab");
    m_dm->DBS_Zentra().exec("INSERT INTO CadLab (C_US_UPS, C_US_CGC, C_US_NOME) VALUES (:u, '11222333000181', 'LAB')",
                            {{"u", kUps}});
    contadores(10, 0);
    exame();
    RegrasCitocolo regras(*m_dm);
    const liberacaoExame::ChaveExame chave{kUps, kExame, "3"};
    // The first argument says that the exam has unsaved changes, which is refused before anything
    // is looked up.
    QVERIFY(!regras.preparaLaudo(true, chave));
    QCOMPARE(m_msgs.textos(), QStringList{"Salve o exame antes de imprimir o laudo"});

    // saved without a release: the stored date decides
    RegrasCitocolo::Entrada semLiberacao = entrada();
    semLiberacao.liberacao = "  /  /    ";
    QVERIFY(regras.salvar(semLiberacao).gravado);
    m_msgs.entries.clear();
    QVERIFY(!regras.preparaLaudo(false, chave));
    QCOMPARE(m_msgs.textos(), QStringList{"Data de liberação não está preenchida."});

    // A successful save leaves the record in browse state, so it must be put back in edit state
    // before it can be saved again, now with a release.
    m_dm->TBL_citocolo->edit();
    QVERIFY(regras.salvar(entrada()).gravado);
    // the same number of another laboratory or of the histology is not this exam
    for (const liberacaoExame::ChaveExame& outro :
         {liberacaoExame::ChaveExame{"7654321", kExame, "3"}, liberacaoExame::ChaveExame{kUps, kExame, "4"}}) {
        m_msgs.entries.clear();
        QVERIFY(!regras.preparaLaudo(false, outro));
        QCOMPARE(m_msgs.textos(), QStringList{"Não existe nenhum registro para imprimir."});
    }

    m_msgs.entries.clear();
    QVERIFY(regras.preparaLaudo(false, chave));
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(m_dm->Qry_laudo->recordCount(), 1);
    QCOMPARE(m_dm->Qry_laudo->field(1).asString(), QString(kExame));
    QCOMPARE(m_dm->Qry_laudo->field(2).asString(), QString("3"));
}

void TstRegrasCitocolo::falhaNaGravacaoNadaFica()
{
    // The result record cannot be written: the requisition's release fields
    // must not stay behind.
    contadores(10, 0);
    exame();
    test::recusarAlteracoes(m_dm->DBS_Zentra(), "Citcolo");
    RegrasCitocolo regras(*m_dm);
    RegrasCitocolo::Resultado r = regras.salvar(entrada());
    // Lifted before the checks, because a failed check returns from the test at once and would
    // leave the table refusing writes for the tests that follow.
    test::aceitarAlteracoes(m_dm->DBS_Zentra(), "Citcolo");
    QVERIFY(!r.gravado);
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(m_msgs.entries.first().kind, Notifier::Kind::Erro);
    // Requisition, result and counter are saved as one unit: when the result fails, the release
    // date and the code in the requisition are undone and the count stays at 0.
    QVERIFY(m_dm->DBS_Zentra().scalar("SELECT D_ID_ATUA FROM CadPac").isNull());
    QVERIFY(m_dm->DBS_Zentra().scalar("SELECT C_ID_TAG FROM CadPac").isNull());
    QVERIFY(gravado("D_LIBERA").isNull());
    QCOMPARE(m_dm->TBL_citocolo->state(), db::Dataset::State::Edit);
    m_dm->Tbl_arqmon->first();
    QCOMPARE(m_dm->Tbl_arqmon->fieldByName("C_REGATU").asInteger(), 0);

    // saving again stores both
    m_msgs.entries.clear();
    // No edit() is needed in between, since the failed save kept the record in edit state with its
    // values.
    r = regras.salvar(entrada());
    QCOMPARE(m_msgs.textos(), QStringList());
    QVERIFY(r.gravado);
    QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT D_ID_ATUA FROM CadPac").toString(), QString("2024-06-14"));
    QCOMPARE(gravado("D_LIBERA").toString(), QString("2024-06-14"));
}

// The counters are read again inside the saving transaction: what another
// station counted meanwhile is not lost, and a missing row is made.
void TstRegrasCitocolo::contagemDeOutraEstacao_data()
{
    QTest::addColumn<QString>("outraEstacao"); // what the other station wrote
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("atuDepois");
    // The count was 2 when set here and the other station made it 3, so the save must give 4.
    // Counting from the old value would give 3 and lose one negative.
    QTest::newRow("outra estação contou") << "UPDATE Arqmon SET C_REGATU = 3" << 1 << 4;
    // The save has to create the row, and this negative is the first in it, so the count is 1.
    QTest::newRow("linha apagada") << "DELETE FROM Arqmon" << 1 << 1;
}

void TstRegrasCitocolo::contagemDeOutraEstacao()
{
    QFETCH(QString, outraEstacao);
    QFETCH(int, linhas);
    QFETCH(int, atuDepois);
    contadores(15, 2);
    {
        const auto outra = m_dm->DBS_Zentra().abrirOutraConexao(db::Database::Mode::ReadWrite);
        // Goes through a second connection, so the counter table already open in the data module
        // is not told of the change.
        outra->exec(outraEstacao);
    }
    exame(kQuestionario);
    RegrasCitocolo::Entrada e = entrada();
    e.questionario = true;
    e.dumNaoSabe = true;
    e.marcas = RegrasCitocolo::marcasDoRegistro(*m_dm->TBL_citocolo);
    QVERIFY(RegrasCitocolo(*m_dm).salvar(e).gravado);
    // with the row made anew, a drawn position of 1 samples this negative
    const int sel = m_dm->DBS_Zentra().scalar("SELECT C_REGSEL FROM Arqmon").toInt();
    // The new row gets a random position, so the flag depends on it: with position 1 this first
    // negative is sampled, otherwise not. In the other row the count of 4 is far from position 15
    // and the flag is "0".
    QCOMPARE(gravado("C_FLG_EXT").toString(), atuDepois == 1 && sel == 1 ? QString("2") : QString("0"));
    // One row in both cases: an existing row is updated and a missing one is inserted once.
    QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT count(*) FROM Arqmon").toInt(), linhas);
    QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_REGATU FROM Arqmon").toInt(), atuDepois);
}

// Supplies main() and runs the slots. The moc output is included after it because a class with
// Q_OBJECT defined in a source file needs its generated code in the same unit.
QTEST_MAIN(TstRegrasCitocolo)
#include "tst_regras_citocolo.moc"
