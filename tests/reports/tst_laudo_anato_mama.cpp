// The breast histopathology laudo: the texts worked out from the stored codes,
// and the laudos laid out on the page, one per page, nothing of one exam
// carried onto the next, no texts over one another.
#include "common/Clock.h"
#include "data/DataModule.h"
#include "print/ReportEngine.h"
#include "reports/LaudoAnatoMama.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace zentra;
using print::Page;
using print::PageItem;
namespace L = laudoAnatoMama;

using zentra::test::insere;

namespace {

// Part of the key that ties the rows together: CadLab is stored under it alone, CadPac and ANMVD
// under it plus the exam number and type. It is kept as text so that the leading zeros survive.
const QString kUps = QStringLiteral("0012343");

// An item missing from the page gives "<ausente>", while an item printed with no text gives an
// empty string, so a test can tell the two cases apart. The marker also keeps a missing item from
// being dereferenced.
QString texto(const Page& p, const QString& nome)
{
    const PageItem* i = p.find(nome);
    return i ? i->text : QStringLiteral("<ausente>");
}

// Compares the texts of the detail band two by two and returns one "first / second" entry for each
// pair that collides. An empty list means no collision, and when a test fails the entries show
// which texts met.
QStringList sobreposicoes(const Page& p)
{
    QStringList r;
    const auto itens = p.itemsOf(print::BandKind::Detail);
    // The inner loop starts at a + 1, so a pair is tested once and an item is never compared with
    // itself.
    for (int a = 0; a < itens.size(); ++a)
        for (int b = a + 1; b < itens.size(); ++b) {
            const PageItem* x = itens[a];
            const PageItem* y = itens[b];
            // Items that are not text, and texts with nothing in them, leave no letters to collide
            // with, so they are passed over.
            if (x->kind != PageItem::Kind::Text || y->kind != PageItem::Kind::Text || x->text.isEmpty()
                || y->text.isEmpty())
                continue;
            // One rectangle is shrunk by 0.05 on all four sides so that neighbours meeting at an
            // edge, or overlapping by a rounding error, do not count. If the first ends at 20.00
            // and the second starts at 19.97, the shrunk edge is 19.95 and nothing is reported.
            if (x->rect.adjusted(0.05, 0.05, -0.05, -0.05).intersects(y->rect))
                r << x->text.left(20) + " / " + y->text.left(20);
        }
    return r;
}

// A record read from "FIELD=value;..."; other fields are empty.
L::Registro registro(const QString& campos)
{
    // The text is cut at ';' and then at the first '=', so a value may itself contain '=' but not
    // ';'. A field given twice keeps its last value.
    QHash<QString, QString> h;
    for (const QString& par : campos.split(';', Qt::SkipEmptyParts))
        h.insert(par.section('=', 0, 0), par.section('=', 1));
    // The hash is captured by copy because the returned function outlives this call. A field that
    // was not given reads as an empty string, which is how the rows below leave a field
    // unanswered.
    return [h](const QString& c) { return h.value(c); };
}

} // namespace

// The tests share one database, filled once in initTestCase with exams 000001 and 000002 and only
// read afterwards. An exam added to it would change the page count expected by gerarLeAConsulta.
class TstLaudoAnatoMama : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared after m_pasta so that it is destroyed first: members go in reverse order, and the
    // database has to be released before its folder is removed.
    std::unique_ptr<TDm_ZENTRA> m_dm;

    // Stores one exam as two rows, the patient in CadPac and the result in ANMVD, joined by the
    // same establishment, number and type. What the caller passes in resultado is laid over a set
    // of defaults, so a test exam lists just the fields that matter to it.
    void exame(const QString& numero, const QVariantMap& resultado, const QString& nome)
    {
        db::Database& b = m_dm->DBS_Zentra();
        insere(b, "CadPac",
               {{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", "2"}, {"C_ID_NOME", nome},
                {"C_ID_NOMEMAE", "ANA LÚCIA"}, {"C_ID_IDAD", "51"}, {"C_ID_ENDERECO", "RUA DAS ACÁCIAS"},
                {"C_ID_NUMERO", "10"}, {"C_ID_BAIRRO", "TRINDADE"}, {"C_IBGE", "4205407"}, {"C_ID_UF", "42"},
                {"C_ID_ZONA", "2"}, {"D_ID_DTNASC", "1975-03-12"}});
        // The defaults describe a satisfactory sample with a dominant tumour size, no secondary
        // size and no malignant type. C_PAT_CIC has to equal the one stored in CadPat, or the
        // pathologist's name would not be found.
        QVariantMap r{{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", "2"}, {"C_US_NOME", "CENTRO DE SAÚDE"},
                      {"C_US_IBGE", "4205407"}, {"C_US_UF", "42"}, {"C_PAT_CIC", "52998224725"},
                      {"C_ANA_PRON", "P-778"}, {"D_ANA_EXAME", "2026-12-01"}, {"D_ANA_DTREC", "2026-11-30"},
                      {"D_LIBERA", "2026-12-14"}, {"C_RES_PROC", "46"}, {"C_MAC_ADEQ", "3"}, {"C_MAC_DOMI", "2"},
                      {"C_MAC_SECU", "0"}, {"C_MAL_CARA", "0"}};
        // Inserting under an existing key replaces its value: exam 000001 passes C_MAC_SECU "1",
        // which takes the place of the default "0".
        for (auto it = resultado.begin(); it != resultado.end(); ++it)
            r.insert(it.key(), it.value());
        insere(b, "ANMVD", r);
    }
    // The type "2" has to match the one exame() stores, since it is part of the key.
    QVariantMap ler(const QString& numero) { return L::ler(*m_dm, kUps, numero, "2"); }

private slots:
    // Qt Test runs this once before the other tests, and skips them if it fails.
    void initTestCase()
    {
        // The clock is pinned so that no result depends on the day or hour of the run.
        Clock::fixar(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // On failure this returns from the method at once, which protects the uses of m_dm that
        // follow.
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF = "42";
        m_dm->estado.Cfg_UF_Sigla = "SC";
        db::Database& b = m_dm->DBS_Zentra();
        // This row carries no exam number, so the laboratory can be found even when the exam does
        // not exist; exameInexistenteImprimeEmBranco relies on that.
        insere(b, "CadLab", {{"C_US_UPS", kUps}, {"C_US_NOME", "LABORATÓRIO CENTRAL"}, {"C_US_CGC", "11222333000181"},
                             {"C_IBGE", "4205407"}, {"C_US_UF", "42"}});
        // Linked to the exams through C_PAT_CIC, the same value that exame() writes into the
        // result row.
        insere(b, "CadPat", {{"C_PAT_CIC", "52998224725"}, {"C_PAT_NOME", "JOSÉ ARAÚJO"}, {"C_PAT_CONS", "CRM 1"},
                             {"C_PAT_UF", "42"}});
        // invasive lobular, fibroadenoma and microcalcifications, grade II, margins involved
        exame("000001",
              {{"C_MAL_CARA", "76"}, {"C_BEM_FIBRO", "3"}, {"C_BEM_MICRO", "3"}, {"C_HIS_FOCA", "3"},
               {"C_HIS_GRAU", "2"}, {"C_HIS_MARG", "3"}, {"C_HIS_LINFO", "1"}, {"C_HIS_LINF", "12"},
               {"C_HIS_NLINF", "2"}, {"C_HIS_COAL", "3"}, {"C_HIS_EXTR", "2"}, {"C_HIS_RECES", "3"},
               {"C_HIS_RECPR", "1"}, {"C_HIS_OUTHIS", "HER2 NEGATIVO"}, {"C_MAC_SECU", "1"},
               {"C_HIS_OBS", "PEÇA COM BOA FIXAÇÃO"}},
              "MARIA DAS GRAÇAS");
        // unsatisfactory, lobular in situ with aspects stored
        exame("000002",
              {{"C_MAC_ADEQ", "1"}, {"C_MAC_DADE", "FRAGMENTO AUTOLISADO"}, {"C_MAL_CARA", "72"},
               {"C_HIS_RECES", "3"}, {"C_HIS_GRAU", "2"}, {"C_HIS_LINFO", "3"}},
              "JOANA D'ARC");
    }
    // Undoes the pinning done in initTestCase. Qt Test calls it after the last test, also when
    // some of them failed.
    void cleanupTestCase() { Clock::liberar(); }

    // A row names a function, the code handed to it and the text expected back; codigos() runs
    // once per row. Codes outside a function's list, such as "0", "00" or an empty string, are
    // expected to give an empty text.
    void codigos_data()
    {
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");

        QTest::newRow("dominante 1") << "dominante" << "1" << "< 2cm";
        QTest::newRow("dominante 4") << "dominante" << "4" << "Não avaliável";
        QTest::newRow("dominante fora da lista") << "dominante" << "0" << "";
        // The secondary size is written without the space that the dominant size has ("<2cm"
        // against "< 2cm"), so the two functions cannot share one list of texts.
        QTest::newRow("secundario 1") << "secundario" << "1" << "<2cm";
        QTest::newRow("secundario 3") << "secundario" << "3" << ">5cm";
        QTest::newRow("procedimento 39") << "procedimento" << "39" << "Tumor/Adenoma extirpação";
        QTest::newRow("procedimento 40") << "procedimento" << "40" << "Biópsia por agulha grossa (core biópsy)";
        QTest::newRow("procedimento 47") << "procedimento" << "47" << "Mastectomia radical e radical modificada";
        QTest::newRow("procedimento 00") << "procedimento" << "00" << "";
        QTest::newRow("adequacao 1") << "adequacao" << "1" << "Insatisfatória";
        QTest::newRow("adequacao 3") << "adequacao" << "3" << "Satisfatória";
        QTest::newRow("adequacao vazia") << "adequacao" << "" << "";
        QTest::newRow("linfonodos 1") << "linfonodos" << "1" << "Axiliares";
        QTest::newRow("linfonodos 2") << "linfonodos" << "2" << "Supraclaviculares";
        QTest::newRow("linfonodos 3") << "linfonodos" << "3" << "ambos";
        QTest::newRow("linfonodos 0") << "linfonodos" << "0" << "";
        QTest::newRow("comprometidos 1") << "comprometidos" << "1" << "zero";
        QTest::newRow("comprometidos 4") << "comprometidos" << "4" << "Mais de 10";
        QTest::newRow("coalescencia 3") << "simAvaliavel" << "3" << "sim";
        QTest::newRow("coalescencia 2") << "simAvaliavel" << "2" << "Não Avaliável";
        // Code "1" is a stored "no", and a "no" leaves the field blank. The same code means
        // "Negativo" for a receptor, which does print, so the two functions must stay apart.
        QTest::newRow("coalescencia nao imprime nada") << "simAvaliavel" << "1" << "";
        QTest::newRow("receptor 3") << "receptor" << "3" << "Positivo";
        QTest::newRow("receptor 1") << "receptor" << "1" << "Negativo";
        QTest::newRow("receptor 2") << "receptor" << "2" << "NR";
        QTest::newRow("receptor 0") << "receptor" << "0" << "";
    }
    // Looks the function up by the name in the row, so one test body covers eight functions.
    void codigos()
    {
        QFETCH(QString, funcao);
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        const QHash<QString, std::function<QString(const QString&)>> f{
            {"dominante", L::tamanhoDominante}, {"secundario", L::tamanhoSecundario},
            {"procedimento", L::procedimento},  {"adequacao", L::adequacao},
            {"linfonodos", L::linfonodos},      {"comprometidos", L::comprometidos},
            {"simAvaliavel", L::simAvaliavel},  {"receptor", L::receptor}};
        // A name that is not in the table would yield an empty std::function, and calling it
        // throws. A new name in codigos_data therefore needs its entry above.
        QCOMPARE(f.value(funcao)(codigo), esperado);
    }

    // The rows pair a set of stored fields with the conclusion expected and with whether the
    // malignant recommendation goes with it.
    void conclusao_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("conclusao");
        QTest::addColumn<bool>("recomenda");

        // The malignant text comes first, then " - ", then the benign findings separated by
        // commas. Type 76 is invasive, and there the benign findings are kept.
        QTest::newRow("lobular invasor com benignas")
            << "C_MAL_CARA=76;C_BEM_FIBRO=3;C_BEM_MICRO=3"
            << "Lesão de caráter neoplásico maligno: Carcinoma lobular invasor - Lesão de caráter benigno: "
               "Fibroadenoma, Microcalcificações"
            << true;
        QTest::newRow("ductal infiltrante sem benignas") << "C_MAL_CARA=74"
                                                         << "Lesão de caráter neoplásico maligno: Carcinoma ductal "
                                                            "infiltrante"
                                                         << true;
        // With the in situ type 70 the mastitis is stored too, yet it must not appear in the
        // conclusion.
        QTest::newRow("in situ sem as benignas")
            << "C_MAL_CARA=70;C_BEM_MAST=3"
            << "Lesão de caráter neoplásico maligno: Carcinoma intraductal(in situ)de baixo grau histológico" << true;
        // The free text of C_BEM_OUTR closes the list after the coded findings, joined by the same
        // comma.
        QTest::newRow("so benignas com outros") << "C_MAL_CARA=0;C_BEM_SATIP=3;C_BEM_OUTR=CISTO"
                                                << "Lesão de caráter benigno: Hiperplasia ductal ou lobular sem "
                                                   "atipias, CISTO"
                                                << false;
        QTest::newRow("nada") << "C_MAL_CARA=0" << "" << false;
        // An unknown type counts as no malignant type at all: the benign finding prints alone and
        // the recommendation is not the malignant one.
        QTest::newRow("tipo fora da lista") << "C_MAL_CARA=81;C_BEM_MAST=3" << "Lesão de caráter benigno: Mastite"
                                            << false;
    }
    void conclusao()
    {
        QFETCH(QString, campos);
        QFETCH(QString, conclusao);
        QFETCH(bool, recomenda);
        QCOMPARE(L::conclusao(registro(campos)), conclusao);
        // The comparison covers just the opening words. A row with false proves that this text is
        // not used, not that the recommendation is empty.
        QCOMPARE(L::recomendacao(registro(campos)).startsWith("As alterações encontradas no seu exame"), recomenda);
    }

    void aspectos_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("aspectos");

        // The texts follow a fixed order and not the codes: grade 2 prints as "II" between the
        // multifocality and the margins.
        QTest::newRow("grau depois da multifocalidade, margens comprometidas")
            << "C_HIS_FOCA=3;C_HIS_GRAU=2;C_HIS_MARG=3"
            << "Multifocalidade do Túmor, Grau Histológico II, Margens Cirúrgicas Comprometidas";
        // Code 2 adds "Não Avaliável" to the name of the aspect, while the grade uses code 4 for
        // the same answer and writes it with a small "a".
        QTest::newRow("nao avaliaveis") << "C_HIS_CENT=2;C_HIS_VASC=2;C_HIS_GRAU=4"
                                        << "Multicentralidade do tumor Não Avaliável, Grau Histológico Não avaliável, "
                                           "Infiltração Vascular Não Avaliável";
        QTest::newRow("pele e extensao") << "C_HIS_PELE=4;C_HIS_MAM=3;C_HIS_MUSC=2;C_HIS_FASC=3;C_HIS_GRAD=3"
                                         << "Pele Com ulceração, Mamilo, Musculo Peitoral Não avaliável, Fáscia "
                                            "Peitoral, Gradil Costal";
        // Code 1 is a "no" for the focus and the skin and 0 is unanswered. Neither leaves a text
        // or a stray comma. For the margins, code 1 does print, as the next row shows.
        QTest::newRow("nao e zero nao imprimem") << "C_HIS_FOCA=1;C_HIS_PELE=1;C_HIS_GRAU=0;C_HIS_MARG=0" << "";
        QTest::newRow("margens livres") << "C_HIS_MARG=1" << "Margens Cirúrgicas Livres(Sem Tumor detectável)";
    }
    void aspectos()
    {
        QFETCH(QString, campos);
        QFETCH(QString, aspectos);
        QCOMPARE(L::aspectos(registro(campos)), aspectos);
    }

    // Follows exam 000001 from the database to the page and checks the stored codes as printed
    // texts, then the layout. Values not listed for that exam in initTestCase come from the
    // defaults in exame().
    void laudoInvasorNaPagina()
    {
        const print::PageModel m = TFrm_rpt_rel_laud_anat::gerar(*m_dm, {ler("000001")});
        QCOMPARE(m.pageCount(), 1);
        const Page& p = m.pages[0];
        QCOMPARE(texto(p, "res.C_EXAME"), QString("000001"));
        QCOMPARE(texto(p, "rot.res.C_EXAME"), QString("Nº'do Exame:"));
        QCOMPARE(texto(p, "pac.C_ID_NOME"), QString("MARIA DAS GRAÇAS"));
        QCOMPARE(texto(p, "pac.ZONA"), QString("Rural"));
        // Dates are stored as year-month-day and printed as day/month/year: "2026-12-01" becomes
        // "01/12/2026".
        QCOMPARE(texto(p, "res.D_ANA_EXAME"), QString("01/12/2026"));
        QCOMPARE(texto(p, "res.D_ANA_DTREC"), QString("30/11/2026"));
        QCOMPARE(texto(p, "res.D_LIBERA"), QString("14/12/2026"));
        // Stored as the bare digits 11222333000181; the punctuation is added for printing.
        QCOMPARE(texto(p, "lab.CNPJ"), QString("11.222.333/0001-81"));
        QCOMPARE(texto(p, "pat.C_PAT_NOME"), QString("JOSÉ ARAÚJO"));
        QCOMPARE(texto(p, "txt.PROCEDIMENTO"), QString("Mastectomia simples"));
        QCOMPARE(texto(p, "txt.ADEQUACAO"), QString("Satisfatória"));
        QCOMPARE(texto(p, "res.C_MAC_DADE"), QString("<ausente>")); // no "Por:" for a satisfactory material
        QCOMPARE(texto(p, "txt.DOMINANTE"), QString("2-5cm"));
        // Prints because this exam overrides the default "0" with "1"; the second exam keeps the
        // default and loses the line.
        QCOMPARE(texto(p, "txt.SECUNDARIO"), QString("<2cm"));
        QVERIFY(texto(p, "txt.CONCLUSAO").startsWith("Lesão de caráter neoplásico maligno: Carcinoma lobular invasor"));
        QCOMPARE(texto(p, "txt.ASPECTOS"), QString("Multifocalidade do Túmor, Grau Histológico II, Margens Cirúrgicas "
                                                   "Comprometidas"));
        QCOMPARE(texto(p, "txt.LINFONODOS"), QString("Axiliares"));
        // The number examined prints as stored, whereas the number involved is a code: "2" stands
        // for the range "De 1 a 3".
        QCOMPARE(texto(p, "txt.EXAMINADOS"), QString("12"));
        QCOMPARE(texto(p, "txt.COMPROMETIDOS"), QString("De 1 a 3"));
        QCOMPARE(texto(p, "txt.COALESCENCIA"), QString("sim"));
        QCOMPARE(texto(p, "txt.EXTRAVASAMENTO"), QString("Não Avaliável"));
        QCOMPARE(texto(p, "txt.ESTROGENO"), QString("Positivo"));
        QCOMPARE(texto(p, "txt.PROGESTERONA"), QString("Negativo"));
        QCOMPARE(texto(p, "txt.OUTROS"), QString("HER2 NEGATIVO"));
        QCOMPARE(texto(p, "res.C_HIS_OBS"), QString("PEÇA COM BOA FIXAÇÃO"));
        QVERIFY(texto(p, "txt.RECOMENDACAO").startsWith("As alterações encontradas no seu exame"));
        // the labels of the laudo
        for (const char* rotulo : {"Procedimento Cirurgico:", "Adequabilidade do Material:", "Conclusão:",
                                   "Aspectos Histológicos:", "Receptores Hormonais", "Receptor de Estrogeno:",
                                   "Responsável pelo Resultado", "Data da Liberação do laudo:"})
            QVERIFY2(!p.findText(QString::fromUtf8(rotulo)).isEmpty(), rotulo);
        // order down the page: conclusion, aspects, receptors, signature
        QVERIFY(p.find("txt.CONCLUSAO")->rect.top() < p.find("txt.ASPECTOS")->rect.top());
        // The bottom of one item is held against the top of the next, so an aspects text that
        // grows must push the receptors down instead of running into them.
        QVERIFY(p.find("txt.ASPECTOS")->rect.bottom() <= p.find("txt.ESTROGENO")->rect.top());
        QVERIFY(p.find("txt.RECOMENDACAO")->rect.bottom() <= p.find("res.D_LIBERA")->rect.top());
        QCOMPARE(sobreposicoes(p), QStringList());
        // Goes through the items of the whole page, not just the detail band, and names the first
        // one whose text was cut.
        for (const PageItem& i : p.items)
            QVERIFY2(!i.truncated, qPrintable(i.name));
    }

    void insatisfatorioDepoisDeSatisfatorio()
    {
        // two laudos in one run: the second keeps its own "Por:" and reason,
        // and nothing of the first's invasive details
        const print::PageModel m = TFrm_rpt_rel_laud_anat::gerar(*m_dm, {ler("000001"), ler("000002")});
        // The order of the two exams matters: the fuller laudo goes first, so anything left over
        // from it would show on the second page.
        QCOMPARE(m.pageCount(), 2);
        const Page& p = m.pages[1];
        QCOMPARE(texto(p, "pac.C_ID_NOME"), QString("JOANA D'ARC"));
        QCOMPARE(texto(p, "txt.ADEQUACAO"), QString("Insatisfatória"));
        QCOMPARE(texto(p, "rot.res.C_MAC_DADE"), QString("Por:"));
        QCOMPARE(texto(p, "res.C_MAC_DADE"), QString("FRAGMENTO AUTOLISADO"));
        QCOMPARE(texto(p, "txt.CONCLUSAO"), QString("Lesão de caráter neoplásico maligno: Carcinoma lobular in situ"));
        // in situ: no aspects, lymph nodes or receptors, though some are stored
        for (const char* nome : {"txt.ASPECTOS", "txt.LINFONODOS", "txt.ESTROGENO", "txt.OUTROS"})
            QCOMPARE(texto(p, nome), QString("<ausente>"));
        // The secondary size is "0" here, and both the value and its label have to disappear, not
        // just the value.
        QCOMPARE(texto(p, "txt.SECUNDARIO"), QString("<ausente>"));
        QVERIFY(p.findText("Tamanho do tumor Secundário:").isEmpty());
        QCOMPARE(sobreposicoes(p), QStringList());
    }

    // An unknown number still yields a page, with the exam, patient and pathologist left blank.
    void exameInexistenteImprimeEmBranco()
    {
        const print::PageModel m = TFrm_rpt_rel_laud_anat::gerar(*m_dm, {ler("999999")});
        QCOMPARE(m.pageCount(), 1);
        const Page& p = m.pages[0];
        for (const char* nome : {"res.C_EXAME", "pac.C_ID_NOME", "pat.C_PAT_NOME", "txt.CONCLUSAO", "res.D_LIBERA"}) {
            // Either outcome is accepted, an item left out or an item with no text, since both
            // print nothing.
            const PageItem* i = p.find(nome);
            QVERIFY2(!i || i->text.isEmpty(), nome);
        }
        // the laboratory is found by its own key
        QCOMPARE(texto(p, "lab.C_US_NOME"), QString("LABORATÓRIO CENTRAL"));
    }

    // Without a list, gerar takes its exams from the rows of Qry_laudo. The query supplies just
    // the three key columns and has to be open before the call.
    void gerarLeAConsulta()
    {
        db::Query& q = *m_dm->Qry_laudo;
        q.close();
        q.clearParams();
        q.setSql("select C_UPS, C_EXAME, C_TIPO from ANMVD order by C_EXAME");
        q.open();
        const print::PageModel m = TFrm_rpt_rel_laud_anat::gerar(*m_dm);
        // One page for each of the two exams stored by initTestCase, in the order given by the
        // query.
        QCOMPARE(m.pageCount(), 2);
        QCOMPARE(texto(m.pages[0], "res.C_EXAME"), QString("000001"));
        QCOMPARE(texto(m.pages[1], "res.C_EXAME"), QString("000002"));
        QCOMPARE(texto(m.pages[0], "titulo"), QString("Laudo do Exame de Histopatológico da Mama"));
        q.close();
    }
};

// Supplies main(). The moc include below it is needed because the Q_OBJECT class is declared in a
// .cpp; without it the program does not link.
QTEST_MAIN(TstLaudoAnatoMama)
#include "tst_laudo_anato_mama.moc"
