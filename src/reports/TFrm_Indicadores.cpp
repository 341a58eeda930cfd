/*
 * Runs the window that calculates quality indicators for a span of release months and shows them
 * as a table and two charts. The constructor builds the controls, fills the laboratory box and
 * starts from an empty display. A calculation checks the typed period, asks indicadores::calcular
 * for the figures, clears the old display, draws the new one through mostrar and then keeps the
 * figures in m_resultado. Printing works from that kept result, so the print button is enabled
 * only while m_resultado holds one. Bands, colours, scales and number texts come from the
 * indicadores functions; the code here places them in cells, axes and series.
 */
#include "reports/TFrm_Indicadores.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasIndicadores.h"
#include "data/DataModule.h"
#include "data/TextoFalha.h"
#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "reports/RelatorioIndicadores.h"
#include "reports/RelatoriosLista.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace zentra {

using indicadores::Faixa;
using indicadores::Indicador;

namespace {

// The same shape as the input mask of the period fields, so its text can be put straight into
// them: March 2024 gives 03/2024.
QString mes(const QDate& d) { return d.toString(QStringLiteral("MM/yyyy")); }

// The flags leave out Qt::ItemIsEditable, so the user can select a cell but not type over a
// calculated value. The table takes ownership of the item on setItem.
QTableWidgetItem* celula(const QString& texto, Qt::Alignment a = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* it = new QTableWidgetItem(texto);
    it->setTextAlignment(a);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return it;
}

// Paints the cell with the colour of its band and names the band in the tooltip. A band whose
// colour is invalid keeps the table's normal background.
QTableWidgetItem* celulaFaixa(Faixa f, const QString& texto)
{
    QTableWidgetItem* it = celula(texto);
    const QColor cor = indicadores::corFaixa(f);
    if (cor.isValid())
        it->setBackground(cor);
    it->setToolTip(indicadores::nomeFaixa(f));
    return it;
}

// Brazilian grouping of thousands: 12345 is shown as 12.345.
QString inteiro(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

} // namespace

TFrm_Indicadores::TFrm_Indicadores(TDm_ZENTRA& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Indicadores de Qualidade dos Laboratórios"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Período (mês da liberação):")));
    m_inicio = new QLineEdit;
    m_fim = new QLineEdit;
    for (QLineEdit* e : {m_inicio, m_fim}) {
        // The mask admits only digits around the slash, but a month such as 13 can still be typed;
        // the check is left to indicadores::periodo when the user calculates.
        e->setInputMask(QStringLiteral("99/9999;_"));
        e->setFixedWidth(80);
    }
    // the twelve months before this one
    const QDate hoje = Clock::today();
    // Counting from the first day of the current month, any day in May 2024 gives 05/2023 to
    // 04/2024: twelve whole months, without the current, unfinished one.
    const QDate esteMes(hoje.year(), hoje.month(), 1);
    m_inicio->setText(mes(esteMes.addMonths(-12)));
    m_fim->setText(mes(esteMes.addMonths(-1)));
    m_inicio->setObjectName(QStringLiteral("inicio"));
    m_fim->setObjectName(QStringLiteral("fim"));
    topo->addWidget(m_inicio);
    topo->addWidget(new QLabel(QStringLiteral("a")));
    topo->addWidget(m_fim);
    topo->addSpacing(16);
    topo->addWidget(new QLabel(QStringLiteral("Laboratório:")));
    m_laboratorio = new QComboBox;
    m_laboratorio->setObjectName(QStringLiteral("laboratorio"));
    m_laboratorio->setMinimumContentsLength(40);
    topo->addWidget(m_laboratorio, 1);
    m_calcular = new QPushButton(QStringLiteral("&Calcular"));
    m_imprimir = new QPushButton(QStringLiteral("&Imprimir"));
    auto* sair = new QPushButton(QStringLiteral("&Sair"));
    m_imprimir->setEnabled(false);
    topo->addWidget(m_calcular);
    topo->addWidget(m_imprimir);
    topo->addWidget(sair);

    // The column count comes from the titles, so a new entry in kIndicadores widens the table
    // without a change here.
    m_tabela = new QTableWidget(0, int(titulosColunas().size()));
    m_tabela->setHorizontalHeaderLabels(titulosColunas());
    m_tabela->verticalHeader()->hide();
    m_tabela->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would otherwise set the name column back to
    // ResizeToContents.
    m_tabela->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);

    m_positividade = new QChartView;
    m_distribuicao = new QChartView;
    for (QChartView* v : {m_positividade, m_distribuicao}) {
        v->setRenderHint(QPainter::Antialiasing);
        v->setMinimumSize(380, 280);
    }
    auto* graficos = new QWidget;
    auto* g = new QHBoxLayout(graficos);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(m_positividade, 5);
    g->addWidget(m_distribuicao, 4);
    auto* divisao = new QSplitter(Qt::Vertical);
    divisao->addWidget(m_tabela);
    divisao->addWidget(graficos);

    m_situacao = new QLabel;
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(divisao, 1);
    l->addWidget(m_situacao);
    resize(1100, 760);

    connect(m_calcular, &QPushButton::clicked, this, &TFrm_Indicadores::BtnCalcularClick);
    connect(m_imprimir, &QPushButton::clicked, this, &TFrm_Indicadores::BtnImprimirClick);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    // Both calls use widgets created above, so they stay at the end: limpar touches the print
    // button, the table and both chart views. A database failure while the box is filled shows its
    // message before the window opens.
    preencherLaboratorios();
    limpar();
}

// The order here is the contract with mostrarTabela, which fills cells by position: five fixed
// columns, one per entry of kIndicadores in that order, then the two of the monitoring.
QStringList TFrm_Indicadores::titulosColunas()
{
    QStringList t{QStringLiteral("CNPJ"), QStringLiteral("Laboratório"), QStringLiteral("Liberados"),
                  QStringLiteral("Satisf."), QStringLiteral("Alterados")};
    for (Indicador i : indicadores::kIndicadores)
        t << indicadores::nomeIndicador(i);
    t << QStringLiteral("Concord. ME (%)") << QStringLiteral("Kappa ME");
    return t;
}

void TFrm_Indicadores::preencherLaboratorios()
{
    m_laboratorio->clear();
    // The data of each entry, not its text, is what BtnCalcularClick passes to
    // indicadores::calcular. This entry is added before the query, so it is there even if the
    // query fails.
    m_laboratorio->addItem(QStringLiteral("Todos os laboratórios"), QString());
    try {
        QString anterior;
        for (const consultas::PrestadorIndicadores& p : consultas::prestadoresIndicadores(m_dm.DBS_Zentra())) {
            // Only the previous CNPJ is compared, so rows with the same CNPJ must arrive next to
            // each other. Rows A, A, B give the entries A and B, and A shows the name of its first
            // row.
            if (p.cnpj.isEmpty() || p.cnpj == anterior)
                continue; // one line per CNPJ
            anterior = p.cnpj;
            m_laboratorio->addItem(QStringLiteral("%1 - %2").arg(relatorios::cnpjComMascara(p.cnpj), p.nome), p.cnpj);
        }
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

// Drops the result together with everything drawn from it, so the print button can't act on
// figures no longer on screen.
void TFrm_Indicadores::limpar()
{
    m_resultado.reset();
    m_imprimir->setEnabled(false);
    m_tabela->setRowCount(0);
    for (QChartView* v : {m_positividade, m_distribuicao}) {
        auto* vazio = new QChart;
        vazio->legend()->hide();
        // setChart hands the previous chart back to the caller, so it is fetched before the swap
        // and deleted after it, when the view no longer uses it. The other methods that replace a
        // chart do the same.
        QChart* antigo = v->chart();
        v->setChart(vazio);
        delete antigo;
    }
}

void TFrm_Indicadores::BtnCalcularClick()
{
    QString erro;
    // A refused period returns before anything is cleared: the last result stays on screen and can
    // still be printed.
    const std::optional<indicadores::Periodo> p = indicadores::periodo(m_inicio->text(), m_fim->text(), &erro);
    if (!p) {
        Msg_Alerta(erro);
        m_inicio->setFocus();
        return;
    }
    const QString cnpj = m_laboratorio->currentData().toString();
    m_situacao->setText(QStringLiteral("Aguarde. Calculando os indicadores..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<indicadores::Resultado> r;
    try {
        r = indicadores::calcular(m_dm, *p, cnpj);
    } catch (const db::DbError& e) {
        // The override cursor is undone on both paths, and here before the message box, which
        // would otherwise open under the wait cursor.
        QApplication::restoreOverrideCursor();
        m_situacao->clear();
        Msg_Erro(textoFalha(e));
        return;
    }
    QApplication::restoreOverrideCursor();
    m_situacao->clear();
    // Cleared only after the calculation succeeded, so a database failure keeps the former result.
    // When no laboratory is found the window stays empty and printing disabled.
    limpar();
    if (r->laboratorios.isEmpty()) {
        Msg_Informacao(relatorios::kSemPeriodo);
        return;
    }
    // Draws before the move on the next line, which leaves the contents of r unspecified.
    mostrar(*r);
    m_resultado = std::move(r);
    m_imprimir->setEnabled(true);
}

void TFrm_Indicadores::BtnImprimirClick()
{
    // Prints the stored result, not what the fields say now: changing the period without
    // calculating again still prints the period on screen.
    if (!m_resultado)
        return;
    try {
        const relatorios::Resultado r = relatorios::indicadoresQualidade(m_dm, *m_resultado);
        if (!r.ok()) {
            Msg_Informacao(r.mensagem);
            return;
        }
        print::presentReport(r.paginas);
    } catch (const print::ReportError& e) {
        Msg_Erro(e.message());
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

void TFrm_Indicadores::mostrar(const indicadores::Resultado& r)
{
    mostrarTabela(r);
    mostrarPositividade(r);
    mostrarDistribuicao(r.total);
    m_situacao->setText(QStringLiteral("%1 laboratório(s), %2 citopatológicos liberados de %3")
                            .arg(r.laboratorios.size())
                            .arg(inteiro(r.total.liberados), r.periodoTexto()));
}

void TFrm_Indicadores::mostrarTabela(const indicadores::Resultado& r)
{
    // A total row is added only when it sums more than one laboratory: one laboratory gives 1 row,
    // three give 4.
    const bool comTotal = r.laboratorios.size() > 1;
    m_tabela->setRowCount(int(r.laboratorios.size()) + (comTotal ? 1 : 0));
    // Fills one existing row, so setRowCount must come first. A null m, as in the total row,
    // leaves the two monitoring cells blank.
    auto linha = [&](int row, const QString& cnpj, const QString& nome, const indicadores::Contagens& c,
                     const indicadores::Concordancia* m) {
        m_tabela->setItem(row, 0, celula(cnpj, Qt::AlignLeft | Qt::AlignVCenter));
        m_tabela->setItem(row, 1, celula(nome, Qt::AlignLeft | Qt::AlignVCenter));
        m_tabela->setItem(row, 2, celula(inteiro(c.liberados)));
        m_tabela->setItem(row, 3, celula(inteiro(c.satisfatorios())));
        m_tabela->setItem(row, 4, celula(inteiro(c.alterados)));
        // Starts after the five fixed columns and keeps counting through the indicators, so the
        // monitoring cells land right after the last one whatever their number.
        int col = 5;
        for (Indicador i : indicadores::kIndicadores) {
            const std::optional<double> v = indicadores::valor(c, i);
            m_tabela->setItem(row, col++, celulaFaixa(indicadores::faixa(i, v), indicadores::textoTela(v)));
        }
        if (m) {
            // Agreement and kappa are not rated against a band: a present value is marked
            // SemReferencia and a missing one Ausente.
            m_tabela->setItem(row, col++, celulaFaixa(m->proporcao ? Faixa::SemReferencia : Faixa::Ausente,
                                                      indicadores::textoTela(m->proporcao)));
            m_tabela->setItem(row, col, celulaFaixa(m->kappa ? Faixa::SemReferencia : Faixa::Ausente,
                                                    indicadores::textoTela(m->kappa)));
        } else {
            m_tabela->setItem(row, col++, celula(QString()));
            m_tabela->setItem(row, col, celula(QString()));
        }
    };
    int row = 0;
    for (const indicadores::Laboratorio& l : r.laboratorios)
        linha(row++, relatorios::cnpjComMascara(l.cnpj), l.nome, l.total, &l.monitoramento);
    if (comTotal) {
        linha(row, QStringLiteral("Total"), QString(), r.total, nullptr);
        // Runs after linha has set an item in each column of the row, since item() returns null
        // for a cell never set.
        QFont negrito = m_tabela->font();
        negrito.setBold(true);
        for (int c = 0; c < m_tabela->columnCount(); ++c)
            m_tabela->item(row, c)->setFont(negrito);
    }
}

void TFrm_Indicadores::mostrarPositividade(const indicadores::Resultado& r)
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Índice de positividade por mês (%)"));
    const QList<indicadores::Serie> series = indicadores::seriesPositividade(r);
    const double topo = indicadores::topoPositividade(series);
    const qsizetype n = r.competencias.size();

    auto* eixoX = new QCategoryAxis;
    eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    // Month i covers i - 0.5 to i + 0.5 and append takes the upper end, so the centred label sits
    // under the point drawn at x = i. Twelve months span -0.5 to 11.5.
    eixoX->setStartValue(-0.5);
    for (qsizetype i = 0; i < n; ++i) {
        const QString c = r.competencias[i];
        // Takes the month and the last two digits of the year from a yyyymm text: 202403 becomes
        // 03/24.
        eixoX->append(c.mid(4, 2) + QLatin1Char('/') + c.mid(2, 2), double(i) + 0.5);
    }
    eixoX->setRange(-0.5, double(n) - 0.5);
    QFont letra = eixoX->labelsFont();
    letra.setPointSizeF(letra.pointSizeF() * 0.8);
    eixoX->setLabelsFont(letra);
    auto* eixoY = new QValueAxis;
    eixoY->setRange(0, topo);
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    // Dynamic ticks are counted from the anchor, so the labels fall on 0 and multiples of the
    // interval even when topo is not one of them.
    eixoY->setTickType(QValueAxis::TicksDynamic);
    eixoY->setTickAnchor(0);
    eixoY->setTickInterval(indicadores::passoPositividade(topo));
    // The axes must belong to the chart before a series can be attached to them; for the same
    // reason each series below is added before attachAxis.
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);

    // the bands behind
    for (const indicadores::IntervaloFaixa& f : indicadores::faixasPositividade(topo)) {
        // Two horizontal lines, at the lower and upper limit of the band, run the full width of
        // the month axis; the area fills the space between them.
        auto* baixo = new QLineSeries;
        auto* alto = new QLineSeries;
        baixo->append(-0.5, f.de);
        baixo->append(double(n) - 0.5, f.de);
        alto->append(-0.5, f.ate);
        alto->append(double(n) - 0.5, f.ate);
        auto* area = new QAreaSeries(alto, baixo);
        // the area draws its two lines but does not own them
        alto->setParent(area);
        baixo->setParent(area);
        area->setName(indicadores::nomeFaixa(f.faixa));
        const QColor cor = indicadores::corFaixa(f.faixa).lighter(112);
        area->setColor(cor);
        area->setBorderColor(cor);
        chart->addSeries(area);
        area->attachAxis(eixoX);
        area->attachAxis(eixoY);
    }
    // one line per series, broken where a month has no value
    static const QColor cores[] = {QColor(0x1f, 0x4e, 0x9c), QColor(0xc0, 0x39, 0x2b), QColor(0x1e, 0x84, 0x49),
                                   QColor(0x8e, 0x44, 0xad), QColor(0xd3, 0x54, 0x00), QColor(0x17, 0x7e, 0x89),
                                   QColor(0x7f, 0x6a, 0x00), QColor(0x34, 0x34, 0x34)};
    for (qsizetype s = 0; s < series.size(); ++s) {
        // The colours repeat after the eighth series: the ninth (s = 8) takes the first colour
        // again.
        const QColor cor = cores[s % std::size(cores)];
        QLineSeries* trecho = nullptr;
        bool primeiro = true;
        const auto& v = series[s].valores;
        // Goes one step past the last month so that a run still open at the end is closed and
        // added. Values 2, 3, none, 5 give one line through months 0 and 1 and another with month
        // 3 alone, closed at i = 4.
        for (qsizetype i = 0; i <= v.size(); ++i) {
            if (i < v.size() && v[i]) {
                if (!trecho) {
                    trecho = new QLineSeries;
                    trecho->setColor(cor);
                    // A run of one month has no segment to draw, so only its marker makes it
                    // visible.
                    trecho->setPointsVisible(true);
                    trecho->setMarkerSize(6);
                    trecho->setName(series[s].nome);
                }
                trecho->append(double(i), *v[i]);
                continue;
            }
            if (!trecho)
                continue;
            // Adding the run gives the chart ownership of it and creates its legend marker, so the
            // marker can only be hidden afterwards. The first run's marker stays and stands for
            // the whole series.
            chart->addSeries(trecho);
            trecho->attachAxis(eixoX);
            trecho->attachAxis(eixoY);
            if (!primeiro)
                for (QLegendMarker* m : chart->legend()->markers(trecho))
                    m->setVisible(false);
            primeiro = false;
            trecho = nullptr;
        }
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(letra);
    QChart* antigo = m_positividade->chart();
    m_positividade->setChart(chart);
    delete antigo;
}

void TFrm_Indicadores::mostrarDistribuicao(const indicadores::Contagens& total)
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Distribuição dos resultados"));
    auto* conjunto = new QBarSet(QStringLiteral("Citopatológicos liberados"));
    QStringList nomes;
    const QList<indicadores::Classe> classes = indicadores::distribuicao(total);
    // the first class on top
    for (qsizetype i = classes.size() - 1; i >= 0; --i) {
        *conjunto << double(classes[i].exames);
        // Bars and category labels are matched by position, so both lists grow in the same pass.
        // The share is taken over all released exams.
        nomes << QStringLiteral("%1: %2 (%3)").arg(classes[i].nome, inteiro(classes[i].exames),
                                                   indicadores::textoParte(classes[i].exames, total.liberados));
    }
    conjunto->setColor(QColor(0x3d, 0x85, 0xc6));
    auto* barras = new QHorizontalBarSeries;
    barras->append(conjunto);
    chart->addSeries(barras);
    auto* eixoY = new QBarCategoryAxis;
    eixoY->append(nomes);
    QFont letra = eixoY->labelsFont();
    letra.setPointSizeF(letra.pointSizeF() * 0.85);
    eixoY->setLabelsFont(letra);
    auto* eixoX = new QValueAxis;
    // Starting at 1 keeps the axis from having zero length when every class is empty. With a
    // largest class of 200 the axis ends at 210, which leaves a little room beyond the longest
    // bar.
    qint64 maior = 1;
    for (const auto& c : classes)
        maior = std::max(maior, c.exames);
    eixoX->setRange(0, double(maior) * 1.05);
    eixoX->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(eixoY, Qt::AlignLeft);
    chart->addAxis(eixoX, Qt::AlignBottom);
    barras->attachAxis(eixoY);
    barras->attachAxis(eixoX);
    chart->legend()->hide();
    QChart* antigo = m_distribuicao->chart();
    m_distribuicao->setChart(chart);
    delete antigo;
}

} // namespace zentra
