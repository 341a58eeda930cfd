// The quality indicators window driven through its widgets: the period and
// the laboratory chosen, the table coloured by band, the two charts, the
// refusals and the print.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "print/ReportOutput.h"
#include "reports/BaseIndicadores.h"
#include "reports/RelatoriosLista.h"
#include "reports/TFrm_Indicadores.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace zentra;
using indicadores::Faixa;

namespace {

// Reads the column from top to bottom, so when the table has a total line, its cell is the last
// entry. Each cell needs an item, even a blank one, because the pointer from item() is used
// unchecked.
QStringList coluna(const QTableWidget* t, int c)
{
    QStringList l;
    for (int r = 0; r < t->rowCount(); ++r)
        l << t->item(r, c)->text();
    return l;
}

// Finds columns by title, so the tests survive a change in column order. The title must match
// exactly, accents included: an unknown one gives -1, for which the table has no item to read.
int colunaDe(const QString& titulo) { return int(TFrm_Indicadores::titulosColunas().indexOf(titulo)); }

// Types the period as a user would and picks the laboratory by the CNPJ stored in the box, not by
// its label. An empty cnpj selects the entry for all laboratories. Nothing is calculated here; the
// caller triggers that afterwards.
void escolher(TFrm_Indicadores& f, const QString& inicio, const QString& fim, const QString& cnpj)
{
    for (auto [e, t] : {std::pair{f.inicio(), inicio}, std::pair{f.fim(), fim}}) {
        // The old period has to go first, since the window opens with both fields filled. The
        // cursor then returns to the start and only digits are typed, "01/2003" going in as
        // 012003; the field supplies the slash itself.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        e->setCursorPosition(0);
        QTest::keyClicks(e, QString(t).remove('/'));
    }
    f.laboratorio()->setCurrentIndex(f.laboratorio()->findData(cnpj));
}

} // namespace

// The database is filled once and shared, while each test builds its own window over it. The
// expected figures therefore depend on each other across tests: a change to the sample exams moves
// the table, the charts and the printed values together.
class TstTelaIndicadores : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared after the folder so that it is destroyed first: the database must be closed before
    // the directory holding it is removed.
    std::unique_ptr<TDm_ZENTRA> m_dm;

private slots:
    void initTestCase()
    {
        // The opening period is derived from the current date. With the clock at January 2004, the
        // last full month is 12/2003 and the twelve months start at 01/2003.
        Clock::fixar(QDateTime(QDate(2004, 1, 10), QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        m_dm->estado.Cfg_UF_Sigla = "SC";
        test::preencherIndicadores(m_dm->DBS_Zentra(), m_dm->Database1());
    }

    void cleanupTestCase() { m_dm.reset(); }

    // The window opens on the twelve months before this one, with every
    // laboratory, one line per CNPJ.
    void abertura()
    {
        TFrm_Indicadores f(*m_dm);
        QCOMPARE(f.inicio()->text(), QStringLiteral("01/2003"));
        QCOMPARE(f.fim()->text(), QStringLiteral("12/2003"));
        QStringList itens;
        for (int i = 0; i < f.laboratorio()->count(); ++i)
            itens << f.laboratorio()->itemText(i);
        QCOMPARE(itens, (QStringList{"Todos os laboratórios", "11.222.333/0001-81 - LABORATÓRIO SÃO JOSÉ",
                                     "33.444.555/0001-66 - LABORATÓRIO ÁGAPE",
                                     "44.555.666/0001-72 - CITOLAB JOINVILLE",
                                     "77.888.999/0001-55 - LABORATÓRIO SEM CADASTRO"}));
        // Printing stays disabled until a calculation has produced a result.
        QVERIFY(!f.imprimir()->isEnabled());
    }

    // The last name is empty where several laboratories are listed: it belongs to the total line,
    // whose count is the sum of those above, 12 + 1 + 5 = 18 for the year.
    void periodoELaboratorio_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QStringList>("liberados");
        QTest::newRow("todos, o ano") << "01/2003" << "12/2003" << ""
                                      << QStringList{"LABORATÓRIO SÃO JOSÉ", "LABORATÓRIO ÁGAPE", "CITOLAB JOINVILLE", ""}
                                      << QStringList{"12", "1", "5", "18"};
        // Ágape's single exam of the year was not released in July, so the laboratory gets no line
        // at all instead of one with zero.
        QTest::newRow("todos, julho") << "07/2003" << "07/2003" << ""
                                      << QStringList{"LABORATÓRIO SÃO JOSÉ", "CITOLAB JOINVILLE", ""}
                                      << QStringList{"5", "2", "7"};
        QTest::newRow("Joinville, o ano: sem total") << "01/2003" << "12/2003" << test::kCnpjJoinville
                                                     << QStringList{"CITOLAB JOINVILLE"} << QStringList{"5"};
    }

    void periodoELaboratorio()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, cnpj);
        QFETCH(QStringList, nomes);
        QFETCH(QStringList, liberados);
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        TFrm_Indicadores f(*m_dm);
        f.show();
        escolher(f, inicio, fim, cnpj);
        // The button is found by its caption, "&" mnemonic included, and really clicked. This
        // checks that it is connected to the calculation, which the other tests call directly.
        QPushButton* calcular = nullptr;
        for (QPushButton* b : f.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Calcular"))
                calcular = b;
        QVERIFY(calcular);
        QTest::mouseClick(calcular, Qt::LeftButton);
        QCOMPARE(avisos.entries.size(), 0);
        QCOMPARE(coluna(f.tabela(), 1), nomes);
        QCOMPARE(coluna(f.tabela(), colunaDe("Liberados")), liberados);
        QVERIFY(f.imprimir()->isEnabled());
    }

    // Each value on its band's colour; an absent one shows "—" on grey.
    void coresDaTabela()
    {
        TFrm_Indicadores f(*m_dm);
        escolher(f, "01/2003", "12/2003", "");
        f.BtnCalcularClick();
        const int ip = colunaDe("Positividade (%)");
        // Positive results over satisfactory ones: São José 6/11, Joinville 1/2. Ágape has no
        // satisfactory exam, so there is nothing to divide by. The total is computed from the
        // summed counts, 7/13 = 53,85, and is not the mean of the lines.
        QCOMPARE(coluna(f.tabela(), ip), (QStringList{"54,55", "—", "50,00", "53,85"}));
        const QList<Faixa> faixas{Faixa::AAvaliar, Faixa::Ausente, Faixa::AAvaliar, Faixa::AAvaliar};
        for (int r = 0; r < faixas.size(); ++r) {
            QCOMPARE(f.tabela()->item(r, ip)->background().color(), indicadores::corFaixa(faixas[r]));
            QCOMPARE(f.tabela()->item(r, ip)->toolTip(), indicadores::nomeFaixa(faixas[r]));
        }
        // ASC among the satisfactory: São José 18,18% outside its reference
        const int asc = colunaDe("ASC/Satisf. (%)");
        // 2 ASC results among 11 satisfactory exams.
        QCOMPARE(f.tabela()->item(0, asc)->text(), QStringLiteral("18,18"));
        QCOMPARE(f.tabela()->item(0, asc)->background().color(), indicadores::corFaixa(Faixa::ForaDaReferencia));
        // the unsatisfactory rate has no band: no colour
        QCOMPARE(f.tabela()->item(0, colunaDe("Insatisf. (%)"))->background().style(), Qt::NoBrush);
        // The total line has no kappa and stays blank, unlike the dash of a laboratory whose value
        // is absent.
        QCOMPARE(coluna(f.tabela(), colunaDe("Kappa ME")), (QStringList{"0,42", "—", "0,00", ""}));
    }

    void graficos()
    {
        TFrm_Indicadores f(*m_dm);
        escolher(f, "01/2003", "12/2003", "");
        f.BtnCalcularClick();
        // the four bands, then the lines: São José in three runs (January,
        // July and August, December), none for Ágape, Joinville in one
        QStringList faixas, linhas;
        // A month without a value breaks the line, so one laboratory may own several series of the
        // same name. Each is recorded as name:points, which shows where the breaks fall.
        for (QAbstractSeries* s : f.graficoPositividade()->chart()->series()) {
            if (s->type() == QAbstractSeries::SeriesTypeArea)
                faixas << s->name();
            else if (auto* l = qobject_cast<QLineSeries*>(s))
                linhas << QStringLiteral("%1:%2").arg(l->name()).arg(l->count());
        }
        QCOMPARE(faixas, (QStringList{"Inaceitável", "Necessita melhorar", "Aceitável", "Perfil a avaliar"}));
        QCOMPARE(linhas, (QStringList{"LABORATÓRIO SÃO JOSÉ:1", "LABORATÓRIO SÃO JOSÉ:2", "LABORATÓRIO SÃO JOSÉ:1",
                                      "CITOLAB JOINVILLE:1"}));
        // Joinville's only value: July (month 6), 50%
        auto* joinville = qobject_cast<QLineSeries*>(f.graficoPositividade()->chart()->series().last());
        // The x axis counts months from the start of the period, with January as 0.
        QCOMPARE(joinville->at(0), QPointF(6, 50));

        const QList<QAbstractSeries*> d = f.graficoDistribuicao()->chart()->series();
        QCOMPARE(d.size(), 1);
        const QBarSet* barras = qobject_cast<QHorizontalBarSeries*>(d[0])->barSets().at(0);
        QList<double> valores;
        // A horizontal bar chart draws its first category at the bottom, so the set is stored in
        // reverse; prepending restores the reading order. The eight counts add up to the 18
        // released exams, 5 unsatisfactory and 13 satisfactory.
        for (int i = 0; i < barras->count(); ++i)
            valores.prepend(barras->at(i));
        // unsatisfactory, negative, ASC, LSIL, HSIL, carcinoma, glandular, other
        QCOMPARE(valores, (QList<double>{5, 6, 2, 2, 1, 0, 1, 1}));
    }

    // The kind travels as int, which spares registering the enum as a metatype for the data table.
    void recusas_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("mês 13") << "13/2003" << "12/2003" << "" << int(Notifier::Kind::Alerta)
                                << mensagemCompetenciaInvalida("13/2003");
        QTest::newRow("fim antes do início") << "06/2003" << "05/2003" << "" << int(Notifier::Kind::Alerta)
                                             << indicadores::kPeriodoInvertido;
        QTest::newRow("laboratório sem exame") << "01/2003" << "12/2003" << test::kCnpjSemDados
                                               << int(Notifier::Kind::Informacao) << relatorios::kSemPeriodo;
    }

    // A refusal leaves no result: an empty table, nothing to print.
    void recusas()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, cnpj);
        QFETCH(int, tipo);
        QFETCH(QString, mensagem);
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        TFrm_Indicadores f(*m_dm);
        // A valid calculation comes first, so that an empty table later can only come from the
        // refusal. It must raise no notice itself, as exactly one is expected at the end.
        escolher(f, "01/2003", "12/2003", "");
        f.BtnCalcularClick();
        QCOMPARE(f.tabela()->rowCount(), 4);
        escolher(f, inicio, fim, cnpj);
        f.BtnCalcularClick();
        QCOMPARE(avisos.entries.size(), 1);
        QCOMPARE(int(avisos.entries[0].kind), tipo);
        QCOMPARE(avisos.entries[0].texto, mensagem);
        // The cleared table is asserted only for the search that ran and found no exam, not for
        // the two invalid periods.
        if (tipo == int(Notifier::Kind::Informacao)) {
            QCOMPARE(f.tabela()->rowCount(), 0);
            QVERIFY(!f.imprimir()->isEnabled());
        }
    }

    // "Imprimir": the report of what the window shows, table and charts.
    void imprimir()
    {
        print::RecordingReportOutput previa;
        // Sends the print to the recorder for the length of this test; the recorder is declared
        // first so that it outlives the scope.
        print::ReportOutputScope escopo(&previa);
        TFrm_Indicadores f(*m_dm);
        escolher(f, "07/2003", "07/2003", test::kCnpjSaoJose);
        f.BtnCalcularClick();
        QTest::mouseClick(f.imprimir(), Qt::LeftButton);
        QCOMPARE(previa.models.size(), 1);
        const print::PageModel& m = previa.models[0];
        // The table is on the first page and the charts on the second. The count is checked before
        // pages[1] is read, since a failed comparison leaves the test.
        QCOMPARE(m.pageCount(), 2);
        QCOMPARE(test::valoresImpressos(m, "nome"), QStringList{"LABORATÓRIO SÃO JOSÉ"});
        QCOMPARE(test::valoresImpressos(m, "valor_1"), QStringList{"60,00"});
        QVERIFY(m.pages[1].find("titulo_positividade"));
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstTelaIndicadores)
#include "tst_tela_indicadores.moc"
