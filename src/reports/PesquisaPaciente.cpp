/*
 * Runs the patient search and prints from it. pesquisar opens the shared Qry_pesq_paciente, which
 * TFrm_rpt_pesq_mulher::gerar later prints as it stands, so a search has to come first for rows to
 * appear. ContagemPesquisa counts matches on worker threads and uses a generation number to
 * discard superseded answers. laudo opens Qry_laudo for one exam and then has laudosDoTipo lay it
 * out.
 */
#include "reports/PesquisaPaciente.h"

#include <QThread>
#include <utility>

#include "data/ConsultasPesquisa.h"
#include "data/DataModule.h"
#include "print/DataSource.h"
#include "print/DisplayFormat.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/LaudosColo.h"
#include "reports/LaudosPorTipo.h"

namespace zentra {

namespace pesquisaPaciente {

int pesquisar(TDm_ZENTRA& dm, const QString& nome, int janela)
{
    db::Query& q = *dm.Qry_pesq_paciente;
    consultas::prepararPesquisaPaciente(q, nome);
    // Set on each search, 0 included, because the query object is shared and an earlier search may
    // have used another window.
    q.setFetchSize(janela);
    q.open();
    // With a window only the rows loaded so far are counted, so the answer may be lower than the
    // number of matches.
    return janela > 0 ? q.loadedCount() : q.recordCount();
}

ContagemPesquisa::ContagemPesquisa(QObject* parent) : QObject(parent) {}

ContagemPesquisa::~ContagemPesquisa()
{
    ++m_geracao;
    // Threads still listed have not had their finished handler run, so they are deleted here;
    // handled ones have already left the list and went to deleteLater.
    for (QThread* t : std::as_const(m_threads)) {
        t->wait();
        delete t;
    }
}

// Each call takes the next generation number. If a second search starts while the first is
// counting, the first carries 1 and the second 2, so the first answer is dropped on arrival; the
// older thread itself is not stopped. `base` is captured by reference and must outlive the
// thread's use of it, whereas `nome` is copied.
void ContagemPesquisa::contar(const db::Database& base, const QString& nome)
{
    const quint64 geracao = ++m_geracao;
    QThread* t = QThread::create([this, &base, nome, geracao] {
        qint64 total = -1;
        try {
            const std::unique_ptr<db::Database> outra = base.abrirOutraConexao(db::Database::Mode::ReadOnly);
            total = consultas::contarPesquisaPaciente(*outra, nome);
        } catch (const db::DbError&) {
            total = -1;
        }
        // told on the counter's thread; the destructor waits for this thread,
        // and a call queued for a counter destroyed is dropped with it
        QMetaObject::invokeMethod(
            this,
            [this, geracao, total] {
                // Compared on the counter's own thread, so m_geracao needs no lock as long as
                // contar and esquecer are called there too.
                if (geracao == m_geracao)
                    emit contado(total);
            },
            Qt::QueuedConnection);
    });
    // Listed and connected before the start, so that even a count that ends at once is removed and
    // freed.
    m_threads << t;
    connect(t, &QThread::finished, this, [this, t] {
        m_threads.removeOne(t);
        t->deleteLater();
    });
    t->start();
}

QString palavraTipo(const QString& cTipo)
{
    const QString t = cTipo.trimmed();
    if (t == QLatin1String("0"))
        return QStringLiteral("Mamografia");
    if (t == QLatin1String("1"))
        return QStringLiteral("Citopatologia");
    if (t == QLatin1String("2") || t == QLatin1String("4"))
        return QStringLiteral("Histopatologia");
    if (t == QLatin1String("3"))
        return QStringLiteral("Citopatologia ");
    return {};
}

QString tipoNoRelatorio(const QString& cTipo)
{
    static const QStringList textos{QStringLiteral("Mamografia - Mama"), QStringLiteral("Citopatológico - Mama"),
                                    QStringLiteral("Histopatológico - Mama"),
                                    QStringLiteral("Citopatológico - Colo do Útero"),
                                    QStringLiteral("Histopatológico - Colo do Útero")};
    // `ok` separates a real "0" from text that is not a number, which toInt also turns into 0.
    bool ok = false;
    const int t = cTipo.trimmed().toInt(&ok);
    return ok && t >= 0 && t < textos.size() ? textos[t] : QString();
}

Laudo laudo(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& cTipo)
{
    Laudo r;
    db::Query& q = *dm.Qry_laudo;
    if (!consultas::abrirLaudoLiberado(q, ups, exame, cTipo))
        return r;
    r.paginas = laudosDoTipo(dm, cTipo.trimmed().toInt());
    r.situacao = Laudo::Situacao::Impresso;
    return r;
}

} // namespace pesquisaPaciente

std::unique_ptr<print::Report> TFrm_rpt_pesq_mulher::definicao(const print::Letterhead& cab)
{
    using print::Band;
    auto r = std::make_unique<print::Report>();
    // Copied because the heading is replaced here, which is why gerar can pass an empty title.
    print::Letterhead c = cab;
    c.heading = QStringLiteral("Informação da Mulher");
    r->documentTitle = QStringLiteral("Informação do Paciente");
    r->page.paper = QPageSize::A4;
    r->page.orientation = QPageLayout::Portrait;
    r->printWhenEmpty = true;
    const double w = r->page.bodyRect().width();
    const double h = c.apply(*r);
    r->pageHeader().height = h + 1;

    Band& titulo = r->titleBand();
    titulo.height = 9;
    titulo.addText(QRectF(0, 1, w, 6), QStringLiteral("Informações do Paciente"))
        .named(QStringLiteral("tituloPesquisa"))
        .bold()
        .size(12)
        .align(Qt::AlignHCenter | Qt::AlignVCenter);

    Band& d = r->detail();
    const double lh = 5;
    double y = 1;
    // label width, field, element name; a row of several pairs shares the line
    struct Par {
        double x, rotuloLargura, valorLargura;
        QString rotulo, campo, nome;
        print::DisplayFormat formato = {};
    };
    // Places a label and its value on the line at the current `y`. The value starts at x plus the
    // label width, so one that reaches the right edge is `w` less both: 82 + 28 gives w - 110.
    const auto par = [&](const Par& p) {
        d.addText(QRectF(p.x, y, p.rotuloLargura, lh), p.rotulo).bold().size(9);
        // A pair without a field becomes an empty named text, left for beforePrint to fill.
        print::Element& v = p.campo.isEmpty()
                         ? d.addText(QRectF(p.x + p.rotuloLargura, y, p.valorLargura, lh), QString())
                         : d.addField(QRectF(p.x + p.rotuloLargura, y, p.valorLargura, lh), p.campo, p.formato);
        v.named(p.nome).size(9);
    };
    par({0, 40, 18, QStringLiteral("Prestador de Serviço:"), QStringLiteral("C_UPS"), QStringLiteral("ups")});
    d.addText(QRectF(58, y, 4, lh), QStringLiteral("-")).size(9);
    d.addField(QRectF(62, y, w - 62, lh), QStringLiteral("C_US_NOME")).named(QStringLiteral("prestador")).size(9);
    y += lh;
    par({0, 40, 40, QStringLiteral("Exame:"), QStringLiteral("C_EXAME"), QStringLiteral("exame")});
    par({82, 28, w - 110, QStringLiteral("Tipo do Exame:"), QString(), QStringLiteral("tipo")});
    y += lh;
    par({0, 40, w - 40, QStringLiteral("Paciente:"), QStringLiteral("C_ID_NOME"), QStringLiteral("paciente")});
    y += lh;
    par({0, 40, w - 40, QStringLiteral("Nome da Mãe:"), QStringLiteral("C_ID_NOMEMAE"), QStringLiteral("mae")});
    y += lh;
    par({0, 40, 60, QStringLiteral("Apelido:"), QStringLiteral("C_ID_APEL"), QStringLiteral("apelido")});
    par({102, 38, w - 140, QStringLiteral("Data de Nascimento:"), QStringLiteral("D_ID_DTNASC"), QStringLiteral("nascimento"),
         print::DisplayFormat::date()});
    y += lh;
    par({0, 40, 80, QStringLiteral("Endereço:"), QStringLiteral("C_ID_ENDERECO"), QStringLiteral("endereco")});
    par({122, 18, w - 140, QStringLiteral("Número:"), QStringLiteral("C_ID_NUMERO"), QStringLiteral("numero")});
    y += lh;
    par({0, 40, 60, QStringLiteral("Complemento:"), QStringLiteral("C_ID_COMPLEM"), QStringLiteral("complemento")});
    par({102, 18, w - 120, QStringLiteral("Bairro:"), QStringLiteral("C_ID_BAIRRO"), QStringLiteral("bairro")});
    y += lh;
    par({0, 40, 80, QStringLiteral("Município:"), QStringLiteral("C_NOME"), QStringLiteral("municipio")});
    par({122, 10, w - 132, QStringLiteral("UF:"), QStringLiteral("C_UFDesc"), QStringLiteral("ufPaciente")});
    y += lh + 1;
    d.addLine(0, y, w, y, 0.2);
    // Eight lines of 5 from y = 1, plus 1, put the rule at 42 and make the band 44 high.
    d.height = y + 2;
    // Turns the row's C_TIPO into words as each block prints; the name "tipo" must match the
    // element added above.
    d.beforePrint = [](print::BandPrint& p) {
        p.setText(QStringLiteral("tipo"), pesquisaPaciente::tipoNoRelatorio(p.text(QStringLiteral("C_TIPO"))));
    };
    return r;
}

print::PageModel TFrm_rpt_pesq_mulher::gerar(TDm_ZENTRA& dm, bool comLinhas)
{
    const auto r = definicao(laudo::cabecalho(dm, QString()));
    db::Query& q = *dm.Qry_pesq_paciente;
    // An empty source still prints the headers because definicao sets printWhenEmpty.
    if (!comLinhas || !q.active()) {
        print::ListSource vazio;
        return print::ReportEngine::run(*r, vazio);
    }
    print::DatasetSource fonte(q);
    return print::ReportEngine::run(*r, fonte);
}

} // namespace zentra
