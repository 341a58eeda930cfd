/*
 * Provides the drawing vocabulary for laudo layouts and the report that hosts them. relatorio
 * builds the page, the letterhead and a single detail band; when that band is about to print, it
 * creates an EscritaLaudo over the band and hands it to the layout's own function. That function
 * places label and value pairs, boxes, paragraphs and signatures as elements at explicit
 * positions, reading values from the current row by key. montar then runs the report over a list
 * of maps, one laudo for each map.
 */
#include "reports/EscritaLaudo.h"

#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/MedidaLaudo.h"

#include <cmath>

namespace zentra::laudo {

using print::Element;

EscritaLaudo::EscritaLaudo(print::BandPrint& p, double largura, const Estilo& estilo)
    : m_p(p), m_w(largura), m_estilo(estilo)
{
}

QString EscritaLaudo::valor(const QString& chave) const { return m_p.text(chave); }

bool EscritaLaudo::marcado(const QString& chave) const { return m_p.value(chave).toBool(); }

// The element is stored first and returned by reference, so callers adjust the stored copy. They
// finish with it before adding another element.
Element& EscritaLaudo::texto(const QRectF& r, const QString& t, double pt, bool negrito, const QString& nome)
{
    Element e;
    e.kind = Element::Kind::Text;
    e.rect = r;
    e.text = t;
    e.name = nome;
    e.style.pointSize = pt;
    e.style.bold = negrito;
    e.style.alignment = m_estilo.alinhamento;
    m_p.elements().push_back(e);
    return m_p.elements().back();
}

void EscritaLaudo::par(double x, double y, const QString& rotulo, const QString& chave, double w, const QString& nome)
{
    // A width of zero or less means the rest of the line: x = 6 on a width of 190 leaves 184.
    // Without a name of its own, the value is named after its key.
    const bool campo = m_estilo.valorComoCampo;
    Element& v =
        parTexto(x, y, rotulo, campo ? QString() : valor(chave), w > 0 ? w : m_w - x, nome.isEmpty() ? chave : nome);
    if (campo) {
        // the engine fills it in from the row
        v.kind = Element::Kind::Field;
        v.field = chave;
    }
}

Element& EscritaLaudo::parTexto(double x, double y, const QString& rotulo, const QString& valor, double w,
                                const QString& nome)
{
    // The label is measured in the same size and bold face in which it is drawn, so the value
    // starts right after it whatever the wording. Label and value share w, and the value keeps at
    // least 2 units even if the label uses up the space.
    const double lr = largura(rotulo, kRotuloPt, true) + m_estilo.folgaRotulo;
    const QString nomeRotulo = m_estilo.nomeiaRotulos ? QStringLiteral("rot.") + nome : QString();
    // Pairs always use the base alignment, overriding the style's own, so that label and value sit
    // on the same line.
    texto(QRectF(x, y, lr, kLinha), rotulo, kRotuloPt, true, nomeRotulo).style.alignment = kBase;
    Element& v =
        texto(QRectF(x + lr, y, std::max(w - lr - m_estilo.folgaValor, 2.0), kLinha), valor, kValorPt, false, nome);
    v.style.alignment = kBase;
    return v;
}

void EscritaLaudo::linha(double x1, double y1, double x2, double y2)
{
    Element e;
    e.kind = Element::Kind::Line;
    e.line = QLineF(x1, y1, x2, y2);
    e.penWidth = 0.2;
    m_p.elements().push_back(e);
}

void EscritaLaudo::caixa(double y, double h)
{
    Element e;
    e.kind = Element::Kind::Rect;
    e.rect = QRectF(0, y, m_w, h);
    e.penWidth = 0.25;
    m_p.elements().push_back(e);
}

void EscritaLaudo::titulo(double y, const QString& t)
{
    texto(QRectF(1.5, y, m_w - 3, kLinha), t, kRotuloPt, true).style.color = QColor(60, 60, 60);
}

double EscritaLaudo::secao(double y, const QString& t, const QList<QList<Par>>& linhas)
{
    // The box is sized for the title plus the rows: three rows take four line heights and 2 more
    // units.
    caixa(y, (int(linhas.size()) + 1) * kLinha + 2);
    titulo(y + 0.5, t);
    y += kLinha + 0.5;
    for (int i = 0; i < linhas.size(); ++i) {
        if (i > 0)
            y += kLinha;
        for (const Par& p : linhas[i])
            par(p.x, y, QString::fromUtf8(p.rotulo), QString::fromUtf8(p.chave), p.w);
    }
    // This is the top of the last row, not the bottom of the box, so the caller must still add
    // that row and the margin before drawing below.
    return y;
}

int EscritaLaudo::linhas(const QString& t, double w, const Quebra& q) const
{
    int n = 0;
    // Each paragraph takes at least one line, and its measured width is divided by the usable
    // width and rounded up. With 100 usable, paragraphs of 250 and 40 need 3 + 1 = 4 lines. The
    // slack q.folga must be smaller than w, and it leaves room for wrapping at words, which this
    // estimate does not measure.
    for (const QString& paragrafo : t.split(QLatin1Char('\n'), q.pulaVazias ? Qt::SkipEmptyParts : Qt::KeepEmptyParts))
        n += std::max(1, int(std::ceil(largura(paragrafo, q.pt, q.negrito) / (w - q.folga))));
    // Even an empty text counts as one line, and maxLinhas must be at least 1 for the clamp to be
    // valid.
    return std::clamp(n, 1, q.maxLinhas);
}

Element& EscritaLaudo::bloco(double x, double y, double w, int n, const QString& t, const QString& nome, double pt,
                             bool negrito)
{
    Element& e = texto(QRectF(x, y, w, n * kLinha), t, pt, negrito, nome);
    e.style.wordWrap = true;
    e.style.alignment = kTopo;
    return e;
}

double EscritaLaudo::paragrafo(double x, double y, double w, const QString& t, const QString& nome, const Quebra& q)
{
    // An empty text draws nothing and takes no height, so callers can add the result to y without
    // testing the text first.
    if (t.isEmpty())
        return 0;
    const int n = linhas(t, w, q);
    bloco(x, y, w, n, t, nome, q.pt, q.negrito);
    return n * kLinha;
}

void EscritaLaudo::assinatura(double y, const Assinatura& a)
{
    par(2, y, a.rotuloLiberacao, QStringLiteral("res.D_LIBERA"), 90);
    y += kLinha + a.espaco;
    texto(QRectF(2, y, 100, kLinha), a.rotuloResponsavel, kRotuloPt, true, a.nomeResponsavel);
    // An empty reviewer label drops the whole right-hand half: label, signing line and caption.
    const bool revisor = !a.rotuloRevisor.isEmpty();
    if (revisor)
        texto(QRectF(m_w / 2 + 10, y, m_w / 2 - 12, kLinha), a.rotuloRevisor, kRotuloPt, true);
    y += kLinha;
    par(6, y, QStringLiteral("Nome:"), QStringLiteral("pat.C_PAT_NOME"), a.larguraNome);
    y += kLinha;
    par(6, y, QStringLiteral("Conselho:"), QStringLiteral("pat.C_PAT_CONS"), a.larguraConselho);
    par(a.xUF, y, QStringLiteral("UF:"), QStringLiteral("pat.UF"), 20);
    if (revisor) {
        // the reviewer signs over this line
        linha(m_w / 2 + 10, y + 1, m_w - 4, y + 1);
        texto(QRectF(m_w / 2 + 10, y + 1.5, m_w / 2 - 14, kLinha), a.legendaRevisor, 7).style.alignment =
            Qt::AlignHCenter | Qt::AlignTop;
    }
}

std::unique_ptr<print::Report> relatorio(const print::Letterhead& cabecalho, const Modelo& modelo,
                                         std::function<void(EscritaLaudo&)> escreve)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = modelo.documento;
    r->page.paper = modelo.papel;
    r->page.orientation = QPageLayout::Portrait;
    r->page.margins = QMarginsF(10, 10, 10, 10);
    r->font = fonte(kValorPt, false);
    r->printWhenEmpty = modelo.imprimeVazio;
    // Works on a copy, so the caller's letterhead keeps its own heading and subheading.
    print::Letterhead h = cabecalho;
    h.heading = modelo.titulo;
    const QString periodo = h.subheading;
    // When the period gets named elements of its own, a single blank takes its place in the
    // subtitle and the real text waits in periodo.
    if (!modelo.nomeRotuloPeriodo.isEmpty())
        h.subheading = periodo.isEmpty() ? QString() : QStringLiteral(" ");
    h.apply(*r);
    if (print::Element* linha = r->pageHeader().element(QStringLiteral("subtitulo"));
        linha && !modelo.nomeRotuloPeriodo.isEmpty()) {
        // "Período:" and the period, centred together where the line stood
        const QRectF l = linha->rect;
        linha->named(QString());
        linha->hidden();
        // Both parts are placed from the centre of the old line. With the centre at 95, the label
        // ends at 79 and the period starts at 81, leaving a gap of 2.
        const double meio = l.center().x();
        r->pageHeader().addText(QRectF(meio - 40, l.y(), 24, l.height()), QStringLiteral("Período:"))
            .named(modelo.nomeRotuloPeriodo).size(9).bold().align(Qt::AlignRight);
        r->pageHeader().addText(QRectF(meio - 14, l.y(), 60, l.height()), periodo)
            .named(modelo.nomeValorPeriodo).size(9);
    }
    print::Band& d = r->detail();
    d.height = modelo.altura;
    // Each laudo fills its own page or pages; the next never starts below it.
    d.newPageAfter = true;
    const double w = r->page.bodyRect().width();
    // The width, style and layout function are captured by value because this runs during
    // printing, after relatorio has returned.
    d.beforePrint = [w, estilo = modelo.estilo, escreve = std::move(escreve)](print::BandPrint& p) {
        EscritaLaudo e(p, w, estilo);
        escreve(e);
    };
    return r;
}

print::PageModel montar(const print::Report& relatorio, const QList<QVariantMap>& laudos)
{
    print::ListSource fonte(laudos);
    return print::ReportEngine::run(relatorio, fonte);
}

} // namespace zentra::laudo
