// The quality indicators of the laboratories: each indicator and its band
// from known counts, Cohen's kappa from known agreement tables, and the whole
// computation, CSV and report over a real home.
#include "common/Clock.h"
#include "data/DataHome.h"
#include "data/DataModule.h"
#include "reports/BaseIndicadores.h"
#include "reports/IndicadoresQualidade.h"
#include "reports/RelatorioIndicadores.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QtTest>

using namespace zentra;
using indicadores::Contagens;
using indicadores::Faixa;
using indicadores::Indicador;

// Lets Contagens travel in a QVariant, which addColumn and QFETCH need. It must stand at global
// scope, hence the full name.
Q_DECLARE_METATYPE(zentra::indicadores::Contagens)

namespace {

// The second argument is the unsatisfactory count; the satisfactory one is what remains of the
// released, 990 for 1000 and 10. The arguments share one type, so a swapped pair would compile
// unnoticed.
Contagens contagens(qint64 liberados, qint64 insatisfatorios, qint64 alterados, qint64 asc, qint64 sil, qint64 hsil)
{
    Contagens c;
    c.liberados = liberados;
    c.insatisfatorios = insatisfatorios;
    c.alterados = alterados;
    c.asc = asc;
    c.sil = sil;
    c.hsil = hsil;
    return c;
}

// The fill colours of the rectangles named `nome`, in page order ("-" when hidden).
QStringList cores(const print::PageModel& m, const QString& nome)
{
    QStringList l;
    for (const print::Page& p : m.pages)
        for (const print::PageItem& it : p.items)
            if (it.kind == print::PageItem::Kind::Rect && it.name == nome)
                l << it.fill.name();
    return l;
}

// Gives the first item of that name on the page, or null; the tests use the null to prove that
// something was not drawn.
const print::PageItem* item(const print::Page& p, const QString& nome)
{
    for (const print::PageItem& it : p.items)
        if (it.name == nome)
            return &it;
    return nullptr;
}

} // namespace

// The tests share one base, filled once in initTestCase, and add nothing to it themselves, so
// their expected counts all come from the same data.
class TstIndicadoresQualidade : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;

    // Computes 01/2003 to 12/2003. An empty CNPJ takes in every laboratory, and partes sets in how
    // many ranges of providers the base is read.
    indicadores::Resultado doAno(const QString& cnpj = {}, int partes = 0)
    {
        QString erro;
        const auto p = indicadores::periodo("01/2003", "12/2003", &erro);
        // QVERIFY returns without a value, so it can't be used in a function that returns a
        // result; qFatal stops the program instead.
        if (!p)
            qFatal("%s", qPrintable(erro));
        return indicadores::calcular(*m_dm, *p, cnpj, partes);
    }

private slots:
    void initTestCase()
    {
        Clock::fixar(QDateTime(QDate(2004, 1, 10), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // A failure here makes Qt Test skip the test functions, which would otherwise use a null
        // m_dm.
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF = "42";
        m_dm->estado.Cfg_UF_Sigla = "SC";
        test::preencherIndicadores(m_dm->DBS_Zentra(), m_dm->Database1());
    }

    void cleanupTestCase() { m_dm.reset(); }

    void indicadoresEFaixas_data()
    {
        QTest::addColumn<Contagens>("c");
        QTest::addColumn<QStringList>("valores"); // the six indicators, as the CSV writes them
        QTest::addColumn<QStringList>("faixas");
        const QString dentro = "Dentro da referência", fora = "Fora da referência", ausente = "Ausente";
        // Of 1000 satisfactory, 50 altered give 5.00; 20 ASC are 2.00 of the satisfactory, 40.00
        // of the altered and 0.80 against 25 SIL; 6 HSIL give 0.60. The unsatisfactory rate has no
        // reference, so its band name is empty while it has a value.
        QTest::newRow("positividade aceitável, tudo na referência")
            << contagens(1000, 0, 50, 20, 25, 6) << QStringList{"0.00", "5.00", "2.00", "40.00", "0.80", "0.60"}
            << QStringList{"", "Aceitável", dentro, dentro, dentro, dentro};
        // 150 ASC are 1.50 of the 10000 satisfactory, still in the reference, but 75.38 of the 199
        // altered and 3.75 per SIL are out, as is HSIL at 0.30.
        QTest::newRow("1,99% inaceitável, tudo fora da referência")
            << contagens(10000, 0, 199, 150, 40, 30) << QStringList{"0.00", "1.99", "1.50", "75.38", "3.75", "0.30"}
            << QStringList{"", "Inaceitável", dentro, fora, fora, fora};
        // Lower edges belong to the better band: 20 of 1000 is 2.00, no longer unacceptable, and 4
        // HSIL of 1000, 0.40, are in the reference.
        QTest::newRow("2,00% a melhorar, HSIL no limite de 0,4%")
            << contagens(1000, 0, 20, 10, 4, 4) << QStringList{"0.00", "2.00", "1.00", "50.00", "2.50", "0.40"}
            << QStringList{"", "Necessita melhorar", dentro, dentro, dentro, dentro};
        QTest::newRow("2,99% a melhorar")
            << contagens(10000, 0, 299, 10, 100, 50) << QStringList{"0.00", "2.99", "0.10", "3.34", "0.10", "0.50"}
            << QStringList{"", "Necessita melhorar", dentro, dentro, dentro, dentro};
        // 50 / 3 + 1 is integer arithmetic and gives 17, so the ratio is 50/17 = 2.94. Positivity
        // at 10.00 and ASC at 5.00 show that upper edges still belong to their band.
        QTest::newRow("limites: 10,00% aceitável, ASC 5,00% dos satisfatórios")
            << contagens(1000, 0, 100, 50, 50 / 3 + 1, 4) << QStringList{"0.00", "10.00", "5.00", "50.00", "2.94", "0.40"}
            << QStringList{"", "Aceitável", dentro, dentro, dentro, dentro};
        // Ten unsatisfactory leave 990 as the denominator: 100/990 = 10.10 and 60/990 = 6.06. An
        // ASC to SIL ratio of exactly 3.00 is still in the reference.
        QTest::newRow("10,10% perfil a avaliar, ASC 60% dos alterados fora")
            << contagens(1000, 10, 100, 60, 20, 4) << QStringList{"1.00", "10.10", "6.06", "60.00", "3.00", "0.40"}
            << QStringList{"", "Perfil a avaliar", fora, fora, dentro, dentro};
        // A zero numerator still gives a value, a zero denominator does not: positivity 0/90 is
        // 0.00 and gets a band, while the ratios over altered and over SIL are absent.
        QTest::newRow("satisfatórios sem alterado: razões sem denominador ausentes")
            << contagens(100, 10, 0, 0, 0, 0) << QStringList{"10.00", "0.00", "0.00", "", "", "0.00"}
            << QStringList{"", "Inaceitável", dentro, ausente, ausente, fora};
        QTest::newRow("nenhum satisfatório: tudo ausente menos a taxa de insatisfatórios")
            << contagens(5, 5, 0, 0, 0, 0) << QStringList{"100.00", "", "", "", "", ""}
            << QStringList{"", ausente, ausente, ausente, ausente, ausente};
        QTest::newRow("nenhum liberado") << contagens(0, 0, 0, 0, 0, 0) << QStringList{"", "", "", "", "", ""}
                                         << QStringList{ausente, ausente, ausente, ausente, ausente, ausente};
    }

    void indicadoresEFaixas()
    {
        QFETCH(Contagens, c);
        QFETCH(QStringList, valores);
        QFETCH(QStringList, faixas);
        QStringList v, f;
        // The expected lists follow the order of kIndicadores, so reordering it breaks the rows
        // above.
        for (Indicador i : indicadores::kIndicadores) {
            v << indicadores::textoCsv(indicadores::valor(c, i));
            f << indicadores::nomeFaixa(indicadores::faixa(i, indicadores::valor(c, i)));
        }
        QCOMPARE(v, valores);
        QCOMPARE(f, faixas);
        // an absent value is shown as such, never as a number
        const std::optional<double> ip = indicadores::valor(c, Indicador::Positividade);
        QCOMPARE(indicadores::textoTela(ip) == indicadores::kAusente, !ip.has_value());
    }

    void kappa_data()
    {
        QTest::addColumn<QList<QList<int>>>("celulas"); // row, column, count
        QTest::addColumn<QString>("proporcao");
        QTest::addColumn<QString>("kappa");
        // Observed agreement is (20 + 15)/50 = 0.7. Rows total 25 and 25, columns 30 and 20, so
        // chance gives (25·30 + 25·20)/2500 = 0.5 and kappa is (0.7 - 0.5)/(1 - 0.5) = 0.40.
        QTest::newRow("concordância parcial: po 0,7, pe 0,5")
            << QList<QList<int>>{{2, 2, 20}, {2, 6, 5}, {6, 2, 10}, {6, 6, 15}} << "70.00" << "0.40";
        QTest::newRow("concordância perfeita em duas categorias")
            << QList<QList<int>>{{2, 2, 10}, {7, 7, 5}} << "100.00" << "1.00";
        QTest::newRow("discordância total") << QList<QList<int>>{{2, 6, 4}, {6, 2, 4}} << "0.00" << "-1.00";
        // Chance agreement is 1 here, which makes the divisor 1 - pe zero; kappa is left without a
        // value while the proportion still has one.
        QTest::newRow("todas as leituras numa só categoria: kappa ausente")
            << QList<QList<int>>{{2, 2, 8}} << "100.00" << "";
        QTest::newRow("nenhum exame monitorado") << QList<QList<int>>{} << "" << "";
    }

    void kappa()
    {
        QFETCH(QList<QList<int>>, celulas);
        QFETCH(QString, proporcao);
        QFETCH(QString, kappa);
        relatorios::TabelaConcordancia t;
        for (const QList<int>& c : celulas)
            for (int n = 0; n < c[2]; ++n)
                QVERIFY(t.contar(QString::number(c[0]), QString::number(c[1])));
        const indicadores::Concordancia k = indicadores::concordancia(t);
        QCOMPARE(indicadores::textoCsv(k.proporcao), proporcao);
        QCOMPARE(indicadores::textoCsv(k.kappa), kappa);
    }

    // An invalid QDate in the start column means that the period must be refused. Spaces around
    // the text and a month of one digit are accepted, and the end is the first day of the
    // following month.
    void periodo_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate"); // exclusive
        QTest::addColumn<bool>("inverso");
        QTest::newRow("um ano") << "01/2003" << " 12/2003 " << QDate(2003, 1, 1) << QDate(2004, 1, 1) << false;
        QTest::newRow("um mês") << "2/2004" << "02/2004" << QDate(2004, 2, 1) << QDate(2004, 3, 1) << false;
        QTest::newRow("fim antes do início") << "03/2003" << "02/2003" << QDate() << QDate() << true;
        QTest::newRow("mês 13") << "13/2003" << "12/2003" << QDate() << QDate() << false;
        QTest::newRow("vazio") << "" << "12/2003" << QDate() << QDate() << false;
    }

    void periodo()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        QFETCH(bool, inverso);
        QString erro;
        const auto p = indicadores::periodo(inicio, fim, &erro);
        QCOMPARE(p.has_value(), de.isValid());
        if (p) {
            QCOMPARE(p->inicio, de);
            QCOMPARE(p->fimExclusivo, ate);
        } else {
            QVERIFY(!erro.isEmpty());
            // A reversed period has a message of its own; the other refusals must give a different
            // one.
            QCOMPARE(erro == indicadores::kPeriodoInvertido, inverso);
        }
    }

    // The counts of every laboratory and month, and the monitoring agreement.
    void calculoNaBase()
    {
        const indicadores::Resultado r = doAno();
        QCOMPARE(r.competencias.size(), 12);
        QStringList cnpjs;
        for (const auto& l : r.laboratorios)
            cnpjs << l.cnpj;
        // Ascending CNPJ order, on which the indexes used below rely. The registered laboratory
        // that released nothing is not listed.
        QCOMPARE(cnpjs, (QStringList{test::kCnpjSaoJose, test::kCnpjAgape, test::kCnpjJoinville}));

        const indicadores::Laboratorio& sj = r.laboratorios[0];
        // Two providers under one CNPJ merge into one laboratory, shown here under the name of
        // 1111111.
        QCOMPARE(sj.nome, QStringLiteral("LABORATÓRIO SÃO JOSÉ"));
        QCOMPARE(sj.ups, (QStringList{"1111111", "1111112"}));
        // Sums over the four months: 4 + 5 + 1 + 2 released, one of them unsatisfactory, and 2 + 3
        // + 0 + 1 altered.
        QCOMPARE(sj.total.liberados, 12);
        QCOMPARE(sj.total.satisfatorios(), 11);
        QCOMPARE(sj.total.alterados, 6);
        QCOMPARE(sj.total.asc, 2);
        QCOMPARE(sj.total.sil, 3);
        QCOMPARE(sj.total.hsil, 1);
        QCOMPARE(indicadores::textoTela(indicadores::valor(sj.total, Indicador::Positividade)), QStringLiteral("54,55"));
        QCOMPARE(indicadores::faixa(Indicador::Positividade, indicadores::valor(sj.total, Indicador::Positividade)),
                 Faixa::AAvaliar);
        // the monitored exams released in 2003: 3 of 6 in the same category;
        // pe = (3·1 + 1·1 + 1·1) / 36, kappa = (1/2 - 5/36) / (1 - 5/36) = 13/31
        QCOMPARE(sj.monitoramento.exames, 6);
        // Exam 000102 counts although its selection flag is "0"; 000104 does not, having no result
        // in the main base. The three that agree are 000100, 000105 and 000106.
        QCOMPARE(indicadores::textoCsv(sj.monitoramento.proporcao), QStringLiteral("50.00"));
        QCOMPARE(indicadores::textoCsv(sj.monitoramento.kappa), QStringLiteral("0.42"));

        // Ágape: released, none satisfactory; no monitoring
        const indicadores::Laboratorio& agape = r.laboratorios[1];
        QCOMPARE(agape.total.liberados, 1);
        QCOMPARE(agape.total.satisfatorios(), 0);
        for (Indicador i : {Indicador::Positividade, Indicador::AscSatisfatorios, Indicador::HsilSatisfatorios})
            QCOMPARE(indicadores::faixa(i, indicadores::valor(agape.total, i)), Faixa::Ausente);
        QVERIFY(!agape.monitoramento.proporcao);

        // the exclusive classes of the distribution add up to the released
        QList<qint64> classes;
        qint64 soma = 0;
        for (const auto& c : indicadores::distribuicao(sj.total)) {
            classes << c.exames;
            soma += c.exames;
        }
        // One unsatisfactory, five negative and six altered make the 12 released. An exam falls in
        // one class even with several fields filled, as 000202 has both squamous and HPV results.
        QCOMPARE(classes, (QList<qint64>{1, 5, 2, 2, 1, 0, 0, 1}));
        QCOMPARE(soma, sj.total.liberados);

        // one laboratory by its CNPJ: the same counts, nothing of the others
        const indicadores::Resultado so = doAno(test::kCnpjJoinville);
        QCOMPARE(so.laboratorios.size(), 1);
        QCOMPARE(so.laboratorios[0].total, r.laboratorios[2].total);
        QCOMPARE(so.laboratorios[0].monitoramento.exames, 1);
        // One exam read differently by the two sides: observed agreement is 0 and so is chance, as
        // no category has both a row and a column count, giving (0 - 0)/(1 - 0) = 0.00 and not an
        // absent kappa.
        QCOMPARE(indicadores::textoCsv(so.laboratorios[0].monitoramento.kappa), QStringLiteral("0.00"));
        // This laboratory is registered but released nothing, so it yields no entry at all, not
        // one filled with zeros.
        QVERIFY(doAno(test::kCnpjSemDados).laboratorios.isEmpty());
    }

    // Read at once or in ranges of providers on several connections: the
    // same lines (the ranges part São José's two providers, 1111111 and
    // 1111112, and Joinville from them), and the same agreement from the
    // monitoring readings paired in parts.
    void csvLinhaALinha_data()
    {
        QTest::addColumn<int>("partes");
        QTest::newRow("de uma vez") << 1;
        QTest::newRow("em três partes") << 3;
        QTest::newRow("uma parte por prestador") << 5;
    }

    void csvLinhaALinha()
    {
        QFETCH(int, partes);
        const indicadores::Resultado r = doAno({}, partes);
        const QStringList linhas = QString::fromUtf8(indicadores::csv(r)).split('\n');
        QCOMPARE(linhas.last(), QString()); // every line ends with its line break
        QCOMPARE(linhas.mid(0, linhas.size() - 1), test::csvDoAno());
        QStringList concordancia;
        for (const indicadores::Laboratorio& l : r.laboratorios)
            concordancia << QStringLiteral("%1 %2 %3")
                                .arg(l.monitoramento.exames)
                                .arg(indicadores::textoCsv(l.monitoramento.proporcao),
                                     indicadores::textoCsv(l.monitoramento.kappa));
        // For Ágape the count 0 is followed by two empty texts, as neither figure has a value
        // without monitored exams.
        QCOMPARE(concordancia, (QStringList{"6 50.00 0.42", "0  ", "1 0.00 0.00"}));
    }

    // The table coloured by band, an absent laboratory, and the charts on a
    // page of their own.
    void relatorio()
    {
        const indicadores::Resultado r = doAno();
        const relatorios::Resultado x = relatorios::indicadoresQualidade(*m_dm, r);
        QVERIFY(x.ok());
        const print::PageModel& m = x.paginas;
        QCOMPARE(m.pageCount(), 2);
        // positivity: São José, Ágape, Joinville, the total
        QCOMPARE(test::valoresImpressos(m, "valor_1"), (QStringList{"54,55", "—", "50,00", "53,85"}));
        // The total row divides the summed counts, 7 altered of 13 satisfactory = 53.85; averaging
        // the two laboratories' percentages would give 52.27 instead.
        QCOMPARE(cores(m, "faixa_1"),
                 (QStringList{indicadores::corFaixa(Faixa::AAvaliar).name(), indicadores::corFaixa(Faixa::Ausente).name(),
                              indicadores::corFaixa(Faixa::AAvaliar).name(),
                              indicadores::corFaixa(Faixa::AAvaliar).name()}));
        // HSIL among the satisfactory: 9,09% in, 0,00% out of the reference
        QCOMPARE(test::valoresImpressos(m, "valor_5"), (QStringList{"9,09", "—", "0,00", "7,69"}));
        // Index 2 is Joinville: none of its 2 satisfactory exams is HSIL, and 0.00 lies below the
        // 0.40 that is still in the reference.
        QCOMPARE(cores(m, "faixa_5")[2], indicadores::corFaixa(Faixa::ForaDaReferencia).name());
        // Agreement and kappa are not totalled: their last cell is empty, unlike the dash of a
        // laboratory without monitoring.
        QCOMPARE(test::valoresImpressos(m, "valor_6"), (QStringList{"50,00", "—", "0,00", ""}));
        QCOMPARE(test::valoresImpressos(m, "valor_7"), (QStringList{"0,42", "—", "0,00", ""}));
        QCOMPARE(test::valoresImpressos(m, "cnpj"),
                 (QStringList{"11.222.333/0001-81", "33.444.555/0001-66", "44.555.666/0001-72", "Total"}));
        QVERIFY(m.pages[0].find("nota_ausente"));

        const print::Page& graficos = m.pages[1];
        QVERIFY(graficos.find("titulo_positividade"));
        // Series are numbered from 0 in the order of the laboratories, and a point's name holds
        // that number and then the month, also from 0.
        QCOMPARE(test::valoresImpressos(m, "serie_2"), QStringList{"CITOLAB JOINVILLE"});
        // São José: a point in January (0) and July (6), none in February;
        // Ágape, with no satisfactory cytology, has none at all
        QVERIFY(item(graficos, "ponto_0_0"));
        QVERIFY(item(graficos, "ponto_0_6"));
        QVERIFY(!item(graficos, "ponto_0_1"));
        // Ágape's one release, in May, was unsatisfactory, so that month has no positivity; a
        // point drawn at zero would be misleading and must not appear.
        for (int i = 0; i < 12; ++i)
            QVERIFY(!item(graficos, QStringLiteral("ponto_1_%1").arg(i)));
        // higher positivity is higher on the page: São José's 66,67% in
        // January above its 60,00% in July
        QVERIFY(item(graficos, "ponto_0_0")->rect.top() < item(graficos, "ponto_0_6")->rect.top());
        // the bars of the distribution: 5 unsatisfactory, 6 negative
        const print::PageItem* insat = item(graficos, "barra_0");
        const print::PageItem* neg = item(graficos, "barra_1");
        QVERIFY(insat && neg);
        // Widths are proportional to counts: 5/6 · 600 = 500, and the rounding absorbs small
        // floating-point differences.
        QCOMPARE(qRound(insat->rect.width() / neg->rect.width() * 600), 500);
        QVERIFY(!item(graficos, "barra_5")); // no carcinoma: no bar
        // Shares are of the 18 exams released by the three laboratories, 12 + 1 + 5, so 6/18 is
        // 33.33 and the single glandular one 5.56.
        QCOMPARE(test::valoresImpressos(m, "valor_barra_1"), QStringList{"6 (33,33%)"});
        QCOMPARE(test::valoresImpressos(m, "valor_barra_6"), QStringList{"1 (5,56%)"}); // the glandular atypia
    }

    void semLaboratorioNoPeriodo()
    {
        // A result without laboratories becomes an informative refusal with a message, not a
        // report with an empty table.
        const relatorios::Resultado x = relatorios::indicadoresQualidade(*m_dm, doAno(test::kCnpjSemDados));
        QCOMPARE(x.recusa, relatorios::Resultado::Recusa::Informacao);
        QCOMPARE(x.mensagem, relatorios::kSemPeriodo);
    }
};

QTEST_MAIN(TstIndicadoresQualidade)
#include "tst_indicadores_qualidade.moc"
