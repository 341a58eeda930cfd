// The mammography laudo: the texts of its codes, what one laudo prints and
// where, one laudo per page, nothing of one exam carried onto the next, and
// an exam that is not there printing blanks.
#include "common/Clock.h"
#include "data/DataModule.h"
#include "print/PagePainter.h"
#include "print/ReportEngine.h"
#include "reports/LaudoMamografia.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QtTest>

using namespace zentra;
using print::Page;
using print::PageItem;
namespace lm = zentra::laudoMamografia;

using zentra::test::insere;

namespace {

// Every row inserted and every lookup below uses this unit code. It is text, so the leading zeros
// stay part of the key.
const QString kUps = QStringLiteral("0012343");

// Returns the text of the named item. A missing item gives "<ausente>" rather than an empty
// string, so comparing with QString() passes only when the item is on the page and prints blank.
QString texto(const Page& p, const QString& nome)
{
    const PageItem* i = p.find(nome);
    return i ? i->text : QStringLiteral("<ausente>");
}

// The detail's texts must not overlap one another.
QStringList sobreposicoes(const Page& p)
{
    QStringList r;
    // Only the detail band is compared, so titles and page numbers in other bands do not count as
    // collisions.
    const auto itens = p.itemsOf(print::BandKind::Detail);
    // The inner loop starts at a + 1, so each pair is tested once and no item is tested against
    // itself.
    for (int a = 0; a < itens.size(); ++a)
        for (int b = a + 1; b < itens.size(); ++b) {
            const PageItem* x = itens[a];
            const PageItem* y = itens[b];
            // Lines, boxes and empty texts may lie over other items. Only two texts that both
            // print something can spoil each other.
            if (x->kind != PageItem::Kind::Text || y->kind != PageItem::Kind::Text || x->text.isEmpty()
                || y->text.isEmpty())
                continue;
            // One rectangle is shrunk by 0.05 on each side, which lets neighbours touch or overlap
            // by a rounding error. With x ending at 50.00 and y starting at 49.97, the shrunk edge
            // is 49.95 and no collision is reported.
            if (x->rect.adjusted(0.05, 0.05, -0.05, -0.05).intersects(y->rect))
                r << x->text.left(20) + " / " + y->text.left(20);
        }
    // Callers join this list and compare it with an empty string, so a failure message shows the
    // start of both texts of each colliding pair.
    return r;
}

using Traducao = QString (*)(const QString&);

} // namespace

// Runs against one database built in a temporary folder by initTestCase, which holds two
// mammography exams. Qt Test calls initTestCase first and then the other slots in order of
// declaration, each _data slot filling the table for the test of the same name. The tests only
// read the rows, going through lm::ler or Qry_laudo to TFrm_rpt_rel_laud_mam::gerar, and then look
// up items on the resulting pages by name.
class TstLaudoMamografia : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared after m_pasta on purpose to keep: members are destroyed in reverse order, so the
    // data module goes before the folder that holds its files.
    std::unique_ptr<TDm_ZENTRA> m_dm;

    // Stores one exam as two rows, the patient in CadPac and the result in MAMVD, tied together by
    // C_UPS, C_EXAME and C_TIPO. The type is "0" in both. Only the number, the name and the
    // findings vary from one exam to the next.
    void exame(const QString& numero, const QVariantMap& resultado, const QString& nome)
    {
        db::Database& b = m_dm->DBS_Zentra();
        insere(b, "CadPac",
               {{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", "0"}, {"C_ID_NOME", nome},
                {"C_ID_NOMEMAE", "ANA LÚCIA"}, {"C_ID_IDAD", "54"}, {"C_ID_ENDERECO", "RUA DAS ACÁCIAS"},
                {"C_ID_NUMERO", "10"}, {"C_ID_BAIRRO", "TRINDADE"}, {"C_IBGE", "4205407"}, {"C_ID_UF", "42"},
                {"C_ID_ZONA", "2"}, {"D_ID_DTNASC", "1970-03-12"}});
        // The caller's map is const, so the common fields are added to a copy.
        QVariantMap r = resultado;
        // Inserting a map into a map replaces the value of a key found in both, so these common
        // fields win over anything the caller passed under the same name.
        r.insert({{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", "0"}, {"C_US_NOME", "CENTRO DE SAÚDE"},
                  {"C_US_IBGE", "4205407"}, {"C_US_UF", "42"}, {"C_PAT_CIC", "52998224725"},
                  {"C_MAM_PRON", "PR-889"}, {"D_MAM_EXAME", "2026-12-01"}, {"D_MAM_DTREC", "2026-11-30"},
                  {"D_LIBERA", "2026-12-10"}});
        insere(b, "MAMVD", r);
    }
    // Reads an exam of type "0" from the shared unit. Tests that need another type call lm::ler
    // directly.
    QVariantMap ler(const QString& numero) { return lm::ler(*m_dm, kUps, numero, "0"); }

private slots:
    void initTestCase()
    {
        // The current time is pinned so that nothing printed depends on the day the tests run.
        // cleanupTestCase undoes it.
        Clock::fixar(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // A failure here makes Qt Test skip the test functions, which use m_dm without checking
        // it.
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF = "42";
        // laudoTipico expects this abbreviation in "UF: SC".
        m_dm->estado.Cfg_UF_Sigla = "SC";
        db::Database& b = m_dm->DBS_Zentra();
        // The laboratory row is keyed by C_US_UPS alone, with no exam number, which is why it is
        // still found when the exam is not.
        insere(b, "CadLab", {{"C_US_UPS", kUps}, {"C_US_NOME", "CLÍNICA DE IMAGEM"}, {"C_US_CGC", "11222333000181"},
                             {"C_IBGE", "4205407"}, {"C_US_UF", "42"}});
        // The doctor is tied to a result by C_PAT_CIC, so this value must equal the one that
        // exame() writes.
        insere(b, "CadPat", {{"C_PAT_CIC", "52998224725"}, {"C_PAT_NOME", "JOSÉ ARAÚJO"}, {"C_PAT_CONS", "CRM 1"},
                             {"C_PAT_UF", "42"}});
        // a typical released result: screening, dense right breast with findings, left at "0"
        exame("000001",
              {{"C_CLI_SOLIC", "2"}, {"C_ACH_DPADR", "3"}, {"C_ACH_EPADR", "0"}, {"C_ACH_DNOD", "1"},
               {"C_ACH_DTAM", "2"}, {"C_ACH_DCONT", "4"}, {"C_ACH_DMICR", "2"}, {"C_ACH_DFORM", "2"},
               {"C_ACH_DDISTR", "2"}, {"C_ACH_DDENS", "1"}, {"C_ACH_EDENS", "0"}, {"C_ACH_DDIST", "5"},
               {"C_ACH_DAXIL", "2"}, {"C_ACH_EAXIL", "1"}, {"C_ACH_DLDES", "3"}, {"C_ACH_ELDES", "1"},
               {"C_CON_DCATE", "1"}, {"C_CON_ECATE", "4"}},
              "MARIA DAS GRAÇAS");
        // the left breast's own fields, the right one empty
        exame("000002",
              {{"C_CLI_SOLIC", "3"}, {"C_ACH_ENOD", "7"}, {"C_ACH_EDTAM", "4"}, {"C_ACH_EDCONT", "1"},
               {"C_ACH_EMICR", "6"}, {"C_ACH_EDISTR", "9"}, {"C_CON_DCATE", "2"}, {"C_CON_ECATE", "2"}},
              "JOANA D'ARC");
    }
    // The pinned time is set through a static call and would otherwise outlive this class.
    void cleanupTestCase() { Clock::liberar(); }

    // Each row names a function, a code and the text expected. Besides known codes, the rows cover
    // codes outside a list, which must give an empty text and not a neighbour's.
    void traducoes_data()
    {
        // The function travels as an integer, a type the test table can already hold, and
        // traducoes turns it back into a pointer.
        QTest::addColumn<quintptr>("funcao");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("texto");
        // Taking a Traducao parameter makes the compiler reject any function with another
        // signature before the address is turned into a number.
        const auto f = [](Traducao t) { return quintptr(t); };
        QTest::newRow("solicitacao 1") << f(lm::solicitacao) << "1" << "Rastreamento (Grupo de Risco)";
        QTest::newRow("solicitacao 2") << f(lm::solicitacao) << "2" << "Rastreamento (Grupo de 50 a 69 anos)";
        QTest::newRow("solicitacao 3") << f(lm::solicitacao) << "3" << "Diagnóstico";
        // For the request and the breast pattern, "0" means nothing to print.
        QTest::newRow("solicitacao 0") << f(lm::solicitacao) << "0" << "";
        QTest::newRow("padrao 3") << f(lm::padraoMamario) << "3" << "Predominantemente Denso";
        QTest::newRow("padrao 4") << f(lm::padraoMamario) << "4" << "Predominantemente Adiposo";
        QTest::newRow("padrao 0") << f(lm::padraoMamario) << "0" << "";
        QTest::newRow("localizacao 1") << f(lm::localizacao) << "1" << "QSE";
        QTest::newRow("localizacao 5") << f(lm::localizacao) << "5" << "Retroareolar";
        QTest::newRow("localizacao 6") << f(lm::localizacao) << "6" << "Região central";
        QTest::newRow("localizacao 7") << f(lm::localizacao) << "7" << "Prolongamento axilar";
        // The locations end at "7", so "8" is the first code past the list.
        QTest::newRow("localizacao 8") << f(lm::localizacao) << "8" << "";
        QTest::newRow("tamanho 1") << f(lm::tamanho) << "1" << "< 10";
        QTest::newRow("tamanho 4") << f(lm::tamanho) << "4" << ">50";
        QTest::newRow("contorno 3") << f(lm::contorno) << "3" << "Irregular";
        QTest::newRow("forma 2") << f(lm::forma) << "2" << "Pleomorfismo incipiente";
        QTest::newRow("distribuicao 2") << f(lm::distribuicao) << "2" << "Segmento Mamário";
        QTest::newRow("distribuicao 3") << f(lm::distribuicao) << "3" << "Trajeto Dúctal";
        QTest::newRow("linfonodos 4") << f(lm::linfonodos) << "4" << "Confluentes";
        QTest::newRow("lesao 1") << f(lm::lesaoCorresponde) << "1" << "não";
        QTest::newRow("lesao 3") << f(lm::lesaoCorresponde) << "3" << "sim";
        // This list has a gap: "1" and "3" have texts while "2" between them prints nothing.
        QTest::newRow("lesao 2") << f(lm::lesaoCorresponde) << "2" << "";
        // Here "0" is a real category with its own sentence, unlike the "0" of the request or the
        // pattern, so a general rule that blanks zeros would break it.
        QTest::newRow("conclusao 0") << f(lm::conclusao) << "0"
                                     << "Achado que necessita avaliação adicional por ultra-sonografia.";
        QTest::newRow("conclusao 1") << f(lm::conclusao) << "1" << "Mamografia normal.";
        QTest::newRow("conclusao 4") << f(lm::conclusao) << "4" << "Achados mamográficos suspeitos.";
        QTest::newRow("conclusao 5") << f(lm::conclusao) << "5" << "Achados mamográficos altamente suspeitos.";
        QTest::newRow("conclusao 6") << f(lm::conclusao) << "6" << "";
        QTest::newRow("conclusao vazia") << f(lm::conclusao) << "" << "";
    }
    void traducoes()
    {
        QFETCH(quintptr, funcao);
        QFETCH(QString, codigo);
        QFETCH(QString, texto);
        // The number is cast back to exactly the pointer type it came from, which is what makes
        // the call valid.
        QCOMPARE(reinterpret_cast<Traducao>(funcao)(codigo), texto);
    }

    // Gives the categories of both breasts and the one whose recommendation must print. The rows
    // show that severity is not numeric order: "0" ranks above "2" and below "3".
    void recomendacaoDaCategoriaMaisGrave_data()
    {
        QTest::addColumn<QString>("direita");
        QTest::addColumn<QString>("esquerda");
        QTest::addColumn<QString>("de"); // the category whose recommendation prints, "" none
        QTest::newRow("esquerda mais grave") << "1" << "4" << "4";
        QTest::newRow("direita mais grave") << "5" << "2" << "5";
        QTest::newRow("iguais") << "2" << "2" << "2";
        // A plain numeric maximum of "2" and "0" would pick "2" and fail this row.
        QTest::newRow("zero acima dos benignos") << "2" << "0" << "0";
        QTest::newRow("zero abaixo dos suspeitos") << "0" << "3" << "3";
        // An empty category does not compete, so the other breast decides alone.
        QTest::newRow("so uma categoria") << "" << "3" << "3";
        // Neither "7" nor an empty code is in the list, so no recommendation prints.
        QTest::newRow("categorias fora da lista") << "7" << "" << "";
    }
    void recomendacaoDaCategoriaMaisGrave()
    {
        QFETCH(QString, direita);
        QFETCH(QString, esquerda);
        QFETCH(QString, de);
        // The expected text comes from recomendacao itself, so this test checks the choice of
        // category and not the wording.
        QCOMPARE(lm::recomendacaoGeral(direita, esquerda), lm::recomendacao(de));
        // Keeps the comparison above from passing for nothing: if recomendacao returned blanks for
        // known categories, both sides would match and only this line would fail.
        QCOMPARE(lm::recomendacao(de).isEmpty(), de.isEmpty());
    }

    // Follows exam 000001 from its stored codes to the page, checking first the texts, then the
    // captions, and last the layout.
    void laudoTipico()
    {
        const print::PageModel m = TFrm_rpt_rel_laud_mam::gerar(*m_dm, {ler("000001")});
        QCOMPARE(m.pageCount(), 1);
        const Page& p = m.pages[0];
        QCOMPARE(texto(p, "titulo"), QString("Laudo do Exame de Mamografia da Mama"));
        QCOMPARE(texto(p, "uf"), QString("UF: SC"));
        QVERIFY(!p.find("subtitulo")); // no period line
        QCOMPARE(texto(p, "res.C_EXAME"), QString("000001"));
        QCOMPARE(texto(p, "res.C_MAM_PRON"), QString("PR-889"));
        // COLETA is taken from D_MAM_EXAME, stored as 2026-12-01 and printed day first.
        QCOMPARE(texto(p, "res.COLETA"), QString("01/12/2026"));
        QCOMPARE(texto(p, "res.RECEBIMENTO"), QString("30/11/2026"));
        QCOMPARE(texto(p, "res.D_LIBERA"), QString("10/12/2026"));
        QCOMPARE(texto(p, "pac.C_ID_NOME"), QString("MARIA DAS GRAÇAS"));
        QCOMPARE(texto(p, "pac.ZONA"), QString("Rural"));
        QCOMPARE(texto(p, "lab.C_US_NOME"), QString("CLÍNICA DE IMAGEM"));
        // The laboratory's 14 stored digits, 11222333000181, gain their punctuation on the way to
        // the page.
        QCOMPARE(texto(p, "lab.CNPJ"), QString("11.222.333/0001-81"));
        QCOMPARE(texto(p, "pat.C_PAT_NOME"), QString("JOSÉ ARAÚJO"));
        QCOMPARE(texto(p, "txt.SOLICITACAO"), QString("Rastreamento (Grupo de 50 a 69 anos)"));
        // right column
        QCOMPARE(texto(p, "dir.PADRAO"), QString("Predominantemente Denso"));
        // The same location list serves nodule, microcalcification, density and distortion: "1"
        // gives QSE, "2" QSI and "5" Retroareolar.
        QCOMPARE(texto(p, "dir.NODULO"), QString("QSE"));
        QCOMPARE(texto(p, "dir.TAMANHO"), QString("11-20"));
        QCOMPARE(texto(p, "dir.CONTORNO"), QString("Espiculado"));
        QCOMPARE(texto(p, "dir.MICRO"), QString("QSI"));
        // C_ACH_DDISTR, here "2", feeds the distribution, while the similarly named C_ACH_DDIST,
        // here "5", feeds the distortion. Different values keep a mix-up of the two from passing.
        QCOMPARE(texto(p, "dir.DISTRIBUICAO"), QString("Segmento Mamário"));
        QCOMPARE(texto(p, "dir.DENSIDADE"), QString("QSE"));
        QCOMPARE(texto(p, "dir.DISTORCAO"), QString("Retroareolar"));
        QCOMPARE(texto(p, "dir.LESAO"), QString("sim"));
        QCOMPARE(texto(p, "dir.CATEGORIA"), QString("1"));
        QCOMPARE(texto(p, "dir.CONCLUSAO"), QString("Mamografia normal."));
        // left column: "0" prints nothing
        QCOMPARE(texto(p, "esq.PADRAO"), QString());
        // The item must exist with an empty text; if it were left off the page, texto would return
        // "<ausente>" and this would fail.
        QCOMPARE(texto(p, "esq.DENSIDADE"), QString());
        QCOMPARE(texto(p, "esq.LINFONODOS"), QString("Normais"));
        QCOMPARE(texto(p, "esq.LESAO"), QString("não"));
        QCOMPARE(texto(p, "esq.CONCLUSAO"), QString("Achados mamográficos suspeitos."));
        // The right breast has category "1" and the left "4", so the single recommendation is that
        // of "4".
        QCOMPARE(texto(p, "txt.RECOMENDACAO"), lm::recomendacao("4"));
        // each column's conclusion and category under their own captions, on their line
        const auto rotulo = [&p](const QString& valor) {
            // the nearest text to the left on the same line
            const PageItem* v = p.find(valor);
            const PageItem* r = nullptr;
            // Candidates must end at or before the value's left edge, with 0.01 of slack, and
            // start within 1.0 of its top. Among them the one reaching furthest right is the
            // nearest, and so the caption.
            for (const PageItem* i : p.itemsOf(print::BandKind::Detail))
                if (i != v && i->kind == PageItem::Kind::Text && i->rect.right() <= v->rect.left() + 0.01
                    && qAbs(i->rect.top() - v->rect.top()) < 1.0 && (!r || i->rect.right() > r->rect.right()))
                    r = i;
            return r ? r->text : QStringLiteral("<sem rótulo>");
        };
        // The two columns carry different captions for the same kind of text, so swapped columns
        // would show here.
        QCOMPARE(rotulo("dir.CONCLUSAO"), QString("Diagnóstico:"));
        QCOMPARE(rotulo("esq.CONCLUSAO"), QString("Conclusão:"));
        QCOMPARE(rotulo("dir.CATEGORIA"), QString("Categoria"));
        // The left caption ends in a blank and the right one does not; the comparison is exact.
        QCOMPARE(rotulo("esq.CATEGORIA"), QString("Categoria "));
        // the columns side by side, each value right of its label's start
        QVERIFY(p.find("esq.PADRAO")->rect.left() > p.find("dir.PADRAO")->rect.right());
        QCOMPARE(p.find("esq.PADRAO")->rect.top(), p.find("dir.PADRAO")->rect.top());
        // in print order, down the page
        const QStringList ordem{"pac.C_ID_NOME", "lab.C_US_NOME", "txt.SOLICITACAO", "dir.PADRAO", "dir.NODULO",
                                "dir.MICRO",     "dir.DENSIDADE", "dir.DISTORCAO",   "dir.LESAO",  "dir.CONCLUSAO",
                                "txt.RECOMENDACAO", "res.D_LIBERA", "pat.C_PAT_NOME"};
        for (int i = 1; i < ordem.size(); ++i) {
            // Both items are checked before their rectangles are read in the next step.
            QVERIFY2(p.find(ordem[i - 1]) && p.find(ordem[i]), qPrintable(ordem[i]));
            // Strictly less: two items of this list on the same line would fail.
            QVERIFY2(p.find(ordem[i - 1])->rect.top() < p.find(ordem[i])->rect.top(), qPrintable(ordem[i]));
        }
        QCOMPARE(sobreposicoes(p).join(" | "), QString());
        // the recommendation wraps inside its box, above the release line
        const PageItem* rec = p.find("txt.RECOMENDACAO");
        // Two or more lines prove the text wrapped, and the next check that none of it was cut to
        // fit.
        QVERIFY(rec->lines.size() >= 2);
        QVERIFY(!rec->truncated);
        QVERIFY(rec->rect.bottom() <= p.find("res.D_LIBERA")->rect.top());
    }

    // Prints a full exam followed by a sparse one. Whatever the first page shows in the right
    // column must be blank on the second, because exam 000002 has no right-breast findings, only a
    // category.
    void ladoEsquerdoENadaCarregado()
    {
        // the first laudo's findings are not carried onto the second
        const print::PageModel m = TFrm_rpt_rel_laud_mam::gerar(*m_dm, {ler("000001"), ler("000002")});
        QCOMPARE(m.pageCount(), 2); // one laudo per page
        const Page& p = m.pages[1];
        QCOMPARE(texto(p, "pac.C_ID_NOME"), QString("JOANA D'ARC"));
        QCOMPARE(texto(p, "txt.SOLICITACAO"), QString("Diagnóstico"));
        QCOMPARE(texto(p, "dir.PADRAO"), QString());
        QCOMPARE(texto(p, "dir.NODULO"), QString());
        QCOMPARE(texto(p, "dir.DISTRIBUICAO"), QString());
        QCOMPARE(texto(p, "esq.NODULO"), QString("Prolongamento axilar"));
        // The left nodule's size is read from C_ACH_EDTAM, whereas the right one's is C_ACH_DTAM.
        QCOMPARE(texto(p, "esq.TAMANHO"), QString(">50"));
        QCOMPARE(texto(p, "esq.CONTORNO"), QString("Regular"));
        QCOMPARE(texto(p, "esq.MICRO"), QString("Região central"));
        // Code "9" is stored in C_ACH_EDISTR, yet the item prints blank instead of showing the raw
        // code.
        QCOMPARE(texto(p, "esq.DISTRIBUICAO"), QString()); // outside its list
        QCOMPARE(texto(p, "dir.CONCLUSAO"), QString("Achados mamográficos benignos."));
        QCOMPARE(texto(p, "txt.RECOMENDACAO"), lm::recomendacao("2"));
        QCOMPARE(texto(p, "pagina"), QString("Página: 2"));
        QCOMPARE(sobreposicoes(p).join(" | "), QString());
    }

    void exameAusenteImprimeEmBranco()
    {
        // another type or number finds nothing: blanks, never another exam's data
        for (const auto& [numero, tipo] : {std::pair<QString, QString>{"000001", "1"}, {"999999", "0"}}) {
            const QVariantMap d = lm::ler(*m_dm, kUps, numero, tipo);
            QVERIFY(!d.value("encontrado").toBool());
            // An absent key also reads as an empty string, so these checks hold whether the field
            // is blank or not in the map at all.
            QCOMPARE(d.value("pac.C_ID_NOME").toString(), QString());
            QCOMPARE(d.value("res.C_EXAME").toString(), QString());
            QCOMPARE(d.value("dir.PADRAO").toString(), QString());
            QCOMPARE(d.value("pat.C_PAT_NOME").toString(), QString());
            QCOMPARE(d.value("txt.RECOMENDACAO").toString(), QString());
            // the laboratory is found by its code alone
            QCOMPARE(d.value("lab.C_US_NOME").toString(), QString("CLÍNICA DE IMAGEM"));
        }
        // An empty list gives a model without pages, not one blank laudo.
        QCOMPARE(TFrm_rpt_rel_laud_mam::gerar(*m_dm, QList<QVariantMap>{}).pageCount(), 0);
    }

    void consultaEPdf()
    {
        // the rows of Qry_laudo, as the screens fill it, and the PDF
        db::Query& q = *m_dm->Qry_laudo;
        // The query is shared by the data module, so it is closed and its old parameters dropped
        // before it gets new text.
        q.close();
        q.clearParams();
        // Descending order puts 000002 first, the reverse of insertion, so the page order checked
        // below can only come from the query.
        q.setSql("select C_UPS, C_EXAME, C_TIPO from MAMVD order by C_EXAME desc");
        q.open();
        // Without a list, gerar takes its exams from the open Qry_laudo, whose rows hold just the
        // three key fields.
        const print::PageModel m = TFrm_rpt_rel_laud_mam::gerar(*m_dm);
        QCOMPARE(m.pageCount(), 2);
        QCOMPARE(texto(m.pages[0], "pac.C_ID_NOME"), QString("JOANA D'ARC"));
        QCOMPARE(texto(m.pages[1], "pac.C_ID_NOME"), QString("MARIA DAS GRAÇAS"));

        const QString pdf = m_pasta.file("laudo.pdf");
        QString erro;
        QVERIFY2(print::writePdf(m, pdf, &erro), qPrintable(erro));
        QProcess p;
        // The program pdftotext must be installed. The final "-" sends the text to standard
        // output, and the encoding asked for matches the fromUtf8 below.
        p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        // Fails both when the tool cannot be started and when it takes more than 20 seconds.
        QVERIFY(p.waitForFinished(20000));
        const QString txt = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(txt.contains("MARIA DAS GRAÇAS"));
        QVERIFY(txt.contains("Predominantemente Denso"));
    }
};

// Supplies main. The moc file is included after it because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TstLaudoMamografia)
#include "tst_laudo_mamografia.moc"
