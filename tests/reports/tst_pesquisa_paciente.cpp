// The patient search: the names found (case and accents folded, by the
// beginning only, typed "%" and "_" literal), the requisitions left out for a
// missing provider or municipality, the laudo of the exam of the chosen row
// (two providers sharing a CNPJ number their exams alike), the window driven
// with its widgets, and the patient information report.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasPesquisa.h"
#include "data/DataModule.h"
#include "print/PagePainter.h"
#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "reports/PesquisaPaciente.h"
#include "reports/TFrm_pesq_paciente.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace zentra;
using test::insere;

namespace {

// Checks the patient search from the query up to the window and its printed outputs, over one
// fixed set of requisitions stored before the first test. The first tests call the search and the
// type words directly; the later ones type into the window, press its buttons and read its grid,
// labels and messages. The window and the direct calls share the data module's Qry_pesq_paciente,
// so a test can begin with the rows of the one before. Printing goes to a recording output, whose
// page models are then examined.
const QString kLab1 = QStringLiteral("0012343");
const QString kLab2 = QStringLiteral("0045678");
const QString kCnpj = QStringLiteral("11222333000181"); // the two providers' one CNPJ

// Gives one entry per text item, in page order. Looking for a name in this list matches a whole
// item, not a part of one.
QStringList textosDasPaginas(const print::PageModel& m)
{
    QStringList r;
    for (const print::Page& p : m.pages)
        for (const print::PageItem& i : p.items)
            if (!i.text.isEmpty())
                r << i.text;
    return r;
}

} // namespace

class TstPesquisaPaciente : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // One data module serves all the tests, and with it the search's query and its current row.
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    // The notifier scope points at m_msgs, so it is declared after it and destroyed before it.
    std::unique_ptr<NotifierScope> m_escopo;

    // Apart from the arguments, the patients are alike: same address, birth date and age. The
    // municipality can be replaced to store one that does not exist.
    void requisicao(const QString& ups, const QString& exame, const QString& tipo, const QString& nome,
                    const QString& mae, const QString& ibge = QStringLiteral("4205407"))
    {
        insere(m_dm->DBS_Zentra(), "CadPac",
               {{"C_UPS", ups}, {"C_EXAME", exame}, {"C_TIPO", tipo}, {"C_ID_NOME", nome}, {"C_ID_NOMEMAE", mae},
                {"C_ID_APEL", "NENA"}, {"C_ID_ENDERECO", "RUA DAS ACÁCIAS"}, {"C_ID_NUMERO", "10"},
                {"C_ID_COMPLEM", "CASA 2"}, {"C_ID_BAIRRO", "TRINDADE"}, {"C_IBGE", ibge}, {"C_ID_UF", "42"},
                {"C_ID_ZONA", "1"}, {"D_ID_DTNASC", "1975-03-12"}, {"C_ID_IDAD", "51"}});
    }
    // Stores a cervical result for a requisition of type "3" with the same provider and number. A
    // null liberacao leaves the exam not released.
    void citologia(const QString& ups, const QString& exame, const QVariant& liberacao)
    {
        insere(m_dm->DBS_Zentra(), "Citcolo",
               {{"C_UPS", ups}, {"C_EXAME", exame}, {"C_TIPO", "3"}, {"C_US_NOME", "CENTRO DE SAÚDE"},
                {"C_US_IBGE", "4205407"}, {"C_US_UF", "42"}, {"C_PAT_CIC", "52998224725"}, {"D_LIBERA", liberacao},
                {"C_RES_ADEQ", "320"}, {"C_RES_NORM", "3"}, {"C_ESC_HPV", "0"}, {"C_ESC_ESCA", "0"},
                {"C_GLA_GLAN", "0"}, {"C_MIC_LACT", "3"}});
    }
    // The rows of the search as "name|exam|provider|type text".
    QStringList achados(const QString& nome)
    {
        // The search gives its rows through the shared query, not as a return value, so they are
        // read from there. They are listed in the order the query gives them, and the tests
        // compare that order too.
        pesquisaPaciente::pesquisar(*m_dm, nome);
        QStringList r;
        db::Query& q = *m_dm->Qry_pesq_paciente;
        for (q.first(); !q.eof(); q.next())
            r << QStringList{q.fieldByName("C_ID_NOME").asString(), q.fieldByName("C_EXAME").asString(),
                             q.fieldByName("C_UPS").asString(), q.fieldByName("TipoExame").asString()}
                     .join('|');
        return r;
    }
    template <typename T>
    T* filho(QWidget* w, const char* nome)
    {
        // A missing control ends the whole run here with its name, so callers can use the pointer
        // without testing it.
        T* f = w->findChild<T*>(QString::fromLatin1(nome));
        if (!f)
            qFatal("controle %s ausente", nome);
        return f;
    }

private slots:
    void initTestCase()
    {
        // The clock stays fixed until cleanupTestCase lets it go, so nothing read from it changes
        // with the day of the run.
        Clock::fixar(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF = "42";
        m_dm->estado.Cfg_UF_Sigla = "SC";
        db::Database& b = m_dm->DBS_Zentra();
        // two laboratories of one maintaining body: one CNPJ, exam numbers alike
        insere(b, "CadLab", {{"C_US_UPS", kLab1}, {"C_US_NOME", "LABORATÓRIO CENTRAL"}, {"C_US_CGC", kCnpj},
                             {"C_IBGE", "4205407"}, {"C_US_UF", "42"}, {"C_US_TIPO", "1"}});
        insere(b, "CadLab", {{"C_US_UPS", kLab2}, {"C_US_NOME", "LABORATÓRIO DO CONTINENTE"}, {"C_US_CGC", kCnpj},
                             {"C_IBGE", "4205407"}, {"C_US_UF", "42"}, {"C_US_TIPO", "1"}});
        insere(b, "CadPat", {{"C_PAT_CIC", "52998224725"}, {"C_PAT_NOME", "JOSÉ ARAÚJO"}, {"C_PAT_CONS", "CRM 1"},
                             {"C_PAT_UF", "42"}});
        // Number 000010 of type "3" exists at both providers, for two different women. With one
        // CNPJ between them, just the provider's code tells these exams apart.
        requisicao(kLab1, "000010", "3", "ANA MARIA SOUZA", "JOSEFA SOUZA");
        requisicao(kLab2, "000010", "3", "MARIA LÚCIA PEREIRA", "TEREZINHA PEREIRA");
        requisicao(kLab1, "000011", "0", "ANA MARIA SOUZA", "JOSEFA SOUZA");
        requisicao(kLab2, "000005", "1", "ANALIA CORRÊA", "RITA CORRÊA");
        requisicao(kLab1, "000012", "3", "ÂNGELA DOS SANTOS", "LUZIA DOS SANTOS");
        // This requisition gets no result row at all, unlike 000012, which has one without a
        // release date. Both cases are refused when the laudo is asked for.
        requisicao(kLab1, "000013", "2", "MARIANA LIMA", "ANA LIMA");
        // left out: a provider that is not registered, a municipality that is not there
        requisicao("0099999", "000014", "3", "ANA SEM PRESTADOR", "X");
        requisicao(kLab1, "000015", "3", "ANA SEM MUNICÍPIO", "X", "9999999");
        citologia(kLab1, "000010", "2026-12-10");
        citologia(kLab2, "000010", "2026-12-11");
        citologia(kLab1, "000012", QVariant()); // not released
    }
    void cleanupTestCase()
    {
        m_escopo.reset();
        Clock::liberar();
    }
    // Runs before each test and before each row of a data table, so the messages compared in a
    // test are its own.
    void init() { m_msgs.entries.clear(); }

    void busca_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("esperado");
        const QString anaCito = "ANA MARIA SOUZA|000010|" + kLab1 + "|Citopatologia - Colo do Útero";
        const QString anaMamo = "ANA MARIA SOUZA|000011|" + kLab1 + "|Mamografia - Mama";
        const QString analia = "ANALIA CORRÊA|000005|" + kLab2 + "|Citopatologia - Mama";
        const QString angela = "ÂNGELA DOS SANTOS|000012|" + kLab1 + "|Citopatologia - Colo do Útero";
        const QString mariaLucia = "MARIA LÚCIA PEREIRA|000010|" + kLab2 + "|Citopatologia - Colo do Útero";
        const QString mariana = "MARIANA LIMA|000013|" + kLab1 + "|Histopatologia - Mama";
        // "ana" finds two exams of ANA MARIA and one of ANALIA. MARIANA has "ana" inside, not at
        // the beginning, and the two ANA SEM requisitions lack a provider or a municipality.
        QTest::newRow("prefixo em minúsculas") << "ana" << QStringList{anaCito, anaMamo, analia};
        QTest::newRow("prefixo em maiúsculas") << "ANA" << QStringList{anaCito, anaMamo, analia};
        QTest::newRow("sem o acento digitado") << "angela" << QStringList{angela};
        QTest::newRow("com o acento digitado") << "Ângela dos" << QStringList{angela};
        QTest::newRow("acento no meio") << "maria lucia" << QStringList{mariaLucia};
        // ANA MARIA SOUZA is not expected, since MARIA is her second name.
        QTest::newRow("só o começo do nome") << "maria" << QStringList{mariaLucia, mariana};
        // As a pattern "an_" would match ANA, ANALIA and ÂNGELA; taken literally it matches no
        // one.
        QTest::newRow("sublinhado literal") << "an_" << QStringList{};
        QTest::newRow("porcento literal") << "ana%" << QStringList{};
        // ÂNGELA comes last, after MARIANA: accents are folded for finding but not for ordering.
        // Folded ordering would put her right after ANALIA.
        QTest::newRow("nome vazio: todas") << "" << QStringList{anaCito, anaMamo, analia, mariaLucia, mariana, angela};
    }
    void busca()
    {
        QFETCH(QString, nome);
        QFETCH(QStringList, esperado);
        QCOMPARE(achados(nome), esperado);
    }

    void palavrasDoTipo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("palavra");
        QTest::addColumn<QString>("noRelatorio");
        QTest::newRow("0") << "0" << "Mamografia" << "Mamografia - Mama";
        QTest::newRow("1") << "1" << "Citopatologia" << "Citopatológico - Mama";
        QTest::newRow("2") << "2" << "Histopatologia" << "Histopatológico - Mama";
        // The word for type "3" ends in a blank and the one for type "1" does not. The window's
        // label shows it with that blank, so trimming it would break both tests.
        QTest::newRow("3") << "3" << "Citopatologia " << "Citopatológico - Colo do Útero";
        QTest::newRow("4") << "4" << "Histopatologia" << "Histopatológico - Colo do Útero";
        // An unknown type gives a null text for the word but is expected just to be empty in the
        // report.
        QTest::newRow("vazio") << "" << QString() << "";
        QTest::newRow("letra") << "x" << QString() << "";
    }
    void palavrasDoTipo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, palavra);
        QFETCH(QString, noRelatorio);
        QCOMPARE(pesquisaPaciente::palavraTipo(tipo), palavra);
        // QString compares null and empty as equal, so the line above cannot tell them apart and
        // this one is needed.
        QCOMPARE(pesquisaPaciente::palavraTipo(tipo).isNull(), palavra.isNull());
        QCOMPARE(pesquisaPaciente::tipoNoRelatorio(tipo), noRelatorio);
    }

    void janelaMostraEEsvazia()
    {
        TFrm_pesq_paciente f(*m_dm);
        QCOMPARE(f.windowTitle(), QString("Pesquisa de Paciente"));
        f.show();
        auto* nome = filho<QLineEdit>(&f, "Edt_pesq_paciente");
        auto* grade = filho<DBGrid>(&f, "Dbgd_pesqpaciente");
        auto* total = filho<QLabel>(&f, "lbl_count");
        auto* tipo = filho<QLabel>(&f, "Lbl_tipo");
        // Before a search the count is empty, not "0"; the zero is kept for a search that found
        // nothing.
        QCOMPARE(total->text(), QString());
        test::digita(nome, "ana");
        QTest::mouseClick(filho<QPushButton>(&f, "BBtn_Pesquisar"), Qt::LeftButton);
        QCOMPARE(grade->model()->rowCount(), 3);
        QCOMPARE(total->text(), QString("3"));
        QCOMPARE(grade->model()->headerData(4, Qt::Horizontal).toString(), QString("Laboratório"));
        // The grid shows the type text that comes with the query, while the label checked below
        // shows the shorter word of palavraTipo.
        QCOMPARE(grade->model()->index(0, 1).data().toString(), QString("Citopatologia - Colo do Útero"));
        // the detail of the row, and the type word
        QCOMPARE(filho<QLabel>(&f, "Lbl_C_ID_NOME")->text(), QString("ANA MARIA SOUZA"));
        QCOMPARE(filho<QLabel>(&f, "Lbl_C_US_NOME")->text(), QString("LABORATÓRIO CENTRAL"));
        QCOMPARE(filho<QLabel>(&f, "Lbl_D_ID_DTNASC")->text(), QString("12/03/1975"));
        QCOMPARE(filho<QLabel>(&f, "Lbl_C_UFDesc")->text().isEmpty(), false);
        QCOMPARE(tipo->text(), QString("Citopatologia "));
        grade->setFocus();
        // Moving down one row has to refresh the detail labels too: 000010 of type "3" gives way
        // to 000011 of type "0".
        QTest::keyClick(grade, Qt::Key_Down);
        QCOMPARE(filho<QLabel>(&f, "Lbl_C_EXAME")->text(), QString("000011"));
        QCOMPARE(tipo->text(), QString("Mamografia"));

        // shown again: the list, the count and the word empty, the name kept
        f.hide();
        // It is the showing that empties the window, so the same object is hidden and shown again
        // instead of being built anew.
        f.show();
        QCOMPARE(grade->model()->rowCount(), 0);
        QCOMPARE(total->text(), QString());
        QCOMPARE(tipo->text(), QString());
        QCOMPARE(nome->text(), QString("ana"));
        // The grid has no rows although the query is still open: the old result is hidden, not
        // closed.
        QVERIFY(m_dm->Qry_pesq_paciente->active());
        QTest::mouseClick(filho<QPushButton>(&f, "BBtn_Pesquisar"), Qt::LeftButton);
        QCOMPARE(grade->model()->rowCount(), 3);

        // nothing found: told, and the count says 0
        nome->clear();
        // The box is cleared first because typing adds to the text it already holds.
        test::digita(nome, "zuleica");
        QTest::mouseClick(filho<QPushButton>(&f, "BBtn_Pesquisar"), Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList{pesquisaPaciente::kNenhumPaciente});
        QCOMPARE(total->text(), QString("0"));
        QCOMPARE(grade->model()->rowCount(), 0);
    }

    void listaSegueADigitacao()
    {
        TFrm_pesq_paciente f(*m_dm);
        f.show();
        auto* nome = filho<QLineEdit>(&f, "Edt_pesq_paciente");
        auto* grade = filho<DBGrid>(&f, "Dbgd_pesqpaciente");
        test::digita(nome, "mari");
        // The list follows the typing with a delay, so the check is repeated while events run.
        // "mari" finds MARIA LÚCIA and MARIANA.
        QTRY_COMPARE(grade->model()->rowCount(), 2);
        test::digita(nome, "an");
        // The box now holds "marian", which leaves just MARIANA. The "x" further down makes it
        // "marianx", which finds nobody.
        QTRY_COMPARE(grade->model()->rowCount(), 1);
        QCOMPARE(filho<QLabel>(&f, "lbl_count")->text(), QString("1"));
        QCOMPARE(filho<QLabel>(&f, "Lbl_C_ID_NOME")->text(), QString("MARIANA LIMA"));
        // typing is quiet: no message while the list follows
        test::digita(nome, "x");
        QTRY_COMPARE(filho<QLabel>(&f, "lbl_count")->text(), QString("0"));
        QCOMPARE(m_msgs.textos(), QStringList());
    }

    // A list longer than what is read at once: the count comes from its own
    // connection, the rest is read as the list scrolls, even after the laudo
    // of a row was read on the window's connection, and the report takes it all.
    void listaLongaLidaAosPoucos()
    {
        print::RecordingReportOutput saida;
        print::ReportOutputScope escopo(&saida);
        TFrm_pesq_paciente f(*m_dm);
        // With two rows read at a time, the three found for "ana" do not fit in the first reading.
        f.setJanela(2);
        f.show();
        auto* grade = filho<DBGrid>(&f, "Dbgd_pesqpaciente");
        test::digita(filho<QLineEdit>(&f, "Edt_pesq_paciente"), "ana");
        f.BBtn_PesquisarClick();
        // Just the first two rows are in memory at this point, while the total may arrive later,
        // hence the repeated check on the next line.
        QCOMPARE(m_dm->Qry_pesq_paciente->loadedCount(), 2);
        QTRY_COMPARE(filho<QLabel>(&f, "lbl_count")->text(), QString("3"));
        f.ImprimirLaudoClick(); // the first row's laudo, read by its key
        QCOMPARE(saida.models.size(), 1);
        // Asks the model for more as a scrolling view would, until it says there is nothing left.
        while (grade->model()->canFetchMore(QModelIndex()))
            grade->model()->fetchMore(QModelIndex());
        QCOMPARE(grade->model()->rowCount(), 3);
        // The third row is ANALIA's exam, which proves that reading went on from where it stopped
        // before the laudo was printed.
        QCOMPARE(grade->model()->index(2, 0).data().toString(), QString("000005"));
        f.ImprimirPesquisaClick();
        QCOMPARE(saida.models.size(), 2);
        QCOMPARE(saida.models[1].pages[0].findAll("paciente").size(), 3);
    }

    void enterPassaAoProximo()
    {
        TFrm_pesq_paciente f(*m_dm);
        f.show();
        // Focus belongs to the active window, so without this wait the focus compared below could
        // be missing.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto* nome = filho<QLineEdit>(&f, "Edt_pesq_paciente");
        nome->setFocus();
        QTest::keyClick(nome, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), filho<QPushButton>(&f, "BBtn_Pesquisar"));
        // Return in a dialog can press a default button and close it; here it has to move the
        // focus and leave the window open.
        QVERIFY(f.isVisible());
    }

    void laudoDaLinhaPelaChaveInteira_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("paciente");
        QTest::addColumn<QString>("outra");
        // both exams are number 000010 of a provider with the same CNPJ
        QTest::newRow("primeiro prestador") << "ana maria" << "ANA MARIA SOUZA" << "MARIA LÚCIA PEREIRA";
        QTest::newRow("segundo prestador") << "maria lúcia" << "MARIA LÚCIA PEREIRA" << "ANA MARIA SOUZA";
    }
    // The first row carries number 000010 in both cases, so picking the laudo by exam number and
    // CNPJ could print the other woman. Her name must be absent as well as the right one present.
    void laudoDaLinhaPelaChaveInteira()
    {
        QFETCH(QString, nome);
        QFETCH(QString, paciente);
        QFETCH(QString, outra);
        print::RecordingReportOutput saida;
        print::ReportOutputScope escopo(&saida);
        TFrm_pesq_paciente f(*m_dm);
        f.show();
        test::digita(filho<QLineEdit>(&f, "Edt_pesq_paciente"), nome);
        f.BBtn_PesquisarClick();
        QCOMPARE(filho<QLabel>(&f, "Lbl_C_EXAME")->text(), QString("000010"));
        f.ImprimirLaudoClick();
        QCOMPARE(m_msgs.textos(), QStringList());
        QCOMPARE(saida.models.size(), 1);
        QCOMPARE(saida.models[0].pageCount(), 1);
        const QStringList textos = textosDasPaginas(saida.models[0]);
        QVERIFY2(textos.contains(paciente), qPrintable(textos.join(" / ")));
        QVERIFY(!textos.contains(outra));

        // the PDF of that laudo names her
        const QString pdf = m_pasta.file("laudo.pdf");
        QString erro;
        QVERIFY2(print::writePdf(saida.models[0], pdf, &erro), qPrintable(erro));
        QProcess p;
        // Needs the pdftotext program on the machine; the final "-" sends the text to standard
        // output. If it cannot start, the wait below fails.
        p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        QVERIFY(p.waitForFinished(20000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        // The PDF text is one long string, so this finds the name anywhere in it, even in the
        // middle of a line.
        QVERIFY(texto.contains(paciente));
        QVERIFY(!texto.contains(outra));
    }

    void laudoRecusado()
    {
        print::RecordingReportOutput saida;
        print::ReportOutputScope escopo(&saida);
        TFrm_pesq_paciente f(*m_dm);
        f.show();
        // an empty list
        f.ImprimirLaudoClick();
        QCOMPARE(m_msgs.textos(), QStringList{pesquisaPaciente::kNenhumRegistro});
        // an exam not released, and one whose result was never typed
        for (const QString& nome : {QString("angela"), QString("mariana")}) {
            // Each round must give exactly one message, so those of the round before are dropped
            // first.
            m_msgs.entries.clear();
            auto* edit = filho<QLineEdit>(&f, "Edt_pesq_paciente");
            edit->clear();
            test::digita(edit, nome);
            f.BBtn_PesquisarClick();
            f.ImprimirLaudoClick();
            // Both refusals share one text: the window does not say whether the result is missing
            // or just not released.
            QCOMPARE(m_msgs.textos(), QStringList{"Não existe nenhum Registro para imprimir ou\r"
                                                  "o exame não está com a data de liberação preenchida."});
        }
        // None of the three refused attempts sent anything to the output.
        QCOMPARE(saida.models.size(), 0);
        QVERIFY(f.isVisible());
    }

    void relatorioDaPesquisa()
    {
        print::RecordingReportOutput saida;
        print::ReportOutputScope escopo(&saida);
        TFrm_pesq_paciente f(*m_dm);
        f.show();
        // shown anew: the list hides the last result, and so does the report
        f.ImprimirPesquisaClick();
        // The shared query may still hold the rows of an earlier test when the first report is
        // asked for, so its empty page proves that the window's state decides what is printed.
        test::digita(filho<QLineEdit>(&f, "Edt_pesq_paciente"), "ana");
        f.BBtn_PesquisarClick();
        f.ImprimirPesquisaClick();
        QCOMPARE(saida.models.size(), 2);

        const print::PageModel& vazio = saida.models[0];
        // An empty list still makes a report: one page with its title and no patient rows.
        QCOMPARE(vazio.pageCount(), 1);
        QVERIFY(vazio.pages[0].find("tituloPesquisa"));
        QVERIFY(vazio.pages[0].findAll("paciente").isEmpty());

        const print::PageModel& m = saida.models[1];
        QCOMPARE(m.title, QString("Informação do Paciente"));
        const print::Page& p = m.pages[0];
        QCOMPARE(p.find("tituloPesquisa")->text, QString("Informações do Paciente"));
        QCOMPARE(p.find("titulo")->text, QString("Informação da Mulher"));
        QCOMPARE(p.find("uf")->text, QString("UF: SC"));
        QStringList pacientes, tipos, exames;
        // The items of one column share a name over all the rows, and findAll gives them in row
        // order, so the three lists can be compared position by position.
        for (const print::PageItem* i : p.findAll("paciente"))
            pacientes << i->text;
        for (const print::PageItem* i : p.findAll("tipo"))
            tipos << i->text;
        for (const print::PageItem* i : p.findAll("exame"))
            exames << i->text;
        QCOMPARE(pacientes, (QStringList{"ANA MARIA SOUZA", "ANA MARIA SOUZA", "ANALIA CORRÊA"}));
        QCOMPARE(exames, (QStringList{"000010", "000011", "000005"}));
        // The report has its own wording for the type, "Citopatológico" where the grid says
        // "Citopatologia".
        QCOMPARE(tipos, (QStringList{"Citopatológico - Colo do Útero", "Mamografia - Mama", "Citopatológico - Mama"}));
        // All the patients were stored with the same birth date, so it does not matter which row's
        // item is found.
        QCOMPARE(p.find("nascimento")->text, QString("12/03/1975"));
    }
};

QTEST_MAIN(TstPesquisaPaciente)
#include "tst_pesquisa_paciente.moc"
