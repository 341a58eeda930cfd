#pragma once
#include "print/Report.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace zentra::print {
class BandPrint;
struct Letterhead;
struct PageModel;
} // namespace zentra::print

// How the laudos are written on their page: one laudo is the detail band of
// its row, written in mm from the band's top-left corner with labels and
// their values on the same line, framed sections and texts that wrap.
namespace zentra::laudo {

constexpr double kLinha = 4.6;  // mm between lines of a section
constexpr double kRotuloPt = 8; // labels
constexpr double kValorPt = 9;  // values
// labels and values of a line share their foot
constexpr Qt::Alignment kBase = Qt::AlignLeft | Qt::AlignBottom;
constexpr Qt::Alignment kTopo = Qt::AlignLeft | Qt::AlignTop;

// What sets one laudo's writing apart from another's.
struct Estilo {
    // Alignment of the texts written without one: headings, section titles.
    Qt::Alignment alinhamento = kTopo;
    // The value of a pair: a field of the row the engine fills in (a value of
    // blanks prints nothing), or the row's text as it is.
    bool valorComoCampo = false;
    double folgaRotulo = 2; // mm between a label's text and its value
    double folgaValor = 0;  // mm kept free at the right of a value
    // A pair's label is named "rot.<key>", for the laudos that look labels up.
    bool nomeiaRotulos = false;
};

// How a text that wraps counts its lines.
struct Quebra {
    double pt = kValorPt;
    bool negrito = false;
    int maxLinhas = 1;
    double folga = 1;       // mm of the box's width a line may not fill
    bool pulaVazias = true; // empty paragraphs take no line
};

// One label and its value in a line of a section: from x, `w` mm wide (0: to
// the right edge).
struct Par {
    double x;
    const char* rotulo; // UTF-8
    const char* chave;
    double w = 0;
};

// The release date and the responsible doctor, at the foot of a laudo.
struct Assinatura {
    QString rotuloLiberacao = {};   // label of the release date
    QString rotuloResponsavel = {}; // the heading over the doctor
    QString nomeResponsavel = {};   // that heading's element name
    double espaco = 2;              // mm between the release date and the heading
    double larguraNome = 0;         // of the doctor's name pair
    double larguraConselho = 60;
    double xUF = 70;
    // A reviewer's space at the right half, under this heading, with a line
    // to sign over and this caption under it; none when empty.
    QString rotuloRevisor = {};
    QString legendaRevisor = {};
};

// Writes a laudo's elements into its band.
class EscritaLaudo {
public:
    EscritaLaudo(print::BandPrint& p, double largura, const Estilo& estilo = {});

    double w() const { return m_w; }
    print::BandPrint& banda() { return m_p; }
    // The value of a key of the laudo's row, as text.
    QString valor(const QString& chave) const;
    bool marcado(const QString& chave) const; // a true flag of the row

    print::Element& texto(const QRectF& r, const QString& t, double pt = kValorPt, bool negrito = false,
                          const QString& nome = {});
    // A label and the value of a key of the row, from x, in `w` mm (0: to the
    // right edge); the value is named `nome`, or after its key.
    void par(double x, double y, const QString& rotulo, const QString& chave, double w = 0, const QString& nome = {});
    // A label and a text worked out by the laudo, in `w` mm from x; answers
    // the value's element.
    print::Element& parTexto(double x, double y, const QString& rotulo, const QString& valor, double w,
                             const QString& nome);
    void linha(double x1, double y1, double x2, double y2);
    // A frame the width of the band.
    void caixa(double y, double h);
    // A section's title, in grey, at the top of its frame.
    void titulo(double y, const QString& t);
    // A framed section: its title and its lines of pairs, from y. Answers the
    // y of its last line.
    double secao(double y, const QString& titulo, const QList<QList<Par>>& linhas);

    // Lines a text takes in `w` mm: each paragraph (split at "\n") one at
    // least, the whole text no more than q.maxLinhas.
    int linhas(const QString& t, double w, const Quebra& q) const;
    // A text that wraps in `n` lines from (x, y), `w` mm wide, from its top-left corner.
    print::Element& bloco(double x, double y, double w, int n, const QString& t, const QString& nome,
                          double pt = kValorPt, bool negrito = false);
    // A text that wraps in the lines it takes, from (x, y) in `w` mm; answers
    // its height, 0 when there is no text.
    double paragrafo(double x, double y, double w, const QString& t, const QString& nome, const Quebra& q);

    // The release date and the doctor, from y.
    void assinatura(double y, const Assinatura& a);

private:
    print::BandPrint& m_p;
    double m_w;
    Estilo m_estilo;
};

// A laudo's report: one laudo per page, each the detail band of its row,
// `altura` mm high, written by `escreve`.
struct Modelo {
    QString documento = {}; // the document's title
    QString titulo = {};    // the heading of the page header
    QPageSize::PageSizeId papel = QPageSize::A4;
    double altura = 0;
    bool imprimeVazio = false; // an empty page when there is no row
    // The period line under the heading (the letterhead's subheading, the
    // period itself): its caption "Período:" and its value, named so.
    QString nomeRotuloPeriodo = {};
    QString nomeValorPeriodo = {};
    Estilo estilo;
};
std::unique_ptr<print::Report> relatorio(const print::Letterhead& cabecalho, const Modelo& modelo,
                                         std::function<void(EscritaLaudo&)> escreve);
// Lays out the laudos of the rows.
print::PageModel montar(const print::Report& relatorio, const QList<QVariantMap>& laudos);

} // namespace zentra::laudo
