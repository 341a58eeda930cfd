#include "reports/LaudoMamografia.h"
#include "reports/MedidaLaudo.h"

#include "data/DataModule.h"
#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/LaudosColo.h"
#include "reports/LeituraLaudo.h"

#include <QHash>

#include <cmath>

namespace zentra {

using print::Band;
using print::BandPrint;
using print::Element;

// ------------------------------------------------------------------ texts of the codes

namespace laudoMamografia {

namespace {

QString de(const QString& codigo, std::initializer_list<std::pair<const char*, const char*>> tabela)
{
    const QString c = codigo.trimmed();
    for (const auto& [k, v] : tabela)
        if (c == QLatin1String(k))
            return QString::fromUtf8(v);
    return {};
}

} // namespace

QString solicitacao(const QString& c)
{
    return de(c, {{"1", "Rastreamento (Grupo de Risco)"}, {"2", "Rastreamento (Grupo de 50 a 69 anos)"}, {"3", "Diagnóstico"}});
}

QString padraoMamario(const QString& c)
{
    return de(c, {{"1", "Denso"}, {"2", "Adiposo"}, {"3", "Predominantemente Denso"}, {"4", "Predominantemente Adiposo"}});
}

QString localizacao(const QString& c)
{
    return de(c, {{"1", "QSE"},
                  {"2", "QSI"},
                  {"3", "QIE"},
                  {"4", "QII"},
                  {"5", "Retroareolar"},
                  {"6", "Região central"},
                  {"7", "Prolongamento axilar"}});
}

QString tamanho(const QString& c) { return de(c, {{"1", "< 10"}, {"2", "11-20"}, {"3", "21-50"}, {"4", ">50"}}); }

QString contorno(const QString& c)
{
    return de(c, {{"1", "Regular"}, {"2", "Lobulado"}, {"3", "Irregular"}, {"4", "Espiculado"}});
}

QString forma(const QString& c)
{
    return de(c, {{"1", "Monomórficas"}, {"2", "Pleomorfismo incipiente"}, {"3", "Pleomórficas"}});
}

QString distribuicao(const QString& c)
{
    return de(c, {{"1", "Agrupadas"}, {"2", "Segmento Mamário"}, {"3", "Trajeto Dúctal"}});
}

QString linfonodos(const QString& c)
{
    return de(c, {{"1", "Normais"}, {"2", "Aumentados"}, {"3", "Densos"}, {"4", "Confluentes"}});
}

QString lesaoCorresponde(const QString& c) { return de(c, {{"1", "não"}, {"3", "sim"}}); }

QString conclusao(const QString& c)
{
    return de(c, {{"0", "Achado que necessita avaliação adicional por ultra-sonografia."},
                  {"1", "Mamografia normal."},
                  {"2", "Achados mamográficos benignos."},
                  {"3", "Achados mamográficos provavelmente benignos."},
                  {"4", "Achados mamográficos suspeitos."},
                  {"5", "Achados mamográficos altamente suspeitos."}});
}

QString recomendacao(const QString& c)
{
    return de(c,
              {{"0", "Seu exame necessita avaliação adicional por ultra-sonografia.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."},
               {"1", "Sua mamografia foi negativa para câncer de mama. Vá anualmente a uma Unidade de Saúde para "
                     "examinar suas mamas assim como cuidar de outros problemas ginecológicos.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."},
               {"2", "Sua mamografia foi negativa para câncer de mama.\n"
                     "Vá anualmente a uma Unidade de Saúde para examinar suas mamas assim como cuidar de outros "
                     "problemas ginecológicos.\n"
                     "Ouça com atenção as orientações do profissional de saúde que lhe atender.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."},
               {"3", "As alterações encontradas são provavelmente benignas.\n"
                     "Retorne à Unidade de Saúde para consultar e dê prosseguimento ao seu tratamento de acordo com a "
                     "orientação do profissional de saúde que lhe atender.\n"
                     "Não esqueça de levar o resultado e as chapas."},
               {"4", "As alterações encontradas na sua mamografia necessitam acompanhamento. Retorne a unidade de "
                     "saúde para consultar e prosseguir o tratamento de acordo com a orientação do profissional de "
                     "saúde que lhe atender.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."},
               {"5", "As alterações encontradas na sua mamografia necessitam de acompanhamento. Retorne a Unidade de "
                     "Saúde para consultar e prosseguir o tratamento de acordo com a orientação do profissional de "
                     "saúde que lhe atender.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."}});
}

QString recomendacaoGeral(const QString& categoriaD, const QString& categoriaE)
{
    // "0" asks for more exams: above the benign results, below the suspicious ones.
    static const QString ordem = QStringLiteral("120345");
    const auto peso = [](const QString& c) { return c.trimmed().size() == 1 ? ordem.indexOf(c.trimmed()) : -1; };
    const QString d = categoriaD.trimmed();
    const QString e = categoriaE.trimmed();
    return recomendacao(peso(e) > peso(d) ? e : d);
}

// ------------------------------------------------------------------ gathering

QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo)
{
    const laudo::Leitura l(dm, QStringLiteral("MAMVD"), ups, exame, tipo, {});
    QVariantMap m = l.comum();
    m[QStringLiteral("res.C_MAM_PRON")] = l.campo(QStringLiteral("C_MAM_PRON"));
    m[QStringLiteral("res.COLETA")] = laudo::data(l.campo(QStringLiteral("D_MAM_EXAME")));
    m[QStringLiteral("res.RECEBIMENTO")] = laudo::data(l.campo(QStringLiteral("D_MAM_DTREC")));

    const auto r = [&l](const QString& campo) { return l.campo(campo); };
    m[QStringLiteral("txt.SOLICITACAO")] = solicitacao(r(QStringLiteral("C_CLI_SOLIC")));
    for (const QChar lado : {QLatin1Char('D'), QLatin1Char('E')}) {
        const bool d = lado == QLatin1Char('D');
        const QString px = d ? QStringLiteral("dir.") : QStringLiteral("esq.");
        const auto campo = [lado](const char* nome) { return QStringLiteral("C_ACH_") + lado + QLatin1String(nome); };
        m[px + QStringLiteral("PADRAO")] = padraoMamario(r(campo("PADR")));
        m[px + QStringLiteral("NODULO")] = localizacao(r(campo("NOD")));
        // the left size and contour fields carry an extra "D" in their names
        m[px + QStringLiteral("TAMANHO")] = tamanho(r(d ? QStringLiteral("C_ACH_DTAM") : QStringLiteral("C_ACH_EDTAM")));
        m[px + QStringLiteral("CONTORNO")] = contorno(r(d ? QStringLiteral("C_ACH_DCONT") : QStringLiteral("C_ACH_EDCONT")));
        m[px + QStringLiteral("MICRO")] = localizacao(r(campo("MICR")));
        m[px + QStringLiteral("FORMA")] = forma(r(campo("FORM")));
        m[px + QStringLiteral("DISTRIBUICAO")] = distribuicao(r(campo("DISTR")));
        m[px + QStringLiteral("DENSIDADE")] = localizacao(r(campo("DENS")));
        m[px + QStringLiteral("DILATACAO")] = localizacao(r(campo("DILA")));
        m[px + QStringLiteral("DISTORCAO")] = localizacao(r(campo("DIST")));
        m[px + QStringLiteral("LINFONODOS")] = linfonodos(r(campo("AXIL")));
        m[px + QStringLiteral("LESAO")] = lesaoCorresponde(r(campo("LDES")));
        const QString categoria = r(QStringLiteral("C_CON_") + lado + QStringLiteral("CATE")).trimmed();
        m[px + QStringLiteral("CATEGORIA")] = categoria;
        m[px + QStringLiteral("CONCLUSAO")] = conclusao(categoria);
    }
    m[QStringLiteral("txt.RECOMENDACAO")] =
        recomendacaoGeral(r(QStringLiteral("C_CON_DCATE")), r(QStringLiteral("C_CON_ECATE")));
    return m;
}

QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm) { return laudo::lerConsulta(dm, &ler); }

} // namespace laudoMamografia

// ------------------------------------------------------------------ layout

namespace {

constexpr double kLinha = 4.6;   // mm between lines of a section
constexpr double kRotuloPt = 8;  // labels
constexpr double kValorPt = 9;   // values
constexpr double kAlturaLaudo = 236; // taller than half a page: one laudo per page
// labels and values of a line share their foot
constexpr Qt::Alignment kBase = Qt::AlignLeft | Qt::AlignBottom;

using laudo::fonte;
using laudo::largura;

// Writes the laudo's elements into the band.
class Pena {
public:
    Pena(std::deque<Element>& elementos, const BandPrint& p, double largura) : m_el(elementos), m_p(p), m_w(largura) {}

    Element& texto(const QRectF& r, const QString& t, double pt = kValorPt, bool negrito = false,
                   const QString& nome = {})
    {
        Element e;
        e.kind = Element::Kind::Text;
        e.rect = r;
        e.text = t;
        e.name = nome;
        e.style.pointSize = pt;
        e.style.bold = negrito;
        e.style.alignment = kBase;
        m_el.push_back(e);
        return m_el.back();
    }
    // A label and the value of a key of the laudo, from x, in `w` mm (0: to the right edge).
    void par(double x, double y, const QString& rotulo, const QString& chave, double w = 0)
    {
        const double lr = largura(rotulo, kRotuloPt, true) + 2;
        texto(QRectF(x, y, lr, kLinha), rotulo, kRotuloPt, true);
        const double lv = (w > 0 ? w : m_w - x) - lr;
        texto(QRectF(x + lr, y, std::max(lv, 2.0), kLinha), m_p.text(chave), kValorPt, false, chave);
    }
    void caixa(double y, double h)
    {
        Element e;
        e.kind = Element::Kind::Rect;
        e.rect = QRectF(0, y, m_w, h);
        e.penWidth = 0.25;
        m_el.push_back(e);
    }
    void titulo(double x, double y, const QString& t, const QString& nome = {})
    {
        texto(QRectF(x, y, m_w - x - 1.5, kLinha), t, kRotuloPt, true, nome).style.color = QColor(60, 60, 60);
    }
    // A text that wraps in `w` mm; answers its height.
    double bloco(double x, double y, double w, const QString& t, const QString& nome, int maxLinhas)
    {
        if (t.isEmpty())
            return 0;
        int n = 0;
        for (const QString& par : t.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            n += std::max(1, int(std::ceil(largura(par, kValorPt, false) / (w - 1))));
        n = std::clamp(n, 1, maxLinhas);
        Element& e = texto(QRectF(x, y, w, n * kLinha), t, kValorPt, false, nome);
        e.style.wordWrap = true;
        e.style.alignment = Qt::AlignLeft | Qt::AlignTop;
        return n * kLinha;
    }
    double w() const { return m_w; }

private:
    std::deque<Element>& m_el;
    const BandPrint& m_p;
    double m_w;
};

// Health unit, patient and laboratory. Answers the y below them.
double identificacao(Pena& e)
{
    const double w = e.w();
    double y = 0;
    e.caixa(y, 3 * kLinha + 2);
    e.titulo(1.5, y + 0.5, QStringLiteral("UNIDADE DE SAÚDE"));
    y += kLinha + 0.5;
    e.par(2, y, QStringLiteral("Unidade de Saúde:"), QStringLiteral("res.C_US_NOME"), w - 56);
    e.par(w - 52, y, QStringLiteral("Data da Coleta:"), QStringLiteral("res.COLETA"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Município:"), QStringLiteral("res.MUNICIPIO"), 70);
    e.par(74, y, QStringLiteral("UF:"), QStringLiteral("res.UF"), 14);
    e.par(90, y, QStringLiteral("No. do Exame:"), QStringLiteral("res.C_EXAME"), 46);
    e.par(w - 52, y, QStringLiteral("No.Prontuário:"), QStringLiteral("res.C_MAM_PRON"));
    y += kLinha + 3;

    e.caixa(y, 6 * kLinha + 2);
    e.titulo(1.5, y + 0.5, QStringLiteral("PACIENTE"));
    y += kLinha + 0.5;
    e.par(2, y, QStringLiteral("Nome:"), QStringLiteral("pac.C_ID_NOME"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Mãe:"), QStringLiteral("pac.C_ID_NOMEMAE"), w - 84);
    e.par(w - 80, y, QStringLiteral("Data de Nascimento:"), QStringLiteral("pac.D_ID_DTNASC"), 56);
    e.par(w - 22, y, QStringLiteral("Idade:"), QStringLiteral("pac.C_ID_IDAD"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Endereço:"), QStringLiteral("pac.C_ID_ENDERECO"), 100);
    e.par(104, y, QStringLiteral("Número:"), QStringLiteral("pac.C_ID_NUMERO"), 28);
    e.par(134, y, QStringLiteral("Bairro:"), QStringLiteral("pac.C_ID_BAIRRO"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Município:"), QStringLiteral("pac.MUNICIPIO"), 70);
    e.par(74, y, QStringLiteral("UF:"), QStringLiteral("pac.UF"), 14);
    e.par(90, y, QStringLiteral("Telefone:"), QStringLiteral("pac.C_ID_FONE"), 52);
    e.par(w - 44, y, QStringLiteral("Zona:"), QStringLiteral("pac.ZONA"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Ponto Referência:"), QStringLiteral("pac.C_ID_REFE"));
    y += kLinha + 3;

    e.caixa(y, 3 * kLinha + 2);
    e.titulo(1.5, y + 0.5, QStringLiteral("LABORATÓRIO"));
    y += kLinha + 0.5;
    e.par(2, y, QStringLiteral("Nome do Laboratório:"), QStringLiteral("lab.C_US_NOME"), w - 66);
    e.par(w - 62, y, QStringLiteral("CNPJ:"), QStringLiteral("lab.CNPJ"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Município:"), QStringLiteral("lab.MUNICIPIO"), 70);
    e.par(74, y, QStringLiteral("UF:"), QStringLiteral("lab.UF"), 14);
    e.par(w - 62, y, QStringLiteral("Data do Recebimento:"), QStringLiteral("res.RECEBIMENTO"));
    return y + kLinha + 4;
}

// One breast's findings in a column from x, `cw` mm wide; answers the y below them.
double coluna(Pena& e, const BandPrint& p, double x, double y, double cw, const QString& px, const QString& titulo)
{
    const auto par = [&](double recuo, const QString& rotulo, const char* chave) {
        e.par(x + recuo, y, rotulo, px + QLatin1String(chave), cw - recuo);
        y += kLinha;
    };
    const auto subtitulo = [&](const QString& t) {
        e.texto(QRectF(x, y, cw, kLinha), t, kRotuloPt, true);
        y += kLinha;
    };
    e.texto(QRectF(x, y, cw, kLinha + 0.5), titulo, 10, true, px + QStringLiteral("titulo"));
    y += kLinha + 1.5;
    par(0, QStringLiteral("Padrão Mamário:"), "PADRAO");
    subtitulo(QStringLiteral("Nódulo"));
    par(4, QStringLiteral("Localização:"), "NODULO");
    par(4, QStringLiteral("Tamanho:"), "TAMANHO");
    par(4, QStringLiteral("Contorno:"), "CONTORNO");
    subtitulo(QStringLiteral("Microcalcificação:"));
    par(4, QStringLiteral("Localização:"), "MICRO");
    par(4, QStringLiteral("Forma:"), "FORMA");
    par(4, QStringLiteral("Distribuição:"), "DISTRIBUICAO");
    subtitulo(QStringLiteral("Densidade Assimétrica"));
    par(4, QStringLiteral("Localização:"), "DENSIDADE");
    subtitulo(QStringLiteral("Dilatação Ductal Isolada"));
    par(4, QStringLiteral("Localização:"), "DILATACAO");
    subtitulo(QStringLiteral("Distorção de arquitetura"));
    par(4, QStringLiteral("Localização:"), "DISTORCAO");
    par(0, QStringLiteral("Linfonodos axilares:"), "LINFONODOS");
    // the question takes two lines, its answer at the end of the second
    Element& q = e.texto(QRectF(x, y, cw - 14, 2 * kLinha),
                         QStringLiteral("A lesão descrita corresponde à lesão detectada no exame físico? "), kRotuloPt, true);
    q.style.wordWrap = true;
    q.style.alignment = Qt::AlignLeft | Qt::AlignTop;
    e.texto(QRectF(x + cw - 12, y + kLinha, 12, kLinha), p.text(px + QStringLiteral("LESAO")), kValorPt, false,
            px + QStringLiteral("LESAO"));
    y += 2 * kLinha + 2;
    par(0, QStringLiteral("Categoria:"), "CATEGORIA");
    // the label on the first line of its text
    e.texto(QRectF(x, y + 0.4, 22, kLinha), QStringLiteral("Conclusão:"), kRotuloPt, true).style.alignment =
        Qt::AlignLeft | Qt::AlignTop;
    y += e.bloco(x + 22, y, cw - 22, p.text(px + QStringLiteral("CONCLUSAO")), px + QStringLiteral("CONCLUSAO"), 2);
    return y;
}

} // namespace

std::unique_ptr<print::Report> TFrm_rpt_rel_laud_mam::definicao(const print::Letterhead& cabecalho)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = QStringLiteral("Laudo de Mamografia da Mama");
    r->page.paper = QPageSize::A4;
    r->page.orientation = QPageLayout::Portrait;
    r->page.margins = QMarginsF(10, 10, 10, 10);
    r->font = fonte(kValorPt, false);
    r->printWhenEmpty = false;
    print::Letterhead h = cabecalho;
    h.heading = QStringLiteral("Laudo do Exame de Mamografia da Mama");
    h.subheading.clear(); // the period prints only on a selection by period
    h.apply(*r);
    Band& d = r->detail();
    d.height = kAlturaLaudo;
    d.newPageAfter = true;
    const double w = r->page.bodyRect().width();
    d.beforePrint = [w](BandPrint& p) {
        Pena e(p.elements(), p, w);
        double y = identificacao(e);
        e.texto(QRectF(0, y, 56, 6), QStringLiteral("Resultado do Exame  - "), 11, true);
        e.texto(QRectF(56, y, w - 56, 6), p.text(QStringLiteral("txt.SOLICITACAO")), 11, true,
                QStringLiteral("txt.SOLICITACAO"));
        y += 8;
        const double cw = w / 2 - 4;
        const double yd = coluna(e, p, 2, y, cw, QStringLiteral("dir."), QStringLiteral("Mama Direita"));
        const double ye = coluna(e, p, w / 2 + 2, y, cw, QStringLiteral("esq."), QStringLiteral("Mama Esquerda"));
        y = std::max(yd, ye) + 3;
        e.texto(QRectF(2, y, w - 4, kLinha), QStringLiteral("Recomendações Gerais:"), kRotuloPt + 0.5, true);
        y += kLinha;
        y += e.bloco(6, y, w - 8, p.text(QStringLiteral("txt.RECOMENDACAO")), QStringLiteral("txt.RECOMENDACAO"), 6);
        // release and the doctor at the foot of the laudo
        y = std::max(y + 4, kAlturaLaudo - 5 * kLinha);
        e.par(2, y, QStringLiteral("Data da Liberação do Laudo:"), QStringLiteral("res.D_LIBERA"), 90);
        y += kLinha + 1;
        e.texto(QRectF(2, y, 100, kLinha), QStringLiteral("Responsável pelo Resultado"), kRotuloPt, true);
        y += kLinha;
        e.par(6, y, QStringLiteral("Nome:"), QStringLiteral("pat.C_PAT_NOME"), w / 2 + 20);
        y += kLinha;
        e.par(6, y, QStringLiteral("Conselho:"), QStringLiteral("pat.C_PAT_CONS"), 60);
        e.par(70, y, QStringLiteral("UF:"), QStringLiteral("pat.UF"), 20);
    };
    return r;
}

print::PageModel TFrm_rpt_rel_laud_mam::gerar(TDm_ZENTRA& dm) { return gerar(dm, laudoMamografia::lerConsulta(dm)); }

print::PageModel TFrm_rpt_rel_laud_mam::gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos)
{
    const auto r = definicao(laudo::cabecalho(dm, QString()));
    print::ListSource fonte(laudos);
    return print::ReportEngine::run(*r, fonte);
}

} // namespace zentra
