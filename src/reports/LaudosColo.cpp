#include "reports/LaudosColo.h"
#include "reports/MedidaLaudo.h"

#include "data/DataModule.h"
#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/DadosLaudo.h"
#include "reports/LeituraLaudo.h"

namespace zentra {

using print::Band;
using print::BandPrint;
using print::Element;

namespace {

constexpr double kLinha = 4.6;    // mm between lines of a section
constexpr double kRotuloPt = 8;   // labels
constexpr double kValorPt = 9;    // values
// labels and values of a line share their foot
constexpr Qt::Alignment kBase = Qt::AlignLeft | Qt::AlignBottom;

using laudo::fonte;
using laudo::largura;

// Writes the laudo's lines into a band: "Rótulo:" followed by its value on
// the same line, headings, free texts in boxes of their own.
class Escrita {
public:
    Escrita(std::deque<Element>& elementos, double largura) : m_el(elementos), m_w(largura) {}

    // A label and the value of a field, from x; the value takes `w` mm (0: to the right edge).
    void par(double x, double y, const QString& rotulo, const QString& campo, double w = 0, const QString& nome = {})
    {
        const double lr = largura(rotulo, kRotuloPt, true) + 2;
        texto(QRectF(x, y, lr, kLinha), rotulo, kRotuloPt, true).style.alignment = kBase;
        const double lv = w > 0 ? w - lr : m_w - x - lr;
        Element e;
        e.kind = Element::Kind::Field;
        e.field = campo;
        e.rect = QRectF(x + lr, y, std::max(lv, 2.0), kLinha);
        e.name = nome.isEmpty() ? campo : nome;
        e.style.pointSize = kValorPt;
        e.style.alignment = kBase;
        m_el.push_back(e);
    }
    // A label and a text worked out by the laudo, in `w` mm from x.
    void parTexto(double x, double y, const QString& rotulo, const QString& valor, double w, const QString& nome)
    {
        const double lr = largura(rotulo, kRotuloPt, true) + 2;
        texto(QRectF(x, y, lr, kLinha), rotulo, kRotuloPt, true).style.alignment = kBase;
        texto(QRectF(x + lr, y, std::max(w - lr, 2.0), kLinha), valor, kValorPt, false, nome).style.alignment = kBase;
    }
    Element& texto(const QRectF& r, const QString& t, double pt = kValorPt, bool negrito = false, const QString& nome = {})
    {
        Element e;
        e.kind = Element::Kind::Text;
        e.rect = r;
        e.text = t;
        e.name = nome;
        e.style.pointSize = pt;
        e.style.bold = negrito;
        m_el.push_back(e);
        return m_el.back();
    }
    void linha(double x1, double y1, double x2, double y2)
    {
        Element e;
        e.kind = Element::Kind::Line;
        e.line = QLineF(x1, y1, x2, y2);
        e.penWidth = 0.2;
        m_el.push_back(e);
    }
    void caixa(double y, double h)
    {
        Element e;
        e.kind = Element::Kind::Rect;
        e.rect = QRectF(0, y, m_w, h);
        e.penWidth = 0.25;
        m_el.push_back(e);
    }
    void titulo(double y, const QString& t)
    {
        texto(QRectF(1.5, y, m_w - 3, kLinha), t, kRotuloPt, true).style.color = QColor(60, 60, 60);
    }
    double w() const { return m_w; }

private:
    std::deque<Element>& m_el;
    double m_w;
};

// Sections common to both laudos: health unit, patient and laboratory.
// Answers the y where the result starts.
double identificacao(Escrita& e, bool histo)
{
    const double w = e.w();
    double y = 0;
    e.caixa(y, 3 * kLinha + 2);
    e.titulo(y + 0.5, QStringLiteral("UNIDADE DE SAÚDE"));
    y += kLinha + 0.5;
    e.par(2, y, QStringLiteral("Unidade de Saúde:"), QStringLiteral("res.C_US_NOME"), w - 52);
    e.par(w - 48, y, QStringLiteral("Data da coleta:"), QStringLiteral("res.COLETA"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Município:"), QStringLiteral("res.MUNICIPIO"), 70);
    e.par(74, y, QStringLiteral("UF:"), QStringLiteral("res.UF"), 14);
    e.par(90, y, histo ? QStringLiteral("Nº do exame:") : QStringLiteral("Exame:"), QStringLiteral("res.C_EXAME"), 44);
    e.par(w - 60, y, QStringLiteral("Nº do prontuário:"), QStringLiteral("res.PRONTUARIO"));
    y += kLinha + 3;

    const double yp = y;
    e.caixa(yp, 6 * kLinha + 2);
    e.titulo(y + 0.5, QStringLiteral("PACIENTE"));
    y += kLinha + 0.5;
    e.par(2, y, QStringLiteral("Nome:"), QStringLiteral("pac.C_ID_NOME"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Mãe:"), QStringLiteral("pac.C_ID_NOMEMAE"), w - 86);
    e.par(w - 82, y, QStringLiteral("Data do nascimento:"), QStringLiteral("pac.D_ID_DTNASC"), 58);
    e.par(w - 22, y, QStringLiteral("Idade:"), QStringLiteral("pac.C_ID_IDAD"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Endereço:"), QStringLiteral("pac.C_ID_ENDERECO"), 100);
    e.par(104, y, QStringLiteral("Número:"), QStringLiteral("pac.C_ID_NUMERO"), 26);
    e.par(132, y, QStringLiteral("Bairro:"), QStringLiteral("pac.C_ID_BAIRRO"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Município:"), QStringLiteral("pac.MUNICIPIO"), 70);
    e.par(74, y, QStringLiteral("UF:"), QStringLiteral("pac.UF"), 14);
    e.par(90, y, QStringLiteral("Telefone:"), QStringLiteral("pac.C_ID_FONE"), 50);
    e.par(w - 44, y, QStringLiteral("Zona:"), QStringLiteral("pac.ZONA"));
    y += kLinha;
    e.par(2, y, histo ? QStringLiteral("Ponto referência:") : QStringLiteral("Ponto de referência:"),
          QStringLiteral("pac.C_ID_REFE"));
    y += kLinha + 3;

    e.caixa(y, 3 * kLinha + 2);
    e.titulo(y + 0.5, QStringLiteral("LABORATÓRIO"));
    y += kLinha + 0.5;
    e.par(2, y, QStringLiteral("Laboratório:"), QStringLiteral("lab.C_US_NOME"), w - 62);
    e.par(w - 58, y, QStringLiteral("CNPJ:"), QStringLiteral("lab.CNPJ"));
    y += kLinha;
    e.par(2, y, histo ? QStringLiteral("Município:") : QStringLiteral("Munícipio:"), QStringLiteral("lab.MUNICIPIO"), 70);
    e.par(74, y, QStringLiteral("UF:"), QStringLiteral("lab.UF"), 14);
    e.par(w - 60, y, QStringLiteral("Data do recebimento:"), QStringLiteral("res.RECEBIMENTO"));
    y += kLinha + 4;

    e.texto(QRectF(0, y, w, 6), QStringLiteral("Resultado do Exame"), 11, true).style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    return y + 7;
}

// Release date, the pathologist and the reviewer's space, at the foot of the laudo.
void assinatura(Escrita& e, double y)
{
    const double w = e.w();
    e.par(2, y, QStringLiteral("Data da liberação do laudo:"), QStringLiteral("res.D_LIBERA"), 90);
    y += kLinha + 2;
    e.texto(QRectF(2, y, 100, kLinha), QStringLiteral("Responsável pelo resultado :"), kRotuloPt, true);
    e.texto(QRectF(w / 2 + 10, y, w / 2 - 12, kLinha), QStringLiteral("Laudo revisado por :"), kRotuloPt, true);
    y += kLinha;
    e.par(6, y, QStringLiteral("Nome:"), QStringLiteral("pat.C_PAT_NOME"), w / 2);
    y += kLinha;
    e.par(6, y, QStringLiteral("Conselho:"), QStringLiteral("pat.C_PAT_CONS"), 60);
    e.par(70, y, QStringLiteral("UF:"), QStringLiteral("pat.UF"), 20);
    // the reviewer signs over this line
    e.linha(w / 2 + 10, y + 1, w - 4, y + 1);
    e.texto(QRectF(w / 2 + 10, y + 1.5, w / 2 - 14, kLinha), QStringLiteral("Assinatura e carimbo"), 7).style.alignment =
        Qt::AlignHCenter | Qt::AlignTop;
}

constexpr double kAlturaLaudo = 222; // taller than half a page: one laudo per page

// Texts that flow one under another inside the result; each takes the lines it needs.
class Fluxo {
public:
    Fluxo(Escrita& e, double y, double limite) : m_e(e), m_y(y), m_limite(limite) {}
    void titulo(const QString& t, const QString& nome)
    {
        linha(t, nome, kRotuloPt + 0.5, true, 1);
    }
    void linha(const QString& t, const QString& nome, double pt = kValorPt, bool negrito = false, int maxLinhas = 1,
               double recuo = 4)
    {
        if (t.isEmpty())
            return;
        const double larg = m_e.w() - recuo - 2;
        int n = 0;
        for (const QString& par : t.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            n += std::max(1, int(std::ceil(largura(par, pt, negrito) / (larg - 1))));
        n = std::clamp(n, 1, maxLinhas);
        const double h = n * kLinha;
        if (m_y + h > m_limite)
            return; // never over the signature block
        Element& el = m_e.texto(QRectF(recuo, m_y, larg, h), t, pt, negrito, nome);
        el.style.wordWrap = true;
        m_y += h;
    }
    void espaco(double mm) { m_y += mm; }
    double y() const { return m_y; }

private:
    Escrita& m_e;
    double m_y;
    double m_limite;
};

QString t(const BandPrint& p, const char* campo) { return p.text(QString::fromLatin1(campo)); }

} // namespace

// ------------------------------------------------------------------ cytology

std::unique_ptr<print::Report> TFrm_rpt_rel_Laudo_cito_vorel::definicao(const print::Letterhead& cabecalho)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = QStringLiteral("Laudo de Citopatológico do Cólo do Útero");
    r->page.paper = QPageSize::Letter;
    r->page.orientation = QPageLayout::Portrait;
    r->page.margins = QMarginsF(10, 10, 10, 10);
    r->font = fonte(kValorPt, false);
    r->printWhenEmpty = true;
    print::Letterhead h = cabecalho;
    h.heading = QStringLiteral("Laudo do Exame Citopatológico do Colo do Útero");
    h.apply(*r);
    Band& d = r->detail();
    d.height = kAlturaLaudo;
    d.newPageAfter = true;
    const double w = r->page.bodyRect().width();
    d.beforePrint = [w](BandPrint& p) {
        if (p.value(QStringLiteral("encontrado")).isNull()) {
            p.suppress(); // no laudo at all: the empty page
            return;
        }
        Escrita e(p.elements(), w);
        const double y0 = identificacao(e, false);
        const double limite = kAlturaLaudo - 30;
        Fluxo f(e, y0, limite);
        f.titulo(QStringLiteral("ADEQUABILIDADE DO MATERIAL"), QStringLiteral("tituloAdequacao"));
        f.linha(t(p, "txt.ADEQUACAO"), QStringLiteral("adequacao"));
        f.espaco(2);
        if (p.value(QStringLiteral("txt.CONCLUSAO")).toBool())
            f.titulo(QStringLiteral("CONCLUSÃO"), QStringLiteral("conclusao"));
        f.linha(t(p, "txt.NORMAL"), QStringLiteral("normal"));
        if (!t(p, "txt.BENIGNAS").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Alteração  Celulares  Benignas  Reativas ou  Reparativas"), QStringLiteral("tituloBenignas"));
            f.linha(t(p, "txt.BENIGNAS"), QStringLiteral("benignas"), kValorPt, false, 2);
        }
        if (!t(p, "txt.MICRO").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Microbiologia"), QStringLiteral("tituloMicro"));
            f.linha(t(p, "txt.MICRO"), QStringLiteral("micro"), kValorPt, false, 2);
        }
        if (p.value(QStringLiteral("txt.EPITELIAL")).toBool())
            f.titulo(QStringLiteral("Alteração em células epiteliais : "), QStringLiteral("tituloEpitelial"));
        f.linha(t(p, "txt.ATIPIAS").trimmed(), QStringLiteral("atipias"), kValorPt, false, 3);
        if (!t(p, "res.C_NEO_MALI").isEmpty()) {
            f.titulo(QStringLiteral("Outras neoplasias malignas:"), QStringLiteral("tituloNeoplasias"));
            f.linha(t(p, "res.C_NEO_MALI"), QStringLiteral("neoplasias"));
        }
        if (p.value(QStringLiteral("txt.ENDOMETRIAIS")).toBool())
            f.titulo(QStringLiteral("Células endometriais presentes"), QStringLiteral("endometriais"));
        if (!t(p, "res.C_OBS_OBS").isEmpty()) {
            f.titulo(QStringLiteral("Observações gerais:"), QStringLiteral("tituloObservacoes"));
            f.linha(t(p, "res.C_OBS_OBS"), QStringLiteral("observacoes"), kValorPt, false, 3);
        }
        assinatura(e, limite + 4);
    };
    return r;
}

// ------------------------------------------------------------------ histology

std::unique_ptr<print::Report> TFrm_rpt_rel_laud_anat_vorel::definicao(const print::Letterhead& cabecalho)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = QStringLiteral("Laudo Histopatológico do Cólo do Útero ");
    r->page.paper = QPageSize::Letter;
    r->page.orientation = QPageLayout::Portrait;
    r->page.margins = QMarginsF(10, 10, 10, 10);
    r->font = fonte(kValorPt, false);
    r->printWhenEmpty = false;
    print::Letterhead h = cabecalho;
    h.heading = QStringLiteral("Laudo do Exame Histopatológico do Colo do Útero");
    h.apply(*r);
    Band& d = r->detail();
    d.height = kAlturaLaudo;
    d.newPageAfter = true;
    const double w = r->page.bodyRect().width();
    d.beforePrint = [w](BandPrint& p) {
        Escrita e(p.elements(), w);
        double y = identificacao(e, true);
        const double limite = kAlturaLaudo - 30;
        // procedure and its measures
        e.parTexto(4, y, QStringLiteral("Procedimento cirúrgico:"), t(p, "txt.PROCEDIMENTO"), 82, QStringLiteral("procedimento"));
        if (p.value(QStringLiteral("txt.FRAGMENTOS")).toBool())
            e.parTexto(90, y, QStringLiteral("Fragmentos :"), t(p, "res.C_RES_FRAG"), 40, QStringLiteral("fragmentos"));
        if (p.value(QStringLiteral("txt.MEDIDAS")).toBool()) {
            e.parTexto(90, y, QStringLiteral("Tamanho:"),
                       t(p, "res.C_RES_TAM1") + QStringLiteral(" x ") + t(p, "res.C_RES_TAM2") + QStringLiteral(" cm"), 44,
                       QStringLiteral("tamanho"));
            e.parTexto(136, y, QStringLiteral("Distância da margem :"), t(p, "res.C_RES_MARG"), w - 136,
                       QStringLiteral("distancia"));
            y += kLinha;
            e.parTexto(90, y, QStringLiteral("Localização:"), t(p, "txt.LOCALIZACAO"), w - 90, QStringLiteral("localizacao"));
        }
        y += kLinha + 1;
        Fluxo f(e, y, limite);
        if (!t(p, "res.C_RES_MACRO").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Macroscopia:"), QStringLiteral("tituloMacroscopia"));
            f.linha(t(p, "res.C_RES_MACRO"), QStringLiteral("macroscopia"), kValorPt, false, 3);
        }
        f.espaco(1.5);
        f.titulo(QStringLiteral("Microscopia"), QStringLiteral("tituloMicroscopia"));
        if (!t(p, "txt.BENIGNAS").isEmpty())
            f.linha(QStringLiteral("Lesão de caráter benigno: ") + t(p, "txt.BENIGNAS"), QStringLiteral("benignas"),
                    kValorPt, false, 2);
        if (!t(p, "txt.NEOPLASICAS").isEmpty()) {
            f.titulo(QStringLiteral("Lesões de caráter neoplásico ou pré-neoplásico:"), QStringLiteral("tituloNeoplasicas"));
            f.linha(t(p, "txt.NEOPLASICAS"), QStringLiteral("neoplasicas"), kValorPt, false, 2);
        }
        if (!t(p, "txt.GRAU").isEmpty())
            f.linha(QStringLiteral("Grau de diferenciação: ") + t(p, "txt.GRAU"), QStringLiteral("grau"));
        if (p.value(QStringLiteral("txt.EXTENSAO")).toBool()) {
            f.titulo(QStringLiteral("Dados em relação à extensão do tumor:"), QStringLiteral("tituloExtensao"));
            if (!t(p, "res.C_EXT_PROF").trimmed().isEmpty())
                f.linha(QStringLiteral("Profundidade da invasão: ") + t(p, "res.C_EXT_PROF") + QStringLiteral(" mm"),
                        QStringLiteral("profundidade"));
            f.linha(t(p, "txt.INFILTRACAO"), QStringLiteral("infiltracao"));
        }
        if (!t(p, "txt.MARGENS").isEmpty())
            f.linha(QStringLiteral("Margens cirúrgicas: ") + t(p, "txt.MARGENS"), QStringLiteral("margens"));
        if (!t(p, "res.C_DIAG_DESI").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Diagnóstico descritivo:"), QStringLiteral("tituloDiagnostico"));
            f.linha(t(p, "res.C_DIAG_DESI"), QStringLiteral("diagnostico"), kValorPt, false, 3);
        }
        f.espaco(1.5);
        f.titulo(QStringLiteral("Controle de representação histológico:"), QStringLiteral("tituloControle"));
        f.linha(QStringLiteral("Fragmento(s): ") + t(p, "res.C_COM_FRAG") + QStringLiteral("     Bloco(s): ")
                    + t(p, "res.C_COM_BLOC"),
                QStringLiteral("controle"));
        if (!t(p, "res.C_MAT_INSA").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Material insatisfatório por:"), QStringLiteral("tituloInsatisfatorio"));
            f.linha(t(p, "res.C_MAT_INSA"), QStringLiteral("insatisfatorio"), kValorPt, false, 2);
        }
        assinatura(e, limite + 4);
    };
    return r;
}

// ------------------------------------------------------------------ running

print::Letterhead laudo::cabecalho(TDm_ZENTRA& dm, const QString& titulo)
{
    db::Database& b = dm.DBS_Zentra();
    const QString nome = b.scalar(QStringLiteral("select C_UFDesc from Estado where C_CUF = :c"),
                                  {{QStringLiteral(":c"), dm.estado.Cfg_UF}})
                             .toString();
    print::Letterhead h = print::Letterhead::forInstallation(dm.estado, nome, titulo);
    if (h.ufSigla.isEmpty())
        h.ufSigla = b.scalar(QStringLiteral("select C_UF from Estado where C_CUF = :c"), {{QStringLiteral(":c"), dm.estado.Cfg_UF}})
                        .toString();
    h.version = b.scalar(QStringLiteral("select C_CFG_VER from CFGCAM")).toString();
    return h;
}

QList<QVariantMap> laudo::lerConsulta(TDm_ZENTRA& dm) { return lerConsulta(dm, &laudo::ler); }

print::PageModel TFrm_rpt_rel_Laudo_cito_vorel::gerar(TDm_ZENTRA& dm) { return gerar(dm, laudo::lerConsulta(dm)); }

print::PageModel TFrm_rpt_rel_Laudo_cito_vorel::gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos)
{
    const auto r = definicao(laudo::cabecalho(dm, QString()));
    print::ListSource fonte(laudos);
    return print::ReportEngine::run(*r, fonte);
}

print::PageModel TFrm_rpt_rel_laud_anat_vorel::gerar(TDm_ZENTRA& dm) { return gerar(dm, laudo::lerConsulta(dm)); }

print::PageModel TFrm_rpt_rel_laud_anat_vorel::gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos)
{
    const auto r = definicao(laudo::cabecalho(dm, QString()));
    print::ListSource fonte(laudos);
    return print::ReportEngine::run(*r, fonte);
}

} // namespace zentra
