// The breast cytology laudo: the texts of its codes, what each laudo prints
// and where, one per page, nothing carried from one exam to the next, an exam
// not found printing blanks.
#include "common/Clock.h"
#include "data/DataModule.h"
#include "print/PagePainter.h"
#include "print/ReportEngine.h"
#include "reports/LaudoCitoMama.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace zentra;
using print::Page;
using print::PageItem;
namespace L = laudoCitoMama;

using zentra::test::insere;

namespace {

// Shared by the laboratory, patient and result rows and by ler(), so that they find one another.
// As a number it would lose its leading zeros.
const QString kUps = QStringLiteral("0012343");

// Returns "<ausente>" for an item that is not on the page, and that marker is not empty. A check
// for an empty text therefore also proves that the item exists.
QString texto(const Page& p, const QString& nome)
{
    const PageItem* i = p.find(nome);
    return i ? i->text : QStringLiteral("<ausente>");
}

// The detail's texts must not overlap one another.
QStringList sobreposicoes(const Page& p)
{
    QStringList r;
    const auto itens = p.itemsOf(print::BandKind::Detail);
    for (int a = 0; a < itens.size(); ++a)
        for (int b = a + 1; b < itens.size(); ++b) {
            const PageItem* x = itens[a];
            const PageItem* y = itens[b];
            // Lines and boxes may surround a text without harm, and an empty text covers nothing,
            // so neither is compared.
            if (x->kind != PageItem::Kind::Text || y->kind != PageItem::Kind::Text || x->text.isEmpty()
                || y->text.isEmpty())
                continue;
            // The 0.05 taken off each side leaves room for rounding between rows that touch. Texts
            // that overlap by more than that, across and down, are reported.
            if (x->rect.adjusted(0.05, 0.05, -0.05, -0.05).intersects(y->rect))
                r << x->text.left(20) + " / " + y->text.left(20);
        }
    return r;
}

// A result record read from "FIELD=value;..."
L::Registro registro(const QString& campos)
{
    QHash<QString, QString> h;
    // section('=', 1) takes all that follows the first '=', so just ';' is ruled out inside a
    // value.
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts))
        h.insert(par.section('=', 0, 0), par.section('=', 1));
    // The hash travels inside the returned function by copy, so it stays valid after registro()
    // returns; fields not given read as empty.
    return [h](const QString& campo) { return h.value(campo); };
}

// These five texts are compared whole, line breaks and punctuation included. A change to the
// wording or the breaks of a recommendation has to be made here as well.
const QString kRecDerrame = "Retorne à unidade de saúde para consultar e dar prosseguimento ao seu tratamento de acordo "
                            "com a orientação do profissional de saúde que lhe atender.\nNão esqueça de levar o "
                            "resultado do exame.";
// Its four line breaks make at least five printed lines, the number laudoLiberado counts.
const QString kRecNegativo = "Seu exame foi negativo para câncer de mama.\nVá anualmente à uma unidade de saúde para "
                             "examinar suas mamas assim como cuidar \nde outros problemas ginecológicos.\nOuça com "
                             "atenção as orientações do profissional de saúde que lhe atender.\nNão se esqueça de "
                             "levar o resultado do exame.";
const QString kRecIndeterminado = "Retorne à unidade de saúde para consultar e dar prosseguimento ao seu tratamento "
                                  "\nde acordo com orientação do profissional de saúde que lhe atender.\nNão se "
                                  "esqueça de levar o resultado do exame.";
// Close to the text for the suspicious result, but the full stop and the line break fall at
// different words, so one cannot stand in for the other.
const QString kRecPositivo = "Retorne à unidade de saúde para consultar e dar prosseguimento.\nao seu tratamento de "
                             "acordo com a orientação do profissional de saúde que lhe atender.\nNão esqueça de levar "
                             "o resultado do exame.";
const QString kRecSuspeito = "Retorne à unidade de saúde para consultar e dar prosseguimento ao seu tratamento.\nde "
                             "acordo com a orientação do profissional de saúde que lhe atender.\nNão se esqueça de "
                             "levar o resultado do exame.";

} // namespace

// Three exams are stored once and read by the tests: a benign aspiration, an unsatisfactory cystic
// content and a carcinoma. They differ enough that data carried from one page to the next would be
// noticed.
class TstLaudoCitoMama : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Opened in initTestCase and released before m_pasta, the folder it lives in, because members
    // are destroyed in reverse order.
    std::unique_ptr<TDm_ZENTRA> m_dm;

    // Writes the patient to CadPac and the result to CIMVD under one key. Both maps are laid over
    // defaults, so an exam can also blank a field by passing an empty string, as 000002 does with
    // the municipality and state.
    void exame(const QString& numero, const QVariantMap& resultado, const QVariantMap& paciente = {})
    {
        db::Database& b = m_dm->DBS_Zentra();
        QVariantMap p{{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", "1"}, {"C_ID_NOME", "MARIA DAS GRAÇAS"},
                      {"C_ID_NOMEMAE", "ANA LÚCIA"}, {"C_ID_IDAD", "47"}, {"C_ID_ENDERECO", "RUA DAS ACÁCIAS"},
                      {"C_ID_NUMERO", "10"}, {"C_ID_BAIRRO", "TRINDADE"}, {"C_IBGE", "4205407"}, {"C_ID_UF", "42"},
                      {"C_ID_ZONA", "2"}, {"C_ID_FONE", "4833334444"}, {"C_ID_REFE", "PERTO DA IGREJA"},
                      {"D_ID_DTNASC", "1979-03-12"}};
        // Assigning through the key replaces the default or adds a new field, so the caller's
        // value wins.
        for (auto it = paciente.begin(); it != paciente.end(); ++it)
            p[it.key()] = it.value();
        insere(b, "CadPac", p);
        // Left as they are, the defaults give a satisfactory sample of the right breast with two
        // slides sent and two received. The material is not among them, so each exam has to pass
        // C_CLI_MATEN to get a result.
        QVariantMap r{{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", "1"}, {"C_US_NOME", "CENTRO DE SAÚDE"},
                      {"C_US_IBGE", "4205407"}, {"C_US_UF", "42"}, {"C_PAT_CIC", "52998224725"},
                      {"C_CIT_PRON", "PR-55"}, {"D_CIT_EXAME", "2026-12-01"}, {"D_CIT_DTREC", "2026-12-02"},
                      {"D_LIBERA", "2026-12-10"}, {"C_CLI_MATM", "4"}, {"C_RES_MAMA", "4"}, {"C_CLI_NLAM", "2"},
                      {"C_RES_RLAM", "2"}, {"C_RES_ADEQ", "3"}};
        for (auto it = resultado.begin(); it != resultado.end(); ++it)
            r[it.key()] = it.value();
        insere(b, "CIMVD", r);
    }
    // Type "1" is the one exame() stores; with another type the rows would not be found.
    QVariantMap ler(const QString& numero) { return L::ler(*m_dm, kUps, numero, "1"); }

private slots:
    void initTestCase()
    {
        // A fixed date and time keep the laudos the same on any day the tests run.
        Clock::fixar(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // Stops here when the database does not open, before m_dm is dereferenced below; Qt Test
        // then skips the remaining tests.
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF = "42";
        m_dm->estado.Cfg_UF_Sigla = "SC";
        db::Database& b = m_dm->DBS_Zentra();
        // Has no exam number in it, which is why the laboratory still prints for an exam that is
        // not found.
        insere(b, "CadLab", {{"C_US_UPS", kUps}, {"C_US_NOME", "LABORATÓRIO CENTRAL"}, {"C_US_CGC", "11222333000181"},
                             {"C_IBGE", "4205407"}, {"C_US_UF", "42"}});
        // C_PAT_CIC is the link: exame() writes the same value into the result rows.
        insere(b, "CadPat", {{"C_PAT_CIC", "52998224725"}, {"C_PAT_NOME", "JOSÉ ARAÚJO"}, {"C_PAT_CONS", "CRM 1"},
                             {"C_PAT_UF", "42"}});
        // aspiration, two benign findings
        exame("000001", {{"C_CLI_MATEN", "2"}, {"C_DES_MAST", "3"}, {"C_DES_NECR", "3"}, {"C_DES_CARCI", "0"},
                         {"C_DES_TUMO", "0"}});
        // cystic content, unsatisfactory, none sent; the requesting unit and
        // the patient without municipality and state
        exame("000002",
              {{"C_CLI_MATEN", "3"}, {"C_DER_AMOS", "74"}, {"C_RES_ADEQ", "1"}, {"C_RES_ADOUT", "material escasso"},
               {"C_CLI_NLAM", "0"}, {"C_RES_RLAM", "1"}, {"C_RES_MAMA", "5"}, {"C_US_IBGE", ""}, {"C_US_UF", ""}},
              {{"C_ID_NOME", "JOANA D'ARC"}, {"C_ID_IDAD", "38"}, {"C_IBGE", ""}, {"C_ID_UF", ""}});
        // aspiration, carcinoma
        exame("000003", {{"C_CLI_MATEN", "2"}, {"C_DES_CARCI", "5"}, {"C_DES_TUMO", "0"}},
              {{"C_ID_NOME", "ÂNGELA"}});
    }
    // Gives the clock back after the last test, undoing initTestCase.
    void cleanupTestCase() { Clock::liberar(); }

    // One row per function and code. Unanswered codes ("0", "00") and codes outside the list are
    // expected to give an empty text and not an error.
    void textosDosCodigos_data()
    {
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("adequacao insatisfatoria") << "adequacao" << "1" << "Insatisfatória";
        QTest::newRow("adequacao satisfatoria") << "adequacao" << "3" << "Satisfatória";
        QTest::newRow("adequacao sem resposta") << "adequacao" << "0" << "";
        QTest::newRow("adequacao fora da lista") << "adequacao" << "2" << "";
        QTest::newRow("mama direita") << "mama" << "4" << "Mama Direita";
        QTest::newRow("mama esquerda") << "mama" << "5" << "Mama Esquerda";
        // Only 4 and 5 have a text among the codes tried; a value for both breasts is not foreseen
        // and prints blank.
        QTest::newRow("mama ambas nao existe") << "mama" << "6" << "";
        // A count of zero prints as nothing, while another count prints as it is stored: "12"
        // stays "12".
        QTest::newRow("laminas zero em branco") << "laminas" << "0" << "";
        QTest::newRow("laminas") << "laminas" << "12" << "12";
        QTest::newRow("amostra acelular") << "amostra" << "69" << "Material acelular";
        QTest::newRow("amostra negativa") << "amostra" << "70" << "Negativo para malignidade";
        QTest::newRow("amostra indeterminada") << "amostra" << "71"
                                               << "Alterações celulares de significado indeterminado.";
        QTest::newRow("amostra positiva") << "amostra" << "72" << "Positivo para malignidade";
        QTest::newRow("amostra papilar") << "amostra" << "73" << "Consistente com lesão papilar";
        QTest::newRow("amostra inflamatoria") << "amostra" << "74" << "Consistente com processo inflamatório";
        QTest::newRow("amostra inicial") << "amostra" << "00" << "";
    }
    void textosDosCodigos()
    {
        QFETCH(QString, funcao);
        QFETCH(QString, codigo);
        // Within this method the fetched variable hides the helper texto(), so the helper cannot
        // be called here.
        QFETCH(QString, texto);
        QString obtido;
        if (funcao == "adequacao") {
            obtido = L::adequacao(codigo);
            // The reason is printed for code "1" and no other; the rows with "3", "0" and "2"
            // check that it stays off.
            QCOMPARE(L::imprimeMotivo(codigo), codigo == "1");
        } else if (funcao == "mama") {
            obtido = L::mama(codigo);
        } else if (funcao == "laminas") {
            obtido = L::laminas(codigo);
        } else {
            // The last branch takes any name not tested above, so a new function in the table
            // needs a branch of its own or its codes would be tried on amostra().
            obtido = L::amostra(codigo);
        }
        QCOMPARE(obtido, texto);
    }

    // The material decides which fields are read: 1 and 3 use the pattern in C_DER_AMOS, 2 uses
    // the aspiration fields C_DES_*, and 0 gives no texts at all. The rows go through these paths
    // and then through the precedence between them.
    void resultado_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("conclusao");
        QTest::addColumn<QString>("recomendacao");

        // This prefix ends in a space and the findings begin with another, so the expected text
        // has two spaces before "Mastite". The prefix for carcinoma has no space at the end and
        // gets just one.
        const QString negativo = "Padrão citológico negativo para malignidade compatível com: ";
        const QString positivo = "Padrão citológico positivo para malignidade compatível com: carcinoma";
        const QString suspeito = "Padrão citológico suspeito para malignidade: ";
        QTest::newRow("descarga") << "C_CLI_MATEN=1;C_DER_AMOS=70" << "Derrame Mamilar" << "Negativo para malignidade"
                                  << kRecDerrame;
        // Material 3 prints the same name as material 1, "Derrame Mamilar", and shares its
        // recommendation.
        QTest::newRow("conteudo cistico inflamatorio") << "C_CLI_MATEN=3;C_DER_AMOS=74" << "Derrame Mamilar"
                                                       << "Consistente com processo inflamatório" << kRecDerrame;
        // Without a recorded pattern the conclusion is empty, but the recommendation still prints,
        // because for this material it does not depend on the pattern.
        QTest::newRow("descarga sem padrao") << "C_CLI_MATEN=1;C_DER_AMOS=00" << "Derrame Mamilar" << "" << kRecDerrame;
        QTest::newRow("mastite e necrose") << "C_CLI_MATEN=2;C_DES_MAST=3;C_DES_NECR=3" << "Punção Aspirativa"
                                           << negativo + " Mastite, Necrose Gordurosa" << kRecNegativo;
        // The fields are given in the reverse of the expected order, to prove that the output
        // order is fixed by the code and not by the record. Note the pairing: C_DES_FIBRO gives
        // "Condições Fibrocística Mamária" and C_DES_CONF gives "Fibroadenoma".
        QTest::newRow("benignos na ordem da tela")
            << "C_CLI_MATEN=2;C_DES_LESA=3;C_DES_CONF=3;C_DES_NECR=3;C_DES_FIBRO=3;C_DES_ABSC=3;C_DES_MAST=3;"
               "C_DES_OUTR=CISTO SIMPLES"
            << "Punção Aspirativa"
            << negativo
                   + " Mastite, Abscesso Sub_areolar recorrente, Condições Fibrocística Mamária, Necrose Gordurosa, "
                     "Fibroadenoma, Lesão Epitelial Benigno, CISTO SIMPLES"
            << kRecNegativo;
        // The free text alone is enough to make the result benign, and it starts the list without
        // a leading comma.
        QTest::newRow("so outros benignos") << "C_CLI_MATEN=2;C_DES_OUTR=CISTO" << "Punção Aspirativa"
                                            << negativo + " CISTO" << kRecNegativo;
        // The two spaces before "Papilar" are part of the expected text.
        QTest::newRow("tumor papilar") << "C_CLI_MATEN=2;C_DES_TUMO=4" << "Punção Aspirativa"
                                       << "Padrão citológico de malignidade indeterminada compatível com: tumor  Papilar"
                                       << kRecIndeterminado;
        QTest::newRow("tumor filoide") << "C_CLI_MATEN=2;C_DES_TUMO=5" << "Punção Aspirativa"
                                       << "Padrão citológico de malignidade indeterminada compatível com: tumor  Filóide"
                                       << kRecIndeterminado;
        QTest::newRow("carcinoma ductal") << "C_CLI_MATEN=2;C_DES_CARCI=4" << "Punção Aspirativa"
                                          << positivo + " Ductal" << kRecPositivo;
        // A tumour code of "0" means unanswered, so the search goes on to the carcinoma.
        QTest::newRow("carcinoma lobular") << "C_CLI_MATEN=2;C_DES_TUMO=0;C_DES_CARCI=5" << "Punção Aspirativa"
                                           << positivo + " Lobular" << kRecPositivo;
        // With no coded type, the free text of C_DES_COUT takes the place of the type and is
        // enough for a positive result.
        QTest::newRow("carcinoma outro") << "C_CLI_MATEN=2;C_DES_CARCI=0;C_DES_COUT=MEDULAR" << "Punção Aspirativa"
                                         << positivo + " MEDULAR" << kRecPositivo;
        QTest::newRow("lesao com atipias") << "C_CLI_MATEN=2;C_DES_LMAL=4" << "Punção Aspirativa"
                                           << suspeito + " Lesão epitelial proliferativa com atipias" << kRecSuspeito;
        // The coded lesion and the free text are joined by a space, unlike the benign findings,
        // which are joined by commas.
        QTest::newRow("lesao e outros suspeitos")
            << "C_CLI_MATEN=2;C_DES_LMAL=4;C_DES_LOUT=ATIPIA" << "Punção Aspirativa"
            << suspeito + " Lesão epitelial proliferativa com atipias ATIPIA" << kRecSuspeito;
        QTest::newRow("so outros suspeitos") << "C_CLI_MATEN=2;C_DES_LMAL=0;C_DES_LOUT=ATIPIA" << "Punção Aspirativa"
                                             << suspeito + " ATIPIA" << kRecSuspeito;
        // the first that applies
        QTest::newRow("benigno antes do carcinoma") << "C_CLI_MATEN=2;C_DES_FIBRO=3;C_DES_CARCI=4"
                                                    << "Punção Aspirativa"
                                                    << negativo + " Condições Fibrocística Mamária" << kRecNegativo;
        // An aspiration with nothing marked has neither conclusion nor recommendation, while a
        // discharge with no pattern keeps its recommendation.
        QTest::newRow("puncao sem resultado") << "C_CLI_MATEN=2;C_DES_TUMO=0;C_DES_CARCI=0;C_DES_LMAL=0"
                                              << "Punção Aspirativa" << "" << "";
        // C_DER_AMOS belongs to the other materials: even the positive pattern 72 has no effect on
        // an aspiration.
        QTest::newRow("puncao ignora o padrao da amostra") << "C_CLI_MATEN=2;C_DER_AMOS=72" << "Punção Aspirativa"
                                                           << "" << "";
        QTest::newRow("descarga ignora a puncao") << "C_CLI_MATEN=1;C_DER_AMOS=69;C_DES_CARCI=4" << "Derrame Mamilar"
                                                  << "Material acelular" << kRecDerrame;
        // Findings are stored for both paths, yet without a material neither path is taken.
        QTest::newRow("sem material") << "C_CLI_MATEN=0;C_DES_MAST=3;C_DER_AMOS=70" << "" << "" << "";
    }
    void resultado()
    {
        QFETCH(QString, campos);
        QFETCH(QString, material);
        QFETCH(QString, conclusao);
        QFETCH(QString, recomendacao);
        // A single call returns the three texts together, so material, conclusion and
        // recommendation are checked for the same record.
        const L::Resultado r = L::resultado(registro(campos));
        QCOMPARE(r.material, material);
        QCOMPARE(r.conclusao, conclusao);
        QCOMPARE(r.recomendacao, recomendacao);
    }

    // Takes exam 000001 from the database to the page: first the values, then the labels, then the
    // layout.
    void laudoLiberado()
    {
        const print::PageModel m = TFrm_rpt_rel_Laudo_cito::gerar(*m_dm, {ler("000001")});
        QCOMPARE(m.pageCount(), 1);
        QCOMPARE(m.setup.paper, QPageSize::A4);
        const Page& p = m.pages[0];
        QCOMPARE(texto(p, "titulo"), QString("Laudo do Exame de Citopatologia da Mama"));
        QCOMPARE(texto(p, "uf"), QString("UF: SC"));
        QVERIFY(!p.find("subtitulo")); // no period line
        QCOMPARE(texto(p, "res.C_US_NOME"), QString("CENTRO DE SAÚDE"));
        // The stored code 4205407 is turned into the name of the municipality; the state code 42
        // becomes "SC" in the same way.
        QCOMPARE(texto(p, "res.MUNICIPIO"), QString("Florianópolis"));
        QCOMPARE(texto(p, "res.UF"), QString("SC"));
        QCOMPARE(texto(p, "res.C_EXAME"), QString("000001"));
        QCOMPARE(texto(p, "res.C_CIT_PRON"), QString("PR-55"));
        QCOMPARE(texto(p, "res.D_CIT_EXAME"), QString("01/12/2026"));
        QCOMPARE(texto(p, "pac.C_ID_NOME"), QString("MARIA DAS GRAÇAS"));
        QCOMPARE(texto(p, "pac.D_ID_DTNASC"), QString("12/03/1979"));
        QCOMPARE(texto(p, "pac.C_ID_IDAD"), QString("47"));
        QCOMPARE(texto(p, "pac.ZONA"), QString("Rural"));
        QCOMPARE(texto(p, "pac.C_ID_REFE"), QString("PERTO DA IGREJA"));
        QCOMPARE(texto(p, "lab.CNPJ"), QString("11.222.333/0001-81"));
        QCOMPARE(texto(p, "res.D_CIT_DTREC"), QString("02/12/2026"));
        QCOMPARE(texto(p, "txt.MATERIAL"), QString("Punção Aspirativa"));
        QCOMPARE(texto(p, "txt.MAMA"), QString("Mama Direita"));
        // The counts sent and received come from the defaults in exame(), two of each.
        QCOMPARE(texto(p, "txt.ENVIADAS"), QString("2"));
        QCOMPARE(texto(p, "txt.RECEBIDAS"), QString("2"));
        QCOMPARE(texto(p, "txt.ADEQUACAO"), QString("Satisfatória"));
        // satisfactory: neither "Por:" nor a reason
        QVERIFY(p.findText("Por:").isEmpty());
        // For a satisfactory sample the item itself is left out, not printed empty.
        QVERIFY(!p.find("res.C_RES_ADOUT"));
        // Two findings were stored, and the zeros in the carcinoma and tumour fields add nothing.
        // The double space after the colon comes from the prefix and the list each bringing one.
        QCOMPARE(texto(p, "conclusao"),
                 QString("Padrão citológico negativo para malignidade compatível com:  Mastite, Necrose Gordurosa"));
        QCOMPARE(texto(p, "recomendacao"), kRecNegativo);
        QCOMPARE(texto(p, "res.D_LIBERA"), QString("10/12/2026"));
        QCOMPARE(texto(p, "pat.C_PAT_NOME"), QString("JOSÉ ARAÚJO"));
        QCOMPARE(texto(p, "pat.C_PAT_CONS"), QString("CRM 1"));
        QCOMPARE(texto(p, "pat.UF"), QString("SC"));
        for (const char* rotulo : {"Exame:", "No.Prontuário:", "Data da Coleta:", "Data Nascimento:", "Endereço:",
                                   "Ponto de Referência:", "Município:", "Data do Recebimento:",
                                   "Data da liberação do Laudo:", "Responsável pelo resultado", "Lâminas enviadas :",
                                   "recebidas : ", "Adequabilidade:", "Material:", "Conclusão:", "Recomendações:"})
            QVERIFY2(!p.findText(QString::fromUtf8(rotulo)).isEmpty(), rotulo);

        // in print order, down the page, nothing over anything else
        const QStringList ordem{"res.C_US_NOME", "pac.C_ID_NOME", "lab.C_US_NOME", "txt.MATERIAL", "txt.ENVIADAS",
                                "txt.ADEQUACAO", "conclusao", "recomendacao", "res.D_LIBERA", "pat.C_PAT_NOME",
                                "pat.C_PAT_CONS"};
        // Each name must start strictly lower on the page than the one before it. The results of
        // find() are used directly, so a name added to the list has to be an item that this laudo
        // prints.
        for (int i = 1; i < ordem.size(); ++i)
            QVERIFY2(p.find(ordem[i - 1])->rect.top() < p.find(ordem[i])->rect.top(), qPrintable(ordem[i]));
        // Joined into one string so that a failure shows the colliding texts themselves.
        QCOMPARE(sobreposicoes(p).join(" | "), QString());
        // the recommendation shows whole, above the release
        const PageItem* rec = p.find("recomendacao");
        // The text is several lines long, so it has to be given enough height: nothing cut, and
        // all of it above the release date.
        QVERIFY(!rec->truncated);
        // Five lines come from the four breaks in the text; wrapping to the width may add more,
        // hence "at least".
        QVERIFY(rec->lines.size() >= 5);
        QVERIFY(rec->rect.bottom() < p.find("res.D_LIBERA")->rect.top());
        // Start plus width is the right end of a line. It has to stay inside the item's rectangle,
        // with 0.01 allowed for rounding.
        for (const auto& l : rec->lines)
            QVERIFY(l.origin.x() + l.width <= rec->rect.right() + 0.01);
    }

    // Puts three different laudos in one run, so that a text or a hidden item kept from the page
    // before would give a wrong value on the next.
    void umLaudoPorPaginaSemHeranca()
    {
        // a satisfactory laudo, then an unsatisfactory one, then one with a carcinoma
        const print::PageModel m = TFrm_rpt_rel_Laudo_cito::gerar(*m_dm, {ler("000001"), ler("000002"), ler("000003")});
        QCOMPARE(m.pageCount(), 3);
        const Page& insat = m.pages[1];
        QCOMPARE(texto(insat, "pac.C_ID_NOME"), QString("JOANA D'ARC"));
        QCOMPARE(texto(insat, "txt.ADEQUACAO"), QString("Insatisfatória"));
        // Exactly one: the label returns after a page that had none, and it is not printed twice.
        QCOMPARE(insat.findText("Por:").size(), 1);
        QCOMPARE(texto(insat, "res.C_RES_ADOUT"), QString("material escasso"));
        QCOMPARE(texto(insat, "txt.MATERIAL"), QString("Derrame Mamilar"));
        QCOMPARE(texto(insat, "conclusao"), QString("Consistente com processo inflamatório"));
        QCOMPARE(texto(insat, "txt.MAMA"), QString("Mama Esquerda"));
        // none sent: blank; the age still shows
        QCOMPARE(texto(insat, "txt.ENVIADAS"), QString());
        QCOMPARE(texto(insat, "txt.RECEBIDAS"), QString("1"));
        QCOMPARE(texto(insat, "pac.C_ID_IDAD"), QString("38"));
        // no code, no name
        QCOMPARE(texto(insat, "res.MUNICIPIO"), QString());
        // This exam was stored with empty municipality and state codes for both the unit and the
        // patient, and the page before had "Florianópolis" and "SC" in those places. Blanks here
        // show that the names were looked up again and not kept.
        QCOMPARE(texto(insat, "res.UF"), QString());
        QCOMPARE(texto(insat, "pac.MUNICIPIO"), QString());
        QCOMPARE(texto(insat, "pac.UF"), QString());
        // The laboratory has codes of its own, so its municipality prints even though the unit's
        // and the patient's are blank.
        QCOMPARE(texto(insat, "lab.MUNICIPIO"), QString("Florianópolis"));
        QCOMPARE(sobreposicoes(insat).join(" | "), QString());

        // A satisfactory sample after an unsatisfactory one: the "Por:" of the second page has to
        // be gone again.
        const Page& carc = m.pages[2];
        QCOMPARE(texto(carc, "pac.C_ID_NOME"), QString("ÂNGELA"));
        QCOMPARE(texto(carc, "conclusao"),
                 QString("Padrão citológico positivo para malignidade compatível com: carcinoma Lobular"));
        QCOMPARE(texto(carc, "recomendacao"), kRecPositivo);
        QVERIFY(carc.findText("Por:").isEmpty());
        // The page number runs on through the whole set of laudos and does not restart for each
        // exam.
        QCOMPARE(texto(carc, "pagina"), QString("Página: 3"));
    }

    // The valid exam goes first on purpose, so that there is something to inherit if the missing
    // one did not clear it.
    void exameNaoEncontrado()
    {
        // a row for an exam that is not there prints blanks, never the data of
        // the exam gathered before it
        const print::PageModel m = TFrm_rpt_rel_Laudo_cito::gerar(*m_dm, {ler("000001"), ler("999999")});
        QCOMPARE(m.pageCount(), 2);
        const Page& p = m.pages[1];
        // These items must exist and be empty, since an absent item would read "<ausente>". The
        // conclusion and the recommendation, checked next, are left out altogether.
        for (const char* nome : {"pac.C_ID_NOME", "res.C_US_NOME", "res.C_EXAME", "txt.MATERIAL", "txt.ADEQUACAO",
                                 "res.D_LIBERA", "pat.C_PAT_NOME"})
            QVERIFY2(texto(p, nome).isEmpty(), nome);
        QVERIFY(!p.find("conclusao"));
        QVERIFY(!p.find("recomendacao"));
        // the laboratory is found by its code alone
        QCOMPARE(texto(p, "lab.C_US_NOME"), QString("LABORATÓRIO CENTRAL"));
        // An explicitly empty list gives no pages. This differs from calling gerar without a list,
        // which reads Qry_laudo instead.
        QCOMPARE(TFrm_rpt_rel_Laudo_cito::gerar(*m_dm, QList<QVariantMap>{}).pageCount(), 0);
    }

    void linhasDaConsulta()
    {
        // the rows of Qry_laudo, in their order
        db::Query& q = *m_dm->Qry_laudo;
        // The query belongs to the data module and is shared, so its earlier rows and parameters
        // are cleared before it gets a new statement.
        q.close();
        q.clearParams();
        // Descending order with 000002 left out: pages in the order 000003, 000001 can come from
        // the query's rows alone, not from the order in which the exams were stored.
        q.setSql("select C_UPS, C_EXAME, C_TIPO from CIMVD where C_EXAME in ('000003', '000001') order by C_EXAME desc");
        q.open();
        const print::PageModel m = TFrm_rpt_rel_Laudo_cito::gerar(*m_dm);
        QCOMPARE(m.pageCount(), 2);
        QCOMPARE(texto(m.pages[0], "pac.C_ID_NOME"), QString("ÂNGELA"));
        QCOMPARE(texto(m.pages[1], "pac.C_ID_NOME"), QString("MARIA DAS GRAÇAS"));
        // Closed again so that the shared query is not left open on these rows.
        q.close();
    }

    // Writes a laudo to a real file in the temporary folder, which is removed with the test.
    void pdf()
    {
        const QString arquivo = m_pasta.file("laudo.pdf");
        QString erro;
        QVERIFY2(print::writePdf(TFrm_rpt_rel_Laudo_cito::gerar(*m_dm, {ler("000001")}), arquivo, &erro),
                 qPrintable(erro));
        // A size above 1000 bytes shows that something was written; the contents of the PDF are
        // not examined.
        QVERIFY(QFileInfo(arquivo).size() > 1000);
    }
};

// Generates main() for this class. The moc file has to be included after it because the Q_OBJECT
// class lives in this .cpp and not in a header.
QTEST_MAIN(TstLaudoCitoMama)
#include "tst_laudo_cito_mama.moc"
