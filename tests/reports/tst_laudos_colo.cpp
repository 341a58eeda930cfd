// The cervical laudos laid out: what each prints and where, one per page,
// long texts kept inside their boxes, the PDF and the headless command.
#include "common/Clock.h"
#include "data/DataModule.h"
#include "print/PagePainter.h"
#include "print/ReportEngine.h"
#include "reports/DadosLaudo.h"
#include "reports/LaudosColo.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QtTest>

using namespace zentra;
using print::Page;
using print::PageItem;

using zentra::test::insere;

namespace {

// Shared by the inserted rows, the lookups and the --ups option of the command.
const QString kUps = QStringLiteral("0012343");
// as long as the field allows, in capitals: wider than one line of the laudo
const QString kObservacao = QStringLiteral("AMOSTRA COM BOA REPRESENTAÇÃO DA ZONA DE TRANSFORMAÇÃO; REPETIR O EXAME "
                                           "EM SEIS MESES CONFORME MANUA");

// Inserts a row; values by field name.
QString texto(const Page& p, const QString& nome)
{
    // Returns the text of the named item, or "<ausente>" when the page has none, so that a missing
    // item cannot be taken for a blank one.
    const PageItem* i = p.find(nome);
    return i ? i->text : QStringLiteral("<ausente>");
}

// The detail's texts must not overlap one another.
QStringList sobreposicoes(const Page& p)
{
    // Collects the start of both texts for each colliding pair; an empty list means the detail is
    // readable throughout.
    QStringList r;
    const auto itens = p.itemsOf(print::BandKind::Detail);
    for (int a = 0; a < itens.size(); ++a)
        for (int b = a + 1; b < itens.size(); ++b) {
            const PageItem* x = itens[a];
            const PageItem* y = itens[b];
            // Only two texts that both print something can collide; lines, boxes and blanks are
            // passed over.
            if (x->kind != PageItem::Kind::Text || y->kind != PageItem::Kind::Text || x->text.isEmpty() || y->text.isEmpty())
                continue;
            // Shrinking one rectangle by 0.05 per side tolerates texts that merely touch or
            // overlap by rounding.
            if (x->rect.adjusted(0.05, 0.05, -0.05, -0.05).intersects(y->rect))
                r << x->text.left(20) + " / " + y->text.left(20);
        }
    return r;
}

} // namespace

// Works on one temporary database that initTestCase fills with three cytology exams, type "3", and
// one histology exam, type "4". The tests read an exam with laudo::ler, pass it to the report of
// its type and look at the page items by name. pdfEComando comes last because it changes the
// shared rows: it clears the release dates of 000002 and 000003.
class TstLaudosColo : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Must stay below m_pasta, so that it is destroyed before the folder with its database.
    std::unique_ptr<TDm_ZENTRA> m_dm;

    // Writes the patient to CadPac and the result to the table of its type, both under the same
    // unit, number and type. The release date is filled in for each exam, which the command later
    // depends on.
    void exame(const QString& numero, const QString& tipo, const QVariantMap& resultado, const QString& nome)
    {
        db::Database& b = m_dm->DBS_Zentra();
        insere(b, "CadPac",
               {{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", tipo}, {"C_ID_NOME", nome},
                {"C_ID_NOMEMAE", "ANA LÚCIA"}, {"C_ID_IDAD", "51"}, {"C_ID_ENDERECO", "RUA DAS ACÁCIAS"},
                {"C_ID_NUMERO", "10"}, {"C_ID_BAIRRO", "TRINDADE"}, {"C_IBGE", "4205407"}, {"C_ID_UF", "42"},
                {"C_ID_ZONA", "1"}, {"D_ID_DTNASC", "1975-03-12"}});
        QVariantMap r = resultado;
        // These common fields replace any of the same name in the caller's findings.
        r.insert({{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", tipo}, {"C_US_NOME", "CENTRO DE SAÚDE"},
                  {"C_US_IBGE", "4205407"}, {"C_US_UF", "42"}, {"C_PAT_CIC", "52998224725"},
                  {"D_LIBERA", "2026-12-14"}});
        // Type "3" goes to Citcolo and whatever else to Hiscolo, so a new type with a table of its
        // own needs a change here.
        insere(b, tipo == "3" ? "Citcolo" : "Hiscolo", r);
    }
    QVariantMap ler(const QString& numero, const QString& tipo) { return laudo::ler(*m_dm, kUps, numero, tipo); }

private slots:
    void initTestCase()
    {
        // Pins the current time for the whole run, until cleanupTestCase releases it.
        Clock::fixar(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // Stops the run at once, since the tests use m_dm unchecked.
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF = "42";
        m_dm->estado.Cfg_UF_Sigla = "SC";
        db::Database& b = m_dm->DBS_Zentra();
        insere(b, "CadLab", {{"C_US_UPS", kUps}, {"C_US_NOME", "LABORATÓRIO CENTRAL"}, {"C_US_CGC", "11222333000181"},
                             {"C_IBGE", "4205407"}, {"C_US_UF", "42"}});
        // C_PAT_CIC must match the value written by exame(), or no doctor's name would print.
        insere(b, "CadPat", {{"C_PAT_CIC", "52998224725"}, {"C_PAT_NOME", "JOSÉ ARAÚJO"}, {"C_PAT_CONS", "CRM 1"},
                             {"C_PAT_UF", "42"}});
        exame("000001", "3",
              {{"C_RES_ADEQ", "320"}, {"C_RES_NORM", "0"}, {"C_ESC_HPV", "3"}, {"C_ESC_ESCA", "3"}, {"C_GLA_GLAN", "0"},
               {"C_BEM_INFLA", "3"}, {"C_MIC_LACT", "3"}, {"C_MIC_COCO", "3"}, {"C_NEO_MALI", "LINFOMA"},
               {"C_CEL_ENDO", "3"},
               {"C_OBS_OBS", kObservacao}},
              "MARIA DAS GRAÇAS");
        // The unsatisfactory sample: adequacy "346" and no finding marked.
        exame("000002", "3", {{"C_RES_ADEQ", "346"}, {"C_RES_NORM", "0"}, {"C_ESC_HPV", "0"}, {"C_ESC_ESCA", "0"},
                              {"C_GLA_GLAN", "0"}}, "JOANA D'ARC");
        // The normal sample: C_RES_NORM is "3", the value that marks a finding as present in these
        // rows.
        exame("000003", "3", {{"C_RES_ADEQ", "320"}, {"C_RES_NORM", "3"}, {"C_ESC_HPV", "0"}, {"C_ESC_ESCA", "0"},
                              {"C_GLA_GLAN", "0"}, {"C_MIC_LACT", "3"}}, "ÂNGELA");
        exame("000004", "4", {{"C_RES_TIPO", "1"}, {"C_RES_FRAG", "3"}, {"C_NEO_NICAR", "3"}, {"C_NEO_ADEN", "2"},
                              {"C_DIF_GRAU", "0"}, {"C_MAR_MARG", "0"}, {"C_COM_FRAG", "3"}, {"C_COM_BLOC", "1"},
                              {"C_RES_MACRO", "TRÊS FRAGMENTOS PARDACENTOS"}}, "LUÍZA");
    }
    void cleanupTestCase() { Clock::liberar(); }

    void citologiaComNicII()
    {
        // Exam 000001 has marks in most groups of the form, so nearly all optional sections appear
        // on this page.
        const print::PageModel m = TFrm_rpt_rel_Laudo_cito_vorel::gerar(*m_dm, {ler("000001", "3")});
        QCOMPARE(m.pageCount(), 1);
        const Page& p = m.pages[0];
        QCOMPARE(texto(p, "pac.C_ID_NOME"), QString("MARIA DAS GRAÇAS"));
        QCOMPARE(texto(p, "lab.CNPJ"), QString("11.222.333/0001-81"));
        QCOMPARE(texto(p, "adequacao"), QString("Satisfatória"));
        QCOMPARE(texto(p, "benignas"), QString("Inflamação."));
        // The marked microorganisms are joined by commas and closed with a full stop; a single
        // one, as in 000003, gives "Lactobacilos.".
        QCOMPARE(texto(p, "micro"), QString("Lactobacilos, Cocos."));
        // Each atypia takes its own line, here from C_ESC_HPV and C_ESC_ESCA. The two blanks
        // before NIC II are part of the expected text.
        QCOMPARE(texto(p, "atipias"), QString("Em células escamosas - Efeito citopático compatível com HPV\n"
                                              "Em células escamosas -  NIC II (Displasia moderada)"));
        QCOMPARE(texto(p, "neoplasias"), QString("LINFOMA"));
        QVERIFY(p.find("endometriais"));
        QCOMPARE(texto(p, "titulo"), QString("Laudo do Exame Citopatológico do Colo do Útero"));
        QCOMPARE(texto(p, "uf"), QString("UF: SC"));
        QCOMPARE(texto(p, "pat.C_PAT_NOME"), QString("JOSÉ ARAÚJO"));
        // the unit's, the patient's and the laboratory's municipality, spelt alike
        QCOMPARE(p.findText(QStringLiteral("Município:")).size(), 3);
        // Guards against the accent slipping to the wrong syllable in any of the three headings.
        QVERIFY(p.findText(QStringLiteral("Munícipio:")).isEmpty());
        QCOMPARE(p.findText(QStringLiteral("Responsável pelo resultado :")).size(), 1);
        // in print order, down the page
        const QStringList ordem{"pac.C_ID_NOME", "lab.C_US_NOME", "adequacao", "conclusao", "tituloBenignas",
                                "tituloMicro", "tituloEpitelial", "atipias", "neoplasias", "endometriais",
                                "observacoes", "res.D_LIBERA", "pat.C_PAT_NOME"};
        // Compares each item with the one before it, so the whole list must run strictly
        // downwards.
        for (int i = 1; i < ordem.size(); ++i) {
            QVERIFY2(p.find(ordem[i - 1]) && p.find(ordem[i]), qPrintable(ordem[i]));
            QVERIFY2(p.find(ordem[i - 1])->rect.top() < p.find(ordem[i])->rect.top(), qPrintable(ordem[i]));
        }
        QCOMPARE(sobreposicoes(p).join(" | "), QString());
        // the long observation wraps inside its box
        const PageItem* obs = p.find("observacoes");
        // Checks the sample itself: a shorter text might fit on one line and leave the wrapping
        // untested.
        QCOMPARE(kObservacao.size(), 100);
        QCOMPARE(obs->text, kObservacao);
        QVERIFY(obs->lines.size() >= 2);
        QVERIFY(!obs->truncated);
        // Each wrapped line must end inside the box, with 0.01 allowed for rounding.
        for (const auto& l : obs->lines)
            QVERIFY(l.origin.x() + l.width <= obs->rect.right() + 0.01);
        QVERIFY(obs->rect.bottom() < p.find("res.D_LIBERA")->rect.top());
    }

    void citologiaInsatisfatoriaENormal()
    {
        // Unsatisfactory, normal and abnormal exams go through one call, so each page must choose
        // its own sections.
        const print::PageModel m =
            TFrm_rpt_rel_Laudo_cito_vorel::gerar(*m_dm, {ler("000002", "3"), ler("000003", "3"), ler("000001", "3")});
        QCOMPARE(m.pageCount(), 3); // one laudo per page
        const Page& insat = m.pages[0];
        QCOMPARE(texto(insat, "adequacao"), QString("Insatisfatória por:  Esfregaço purulento"));
        // An unsatisfactory sample has no conclusion, and the item is left off the page altogether
        // rather than printed blank.
        QVERIFY(!insat.find("conclusao"));
        QCOMPARE(texto(insat, "pac.C_ID_NOME"), QString("JOANA D'ARC"));
        const Page& normal = m.pages[1];
        QCOMPARE(texto(normal, "normal"), QString("Dentro  dos  limites  da  normalidade"));
        // No benign change is recorded for 000003, so even the heading of that section is missing.
        QVERIFY(!normal.find("tituloBenignas"));
        QCOMPARE(texto(normal, "micro"), QString("Lactobacilos."));
        QCOMPARE(texto(m.pages[2], "pagina"), QString("Página: 3"));
    }

    void semLinhas()
    {
        // the cytology report prints an empty page, the histology one nothing
        const print::PageModel cito = TFrm_rpt_rel_Laudo_cito_vorel::gerar(*m_dm, {});
        // With no exams the cytology report still yields one page, which lacks the patient's
        // items.
        QCOMPARE(cito.pageCount(), 1);
        QVERIFY(!cito.pages[0].find("pac.C_ID_NOME"));
        QCOMPARE(TFrm_rpt_rel_laud_anat_vorel::gerar(*m_dm, {}).pageCount(), 0);
    }

    void histologiaBiopsia()
    {
        const print::PageModel m = TFrm_rpt_rel_laud_anat_vorel::gerar(*m_dm, {ler("000004", "4")});
        QCOMPARE(m.pageCount(), 1);
        const Page& p = m.pages[0];
        QCOMPARE(texto(p, "titulo"), QString("Laudo do Exame Histopatológico do Colo do Útero"));
        // C_RES_TIPO "1" prints as a biopsy. The fragment count then appears, while the size item
        // does not.
        QCOMPARE(texto(p, "procedimento"), QString("Biópsia"));
        QCOMPARE(texto(p, "fragmentos"), QString("3"));
        QVERIFY(!p.find("tamanho"));
        // C_NEO_NICAR "3" and C_NEO_ADEN "2" give the two diagnoses, joined by a comma and two
        // blanks.
        QCOMPARE(texto(p, "neoplasicas"),
                 QString("NIC III (Displasia acentuada/Carcinoma in situ),  Adenocarcinoma mucinoso."));
        // Grade "0" prints as not applicable, whereas margin "0" in the next check leaves its item
        // off the page.
        QCOMPARE(texto(p, "grau"), QString("Grau de diferenciação: Não se aplica"));
        QVERIFY(!p.find("margens"));
        QCOMPARE(texto(p, "macroscopia"), QString("TRÊS FRAGMENTOS PARDACENTOS"));
        QCOMPARE(texto(p, "controle"), QString("Fragmento(s): 3     Bloco(s): 1"));
        // the doctor's heading has no blank before its colon here
        QCOMPARE(p.findText(QStringLiteral("Responsável pelo resultado:")).size(), 1);
        // The cytology laudo spells this heading with a blank before the colon, so the two must
        // not be merged into one.
        QVERIFY(p.findText(QStringLiteral("Responsável pelo resultado :")).isEmpty());
        QCOMPARE(p.findText(QStringLiteral("Município:")).size(), 3);
        QCOMPARE(sobreposicoes(p).join(" | "), QString());
    }

    void pdfEComando()
    {
        // the PDF holds the patient's name with its accents; the command writes it
        // for a released exam and refuses one that is not there
        const QString pdf = m_pasta.file("laudo.pdf");
        QString erro;
        QVERIFY2(print::writePdf(TFrm_rpt_rel_Laudo_cito_vorel::gerar(*m_dm, {ler("000001", "3")}), pdf, &erro),
                 qPrintable(erro));
        // Extracts a PDF's text through pdftotext. If the tool fails to run, the result is empty
        // and the caller's search for a name fails.
        const auto textoPdf = [](const QString& arquivo) {
            QProcess p;
            p.start("pdftotext", {"-enc", "UTF-8", arquivo, "-"});
            p.waitForFinished(20000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        QVERIFY(textoPdf(pdf).contains("MARIA DAS GRAÇAS"));

        // The command runs as a separate process and cannot see the values set in m_dm->estado, so
        // the state code has to be in the database.
        m_dm->DBS_Zentra().exec("update CFGCAM set C_CFG_UF = '42'");
        // The path of the program under test comes from the environment; without it this test
        // fails here.
        const QString bin = qEnvironmentVariable("ZENTRA_BIN");
        QVERIFY(!bin.isEmpty());
        QProcess z;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With neither a display nor a chosen Qt platform, the command has to manage on its own,
        // as it would on a server.
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        z.setProcessEnvironment(env);
        const QString saida = m_pasta.file("cmd.pdf");
        // The command opens the same folder as this test and so finds the rows inserted above.
        z.start(bin, {"--home", m_pasta.path(), "laudo", "--ups", kUps, "--exame", "000004", "--tipo", "4", "--pdf", saida});
        QVERIFY(z.waitForFinished(60000));
        QCOMPARE(z.exitCode(), 0);
        QVERIFY(textoPdf(saida).contains("LUÍZA"));

        // unset and blank release dates alike are an exam not released
        m_dm->DBS_Zentra().exec("update Citcolo set D_LIBERA = null where C_EXAME = '000003'");
        m_dm->DBS_Zentra().exec("update Citcolo set D_LIBERA = '' where C_EXAME = '000002'");
        // The first two exams exist but are not released, and the third does not exist. All three
        // must end with the same message and exit code 1.
        for (const QString& numero : {QString("000003"), QString("000002"), QString("999999")}) {
            z.start(bin, {"--home", m_pasta.path(), "laudo", "--ups", kUps, "--exame", numero, "--tipo", "3", "--pdf",
                          m_pasta.file("nada.pdf")});
            QVERIFY(z.waitForFinished(60000));
            QCOMPARE(z.exitCode(), 1);
            QVERIFY(QString::fromUtf8(z.readAllStandardError()).contains("Não existe nenhum registro para imprimir."));
            // A refusal must not leave a file behind, not even an empty one.
            QVERIFY(!QFile::exists(m_pasta.file("nada.pdf")));
        }
        // every exam type has its table: a breast exam that is not there is
        // refused alike; an unknown type is a usage error
        for (const auto& [tipo, codigo] : QList<QPair<QString, int>>{{"0", 1}, {"1", 1}, {"2", 1}, {"7", 2}}) {
            z.start(bin, {"--home", m_pasta.path(), "laudo", "--ups", kUps, "--exame", "000001", "--tipo", tipo, "--pdf",
                          m_pasta.file("nada.pdf")});
            QVERIFY(z.waitForFinished(60000));
            QCOMPARE(z.exitCode(), codigo);
            QVERIFY(!QFile::exists(m_pasta.file("nada.pdf")));
        }
    }
};

// Generates main for this class; the moc include below is needed because the class is declared in
// this source file.
QTEST_MAIN(TstLaudosColo)
#include "tst_laudos_colo.moc"
