#include "reports/LaudoCitoMama.h"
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

namespace laudoCitoMama {

namespace {

QString de(const QString& codigo, std::initializer_list<std::pair<const char*, const char*>> tabela)
{
    const QString c = codigo.trimmed();
    for (const auto& [k, v] : tabela)
        if (c == QLatin1String(k))
            return QString::fromUtf8(v);
    return {};
}

// unanswered: empty or zeros
bool vazio(const QString& codigo)
{
    for (const QChar ch : codigo.trimmed())
        if (ch != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace

QString adequacao(const QString& c) { return de(c, {{"1", "Insatisfatória"}, {"3", "Satisfatória"}}); }

bool imprimeMotivo(const QString& c) { return c.trimmed() == QLatin1String("1"); }

QString mama(const QString& c) { return de(c, {{"4", "Mama Direita"}, {"5", "Mama Esquerda"}}); }

QString laminas(const QString& numero)
{
    const QString n = numero.trimmed();
    return n == QLatin1String("0") ? QString() : n;
}

QString amostra(const QString& c)
{
    return de(c, {{"69", "Material acelular"},
                  {"70", "Negativo para malignidade"},
                  {"71", "Alterações celulares de significado indeterminado."},
                  {"72", "Positivo para malignidade"},
                  {"73", "Consistente com lesão papilar"},
                  {"74", "Consistente com processo inflamatório"}});
}

Resultado resultado(const Registro& r)
{
    const auto v = [&r](const char* campo) { return r(QString::fromLatin1(campo)).trimmed(); };
    Resultado res;
    const QString material = v("C_CLI_MATEN");
    if (material == QLatin1String("1") || material == QLatin1String("3")) {
        res.material = QStringLiteral("Derrame Mamilar");
        res.conclusao = amostra(v("C_DER_AMOS"));
        res.recomendacao = QStringLiteral(
            "Retorne à unidade de saúde para consultar e dar prosseguimento ao seu tratamento de acordo com a "
            "orientação do profissional de saúde que lhe atender.\nNão esqueça de levar o resultado do exame.");
        return res;
    }
    if (material != QLatin1String("2"))
        return res;
    res.material = QStringLiteral("Punção Aspirativa");

    // Benign findings, in the order of the screen. The screen's boxes tell
    // which finding each field holds: C_DES_FIBRO the fibrocystic condition,
    // C_DES_CONF the fibroadenoma.
    QStringList benignas;
    const std::pair<const char*, const char*> itens[] = {{"C_DES_MAST", " Mastite"},
                                                         {"C_DES_ABSC", " Abscesso Sub_areolar recorrente"},
                                                         {"C_DES_FIBRO", " Condições Fibrocística Mamária"},
                                                         {"C_DES_NECR", " Necrose Gordurosa"},
                                                         {"C_DES_CONF", " Fibroadenama"},
                                                         {"C_DES_LESA", " Lesão Epitelial Benigno"}};
    for (const auto& [campo, texto] : itens)
        if (v(campo) == QLatin1String("3"))
            benignas << QString::fromUtf8(texto);
    if (!v("C_DES_OUTR").isEmpty())
        benignas << QStringLiteral(" ") + v("C_DES_OUTR");

    if (!benignas.isEmpty()) {
        res.conclusao = QStringLiteral("Padrão citológico negativo para malignidade compatível com: ")
                        + benignas.join(QLatin1Char(','));
        res.recomendacao = QStringLiteral(
            "Seu exame foi negativo para câncer de mama.\nVá anualmente à uma unidade de saúde para examinar suas "
            "mamas assim como cuidar \nde outros problemas ginecológicos.\nOuça com atenção as orientações do "
            "profissional de saúde que lhe atender.\nNão se esqueça de levar o resultado do exame.");
    } else if (!vazio(v("C_DES_TUMO"))) {
        res.conclusao = QStringLiteral("Padrão citológico de malignidade indeterminada compatível com: tumor ")
                        + de(v("C_DES_TUMO"), {{"4", " Papilar"}, {"5", " Filóide"}});
        res.recomendacao = QStringLiteral(
            "Retorne à unidade de saúde para consultar e dar prosseguimento ao seu tratamento \nde acordo com "
            "orientação do profissional de saúde que lhe atender.\nNão se esqueça de levar o resultado do exame.");
    } else if (!vazio(v("C_DES_CARCI")) || !v("C_DES_COUT").isEmpty()) {
        QString tipo = de(v("C_DES_CARCI"), {{"4", " Ductal"}, {"5", " Lobular"}});
        if (tipo.isEmpty() && !v("C_DES_COUT").isEmpty())
            tipo = QStringLiteral(" ") + v("C_DES_COUT");
        res.conclusao = QStringLiteral("Padrão citológico positivo para malignidade compatível com: carcinoma") + tipo;
        res.recomendacao = QStringLiteral(
            "Retorne à unidade de saúde para consultar e dar prosseguimento.\nao seu tratamento de acordo com a "
            "orientação do profissional de saúde que lhe atender.\nNão esqueça de levar o resultado do exame.");
    } else if (v("C_DES_LMAL") == QLatin1String("4") || !v("C_DES_LOUT").isEmpty()) {
        res.conclusao = QStringLiteral("Padrão citológico suspeito para malignidade: ");
        if (v("C_DES_LMAL") == QLatin1String("4"))
            res.conclusao += QStringLiteral(" Lesão epitelial proliferativa com atipias");
        if (!v("C_DES_LOUT").isEmpty())
            res.conclusao += QStringLiteral(" ") + v("C_DES_LOUT");
        res.recomendacao = QStringLiteral(
            "Retorne à unidade de saúde para consultar e dar prosseguimento ao seu tratamento.\nde acordo com a "
            "orientação do profissional de saúde que lhe atender.\nNão se esqueça de levar o resultado do exame.");
    }
    return res;
}

// ------------------------------------------------------------------ gathering

QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo)
{
    // this laudo prints the patient's texts without their blanks
    const laudo::Leitura l(dm, QStringLiteral("CIMVD"), ups, exame, tipo, {.paciente = true});
    QVariantMap m = l.comum();
    m[QStringLiteral("res.C_CIT_PRON")] = l.campo(QStringLiteral("C_CIT_PRON"));
    m[QStringLiteral("res.D_CIT_EXAME")] = laudo::data(l.campo(QStringLiteral("D_CIT_EXAME")));
    m[QStringLiteral("res.D_CIT_DTREC")] = laudo::data(l.campo(QStringLiteral("D_CIT_DTREC")));

    const Registro r = [&l](const QString& campo) { return l.campo(campo); };
    const QString adeq = r(QStringLiteral("C_RES_ADEQ"));
    m[QStringLiteral("txt.ADEQUACAO")] = adequacao(adeq);
    m[QStringLiteral("txt.POR")] = imprimeMotivo(adeq);
    m[QStringLiteral("res.C_RES_ADOUT")] = imprimeMotivo(adeq) ? r(QStringLiteral("C_RES_ADOUT")).trimmed() : QString();
    m[QStringLiteral("txt.MAMA")] = mama(r(QStringLiteral("C_RES_MAMA")));
    m[QStringLiteral("txt.ENVIADAS")] = laminas(r(QStringLiteral("C_CLI_NLAM")));
    m[QStringLiteral("txt.RECEBIDAS")] = laminas(r(QStringLiteral("C_RES_RLAM")));
    const Resultado resu = resultado(r);
    m[QStringLiteral("txt.MATERIAL")] = resu.material;
    m[QStringLiteral("txt.CONCLUSAO")] = resu.conclusao;
    m[QStringLiteral("txt.RECOMENDACAO")] = resu.recomendacao;
    return m;
}

QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm) { return laudo::lerConsulta(dm, &ler); }

} // namespace laudoCitoMama

// ------------------------------------------------------------------ layout

namespace {

constexpr double kLinha = 4.6;  // mm between lines of a section
constexpr double kRotuloPt = 8; // labels
constexpr double kValorPt = 9;  // values
// labels and values of a line share their foot
constexpr Qt::Alignment kBase = Qt::AlignLeft | Qt::AlignBottom;
constexpr double kAlturaLaudo = 236; // taller than half a page: one laudo per page

using laudo::fonte;
using laudo::largura;

// Writes the laudo's lines into the detail band: "Rótulo:" followed by its
// value on the same line, section boxes and their titles, free texts.
class Escrita {
public:
    Escrita(std::deque<Element>& elementos, double largura) : m_el(elementos), m_w(largura) {}

    // A label and the value of a key of the laudo's row, from x, in `w` mm (0: to the right edge).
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
    // A text that wraps inside `w` mm from (x, y), taking the lines it needs
    // (lines split at "\n"); answers its height.
    double paragrafo(double x, double y, double w, const QString& t, const QString& nome, int maxLinhas)
    {
        if (t.isEmpty())
            return 0;
        int n = 0;
        for (const QString& par : t.split(QLatin1Char('\n')))
            n += std::max(1, int(std::ceil(largura(par, kValorPt, false) / (w - 1))));
        n = std::clamp(n, 1, maxLinhas);
        Element& el = texto(QRectF(x, y, w, n * kLinha), t, kValorPt, false, nome);
        el.style.wordWrap = true;
        return n * kLinha;
    }
    double w() const { return m_w; }

private:
    std::deque<Element>& m_el;
    double m_w;
};

QString t(const BandPrint& p, const char* campo) { return p.text(QString::fromLatin1(campo)); }

// Health unit, patient and laboratory. Answers the y where the result starts.
double identificacao(Escrita& e)
{
    const double w = e.w();
    double y = 0;
    e.caixa(y, 3 * kLinha + 2);
    e.titulo(y + 0.5, QStringLiteral("UNIDADE DE SAÚDE"));
    y += kLinha + 0.5;
    e.par(2, y, QStringLiteral("Unidade de Saúde:"), QStringLiteral("res.C_US_NOME"), w - 52);
    e.par(w - 48, y, QStringLiteral("Data da Coleta:"), QStringLiteral("res.D_CIT_EXAME"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Município:"), QStringLiteral("res.MUNICIPIO"), 70, QStringLiteral("res.MUNICIPIO"));
    e.par(74, y, QStringLiteral("UF:"), QStringLiteral("res.UF"), 14);
    e.par(90, y, QStringLiteral("Exame:"), QStringLiteral("res.C_EXAME"), 44);
    e.par(w - 56, y, QStringLiteral("No.Prontuário:"), QStringLiteral("res.C_CIT_PRON"));
    y += kLinha + 3;

    e.caixa(y, 6 * kLinha + 2);
    e.titulo(y + 0.5, QStringLiteral("PACIENTE"));
    y += kLinha + 0.5;
    e.par(2, y, QStringLiteral("Nome:"), QStringLiteral("pac.C_ID_NOME"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Mãe:"), QStringLiteral("pac.C_ID_NOMEMAE"), w - 86);
    e.par(w - 82, y, QStringLiteral("Data Nascimento:"), QStringLiteral("pac.D_ID_DTNASC"), 58);
    e.par(w - 22, y, QStringLiteral("Idade:"), QStringLiteral("pac.C_ID_IDAD"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Enderereço:"), QStringLiteral("pac.C_ID_ENDERECO"), 100);
    e.par(104, y, QStringLiteral("Número:"), QStringLiteral("pac.C_ID_NUMERO"), 26);
    e.par(132, y, QStringLiteral("Bairro:"), QStringLiteral("pac.C_ID_BAIRRO"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Município:"), QStringLiteral("pac.MUNICIPIO"), 70);
    e.par(74, y, QStringLiteral("UF:"), QStringLiteral("pac.UF"), 14);
    e.par(90, y, QStringLiteral("Telefone:"), QStringLiteral("pac.C_ID_FONE"), 50);
    e.par(w - 44, y, QStringLiteral("Zona:"), QStringLiteral("pac.ZONA"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Ponto de Referência:"), QStringLiteral("pac.C_ID_REFE"));
    y += kLinha + 3;

    e.caixa(y, 3 * kLinha + 2);
    e.titulo(y + 0.5, QStringLiteral("LABORATÓRIO"));
    y += kLinha + 0.5;
    e.par(2, y, QStringLiteral("Laboratório:"), QStringLiteral("lab.C_US_NOME"), w - 62);
    e.par(w - 58, y, QStringLiteral("CNPJ:"), QStringLiteral("lab.CNPJ"));
    y += kLinha;
    e.par(2, y, QStringLiteral("Munícipio:"), QStringLiteral("lab.MUNICIPIO"), 70);
    e.par(74, y, QStringLiteral("UF:"), QStringLiteral("lab.UF"), 14);
    e.par(w - 60, y, QStringLiteral("Data do Recebimento:"), QStringLiteral("res.D_CIT_DTREC"));
    y += kLinha + 4;

    e.texto(QRectF(0, y, w, 6), QStringLiteral("Resultado do Exame"), 11, true).style.alignment =
        Qt::AlignHCenter | Qt::AlignTop;
    return y + 7;
}

} // namespace

std::unique_ptr<print::Report> TFrm_rpt_rel_Laudo_cito::definicao(const print::Letterhead& cabecalho)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = QStringLiteral("Laudo Citopatológico da Mama");
    r->page.paper = QPageSize::A4;
    r->page.orientation = QPageLayout::Portrait;
    r->page.margins = QMarginsF(10, 10, 10, 10);
    r->font = fonte(kValorPt, false);
    r->printWhenEmpty = false;
    print::Letterhead h = cabecalho;
    h.heading = QStringLiteral("Laudo do Exame de Citopatologia da Mama");
    h.apply(*r);
    Band& d = r->detail();
    d.height = kAlturaLaudo;
    d.newPageAfter = true;
    const double w = r->page.bodyRect().width();
    d.beforePrint = [w](BandPrint& p) {
        Escrita e(p.elements(), w);
        double y = identificacao(e);

        // material, breast and slides
        e.par(4, y, QStringLiteral("Material:"), QStringLiteral("txt.MATERIAL"), 70);
        e.par(78, y, QStringLiteral("Localização:"), QStringLiteral("txt.MAMA"), 50);
        y += kLinha;
        e.par(4, y, QStringLiteral("Lâminas enviadas :"), QStringLiteral("txt.ENVIADAS"), 44);
        e.par(50, y, QStringLiteral("recebidas : "), QStringLiteral("txt.RECEBIDAS"), 40);
        y += kLinha;
        e.par(4, y, QStringLiteral("Adequabilidade:"), QStringLiteral("txt.ADEQUACAO"), 56);
        if (p.value(QStringLiteral("txt.POR")).toBool())
            e.par(62, y, QStringLiteral("Por:"), QStringLiteral("res.C_RES_ADOUT"), w - 62);
        y += kLinha + 3;

        e.texto(QRectF(4, y, w - 8, kLinha), QStringLiteral("Conclusão:"), kRotuloPt + 0.5, true,
                QStringLiteral("tituloConclusao"));
        y += kLinha;
        y += e.paragrafo(8, y, w - 12, t(p, "txt.CONCLUSAO"), QStringLiteral("conclusao"), 4) + 3;
        e.texto(QRectF(4, y, w - 8, kLinha), QStringLiteral("Recomendações:"), kRotuloPt + 0.5, true,
                QStringLiteral("tituloRecomendacoes"));
        y += kLinha;
        e.paragrafo(8, y, w - 12, t(p, "txt.RECOMENDACAO"), QStringLiteral("recomendacao"), 8);

        // release and the doctor, at the foot of the laudo
        double yr = kAlturaLaudo - 4 * kLinha - 4;
        e.par(2, yr, QStringLiteral("Data da liberação do Laudo:"), QStringLiteral("res.D_LIBERA"), 90);
        yr += kLinha + 2;
        e.texto(QRectF(2, yr, 100, kLinha), QStringLiteral("Responsável pelo resultado"), kRotuloPt, true,
                QStringLiteral("tituloResponsavel"));
        yr += kLinha;
        e.par(6, yr, QStringLiteral("Nome:"), QStringLiteral("pat.C_PAT_NOME"), w / 2 + 20);
        yr += kLinha;
        e.par(6, yr, QStringLiteral("Conselho:"), QStringLiteral("pat.C_PAT_CONS"), 60);
        e.par(70, yr, QStringLiteral("UF:"), QStringLiteral("pat.UF"), 20, QStringLiteral("pat.UF"));
    };
    return r;
}

print::PageModel TFrm_rpt_rel_Laudo_cito::gerar(TDm_ZENTRA& dm) { return gerar(dm, laudoCitoMama::lerConsulta(dm)); }

print::PageModel TFrm_rpt_rel_Laudo_cito::gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos)
{
    // the period line is printed only by a selection by period
    const auto r = definicao(laudo::cabecalho(dm, QString()));
    print::ListSource fonte(laudos);
    return print::ReportEngine::run(*r, fonte);
}

} // namespace zentra
