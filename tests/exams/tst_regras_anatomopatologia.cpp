// Breast histopathology result rules, without widgets: the checks of "Salvar"
// with their messages, pages and focus; the family and lymph-node codes
// stored; the malignancy and lymph-node rules that decide what is stored; the
// release codes.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasAnatomopatologia.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QTimer>
#include <QtTest>

using namespace zentra;
using R = RegrasAnatomopatologia;

namespace {

// Upper limit for the dates in this class: a release, an exam or a reception on 16/06/2024 is one
// day too late and gets refused. The installation rules in liberacaoCodigos depend on its month as
// well.
const QDate kHoje(2024, 6, 15);
const char* const kUps = "1234567";
const char* const kExame = "00000000000088";
const char* const kCgc = "11222333000181";
const char* const kPat = "52998224725";
// Coded fields a new exam starts with at "0" (C_RES_PROC "00").
const char* const kZerados[] = {
    "C_NUMFT",     "C_FAT_TAG",   "C_CLI_TIPO", "C_CLI_PARI",  "C_CLI_GRAV",  "C_CLI_TANT", "C_CLI_LOCA",
    "C_CLI_TAMA",  "C_CLI_DELI",  "C_CLI_CONS", "C_CLI_ULCE",  "C_CLI_EDEM",  "C_CLI_PALP", "C_MAC_DOMI",
    "C_MAC_SECU",  "C_BEM_SATIP", "C_BEM_DUCT", "C_BEM_LOBU",  "C_BEM_ADEN",  "C_BEM_LESA", "C_BEM_CIST",
    "C_BEM_FIBRO", "C_BEM_SOLI",  "C_BEM_MULT", "C_BEM_PAPI",  "C_BEM_MAST",  "C_BEM_MICRO", "C_MAL_CARA",
    "C_HIS_CENT",  "C_HIS_FOCA",  "C_HIS_GRAU", "C_HIS_VASC",  "C_HIS_NERV",  "C_HIS_EMBO", "C_HIS_MAM",
    "C_HIS_PELE",  "C_HIS_MUSC",  "C_HIS_FASC", "C_HIS_GRAD",  "C_HIS_MARG",  "C_HIS_LINFO", "C_HIS_NLINF",
    "C_HIS_COAL",  "C_HIS_EXTR",  "C_HIS_RECES", "C_HIS_RECPR"};
// A result the required-answer checks accept: biopsy/piece, right breast,
// QSE, 2 to 5 cm, simple mastectomy, dominant 2 - 5 cm, a doctor.
const QString kCompleto = QStringLiteral(
    "C_CLI_TIPO=3;C_CLI_NODU=4;C_CLI_LOCA=1;C_CLI_TAMA=2;C_RES_PROC=46;C_MAC_DOMI=2;C_PAT_CIC=52998224725");

// The shortest answer that satisfies the family question, with the other boxes left unticked. A
// default R::Familia counts as not answered.
R::Familia familiaNao()
{
    R::Familia f;
    f.nao = true;
    return f;
}

} // namespace

// Calls the rules directly with an R::Entrada in place of the inputs a screen would supply, and
// checks the returned page and focus as plain values. exame leaves a requisition and a result in
// edit state, salvar or one of the static rules works on them, and gravado and requisicao read
// back what reached the database. The database is shared by the class, so cleanup has to remove
// the exam after each test.
class TstRegrasAnatomopatologia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // rules
    void salvar_data();
    void salvar();
    void codigosDasCaixas_data();
    void codigosDasCaixas();
    void malignidade_data();
    void malignidade();
    void gravarZeraExtensaoSemTipoInvasor_data();
    void gravarZeraExtensaoSemTipoInvasor();
    void regrasDeTexto();
    void liberacaoCodigos_data();
    void liberacaoCodigos();

    // screen

private:
    void exame(const QString& campos, bool gravados = false);
    QVariant gravado(const QString& campo);
    QVariant requisicao(const QString& campo);
    R::Entrada entrada() const;

    // Destruction runs from the last member to the first: the notifier scope before the recorder
    // it points to, and the data module before its folder.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstRegrasAnatomopatologia::initTestCase()
{
    // Messages are collected instead of shown. A message box waiting for an answer would stop a
    // test that has no user.
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    // Leaves the row inserted next as the only one, which the UPDATE without a condition in init
    // counts on.
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    // The month 202406 is the one a release of 14/06/2024 falls in. liberacaoCodigos uses dates in
    // and before that month.
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('2', '1', '33', '202406', '0', '0')");
    // kCompleto repeats this doctor's number as literal text, because it is built as one string.
    // Change both together, or the complete result would name a doctor who is not registered.
    m_dm->DBS_Zentra().exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS) VALUES "
                            "(:a, 'ANA PATOLOGISTA', 'CRM 77')",
                            {{"a", kPat}});
    m_dm->DBS_Zentra().exec("INSERT INTO CadLab (C_US_UPS, C_US_TIPO, C_US_CGC, C_US_NOME) VALUES "
                            "(:u, '1', :c, 'LABORATÓRIO CENTRAL')",
                            {{"u", kUps}, {"c", kCgc}});
    m_dm->openTables();
    m_dm->lerConfiguracao();
    // The checks against "the system date" and the texts that quote it need a day that does not
    // move. cleanupTestCase gives the clock back.
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

void TstRegrasAnatomopatologia::cleanupTestCase() { Clock::liberar(); }

void TstRegrasAnatomopatologia::init()
{
    // liberacaoCodigos switches the installation to "6" for some rows, so the main installation is
    // set again before each test and each data row.
    m_dm->estado.Cfg_Inst = "1";
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    m_msgs.entries.clear();
    m_dm->Tbl_cadlab->refresh();
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {kUps}));
}

void TstRegrasAnatomopatologia::cleanup()
{
    // A refused save leaves the result in edit state by design, so the edit is cancelled before
    // the tables are emptied.
    m_dm->Tbl_anmvd->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->Tbl_anmvd->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
    if (db::Query* q = m_dm->consulta("Qry_pesq_req_Ana"))
        q->close();
}

void TstRegrasAnatomopatologia::exame(const QString& campos, bool gravados)
{
    db::Table* pac = m_dm->Tbl_cadpac;
    pac->append();
    pac->fieldByName("C_UPS").setAsString(kUps);
    pac->fieldByName("C_EXAME").setAsString(kExame);
    // The type "2" appears in the requisition, in the result and in the search key below. All
    // three must agree, or findKey does not find the rows.
    pac->fieldByName("C_TIPO").setAsString("2");
    pac->fieldByName("C_ID_NOME").setAsString("MARIA DAS DORES");
    pac->post();

    db::Table* a = m_dm->Tbl_anmvd;
    a->append();
    a->fieldByName("C_UPS").setAsString(kUps);
    a->fieldByName("C_EXAME").setAsString(kExame);
    a->fieldByName("C_TIPO").setAsString("2");
    for (const char* f : kZerados)
        a->fieldByName(f).setAsString("0");
    a->fieldByName("C_RES_PROC").setAsString("00");
    // This is the lower limit for the exam date. In salvar_data an exam on 31/05/2024 is refused
    // and one on 01/06/2024 is accepted.
    a->fieldByName("D_ANA_DTREC").setAsDate(QDate(2024, 6, 1));
    a->post();

    const QVariantList chave{kUps, kExame, "2"};
    QVERIFY(pac->findKey(chave));
    QVERIFY(a->findKey(chave));
    // The overrides are written into an open edit and are not posted here, so a refused save
    // leaves the database row as the fixture first posted it. The checks for NULL in salvar rest
    // on this.
    a->edit();
    // Applied in order, the last pair for a field wins. That lets a row of test data add
    // "C_MAC_DOMI=0" after kCompleto, which had set it to "2".
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
        // A pair such as "C_PAT_CIC=" has an empty value, which is how a row takes the doctor away
        // again.
        const QString valor = par.section('=', 1);
        if (a->fieldType(a->fieldIndex(nome)) == db::FieldType::Date)
            a->fieldByName(nome).setAsDate(QDate::fromString(valor, "dd/MM/yyyy"));
        else
            a->fieldByName(nome).setAsString(valor);
    }
    if (gravados) {
        a->post();
        QVERIFY(a->findKey(chave));
        a->edit();
    }
}

QVariant TstRegrasAnatomopatologia::gravado(const QString& campo)
{
    // Only posted values are seen. After a refused save this returns what was stored before, which
    // for the dates of the exam and the release is NULL.
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM ANMVD WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

QVariant TstRegrasAnatomopatologia::requisicao(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CadPac WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

R::Entrada TstRegrasAnatomopatologia::entrada() const
{
    R::Entrada e;
    // These dates keep the order the rules ask for: requisition received on 1 June, exam on the
    // 5th, result received on the 7th, release on the 14th, today the 15th. A test moves one of
    // them to break a single rule.
    e.exame = QDate(2024, 6, 5);
    e.recebido = QDate(2024, 6, 7);
    e.liberacao = "14/06/2024";
    e.familia = familiaNao();
    return e;
}

// ---------------------------------------------------------------- rules

void TstRegrasAnatomopatologia::salvar_data()
{
    QTest::addColumn<QString>("campos"); // over kCompleto
    QTest::addColumn<bool>("familia");   // "Não" ticked in question 3
    QTest::addColumn<QDate>("dataExame");
    QTest::addColumn<QDate>("recebido");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<int>("caixa"); // -1: saved, no message
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("foco");

    const int info = int(Notifier::Kind::Informacao);
    const int erro = int(Notifier::Kind::Erro);
    const QDate ex(2024, 6, 5);
    const QDate rec(2024, 6, 7);
    const QString lib = "14/06/2024";
    // What the masked release input holds when nothing is typed: separators without digits. It
    // stands for a result that is not released yet and is a valid input, unlike a date that does
    // not exist.
    const QString aberto = "  /  /    ";

    // Each row with a message changes as little as needed to trigger it. The text is compared
    // character by character, spacing and line breaks included, so a change of wording in the
    // rules has to be made here too.
    QTest::newRow("sem tipo de exame") << "C_CLI_TIPO=0" << true << ex << rec << lib << info
                                       << "Preenchimento do campo (Tipo de Exame) é Obrigatório!"
                                       << int(R::PagClinicos) << R::CtlTipo;
    // The family answer is not a field of the record at this point. It comes in through
    // R::Entrada, so it is switched off by its own column and `campos` stays empty.
    QTest::newRow("sem mae ou irma") << "" << false << ex << rec << lib << info
                                     << "Preenchimento do campo (Mãe ou irmã com cancer) é Obrigatório!"
                                     << int(R::PagClinicos) << R::CtlMae;
    QTest::newRow("sem nodulo") << "C_CLI_NODU=0" << true << ex << rec << lib << info
                                << "Preenchimento do campo (Característica do nódulo)é Obrigatório!"
                                << int(R::PagClinicos) << R::CtlNodulo;
    QTest::newRow("sem localizacao") << "C_CLI_LOCA=0" << true << ex << rec << lib << info
                                     << "Preenchimento do campo (Localização) é Obrigatório!" << int(R::PagClinicos)
                                     << R::CtlLocalizacao;
    QTest::newRow("sem tamanho") << "C_CLI_TAMA=0" << true << ex << rec << lib << info
                                 << "Preenchimento do campo (Tamanho) é Obrigatório!" << int(R::PagClinicos)
                                 << R::CtlTamanho;
    QTest::newRow("sem procedimento") << "C_RES_PROC=00" << true << ex << rec << lib << info
                                      << "Preenchimento do campo (Procedimento cirúrgico) é obrigatório !"
                                      << int(R::PagMacroscopico) << R::CtlProcedimento;
    QTest::newRow("sem tumor dominante")
        << "C_MAC_DOMI=0" << true << ex << rec << lib << info
        << "Preenchimento do campo (dimensão máxima tumor dominante) é obrigatório !" << int(R::PagMacroscopico)
        << R::CtlDominante;
    // Two answers are missing and one message is expected: the exam type is checked before the
    // procedure, and the check stops at the first failure.
    QTest::newRow("tipo antes do procedimento") << "C_CLI_TIPO=0;C_RES_PROC=00" << true << ex << rec << lib << info
                                                << "Preenchimento do campo (Tipo de Exame) é Obrigatório!"
                                                << int(R::PagClinicos) << R::CtlTipo;
    // Three things are wrong at once: the dominant tumour size, an exam dated before the
    // requisition, and a release on 31 February. Only the first is reported, so the required
    // answers come before the date checks.
    QTest::newRow("campos antes das datas") << "C_MAC_DOMI=0" << true << QDate(2024, 5, 1) << rec << "31/02/2024"
                                            << info
                                            << "Preenchimento do campo (dimensão máxima tumor dominante) é obrigatório !"
                                            << int(R::PagMacroscopico) << R::CtlDominante;
    // dates
    QTest::newRow("exame antes da requisicao")
        << "" << true << QDate(2024, 5, 31) << rec << lib << info
        << "Data do exame não pode ser \rmenor que a data do recebimento 01/06/2024." << int(R::PagClinicos)
        << R::CtlExame;
    QTest::newRow("exame igual a requisicao") << "" << true << QDate(2024, 6, 1) << rec << lib << -1 << "" << -1
                                              << "";
    QTest::newRow("recebido antes do exame antes da liberacao")
        << "" << true << ex << QDate(2024, 6, 4) << "31/02/2024" << info
        << "Data do recebimento do resultado não pode ser \rmenor que a data do exame 04/06/2024."
        << int(R::PagMacroscopico) << R::CtlRecebido;
    // 31 February has the shape of a date but does not exist. It is the one case here reported as
    // an error; the others are information boxes.
    QTest::newRow("liberacao invalida") << "" << true << ex << rec << "31/02/2024" << erro << "Data Inválida"
                                        << int(R::PagContII) << R::CtlLiberacao;
    QTest::newRow("liberacao depois de hoje")
        << "" << true << ex << rec << "16/06/2024" << info
        << "A data de liberação não pode ser \rmaior que a data do sistema16/06/2024." << int(R::PagContII)
        << R::CtlLiberacao;
    QTest::newRow("liberacao um dia antes do recebido")
        << "" << true << ex << rec << "06/06/2024" << info
        << "A data da liberação não pode ser \rmenor que a data de exame 07/06/2024." << int(R::PagContII)
        << R::CtlLiberacao;
    // The release is compared with the day the result was received, 7 June, and not with the exam
    // of 5 June. That is why 6 June is refused in the row above although it lies after the exam,
    // while the same day as the reception is accepted.
    QTest::newRow("liberacao igual ao recebido") << "" << true << ex << rec << "07/06/2024" << -1 << "" << -1 << "";
    // The reception date moves along with the exam, so the result is not received before the exam,
    // and the release is left open. This way only the exam's own limit can fail.
    QTest::newRow("exame depois de hoje")
        << "" << true << QDate(2024, 6, 16) << QDate(2024, 6, 16) << aberto << info
        << "Data do exame não pode ser \rmaior que a data do sistema 15/06/2024." << int(R::PagClinicos)
        << R::CtlExame;
    QTest::newRow("recebido depois de hoje")
        << "" << true << ex << QDate(2024, 6, 16) << aberto << info
        << "Data do recebimento do resultado não pode ser \rmaior que a data do sistema 15/06/2024."
        << int(R::PagMacroscopico) << R::CtlRecebido;
    // The same missing doctor gives two outcomes. With a release date the result is refused; in
    // the next row, without one, it is saved.
    QTest::newRow("liberado sem medico") << "C_PAT_CIC=" << true << ex << rec << lib << info
                                         << "Preenchimento do campo CPF do Patologista é obrigatório!"
                                         << int(R::PagContII) << R::CtlPatologista;
    QTest::newRow("aberto sem medico") << "C_PAT_CIC=" << true << ex << rec << aberto << -1 << "" << -1 << "";
}

void TstRegrasAnatomopatologia::salvar()
{
    QFETCH(QString, campos);
    QFETCH(bool, familia);
    QFETCH(QDate, dataExame);
    QFETCH(QDate, recebido);
    QFETCH(QString, liberacao);
    QFETCH(int, caixa);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);
    QFETCH(QString, foco);

    exame(kCompleto + ";" + campos);
    R::Entrada e = entrada();
    // An unticked row passes a default family, with no box set, so the question counts as
    // unanswered.
    e.familia = familia ? familiaNao() : R::Familia();
    e.exame = dataExame;
    e.recebido = recebido;
    e.liberacao = liberacao;
    const R::Resultado r = R(*m_dm).salvar(e);

    // A caixa of -1 marks an accepted result. The page and focus columns have no meaning then, and
    // the test returns before it looks at them.
    if (caixa < 0) {
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(r.gravado);
        // Both tables must be out of edit state, because the save posts the requisition as well as
        // the result.
        QCOMPARE(m_dm->Tbl_anmvd->state(), db::Dataset::State::Browse);
        QCOMPARE(m_dm->Tbl_cadpac->state(), db::Dataset::State::Browse);
        QCOMPARE(gravado("D_ANA_EXAME").toString(), dataExame.toString("yyyy-MM-dd"));
        QCOMPARE(gravado("D_RES_DTRED").toString(), recebido.toString("yyyy-MM-dd"));
        // An open release input "  /  /    " starts with "/" once trimmed, so an empty text is
        // expected, which is what a NULL column gives. A typed 07/06/2024 is expected as
        // 2024-06-07.
        const QString esperado = liberacao.trimmed().startsWith('/')
                                     ? QString()
                                     : QDate::fromString(liberacao, "dd/MM/yyyy").toString("yyyy-MM-dd");
        QCOMPARE(gravado("D_LIBERA").toString(), esperado);
        QCOMPARE(requisicao("D_ID_ATUA").toString(), esperado);
        return;
    }
    // Exactly one message: a second failing rule must not add a second box.
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(int(m_msgs.entries.first().kind), caixa);
    QCOMPARE(m_msgs.entries.first().texto, mensagem);
    QVERIFY(!r.gravado);
    QCOMPARE(r.pagina, pagina);
    QCOMPARE(r.foco, foco);
    // The record stays in edit state so that the answer can be corrected and saved again without
    // losing the rest.
    QCOMPARE(m_dm->Tbl_anmvd->state(), db::Dataset::State::Edit);
    // The dates come from R::Entrada and not from the fixture, so NULL here shows that the refused
    // save stored nothing of them, neither in the result nor in the requisition.
    QVERIFY(gravado("D_LIBERA").isNull());
    QVERIFY(gravado("D_ANA_EXAME").isNull());
    QVERIFY(requisicao("D_ID_ATUA").isNull());
    // The rules ask for the release input to be emptied only when the date is later than today. An
    // invalid or too early date stays in the input.
    QCOMPARE(r.limparLiberacao, mensagem.startsWith("A data de liberação não pode ser \rmaior"));
}

void TstRegrasAnatomopatologia::codigosDasCaixas_data()
{
    QTest::addColumn<bool>("mae");
    QTest::addColumn<bool>("irma");
    QTest::addColumn<bool>("nao");
    QTest::addColumn<bool>("naoSabe");
    QTest::addColumn<bool>("axilares");
    QTest::addColumn<bool>("supra");
    QTest::addColumn<QString>("familia");
    QTest::addColumn<QString>("linfonodos");

    // The code of the family question is "4" for the mother, "5" for the sister, "6" for both, "1"
    // for "Não" and "2" for "Não sabe". Lymph nodes are "1" for axillary, "2" for supraclavicular,
    // "3" for both and "0" for none.
    QTest::newRow("mae e irma, ambos os linfonodos") << true << true << false << false << true << true << "6" << "3";
    QTest::newRow("so mae, so axilares") << true << false << false << false << true << false << "4" << "1";
    QTest::newRow("so irma, so supraclaviculares") << false << true << false << false << false << true << "5" << "2";
    QTest::newRow("nao, nenhum linfonodo") << false << false << true << false << false << false << "1" << "0";
    QTest::newRow("nao sabe") << false << false << false << true << false << false << "2" << "0";
}

void TstRegrasAnatomopatologia::codigosDasCaixas()
{
    QFETCH(bool, mae);
    QFETCH(bool, irma);
    QFETCH(bool, nao);
    QFETCH(bool, naoSabe);
    QFETCH(bool, axilares);
    QFETCH(bool, supra);
    QFETCH(QString, familia);
    QFETCH(QString, linfonodos);

    // An invasive type is set so that the clearing done for other types on save stays out of this
    // test.
    exame(kCompleto + ";C_MAL_CARA=74");
    R::Entrada e = entrada();
    // Both lists are filled by position, so they depend on the order in which the members are
    // declared in R::Familia and R::Linfonodos.
    e.familia = {mae, irma, nao, naoSabe};
    e.linfonodos = {axilares, supra};
    QVERIFY(R(*m_dm).salvar(e).gravado);
    QCOMPARE(gravado("C_CLI_PCANC").toString(), familia);
    QCOMPARE(gravado("C_HIS_LINFO").toString(), linfonodos);

    // and shown back as the same boxes
    const R::Familia f = R::familiaDe(familia);
    // The way back is checked with the same row: "6" has to tick mother and sister and leave the
    // other two empty. Together both directions show that an answer survives being stored and
    // shown again.
    QCOMPARE(f.mae, mae);
    QCOMPARE(f.irma, irma);
    QCOMPARE(f.nao, nao);
    QCOMPARE(f.naoSabe, naoSabe);
    const R::Linfonodos l = R::linfonodosDe(linfonodos);
    QCOMPARE(l.axilares, axilares);
    QCOMPARE(l.supraclaviculares, supra);
}

void TstRegrasAnatomopatologia::malignidade_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<bool>("secundario");
    QTest::addColumn<bool>("aspectos");
    QTest::addColumn<bool>("receptores");
    QTest::addColumn<bool>("extensao");
    QTest::addColumn<QString>("esperados"); // fields after the rule, over the filled fixture

    // The fixture answers every aspect and extension field "3" and fills the
    // secondary type and immunohistochemistry texts.
    const QString todos = "C_HIS_CENT=3;C_HIS_FOCA=3;C_HIS_GRAU=3;C_HIS_VASC=3;C_HIS_NERV=3;C_HIS_EMBO=3;"
                          "C_HIS_PELE=3;C_HIS_MAM=3";
    const QString extensao = "C_HIS_MUSC=3;C_HIS_FASC=3;C_HIS_GRAD=3;C_HIS_MARG=3";
    const QString aspectosZero = "C_HIS_CENT=0;C_HIS_FOCA=0;C_HIS_GRAU=0;C_HIS_VASC=0;C_HIS_NERV=0;C_HIS_EMBO=0;"
                                 "C_HIS_PELE=0;C_HIS_MAM=0";
    const QString extensaoZero = "C_HIS_MUSC=0;C_HIS_FASC=0;C_HIS_GRAD=0;C_HIS_MARG=0";

    // Types 72 and 73 open only the secondary type. The aspects and the extension go to "0" and
    // the immunohistochemistry text is emptied, while the secondary text is kept because its input
    // stays open.
    QTest::newRow("lobular in situ") << "72" << "46" << true << false << false << false
                                     << aspectosZero + ";" + extensaoZero + ";C_MAL_SECU=TUBULAR;C_HIS_OUTHIS=";
    QTest::newRow("paget") << "73" << "39" << true << false << false << false
                           << aspectosZero + ";" + extensaoZero + ";C_HIS_OUTHIS=";
    // The type alone does not decide the extension. With type 74 it is closed for procedures 40
    // and 44 and open for 46, so the same tumour keeps or loses those four answers depending on
    // the surgery.
    QTest::newRow("ductal infiltrante e core biopsy")
        << "74" << "40" << true << true << true << false
        << todos + ";" + extensaoZero + ";C_MAL_SECU=TUBULAR;C_HIS_OUTHIS=HER2";
    QTest::newRow("ductal infiltrante e excisao de ductos") << "74" << "44" << true << true << true << false
                                                            << extensaoZero;
    QTest::newRow("ductal infiltrante e mastectomia simples")
        << "74" << "46" << true << true << true << true << todos + ";" + extensao + ";C_HIS_OUTHIS=HER2";
    QTest::newRow("medular e ressecao segmentar") << "79" << "42" << true << true << true << true << extensao;
    // A procedure of "00", not answered yet, leaves the extension open for an invasive type, so
    // nothing is cleared before the procedure is known.
    QTest::newRow("invasor sem procedimento") << "80" << "00" << true << true << true << true << extensao;
    // Without a type every input is closed, but the aspects and the extension keep their "3" and
    // only the secondary text is emptied. The save is stricter, as
    // gravarZeraExtensaoSemTipoInvasor shows.
    QTest::newRow("sem tipo guarda os aspectos")
        << "0" << "46" << false << false << false << false << todos + ";" + extensao + ";C_MAL_SECU=";
    // without a type a biopsy takes the opposite enabling
    QTest::newRow("sem tipo e biopsia incisional") << "0" << "38" << false << false << false << true
                                                   << todos + ";" + extensaoZero + ";C_MAL_SECU=";
}

void TstRegrasAnatomopatologia::malignidade()
{
    QFETCH(QString, tipo);
    QFETCH(QString, procedimento);
    QFETCH(bool, secundario);
    QFETCH(bool, aspectos);
    QFETCH(bool, receptores);
    QFETCH(bool, extensao);
    QFETCH(QString, esperados);

    // This call only answers what may be filled in and receives no record. aplicarMalignidade
    // below changes the record; both are tested with the same pair of type and procedure so that
    // they cannot drift apart.
    const R::Habilitacao h = R::malignidade(tipo, procedimento);
    QCOMPARE(h.secundario, secundario);
    QCOMPARE(h.aspectos, aspectos);
    QCOMPARE(h.receptores, receptores);
    QCOMPARE(h.extensao, extensao);

    // Every field the rule might clear is filled beforehand, so a "0" or an empty text afterwards
    // can only come from the rule. The procedure given here replaces the one from kCompleto.
    exame(kCompleto + ";C_MAL_CARA=" + tipo + ";C_RES_PROC=" + procedimento
          + ";C_HIS_CENT=3;C_HIS_FOCA=3;C_HIS_GRAU=3;C_HIS_VASC=3;C_HIS_NERV=3;C_HIS_EMBO=3;C_HIS_PELE=3;C_HIS_MAM=3;"
            "C_HIS_MUSC=3;C_HIS_FASC=3;C_HIS_GRAD=3;C_HIS_MARG=3;C_MAL_SECU=TUBULAR;C_HIS_OUTHIS=HER2;"
            "C_HIS_RECES=3");
    R::aplicarMalignidade(*m_dm->Tbl_anmvd);
    // Name and value are compared as one text, so a failure names the field. "C_HIS_OUTHIS="
    // expects an empty text.
    for (const QString& par : esperados.split(';', Qt::SkipEmptyParts))
        QCOMPARE(par.section('=', 0, 0) + "=" + m_dm->Tbl_anmvd->fieldByName(par.section('=', 0, 0)).asString(), par);
    // the receptors are disabled, never cleared
    QCOMPARE(m_dm->Tbl_anmvd->fieldByName("C_HIS_RECES").asString(), QString("3"));

    // a record in browse state is never touched
    m_dm->Tbl_anmvd->cancel();
    const QString antes = m_dm->Tbl_anmvd->fieldByName("C_HIS_GRAU").asString();
    R::aplicarMalignidade(*m_dm->Tbl_anmvd);
    QCOMPARE(m_dm->Tbl_anmvd->fieldByName("C_HIS_GRAU").asString(), antes);
}

void TstRegrasAnatomopatologia::gravarZeraExtensaoSemTipoInvasor_data()
{
    QTest::addColumn<QString>("tipo");
    // kCompleto supplies procedure 46, which leaves the extension open, so the type is what
    // decides in these rows.
    QTest::addColumn<QString>("esperado"); // the seven fields after the save

    // With no type, aplicarMalignidade leaves a filled aspect alone, but the save stores "0".
    // Answers can therefore stay visible while the type is still missing and do not reach the
    // database without it.
    QTest::newRow("sem tipo") << "0" << "0";
    QTest::newRow("intraductal de baixo grau") << "70" << "0";
    QTest::newRow("lobular in situ") << "72" << "0";
    QTest::newRow("paget") << "73" << "0";
    QTest::newRow("ductal infiltrante guarda") << "74" << "3";
    QTest::newRow("outros guarda") << "80" << "3";
}

void TstRegrasAnatomopatologia::gravarZeraExtensaoSemTipoInvasor()
{
    QFETCH(QString, tipo);
    QFETCH(QString, esperado);

    exame(kCompleto + ";C_MAL_CARA=" + tipo
          + ";C_HIS_GRAU=3;C_HIS_VASC=3;C_HIS_NERV=3;C_HIS_LINF=3;C_HIS_PELE=3;C_HIS_MAM=3;C_HIS_MARG=3");
    R::Entrada e = entrada();
    // regrasDeTexto shows that the number of lymph nodes examined is emptied when neither box is
    // ticked. Ticking one keeps that rule from interfering with C_HIS_LINF here.
    e.linfonodos.axilares = true;
    QVERIFY(R(*m_dm).salvar(e).gravado);
    for (const char* c : {"C_HIS_GRAU", "C_HIS_VASC", "C_HIS_NERV", "C_HIS_LINF", "C_HIS_PELE", "C_HIS_MAM",
                          "C_HIS_MARG"})
        QCOMPARE(QString(c) + "=" + gravado(c).toString(), QString(c) + "=" + esperado);
}

void TstRegrasAnatomopatologia::regrasDeTexto()
{
    exame(kCompleto + ";C_MAC_ADEQ=1;C_MAC_DADE=POUCO MATERIAL;C_HIS_LINF=12;C_MAL_SECU=TUBULAR");
    // The rules below change the pending edit of this record directly. Nothing is saved in this
    // test, so the values are read from the table and not from the database.
    db::Table& a = *m_dm->Tbl_anmvd;
    // "Insatisfatória por" keeps its reason; any other answer empties it
    R::aplicarAdequacao(a);
    QCOMPARE(a.fieldByName("C_MAC_DADE").asString(), QString("POUCO MATERIAL"));
    a.fieldByName("C_MAC_ADEQ").setAsString("3");
    R::aplicarAdequacao(a);
    QCOMPARE(a.fieldByName("C_MAC_DADE").asString(), QString());
    // either lymph-node box keeps the number examined; none empties it
    R::aplicarLinfonodos(a, {false, true});
    QCOMPARE(a.fieldByName("C_HIS_LINF").asString(), QString("12"));
    // An empty list means neither box is ticked, which empties the 12 that the call above had
    // kept.
    R::aplicarLinfonodos(a, {});
    QCOMPARE(a.fieldByName("C_HIS_LINF").asString(), QString());
    // a switch on "Sim" keeps its text, on "Não" empties it
    R::aplicarChave(a, "C_MAL_SECU", false);
    QCOMPARE(a.fieldByName("C_MAL_SECU").asString(), QString("TUBULAR"));
    // The flag stands for "Não": true empties the text and false leaves it as it is.
    R::aplicarChave(a, "C_MAL_SECU", true);
    QCOMPARE(a.fieldByName("C_MAL_SECU").asString(), QString());
}

void TstRegrasAnatomopatologia::liberacaoCodigos_data()
{
    QTest::addColumn<QString>("instalacao");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<QString>("mensagem"); // "" when saved
    QTest::addColumn<QString>("codigo");   // C_FCOM and C_ID_TAG after a save

    // For the main installation the month stored in CFGCAM counts. A release in June 2024 gets
    // code "0", one in May gets "2", and one in February is too old and is refused.
    QTest::newRow("principal no mes aberto") << "1" << "14/06/2024" << "" << "0";
    QTest::newRow("principal no mes anterior") << "1" << "31/05/2024" << "" << "2";
    // 29 February exists in 2024, so the refusal comes from the deadline and not from an invalid
    // date.
    QTest::newRow("principal fora do prazo")
        << "1" << "29/02/2024" << "Data da liberação do exame está fora \rdo prazo permitido para gerar BPA." << "";
    // For installation "6" the month of the system date counts instead, so 31/05/2024, which the
    // main installation accepts with code "2", is refused here.
    QTest::newRow("auxiliar no mes do sistema") << "6" << "10/06/2024" << "" << "0";
    QTest::newRow("auxiliar no mes anterior")
        << "6" << "31/05/2024" << "A data de liberação tem que estar \rno mês do sistema 15/06/2024." << "";
}

void TstRegrasAnatomopatologia::liberacaoCodigos()
{
    QFETCH(QString, instalacao);
    QFETCH(QString, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, codigo);

    // Set before the save, which depends on it. init restores "1" for the next row.
    m_dm->estado.Cfg_Inst = instalacao;
    // dates early enough for every release of the table
    exame(kCompleto + ";D_ANA_DTREC=01/01/2024");
    R::Entrada e = entrada();
    // The exam on 1 February and the reception on the 2nd lie before even the earliest release
    // tested, 29/02/2024. Otherwise the order of the dates would be refused first and the month
    // rule would not be reached.
    e.exame = QDate(2024, 2, 1);
    e.recebido = QDate(2024, 2, 2);
    e.liberacao = liberacao;
    const R::Resultado r = R(*m_dm).salvar(e);
    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(r.gravado, mensagem.isEmpty());
    if (r.gravado) {
        // The same code goes into the result and the requisition, so both tables are read.
        QCOMPARE(gravado("C_FCOM").toString(), codigo);
        QCOMPARE(requisicao("C_ID_TAG").toString(), codigo);
    } else {
        // the page holding the release input, focused on it
        QCOMPARE(r.pagina, int(R::PagContII));
        QCOMPARE(r.foco, R::CtlLiberacao);
    }
}

QTEST_MAIN(TstRegrasAnatomopatologia)
#include "tst_regras_anatomopatologia.moc"
