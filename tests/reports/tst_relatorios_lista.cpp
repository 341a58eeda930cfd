// The lists of the report options dialog over a real database: two
// laboratories that share exam numbers, billed, negative, open and
// unsatisfactory exams around the month of July 2003.
#include "common/Clock.h"
#include "data/DataModule.h"
#include "reports/RelatoriosLista.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;
using relatorios::Resultado;
using relatorios::TipoExame;
using relatorios::TipoPacientes;

namespace {

// Laboratories are chosen by these bare 14 digits, the same text stored in C_US_CGC. The reports
// print them with a mask, so 11222333000181 comes out as 11.222.333/0001-81.
const QString kLab1 = QStringLiteral("11222333000181");
const QString kLab2 = QStringLiteral("44555666000172");

// Every text printed, in page order.
QStringList textos(const print::PageModel& m)
{
    QStringList l;
    for (const print::Page& p : m.pages)
        l << p.texts();
    return l;
}


} // namespace

// initTestCase builds one database and the tests share it, reading the same eight exams through
// the report functions and comparing the values printed under a field name. The expected lists and
// totals depend on those rows, so an exam added for one test can change the counts of the others.
// A test that alters m_dm->estado must put it back before the next one runs.
class TstRelatoriosLista : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared after m_pasta so that it is destroyed first, and cleanupTestCase resets it earlier
    // still: the database must be closed while its folder exists.
    std::unique_ptr<TDm_ZENTRA> m_dm;

    // A cervical cytology and its requisition; codes "0" unless given.
    void cito(const QString& ups, const QString& exame, const QString& nome, const QString& libera,
              const QVariantMap& resultado = {})
    {
        db::Database& b = m_dm->DBS_Zentra();
        test::insere(b, "CadPac",
                     {{"C_UPS", ups}, {"C_EXAME", exame}, {"C_TIPO", "3"}, {"C_ID_NOME", nome},
                      {"D_ID_DTNASC", "1968-04-09"}, {"C_ID_ENDERECO", "RUA DAS ACÁCIAS"}, {"C_ID_NUMERO", "12"},
                      {"C_ID_BAIRRO", "TRINDADE"}, {"C_IBGE", "4209102"}, {"C_ID_UF", "42"}});
        // With nothing overridden this is a satisfactory sample (320), unbilled (C_NUMFT "0") and
        // without a positive mark, which the reports treat as a negative. C_UPS, C_EXAME and
        // C_TIPO repeat the values of the CadPac row, and all three are needed because the two
        // laboratories reuse exam numbers.
        QVariantMap r{{"C_UPS", ups}, {"C_EXAME", exame}, {"C_TIPO", "3"}, {"C_CIT_PRON", "PR-" + exame},
                      {"C_NUMFT", "0"}, {"C_RES_ADEQ", "320"}, {"C_ESC_HPV", "0"}, {"C_ESC_ESCA", "0"},
                      {"C_GLA_GLAN", "0"}, {"C_BEM_INFLA", "0"}, {"C_BEM_METAS", "0"}, {"C_BEM_REPAR", "0"},
                      {"C_BEM_ATROF", "0"}, {"C_BEM_RADIA", "0"}};
        // An empty date leaves D_LIBERA out of the insert, and that is what makes an exam open.
        if (!libera.isEmpty())
            r.insert("D_LIBERA", libera);
        // Runs after the defaults because insert replaces the value of an existing key:
        // {"C_NUMFT", "1"} overrides the "0" above. A field without a default, such as C_NEO_MALI,
        // is simply added.
        for (auto it = resultado.cbegin(); it != resultado.cend(); ++it)
            r.insert(it.key(), it.value());
        test::insere(b, "Citcolo", r);
    }

private slots:
    void initTestCase()
    {
        Clock::fixar(QDateTime(QDate(2003, 9, 2), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // On failure this leaves initTestCase, and Qt Test then runs none of the tests, so they
        // can use m_dm without checking it for null.
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF = "42";
        m_dm->estado.Cfg_UF_Sigla = "SC";
        m_dm->estado.Cfg_Modu = "1";
        db::Database& b = m_dm->DBS_Zentra();
        test::insere(b, "CadLab", {{"C_US_UPS", "1111111"}, {"C_US_TIPO", "1"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"},
                                   {"C_US_UF", "42"}, {"C_IBGE", "4205407"}, {"C_US_CGC", kLab1}});
        test::insere(b, "CadLab", {{"C_US_UPS", "2222222"}, {"C_US_TIPO", "1"}, {"C_US_NOME", "CITOLAB JOINVILLE"},
                                   {"C_US_UF", "42"}, {"C_IBGE", "4209102"}, {"C_US_CGC", kLab2}});

        // Two marks on one exam, to show that it fills two columns but counts once in the total.
        cito("1111111", "000100", "ÂNGELA MARIA", "2003-07-15", {{"C_ESC_HPV", "3"}, {"C_ESC_ESCA", "3"}});
        // Released on the last day of July, to test the upper edge of the month.
        cito("1111111", "000101", "CLARA NEGATIVA", "2003-07-31");
        // Released on the first day after July: outside the July lists, but inside a period that
        // ends on 01/08.
        cito("1111111", "000102", "GLÓRIA AGOSTO", "2003-08-01", {{"C_GLA_GLAN", "2"}});
        // Positive but already billed. The positives and the count leave it out, while the patient
        // list of the month keeps it.
        cito("1111111", "000103", "DIRCE FATURADA", "2003-07-10", {{"C_ESC_ESCA", "5"}, {"C_NUMFT", "1"}});
        cito("1111111", "000104", "ÉRICA INSATISFATÓRIA", "2003-07-20", {{"C_RES_ADEQ", "343"}});
        // Has a positive mark but no release date, so it may appear only among the open exams.
        cito("1111111", "000105", "FÁTIMA ABERTA", "", {{"C_ESC_ESCA", "1"}});
        // the other laboratory, same exam numbers
        cito("2222222", "000100", "BEATRIZ SOUZA", "2003-07-15");
        // Every coded mark is "0"; the free text in C_NEO_MALI alone must make the exam positive.
        cito("2222222", "000101", "HELENA CONCEIÇÃO", "2003-07-16", {{"C_NEO_MALI", "Linfoma"}});
    }

    void cleanupTestCase() { m_dm.reset(); }

    void positivosDeUmLaboratorio()
    {
        const Resultado r = relatorios::positivos(*m_dm, false, kLab1, TipoExame::Citopatologico, QDate(2003, 7, 1),
                                                  QDate(2003, 7, 31));
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        // negatives, billed exams, the unsatisfactory sample and the other laboratory's exam 000100 stay out
        QCOMPARE(test::valoresImpressos(r.paginas, "paciente"), QStringList{"ÂNGELA MARIA"});
        QCOMPARE(test::valoresImpressos(r.paginas, "hpv"), QStringList{"Efeito citopático compatível com HPV"});
        QCOMPARE(test::valoresImpressos(r.paginas, "escamosas"), QStringList{"NIC II (Displasia moderada)"});
        // Counts exams, not findings: the HPV and the NIC II belong to the same patient.
        QCOMPARE(test::valoresImpressos(r.paginas, "total"), QStringList{"1"});
        QVERIFY(textos(r.paginas).contains("Período: 01/07/2003 a 31/07/2003"));
    }

    // With the second argument true, the empty CNPJ is accepted and both laboratories are listed.
    // The end date is inclusive here, since the exam released on 01/08 is expected; the competence
    // window, by contrast, ends in an exclusive date.
    void positivosDeTodos()
    {
        const Resultado r = relatorios::positivos(*m_dm, true, QString(), TipoExame::Citopatologico,
                                                  QDate(2003, 7, 1), QDate(2003, 8, 1));
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QCOMPARE(test::valoresImpressos(r.paginas, "paciente"), (QStringList{"ÂNGELA MARIA", "GLÓRIA AGOSTO", "HELENA CONCEIÇÃO"}));
        // A column without a finding still yields an empty entry, so position n in each list
        // belongs to the same patient: index 1 is GLÓRIA AGOSTO here and in the list of names.
        QCOMPARE(test::valoresImpressos(r.paginas, "glandulares"), (QStringList{"", "Adenocarcinoma in situ", ""}));
        QCOMPARE(test::valoresImpressos(r.paginas, "outras"), (QStringList{"", "", "Linfoma"}));
        QCOMPARE(test::valoresImpressos(r.paginas, "cnpj"), (QStringList{"11.222.333/0001-81", "11.222.333/0001-81", "44.555.666/0001-72"}));
        QCOMPARE(test::valoresImpressos(r.paginas, "total"), QStringList{"3"});
    }

    // Separates an empty report from a refusal. One released, unbilled exam in the period is
    // enough for a report, even with total 0; without any, the answer is kSemPeriodo. A missing
    // CNPJ or exam type is refused with its own message.
    void positivosSoNegativosOuNada()
    {
        // only a negative released that day: the report prints, with no case
        Resultado r = relatorios::positivos(*m_dm, false, kLab2, TipoExame::Citopatologico, QDate(2003, 7, 15),
                                            QDate(2003, 7, 15));
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QCOMPARE(test::valoresImpressos(r.paginas, "paciente"), QStringList());
        QCOMPARE(test::valoresImpressos(r.paginas, "total"), QStringList{"0"});
        // nothing released and unbilled in the period (the billed exam of 10/07 included)
        r = relatorios::positivos(*m_dm, false, kLab1, TipoExame::Citopatologico, QDate(2003, 7, 10), QDate(2003, 7, 10));
        QCOMPARE(r.recusa, Resultado::Recusa::Informacao);
        QCOMPARE(r.mensagem, relatorios::kSemPeriodo);
        r = relatorios::positivos(*m_dm, false, QString(), TipoExame::Citopatologico, QDate(2003, 7, 1), QDate(2003, 7, 31));
        QCOMPARE(r.mensagem, relatorios::kSelecioneCnpj);
        r = relatorios::positivos(*m_dm, false, kLab1, TipoExame::Nenhum, QDate(2003, 7, 1), QDate(2003, 7, 31));
        QCOMPARE(r.mensagem, relatorios::kEscolhaExame);
    }

    void contagemEAbertas()
    {
        Resultado r = relatorios::contagem(*m_dm, kLab1, TipoExame::Citopatologico, QDate(2003, 7, 1), QDate(2003, 7, 31));
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        // released 15/07, 31/07 and 20/07; the billed one and August's are out
        QCOMPARE(test::valoresImpressos(r.paginas, "fechadas"), QStringList{"3"});
        // The open exam has no release date, so the period cannot exclude it.
        QCOMPARE(test::valoresImpressos(r.paginas, "abertas"), QStringList{"1"});
        QCOMPARE(test::valoresImpressos(r.paginas, "laboratorio"), QStringList{"LABORATÓRIO SÃO JOSÉ"});

        r = relatorios::abertas(*m_dm, kLab1, TipoExame::Citopatologico);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QCOMPARE(test::valoresImpressos(r.paginas, "nome"), QStringList{"FÁTIMA ABERTA"});
        // Both exams of this laboratory are released, which makes the list of open ones a refusal
        // rather than an empty page.
        r = relatorios::abertas(*m_dm, kLab2, TipoExame::Citopatologico);
        QCOMPARE(r.recusa, Resultado::Recusa::Informacao);
        QCOMPARE(r.mensagem, relatorios::kSemAbertos);
    }

    // A pair of null dates marks a text that must be refused.
    void janelaDaCompetencia_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::newRow("julho") << "07/2003" << QDate(2003, 7, 1) << QDate(2003, 8, 1);
        // Covers two rules at once: blanks around the text are ignored, and the exclusive end
        // after December is 1 January of the next year.
        QTest::newRow("dezembro vira o ano") << " 12/2003 " << QDate(2003, 12, 1) << QDate(2004, 1, 1);
        QTest::newRow("mês com um dígito") << "2/2004" << QDate(2004, 2, 1) << QDate(2004, 3, 1);
        QTest::newRow("mês 13") << "13/2003" << QDate() << QDate();
        QTest::newRow("mês 00") << "00/2003" << QDate() << QDate();
        QTest::newRow("hífen") << "07-2003" << QDate() << QDate();
        QTest::newRow("letras") << "julho" << QDate() << QDate();
    }

    void janelaDaCompetencia()
    {
        QFETCH(QString, texto);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QString erro;
        const auto j = relatorios::janelaCompetencia(texto, &erro);
        // The validity of the expected start doubles as the flag for success, so the rows need no
        // extra column.
        QCOMPARE(j.has_value(), inicio.isValid());
        if (j) {
            QCOMPARE(j->inicio, inicio);
            QCOMPARE(j->fimExclusivo, fim);
        } else {
            QCOMPARE(erro, relatorios::mensagemCompetenciaInvalida(texto));
        }
    }

    void pacientesDaCompetencia()
    {
        // Billing does not matter to this list: 000103, left out of the positives, is expected
        // here.
        Resultado r = relatorios::pacientes(*m_dm, kLab1, "07/2003", TipoPacientes::Diagnostico);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        // 31/07 is in, 01/08 is not; the unsatisfactory sample and the open exam are out
        QCOMPARE(test::valoresImpressos(r.paginas, "exame"), (QStringList{"000100", "000101", "000103"}));
        // Compared letter by letter. This report writes "Displasia Moderada" with a capital M,
        // unlike the list of positives, so the two wordings cannot share a constant.
        QCOMPARE(test::valoresImpressos(r.paginas, "laudo"), (QStringList{"NIC II (Displasia Moderada)",
                                                           "Dentro dos limites da normalidade",
                                                           "Carcinoma Escamoso Invasor"}));
        // value(0) gives an empty string when nothing was printed, so the comparison fails instead
        // of reading past the list.
        QCOMPARE(test::valoresImpressos(r.paginas, "nascimento").value(0), QString("09/04/1968"));
        QCOMPARE(test::valoresImpressos(r.paginas, "tipo").value(0), QString("Diagnóstico"));
        QCOMPARE(test::valoresImpressos(r.paginas, "competencia").value(0), QString("07/2003"));
        QCOMPARE(test::valoresImpressos(r.paginas, "total"), QStringList{"3"});

        // "UF:" of the column header is the laboratory's state, not the installation's
        m_dm->estado.Cfg_UF_Sigla = "SP";
        r = relatorios::pacientes(*m_dm, kLab1, "07/2003", TipoPacientes::Diagnostico);
        // Restored before the comparison because a failing QCOMPARE returns at once and would
        // leave "SP" in the state shared with later tests.
        m_dm->estado.Cfg_UF_Sigla = "SC";
        QCOMPARE(test::valoresImpressos(r.paginas, "uf"), (QStringList{"UF: SP", "SC"}));

        r = relatorios::pacientes(*m_dm, kLab1, "07/2003", TipoPacientes::Insatisfatorios);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        QCOMPARE(test::valoresImpressos(r.paginas, "nome"), QStringList{"ÉRICA INSATISFATÓRIA"});
        QCOMPARE(test::valoresImpressos(r.paginas, "laudo"), QStringList{"Insat.Material escasso ou Hemorrágico"});
        QCOMPARE(test::valoresImpressos(r.paginas, "tipo").value(0), QString("Insatisfatório por:"));

        // the work table can be made again in the same session
        r = relatorios::pacientes(*m_dm, kLab2, "07/2003", TipoPacientes::Diagnostico);
        QCOMPARE(test::valoresImpressos(r.paginas, "exame"), (QStringList{"000100", "000101"}));
    }

    // The enums travel as int columns. Type 0 stands for no list chosen, and blanks alone count as
    // no competence, refused with a different kind from a malformed one.
    void pacientesRecusas_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("competencia");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("recusa");
        QTest::addColumn<QString>("mensagem");
        const int alerta = int(Resultado::Recusa::Alerta);
        QTest::newRow("sem CNPJ") << "" << "07/2003" << 1 << alerta << relatorios::kSelecioneCnpj;
        QTest::newRow("competência em branco") << kLab1 << "  " << 1 << int(Resultado::Recusa::Simples)
                                               << relatorios::kSemCompetencia;
        QTest::newRow("sem tipo") << kLab1 << "07/2003" << 0 << alerta << relatorios::kEscolhaRelatorio;
        QTest::newRow("mês 13") << kLab1 << "13/2003" << 1 << alerta
                                << "A competência \"13/2003\" não é válida. Informe o mês (01 a 12) e o ano no "
                                   "formato MM/AAAA, por exemplo 07/2003.";
        QTest::newRow("nada na competência") << kLab1 << "06/2003" << 1 << int(Resultado::Recusa::Informacao)
                                             << relatorios::kSemPacientes;
    }

    void pacientesRecusas()
    {
        QFETCH(QString, cnpj);
        QFETCH(QString, competencia);
        QFETCH(int, tipo);
        QFETCH(int, recusa);
        QFETCH(QString, mensagem);
        const Resultado r = relatorios::pacientes(*m_dm, cnpj, competencia, TipoPacientes(tipo));
        QCOMPARE(int(r.recusa), recusa);
        QCOMPARE(r.mensagem, mensagem);
        // A refusal must carry no pages, whatever its kind.
        QCOMPARE(r.paginas.pageCount(), 0);
    }

    void prestadores()
    {
        QCOMPARE(relatorios::prestadores(*m_dm, false).mensagem, relatorios::kEscolhaPrestador);
        const Resultado r = relatorios::prestadores(*m_dm, true);
        QVERIFY2(r.ok(), qPrintable(r.mensagem));
        // The expected order follows C_US_UPS, not the name, which would put CITOLAB first. The
        // cities are looked up from the C_IBGE codes.
        QCOMPARE(test::valoresImpressos(r.paginas, "nome"), (QStringList{"LABORATÓRIO SÃO JOSÉ", "CITOLAB JOINVILLE"}));
        QCOMPARE(test::valoresImpressos(r.paginas, "cidade"), (QStringList{"Florianópolis", "Joinville"}));
    }
};

// The class is defined in this .cpp, so its moc output has to be included after it or the program
// will not link.
QTEST_MAIN(TstRelatoriosLista)
#include "tst_relatorios_lista.moc"
