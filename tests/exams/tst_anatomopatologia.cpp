// Breast histopathology result: the checks of "Salvar" with their messages,
// pages and focus; the family and lymph-node codes stored; the malignancy and
// lymph-node rules that decide what is stored; the release codes; and the
// screen itself: what it enables, its keys, its hand-over from the requisition
// screen and its laudo.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "exams/RegrasAnatomopatologia.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "exams/TFrm_anatomopatologia.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using R = RegrasAnatomopatologia;

namespace {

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

R::Familia familiaNao()
{
    R::Familia f;
    f.nao = true;
    return f;
}

} // namespace

class TstAnatomopatologia : public QObject {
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
    void telaAbreEmEdicao();
    void telaLobularInSituLimpaEDesabilita();
    void telaSairDasBenignasAplicaMalignidade();
    void telaBiopsiaDesabilitaExtensao_data();
    void telaBiopsiaDesabilitaExtensao();
    void telaAxilaresGravaEReabre();
    void telaFamiliaExclusiva();
    void telaSalvarRecusaVaiAPagina_data();
    void telaSalvarRecusaVaiAPagina();
    void telaEnterViraPagina();
    void telaLaudoF8_data();
    void telaLaudoF8();
    void requisicaoAbreATelaNoExame();

private:
    void exame(const QString& campos, bool gravados = false);
    QVariant gravado(const QString& campo);
    QVariant requisicao(const QString& campo);
    R::Entrada entrada() const;
    std::unique_ptr<TFrm_anatomopatologia> tela(const QString& campos = QString(), bool gravados = false);

    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstAnatomopatologia::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
    m_dm->DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
                            "VALUES ('2', '1', '33', '202406', '0', '0')");
    m_dm->DBS_Zentra().exec("INSERT INTO CadPat (C_PAT_CIC, C_PAT_NOME, C_PAT_CONS) VALUES "
                            "(:a, 'ANA PATOLOGISTA', 'CRM 77')",
                            {{"a", kPat}});
    m_dm->DBS_Zentra().exec("INSERT INTO CadLab (C_US_UPS, C_US_TIPO, C_US_CGC, C_US_NOME) VALUES "
                            "(:u, '1', :c, 'LABORATÓRIO CENTRAL')",
                            {{"u", kUps}, {"c", kCgc}});
    m_dm->openTables();
    m_dm->lerConfiguracao();
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

void TstAnatomopatologia::cleanupTestCase() { Clock::liberar(); }

void TstAnatomopatologia::init()
{
    m_dm->estado.Cfg_Inst = "1";
    m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_EXP = '0'");
    m_msgs.entries.clear();
    m_dm->Tbl_cadlab->refresh();
    QVERIFY(m_dm->Tbl_cadlab->locate({"C_US_UPS"}, {kUps}));
}

void TstAnatomopatologia::cleanup()
{
    m_dm->Tbl_anmvd->cancel();
    m_dm->Tbl_cadpac->cancel();
    m_dm->Tbl_anmvd->emptyTable();
    m_dm->Tbl_cadpac->emptyTable();
    if (db::Query* q = m_dm->consulta("Qry_pesq_req_Ana"))
        q->close();
}

void TstAnatomopatologia::exame(const QString& campos, bool gravados)
{
    db::Table* pac = m_dm->Tbl_cadpac;
    pac->append();
    pac->fieldByName("C_UPS").setAsString(kUps);
    pac->fieldByName("C_EXAME").setAsString(kExame);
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
    a->fieldByName("D_ANA_DTREC").setAsDate(QDate(2024, 6, 1));
    a->post();

    const QVariantList chave{kUps, kExame, "2"};
    QVERIFY(pac->findKey(chave));
    QVERIFY(a->findKey(chave));
    a->edit();
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts)) {
        const QString nome = par.section('=', 0, 0);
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

QVariant TstAnatomopatologia::gravado(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM ANMVD WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

QVariant TstAnatomopatologia::requisicao(const QString& campo)
{
    return m_dm->DBS_Zentra().scalar(QStringLiteral("SELECT %1 FROM CadPac WHERE C_EXAME = :e").arg(campo),
                                     {{"e", kExame}});
}

R::Entrada TstAnatomopatologia::entrada() const
{
    R::Entrada e;
    e.exame = QDate(2024, 6, 5);
    e.recebido = QDate(2024, 6, 7);
    e.liberacao = "14/06/2024";
    e.familia = familiaNao();
    return e;
}

// ---------------------------------------------------------------- rules

void TstAnatomopatologia::salvar_data()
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
    const QString aberto = "  /  /    ";

    QTest::newRow("sem tipo de exame") << "C_CLI_TIPO=0" << true << ex << rec << lib << info
                                       << "Preenchimento do campo (Tipo de Exame) é Obrigatório!"
                                       << int(R::PagClinicos) << R::CtlTipo;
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
    QTest::newRow("tipo antes do procedimento") << "C_CLI_TIPO=0;C_RES_PROC=00" << true << ex << rec << lib << info
                                                << "Preenchimento do campo (Tipo de Exame) é Obrigatório!"
                                                << int(R::PagClinicos) << R::CtlTipo;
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
    QTest::newRow("liberacao igual ao recebido") << "" << true << ex << rec << "07/06/2024" << -1 << "" << -1 << "";
    QTest::newRow("exame depois de hoje")
        << "" << true << QDate(2024, 6, 16) << QDate(2024, 6, 16) << aberto << info
        << "Data do exame não pode ser \rmaior que a data do sistema 15/06/2024." << int(R::PagClinicos)
        << R::CtlExame;
    QTest::newRow("recebido depois de hoje")
        << "" << true << ex << QDate(2024, 6, 16) << aberto << info
        << "Data do recebimento do resultado não pode ser \rmaior que a data do sistema 15/06/2024."
        << int(R::PagMacroscopico) << R::CtlRecebido;
    QTest::newRow("liberado sem medico") << "C_PAT_CIC=" << true << ex << rec << lib << info
                                         << "Preenchimento do campo CPF do Patologista é obrigatório!"
                                         << int(R::PagContII) << R::CtlPatologista;
    QTest::newRow("aberto sem medico") << "C_PAT_CIC=" << true << ex << rec << aberto << -1 << "" << -1 << "";
}

void TstAnatomopatologia::salvar()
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
    e.familia = familia ? familiaNao() : R::Familia();
    e.exame = dataExame;
    e.recebido = recebido;
    e.liberacao = liberacao;
    const R::Resultado r = R(*m_dm).salvar(e);

    if (caixa < 0) {
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(r.gravado);
        QCOMPARE(m_dm->Tbl_anmvd->state(), db::Dataset::State::Browse);
        QCOMPARE(m_dm->Tbl_cadpac->state(), db::Dataset::State::Browse);
        QCOMPARE(gravado("D_ANA_EXAME").toString(), dataExame.toString("yyyy-MM-dd"));
        QCOMPARE(gravado("D_RES_DTRED").toString(), recebido.toString("yyyy-MM-dd"));
        const QString esperado = liberacao.trimmed().startsWith('/')
                                     ? QString()
                                     : QDate::fromString(liberacao, "dd/MM/yyyy").toString("yyyy-MM-dd");
        QCOMPARE(gravado("D_LIBERA").toString(), esperado);
        QCOMPARE(requisicao("D_ID_ATUA").toString(), esperado);
        return;
    }
    QCOMPARE(m_msgs.entries.size(), 1);
    QCOMPARE(int(m_msgs.entries.first().kind), caixa);
    QCOMPARE(m_msgs.entries.first().texto, mensagem);
    QVERIFY(!r.gravado);
    QCOMPARE(r.pagina, pagina);
    QCOMPARE(r.foco, foco);
    QCOMPARE(m_dm->Tbl_anmvd->state(), db::Dataset::State::Edit);
    QVERIFY(gravado("D_LIBERA").isNull());
    QVERIFY(gravado("D_ANA_EXAME").isNull());
    QVERIFY(requisicao("D_ID_ATUA").isNull());
    QCOMPARE(r.limparLiberacao, mensagem.startsWith("A data de liberação não pode ser \rmaior"));
}

void TstAnatomopatologia::codigosDasCaixas_data()
{
    QTest::addColumn<bool>("mae");
    QTest::addColumn<bool>("irma");
    QTest::addColumn<bool>("nao");
    QTest::addColumn<bool>("naoSabe");
    QTest::addColumn<bool>("axilares");
    QTest::addColumn<bool>("supra");
    QTest::addColumn<QString>("familia");
    QTest::addColumn<QString>("linfonodos");

    QTest::newRow("mae e irma, ambos os linfonodos") << true << true << false << false << true << true << "6" << "3";
    QTest::newRow("so mae, so axilares") << true << false << false << false << true << false << "4" << "1";
    QTest::newRow("so irma, so supraclaviculares") << false << true << false << false << false << true << "5" << "2";
    QTest::newRow("nao, nenhum linfonodo") << false << false << true << false << false << false << "1" << "0";
    QTest::newRow("nao sabe") << false << false << false << true << false << false << "2" << "0";
}

void TstAnatomopatologia::codigosDasCaixas()
{
    QFETCH(bool, mae);
    QFETCH(bool, irma);
    QFETCH(bool, nao);
    QFETCH(bool, naoSabe);
    QFETCH(bool, axilares);
    QFETCH(bool, supra);
    QFETCH(QString, familia);
    QFETCH(QString, linfonodos);

    exame(kCompleto + ";C_MAL_CARA=74");
    R::Entrada e = entrada();
    e.familia = {mae, irma, nao, naoSabe};
    e.linfonodos = {axilares, supra};
    QVERIFY(R(*m_dm).salvar(e).gravado);
    QCOMPARE(gravado("C_CLI_PCANC").toString(), familia);
    QCOMPARE(gravado("C_HIS_LINFO").toString(), linfonodos);

    // and shown back as the same boxes
    const R::Familia f = R::familiaDe(familia);
    QCOMPARE(f.mae, mae);
    QCOMPARE(f.irma, irma);
    QCOMPARE(f.nao, nao);
    QCOMPARE(f.naoSabe, naoSabe);
    const R::Linfonodos l = R::linfonodosDe(linfonodos);
    QCOMPARE(l.axilares, axilares);
    QCOMPARE(l.supraclaviculares, supra);
}

void TstAnatomopatologia::malignidade_data()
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

    QTest::newRow("lobular in situ") << "72" << "46" << true << false << false << false
                                     << aspectosZero + ";" + extensaoZero + ";C_MAL_SECU=TUBULAR;C_HIS_OUTHIS=";
    QTest::newRow("paget") << "73" << "39" << true << false << false << false
                           << aspectosZero + ";" + extensaoZero + ";C_HIS_OUTHIS=";
    QTest::newRow("ductal infiltrante e core biopsy")
        << "74" << "40" << true << true << true << false
        << todos + ";" + extensaoZero + ";C_MAL_SECU=TUBULAR;C_HIS_OUTHIS=HER2";
    QTest::newRow("ductal infiltrante e excisao de ductos") << "74" << "44" << true << true << true << false
                                                            << extensaoZero;
    QTest::newRow("ductal infiltrante e mastectomia simples")
        << "74" << "46" << true << true << true << true << todos + ";" + extensao + ";C_HIS_OUTHIS=HER2";
    QTest::newRow("medular e ressecao segmentar") << "79" << "42" << true << true << true << true << extensao;
    QTest::newRow("invasor sem procedimento") << "80" << "00" << true << true << true << true << extensao;
    QTest::newRow("sem tipo guarda os aspectos")
        << "0" << "46" << false << false << false << false << todos + ";" + extensao + ";C_MAL_SECU=";
    // without a type a biopsy takes the opposite enabling
    QTest::newRow("sem tipo e biopsia incisional") << "0" << "38" << false << false << false << true
                                                   << todos + ";" + extensaoZero + ";C_MAL_SECU=";
}

void TstAnatomopatologia::malignidade()
{
    QFETCH(QString, tipo);
    QFETCH(QString, procedimento);
    QFETCH(bool, secundario);
    QFETCH(bool, aspectos);
    QFETCH(bool, receptores);
    QFETCH(bool, extensao);
    QFETCH(QString, esperados);

    const R::Habilitacao h = R::malignidade(tipo, procedimento);
    QCOMPARE(h.secundario, secundario);
    QCOMPARE(h.aspectos, aspectos);
    QCOMPARE(h.receptores, receptores);
    QCOMPARE(h.extensao, extensao);

    exame(kCompleto + ";C_MAL_CARA=" + tipo + ";C_RES_PROC=" + procedimento
          + ";C_HIS_CENT=3;C_HIS_FOCA=3;C_HIS_GRAU=3;C_HIS_VASC=3;C_HIS_NERV=3;C_HIS_EMBO=3;C_HIS_PELE=3;C_HIS_MAM=3;"
            "C_HIS_MUSC=3;C_HIS_FASC=3;C_HIS_GRAD=3;C_HIS_MARG=3;C_MAL_SECU=TUBULAR;C_HIS_OUTHIS=HER2;"
            "C_HIS_RECES=3");
    R::aplicarMalignidade(*m_dm->Tbl_anmvd);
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

void TstAnatomopatologia::gravarZeraExtensaoSemTipoInvasor_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("esperado"); // the seven fields after the save

    QTest::newRow("sem tipo") << "0" << "0";
    QTest::newRow("intraductal de baixo grau") << "70" << "0";
    QTest::newRow("lobular in situ") << "72" << "0";
    QTest::newRow("paget") << "73" << "0";
    QTest::newRow("ductal infiltrante guarda") << "74" << "3";
    QTest::newRow("outros guarda") << "80" << "3";
}

void TstAnatomopatologia::gravarZeraExtensaoSemTipoInvasor()
{
    QFETCH(QString, tipo);
    QFETCH(QString, esperado);

    exame(kCompleto + ";C_MAL_CARA=" + tipo
          + ";C_HIS_GRAU=3;C_HIS_VASC=3;C_HIS_NERV=3;C_HIS_LINF=3;C_HIS_PELE=3;C_HIS_MAM=3;C_HIS_MARG=3");
    R::Entrada e = entrada();
    e.linfonodos.axilares = true;
    QVERIFY(R(*m_dm).salvar(e).gravado);
    for (const char* c : {"C_HIS_GRAU", "C_HIS_VASC", "C_HIS_NERV", "C_HIS_LINF", "C_HIS_PELE", "C_HIS_MAM",
                          "C_HIS_MARG"})
        QCOMPARE(QString(c) + "=" + gravado(c).toString(), QString(c) + "=" + esperado);
}

void TstAnatomopatologia::regrasDeTexto()
{
    exame(kCompleto + ";C_MAC_ADEQ=1;C_MAC_DADE=POUCO MATERIAL;C_HIS_LINF=12;C_MAL_SECU=TUBULAR");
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
    R::aplicarLinfonodos(a, {});
    QCOMPARE(a.fieldByName("C_HIS_LINF").asString(), QString());
    // a switch on "Sim" keeps its text, on "Não" empties it
    R::aplicarChave(a, "C_MAL_SECU", false);
    QCOMPARE(a.fieldByName("C_MAL_SECU").asString(), QString("TUBULAR"));
    R::aplicarChave(a, "C_MAL_SECU", true);
    QCOMPARE(a.fieldByName("C_MAL_SECU").asString(), QString());
}

void TstAnatomopatologia::liberacaoCodigos_data()
{
    QTest::addColumn<QString>("instalacao");
    QTest::addColumn<QString>("liberacao");
    QTest::addColumn<QString>("mensagem"); // "" when saved
    QTest::addColumn<QString>("codigo");   // C_FCOM and C_ID_TAG after a save

    QTest::newRow("principal no mes aberto") << "1" << "14/06/2024" << "" << "0";
    QTest::newRow("principal no mes anterior") << "1" << "31/05/2024" << "" << "2";
    QTest::newRow("principal fora do prazo")
        << "1" << "29/02/2024" << "Data da liberação do exame está fora \rdo prazo permitido para gerar BPA." << "";
    QTest::newRow("auxiliar no mes do sistema") << "6" << "10/06/2024" << "" << "0";
    QTest::newRow("auxiliar no mes anterior")
        << "6" << "31/05/2024" << "A data de liberação tem que estar \rno mês do sistema 15/06/2024." << "";
}

void TstAnatomopatologia::liberacaoCodigos()
{
    QFETCH(QString, instalacao);
    QFETCH(QString, liberacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, codigo);

    m_dm->estado.Cfg_Inst = instalacao;
    // dates early enough for every release of the table
    exame(kCompleto + ";D_ANA_DTREC=01/01/2024");
    R::Entrada e = entrada();
    e.exame = QDate(2024, 2, 1);
    e.recebido = QDate(2024, 2, 2);
    e.liberacao = liberacao;
    const R::Resultado r = R(*m_dm).salvar(e);
    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(r.gravado, mensagem.isEmpty());
    if (r.gravado) {
        QCOMPARE(gravado("C_FCOM").toString(), codigo);
        QCOMPARE(requisicao("C_ID_TAG").toString(), codigo);
    } else {
        // the page holding the release input, focused on it
        QCOMPARE(r.pagina, int(R::PagContII));
        QCOMPARE(r.foco, R::CtlLiberacao);
    }
}

// ---------------------------------------------------------------- screen

namespace {

// The option of a group with the given code.
QRadioButton* opcao(DBRadioGroup* g, const QString& codigo)
{
    for (int i = 0; i < g->count(); ++i)
        if (g->code(i) == codigo)
            return g->option(i);
    return nullptr;
}

bool focoEm(QWidget* w)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

} // namespace

std::unique_ptr<TFrm_anatomopatologia> TstAnatomopatologia::tela(const QString& campos, bool gravados)
{
    exame(campos, gravados);
    auto t = std::make_unique<TFrm_anatomopatologia>(*m_dm);
    t->prepararExame();
    t->show();
    if (!QTest::qWaitForWindowActive(t.get()))
        return nullptr;
    return t;
}

void TstAnatomopatologia::telaAbreEmEdicao()
{
    auto t = tela();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), QString(" Exame Histopatológico - MAMA"));
    QVERIFY(t->editando());
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagClinicos));
    QCOMPARE(t->Lbl_exame->text(), QString(kExame));
    QCOMPARE(t->Lbl_paciente->text(), QString("MARIA DAS DORES"));
    QCOMPARE(t->Lbl_laboratorio->text(), QString("LABORATÓRIO CENTRAL"));
    QVERIFY(t->SBTN_confirmar->isEnabled());
    QVERIFY(t->SBTN_cancelar->isEnabled());
    QVERIFY(!t->SBTN_Alterar->isEnabled());
    QVERIFY(!t->SBTN_sair->isEnabled());
    for (QPushButton* b : {t->SBTN_Novo, t->SBTN_Excluir, t->SBTN_Exame})
        QVERIFY(!b->isEnabled());
    // a new exam: nothing ticked, everything offered
    for (QCheckBox* c : {t->Chk_mae, t->Chk_irma, t->Chk_nao, t->Chk_naoSabe}) {
        QVERIFY(!c->isChecked());
        QVERIFY(c->isEnabled());
    }
    QCOMPARE(t->Dtp_exame->date(), kHoje);
    QCOMPARE(t->Dtp_recebido->date(), kHoje);
    QVERIFY(t->Edt_liberacao->isEnabled());
    QVERIFY(t->Edt_liberacao->date().isNull());
    // no malignant type: the secondary type and the aspects wait for one
    QVERIFY(!t->Rgp_secundario->isEnabled());
    QVERIFY(!t->DBEdt_C_MAL_SECU->isEnabled());
    QVERIFY(!t->DBRgp_C_HIS_GRAU->isEnabled());
    QVERIFY(!t->DBRgp_C_HIS_RECES->isEnabled());
    // no lymph-node box: the number examined and the rest are disabled
    QVERIFY(!t->DBEdt_C_HIS_LINF->isEnabled());
    QVERIFY(!t->DBRgp_C_HIS_NLINF->isEnabled());
    // no "Insatisfatória por": no reason
    QVERIFY(!t->DBEdt_C_MAC_DADE->isEnabled());
    QVERIFY(!t->Lbl_nome_pat->isVisible());

    // dates typed and then cancelled are not kept for the next save
    t->Dtp_exame->setDate(kHoje.addDays(-2));
    t->Dtp_recebido->setDate(kHoje.addDays(-1));

    // Esc: browsing, with the release and doctor page still enabled
    QTest::keyClick(t.get(), Qt::Key_Escape);
    QCOMPARE(t->Dtp_exame->date(), kHoje);
    QCOMPARE(t->Dtp_recebido->date(), kHoje);
    QVERIFY(!t->editando());
    QVERIFY(t->SBTN_Alterar->isEnabled());
    QVERIFY(t->SBTN_sair->isEnabled());
    QVERIFY(!t->SBTN_confirmar->isEnabled());
    for (int i = 0; i < t->Pgc_exame->count(); ++i)
        QCOMPARE(t->Pgc_exame->widget(i)->isEnabled(), i == int(R::PagContII));
    QCOMPARE(m_dm->Tbl_anmvd->state(), db::Dataset::State::Browse);
}

void TstAnatomopatologia::telaSairDasBenignasAplicaMalignidade()
{
    // the malignancy rule runs again when the focus leaves the benign lesions:
    // a grade left enabled and answered under an in situ type is cleared
    auto t = tela(kCompleto + ";C_MAL_CARA=72", true);
    QVERIFY(t);
    t->Pgc_exame->setCurrentIndex(R::PagMicroscopico);
    QVERIFY(!t->DBRgp_C_HIS_GRAU->isEnabled());
    db::Table& a = *m_dm->Tbl_anmvd;
    t->DBRgp_C_HIS_GRAU->setEnabled(true);
    a.fieldByName("C_HIS_GRAU").setAsString("2");
    t->benignas.first()->setFocus();
    t->DBEdt_C_BEM_OUTR->setFocus(); // still inside the group
    QVERIFY(t->DBRgp_C_HIS_GRAU->isEnabled());
    QCOMPARE(a.fieldByName("C_HIS_GRAU").asString(), QString("2"));
    t->Pgc_exame->setFocus(); // out of it
    QVERIFY(!t->DBRgp_C_HIS_GRAU->isEnabled());
    QCOMPARE(a.fieldByName("C_HIS_GRAU").asString(), QString("0"));
}

void TstAnatomopatologia::telaLobularInSituLimpaEDesabilita()
{
    auto t = tela(kCompleto
                  + ";C_MAL_CARA=74;C_HIS_CENT=3;C_HIS_FOCA=3;C_HIS_GRAU=2;C_HIS_VASC=3;C_HIS_NERV=1;C_HIS_EMBO=3;"
                    "C_HIS_PELE=4;C_HIS_MAM=3;C_HIS_MUSC=3;C_HIS_FASC=1;C_HIS_GRAD=1;C_HIS_MARG=3;C_HIS_LINFO=3;"
                    "C_HIS_LINF=9;C_HIS_RECES=3;C_HIS_OUTHIS=KI67",
                  true);
    QVERIFY(t);
    QVERIFY(t->DBRgp_C_HIS_GRAU->isEnabled());
    QVERIFY(t->Chk_axilares->isChecked());
    QVERIFY(t->DBEdt_C_HIS_LINF->isEnabled());
    QVERIFY(t->Rbt_imunoSim->isChecked());

    t->Pgc_exame->setCurrentIndex(R::PagMicroscopico);
    opcao(t->DBRgp_C_MAL_CARA, "72")->click();
    db::Table& a = *m_dm->Tbl_anmvd;
    for (const char* c : {"C_HIS_CENT", "C_HIS_FOCA", "C_HIS_GRAU", "C_HIS_VASC", "C_HIS_NERV", "C_HIS_EMBO",
                          "C_HIS_PELE", "C_HIS_MAM", "C_HIS_MUSC", "C_HIS_FASC", "C_HIS_GRAD", "C_HIS_MARG"})
        QCOMPARE(QString(c) + "=" + a.fieldByName(c).asString(), QString(c) + "=0");
    for (QWidget* w : std::initializer_list<QWidget*>{t->DBRgp_C_HIS_GRAU, t->DBRgp_C_HIS_VASC, t->DBRgp_C_HIS_MARG,
                                                      t->DBRgp_C_HIS_MUSC, t->DBRgp_C_HIS_RECES, t->DBRgp_C_HIS_RECPR,
                                                      t->Rgp_imuno, t->DBEdt_C_HIS_OUTHIS, t->Chk_axilares,
                                                      t->Chk_supraclaviculares, t->DBEdt_C_HIS_LINF})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(!t->Chk_axilares->isChecked());
    QVERIFY(!t->Chk_supraclaviculares->isChecked());
    QCOMPARE(a.fieldByName("C_HIS_OUTHIS").asString(), QString());
    QCOMPARE(a.fieldByName("C_HIS_LINF").asString(), QString());
    // the receptors are disabled, never cleared
    QCOMPARE(a.fieldByName("C_HIS_RECES").asString(), QString("3"));
    // the secondary type stays open to an in situ type
    QVERIFY(t->Rgp_secundario->isEnabled());

    t->Chk_nao->click();
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QVERIFY(!t->editando());
    for (const char* c : {"C_HIS_GRAU", "C_HIS_VASC", "C_HIS_NERV", "C_HIS_LINF", "C_HIS_PELE", "C_HIS_MAM",
                          "C_HIS_MARG"})
        QCOMPARE(QString(c) + "=" + gravado(c).toString(), QString(c) + "=0");
    QCOMPARE(gravado("C_HIS_LINFO").toString(), QString("0"));
    QCOMPARE(gravado("C_CLI_PCANC").toString(), QString("1"));
}

void TstAnatomopatologia::telaBiopsiaDesabilitaExtensao_data()
{
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<bool>("habilitada");

    QTest::newRow("core biopsy") << "40" << false;
    QTest::newRow("excisao de ductos") << "44" << false;
    QTest::newRow("mastectomia simples") << "46" << true;
    QTest::newRow("ressecao segmentar") << "42" << true;
}

void TstAnatomopatologia::telaBiopsiaDesabilitaExtensao()
{
    QFETCH(QString, procedimento);
    QFETCH(bool, habilitada);

    auto t = tela(kCompleto
                      + ";C_RES_PROC=47;C_MAL_CARA=74;C_HIS_MUSC=3;C_HIS_FASC=3;C_HIS_GRAD=3;C_HIS_MARG=3;"
                        "C_HIS_LINFO=3;C_HIS_GRAU=2",
                  true);
    QVERIFY(t);
    t->Pgc_exame->setCurrentIndex(R::PagMacroscopico);
    opcao(t->DBRgp_C_RES_PROC, procedimento)->click();
    t->Pgc_exame->setCurrentIndex(R::PagContII);

    for (QWidget* w : std::initializer_list<QWidget*>{t->DBRgp_C_HIS_MUSC, t->DBRgp_C_HIS_FASC, t->DBRgp_C_HIS_GRAD,
                                                      t->DBRgp_C_HIS_MARG, t->Chk_axilares,
                                                      t->Chk_supraclaviculares})
        QCOMPARE(w->objectName() + (w->isEnabled() ? " on" : " off"), w->objectName() + (habilitada ? " on" : " off"));
    QCOMPARE(t->Chk_axilares->isChecked(), habilitada);
    db::Table& a = *m_dm->Tbl_anmvd;
    for (const char* c : {"C_HIS_MUSC", "C_HIS_FASC", "C_HIS_GRAD", "C_HIS_MARG"})
        QCOMPARE(QString(c) + "=" + a.fieldByName(c).asString(), QString(c) + "=" + (habilitada ? "3" : "0"));
    // the aspects follow the type alone
    QVERIFY(t->DBRgp_C_HIS_GRAU->isEnabled());
    QCOMPARE(a.fieldByName("C_HIS_GRAU").asString(), QString("2"));
}

void TstAnatomopatologia::telaAxilaresGravaEReabre()
{
    auto t = tela(kCompleto + ";C_MAL_CARA=74");
    QVERIFY(t);
    t->Pgc_exame->setCurrentIndex(R::PagContII);
    t->Chk_axilares->click();
    QVERIFY(t->DBEdt_C_HIS_LINF->isEnabled());
    QVERIFY(t->DBRgp_C_HIS_NLINF->isEnabled());
    t->Chk_mae->click();
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("C_HIS_LINFO").toString(), QString("1"));
    t->close();
    t.reset();

    // reopened: the box is ticked again, and the family box too
    m_dm->Tbl_anmvd->edit();
    TFrm_anatomopatologia outra(*m_dm);
    outra.prepararExame();
    outra.show();
    QVERIFY(QTest::qWaitForWindowActive(&outra));
    QVERIFY(outra.Chk_axilares->isChecked());
    QVERIFY(!outra.Chk_supraclaviculares->isChecked());
    QVERIFY(outra.DBEdt_C_HIS_LINF->isEnabled());
    QVERIFY(outra.Chk_mae->isChecked());
    QVERIFY(!outra.Chk_nao->isEnabled());
    QVERIFY(outra.Chk_irma->isEnabled());
}

void TstAnatomopatologia::telaFamiliaExclusiva()
{
    auto t = tela(kCompleto);
    QVERIFY(t);
    // both "Sim" boxes go together; "Não" and "Não sabe" are then closed
    t->Chk_mae->click();
    t->Chk_irma->click();
    QVERIFY(!t->Chk_nao->isEnabled());
    QVERIFY(!t->Chk_naoSabe->isEnabled());
    QVERIFY(t->Chk_mae->isEnabled() && t->Chk_irma->isEnabled());
    // unticking one keeps the others closed while its partner is ticked
    t->Chk_irma->click();
    QVERIFY(!t->Chk_nao->isEnabled());
    t->Chk_mae->click();
    QVERIFY(t->Chk_nao->isEnabled());
    // "Não sabe" alone closes all the others
    t->Chk_naoSabe->click();
    for (QCheckBox* c : {t->Chk_mae, t->Chk_irma, t->Chk_nao})
        QVERIFY(!c->isEnabled());
    QTest::keyClick(t.get(), Qt::Key_F5);
    QCOMPARE(m_msgs.textos(), QStringList());
    QCOMPARE(gravado("C_CLI_PCANC").toString(), QString("2"));
}

void TstAnatomopatologia::telaSalvarRecusaVaiAPagina_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pagina");

    QTest::newRow("sem medico com liberacao") << "medico"
                                              << "Preenchimento do campo CPF do Patologista é obrigatório!"
                                              << int(R::PagContII);
    QTest::newRow("auxiliar no mes anterior") << "auxiliar"
                                              << "A data de liberação tem que estar \rno mês do sistema 15/06/2024."
                                              << int(R::PagContII);
    QTest::newRow("recebido antes do exame")
        << "recebido" << "Data do recebimento do resultado não pode ser \rmenor que a data do exame 09/06/2024."
        << int(R::PagMacroscopico);
    QTest::newRow("sem mae ou irma") << "familia" << "Preenchimento do campo (Mãe ou irmã com cancer) é Obrigatório!"
                                     << int(R::PagClinicos);
}

void TstAnatomopatologia::telaSalvarRecusaVaiAPagina()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    QFETCH(int, pagina);

    auto t = tela(kCompleto + (caso == "medico" ? ";C_PAT_CIC=" : ""));
    QVERIFY(t);
    if (caso != "familia")
        t->Chk_nao->click();
    t->Dtp_exame->setDate(QDate(2024, 6, 10));
    t->Dtp_recebido->setDate(caso == "recebido" ? QDate(2024, 6, 9) : QDate(2024, 6, 11));
    if (caso == "auxiliar")
        m_dm->estado.Cfg_Inst = "6";
    t->Edt_liberacao->setDate(caso == "auxiliar" ? QDate(2024, 5, 31) : QDate(2024, 6, 14));
    t->Pgc_exame->setCurrentIndex(R::PagMicroscopico);
    QTest::keyClick(t.get(), Qt::Key_F5);

    QCOMPARE(m_msgs.textos(), QStringList{mensagem});
    QCOMPARE(t->Pgc_exame->currentIndex(), pagina);
    QVERIFY(t->editando());
    QVERIFY(gravado("D_LIBERA").isNull());
    QWidget* foco = caso == "medico"     ? static_cast<QWidget*>(t->DBLUC_patologista)
                    : caso == "auxiliar" ? static_cast<QWidget*>(t->Edt_liberacao)
                    : caso == "recebido" ? static_cast<QWidget*>(t->Dtp_recebido)
                                         : static_cast<QWidget*>(t->Chk_mae);
    QVERIFY2(focoEm(foco), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "-"));
}

void TstAnatomopatologia::telaEnterViraPagina()
{
    auto t = tela(kCompleto + ";C_MAL_CARA=74");
    QVERIFY(t);
    t->Dtp_exame->lineEdit()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagMacroscopico));
    QVERIFY(focoEm(t->Dtp_recebido));

    opcao(t->DBRgp_C_MAC_SECU, "1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagMicroscopico));
    QVERIFY(focoEm(t->benignas.first()));

    t->DBEdt_C_MAL_SECU->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagContI));
    QVERIFY(focoEm(t->DBRgp_C_HIS_CENT));

    opcao(t->DBRgp_C_HIS_GRAD, "1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagContII));
    QVERIFY(focoEm(t->DBRgp_C_HIS_MARG));

    t->DBLUC_patologista->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagClinicos));
    QVERIFY(focoEm(t->DBRgp_C_CLI_TIPO));

    // with a core biopsy the pectoral muscle is closed: Mamilo ends the page
    t->Pgc_exame->setCurrentIndex(R::PagMacroscopico);
    opcao(t->DBRgp_C_RES_PROC, "40")->click();
    t->Pgc_exame->setCurrentIndex(R::PagContI);
    opcao(t->DBRgp_C_HIS_MAM, "1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(t->Pgc_exame->currentIndex(), int(R::PagContII));
}

void TstAnatomopatologia::telaLaudoF8_data()
{
    QTest::addColumn<QString>("estado"); // "edicao", "aberto", "liberado"
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("em edicao") << "edicao" << "Salve o exame antes de imprimir o laudo";
    QTest::newRow("sem liberacao") << "aberto" << "Data de liberação não está preenchida.";
    QTest::newRow("liberado") << "liberado" << "";
}

void TstAnatomopatologia::telaLaudoF8()
{
    QFETCH(QString, estado);
    QFETCH(QString, mensagem);

    auto t = tela(kCompleto + ";C_MAL_CARA=76;C_HIS_RECES=3");
    QVERIFY(t);
    if (estado != "edicao") {
        t->Chk_nao->click();
        if (estado == "liberado")
            t->Edt_liberacao->setDate(QDate(2024, 6, 15));
        QTest::keyClick(t.get(), Qt::Key_F5);
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(!t->editando());
    }
    db::Query* lista = m_dm->consulta("Qry_pesq_req_Ana");
    QVERIFY(lista);
    lista->setSql("SELECT :u AS C_UPS, :e AS C_EXAME, '2' AS C_TIPO");
    lista->setParam("u", kUps);
    lista->setParam("e", kExame);
    lista->open();
    m_dm->Qry_laudo->close();
    print::RecordingReportOutput previa;
    print::ReportOutputScope saida(&previa);
    QTest::keyClick(t.get(), Qt::Key_F8);

    QCOMPARE(m_msgs.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(previa.models.size(), mensagem.isEmpty() ? 1 : 0);
    if (mensagem.isEmpty()) {
        QCOMPARE(previa.models[0].pageCount(), 1);
        const print::Page& p = previa.models[0].pages[0];
        QVERIFY(p.find("res.C_EXAME"));
        QCOMPARE(p.find("res.C_EXAME")->text, QString(kExame));
        QCOMPARE(p.find("txt.ESTROGENO")->text, QString("Positivo"));
        QCOMPARE(m_dm->Qry_laudo->recordCount(), 1);
        QCOMPARE(m_dm->Qry_laudo->field(2).asString(), QString("2"));
    }
}

void TstAnatomopatologia::requisicaoAbreATelaNoExame()
{
    // The requisition screen's "Exame" shows this screen on the listed exam,
    // in edit state; leaving it with nothing saved stores nothing.
    exame("");
    m_dm->Tbl_anmvd->cancel();
    TFrm_anatomopatologia resultado(*m_dm);
    TFrm_Exm_requisicao requisicao(*m_dm, 2, &resultado);
    requisicao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&requisicao));

    bool mostrada = false, editando = false;
    QString exameMostrado, paciente;
    db::Dataset::State estado = db::Dataset::State::Inactive;
    QTimer::singleShot(0, this, [&] {
        auto* t = qobject_cast<TFrm_anatomopatologia*>(QApplication::activeModalWidget());
        if (!t)
            return;
        mostrada = QTest::qWaitForWindowActive(t);
        exameMostrado = t->Lbl_exame->text();
        paciente = t->Lbl_paciente->text();
        editando = t->editando();
        estado = m_dm->Tbl_anmvd->state();
        opcao(t->DBRgp_C_CLI_TIPO, "3")->click();
        QTest::keyClick(t, Qt::Key_Escape);
        QTest::keyClick(t, Qt::Key_F7);
        if (t->isVisible())
            t->reject();
    });
    requisicao.Act_exame->trigger();
    QVERIFY(mostrada);
    QCOMPARE(exameMostrado, QString(kExame));
    QCOMPARE(paciente, QString("MARIA DAS DORES"));
    QVERIFY(editando);
    QCOMPARE(estado, db::Dataset::State::Edit);
    QVERIFY(!resultado.isVisible());
    QCOMPARE(resultado.result(), int(QDialog::Accepted));
    QCOMPARE(m_dm->Tbl_anmvd->state(), db::Dataset::State::Browse);
    QCOMPARE(gravado("C_CLI_TIPO").toString(), QString("0"));
    requisicao.close();
}

QTEST_MAIN(TstAnatomopatologia)
#include "tst_anatomopatologia.moc"
