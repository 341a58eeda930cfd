/*
 * Lays out the two cervical laudos, cytology and histology, and holds the letterhead and row
 * gathering they share. Each definicao draws in the same steps: identificacao prints the top
 * sections, a Fluxo stacks the result texts below them, and assinatura fills a foot whose place is
 * fixed. The values come from the gathered row, where some keys hold texts and others are flags
 * read with marcado. gerar builds the letterhead, passes it to definicao and lets montar join the
 * report with the rows. The mammography laudo uses laudo::cabecalho as well.
 */
#include "reports/LaudosColo.h"

#include "data/ConsultasConfiguracao.h"
#include "data/DataModule.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/DadosLaudo.h"
#include "reports/EscritaLaudo.h"
#include "reports/LeituraLaudo.h"

namespace zentra {

using laudo::EscritaLaudo;
using laudo::kLinha;
using laudo::kRotuloPt;
using laudo::kValorPt;

namespace {

// The values print as fields of the row, the texts with their top-left corner.
const laudo::Estilo kEstilo{.valorComoCampo = true};

// Sections common to both laudos: health unit, patient and laboratory.
// Answers the y where the result starts.
double identificacao(EscritaLaudo& e, bool histo)
{
    // histo changes only the wording of labels; keys and positions are the same for both laudos.
    // The unit's name ends at 2 + w - 52 = w - 50, which leaves 2 mm before the collection date at
    // w - 48.
    const double w = e.w();
    double y = e.secao(0, QStringLiteral("UNIDADE DE SAÚDE"),
                       {{{2, "Unidade de Saúde:", "res.C_US_NOME", w - 52}, {w - 48, "Data da coleta:", "res.COLETA"}},
                        {{2, "Município:", "res.MUNICIPIO", 70},
                         {74, "UF:", "res.UF", 14},
                         {90, histo ? "Nº do exame:" : "Exame:", "res.C_EXAME", 44},
                         {w - 60, "Nº do prontuário:", "res.PRONTUARIO"}}});
    y += kLinha + 3;
    y = e.secao(y, QStringLiteral("PACIENTE"),
                {{{2, "Nome:", "pac.C_ID_NOME"}},
                 {{2, "Mãe:", "pac.C_ID_NOMEMAE", w - 86},
                  {w - 82, "Data do nascimento:", "pac.D_ID_DTNASC", 58},
                  {w - 22, "Idade:", "pac.C_ID_IDAD"}},
                 {{2, "Endereço:", "pac.C_ID_ENDERECO", 100},
                  {104, "Número:", "pac.C_ID_NUMERO", 26},
                  {132, "Bairro:", "pac.C_ID_BAIRRO"}},
                 {{2, "Município:", "pac.MUNICIPIO", 70},
                  {74, "UF:", "pac.UF", 14},
                  {90, "Telefone:", "pac.C_ID_FONE", 50},
                  {w - 44, "Zona:", "pac.ZONA"}},
                 {{2, histo ? "Ponto referência:" : "Ponto de referência:", "pac.C_ID_REFE"}}});
    y += kLinha + 3;
    y = e.secao(y, QStringLiteral("LABORATÓRIO"),
                {{{2, "Laboratório:", "lab.C_US_NOME", w - 62}, {w - 58, "CNPJ:", "lab.CNPJ"}},
                 {{2, "Município:", "lab.MUNICIPIO", 70},
                  {74, "UF:", "lab.UF", 14},
                  {w - 60, "Data do recebimento:", "res.RECEBIMENTO"}}});
    y += kLinha + 4;

    e.texto(QRectF(0, y, w, 6), QStringLiteral("Resultado do Exame"), 11, true).style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    return y + 7;
}

// Release date, the pathologist and the reviewer's space, at the foot of the laudo.
void assinatura(EscritaLaudo& e, double y, bool histo)
{
    e.assinatura(y, {.rotuloLiberacao = QStringLiteral("Data da liberação do laudo:"),
                     .rotuloResponsavel = histo ? QStringLiteral("Responsável pelo resultado:")
                                                : QStringLiteral("Responsável pelo resultado :"),
                     .larguraNome = e.w() / 2,
                     .rotuloRevisor = QStringLiteral("Laudo revisado por :"),
                     .legendaRevisor = QStringLiteral("Assinatura e carimbo")});
}

// Both laudos take their limits from this height: the flowing texts stop at 222 - 30 = 192 mm and
// the signature starts at 196, which leaves it 26 mm.
constexpr double kAlturaLaudo = 222; // taller than half a page: one laudo per page

// Texts that flow one under another inside the result; each takes the lines it needs.
class Fluxo {
public:
    // Keeps a reference to e, so it must not outlive the drawing call. limite is an absolute y on
    // the laudo, not a height.
    Fluxo(EscritaLaudo& e, double y, double limite) : m_e(e), m_y(y), m_limite(limite) {}
    // A title is an ordinary line in bold, half a point larger than a label and held to one line.
    // It does not look ahead, so callers with an optional text test that text before printing its
    // title.
    void titulo(const QString& t, const QString& nome)
    {
        linha(t, nome, kRotuloPt + 0.5, true, 1);
    }
    void linha(const QString& t, const QString& nome, double pt = kValorPt, bool negrito = false, int maxLinhas = 1,
               double recuo = 4)
    {
        // An empty text draws nothing and takes no room, which lets callers pass optional texts
        // untested. A text of blanks is not empty, hence the trimmed() in several callers.
        if (t.isEmpty())
            return;
        const double larg = m_e.w() - recuo - 2;
        // Size and weight must be those given to bloco below: measured in another type, n could
        // differ from the lines drawn, and the next text would overlap or leave a hole.
        const int n = m_e.linhas(t, larg, {.pt = pt, .negrito = negrito, .maxLinhas = maxLinhas});
        const double h = n * kLinha;
        // A text is placed whole or not at all: three lines with room for two are dropped. The
        // cursor stays where it was, so a shorter text after it may still be printed.
        if (m_y + h > m_limite)
            return; // never over the signature block
        m_e.bloco(recuo, m_y, larg, n, t, nome, pt, negrito);
        m_y += h;
    }
    // Not checked against limite; the next linha makes that test.
    void espaco(double mm) { m_y += mm; }
    double y() const { return m_y; }

private:
    EscritaLaudo& m_e;
    double m_y;
    double m_limite;
};

QString t(const EscritaLaudo& e, const char* campo) { return e.valor(QString::fromLatin1(campo)); }

} // namespace

// ------------------------------------------------------------------ cytology

std::unique_ptr<print::Report> TFrm_rpt_rel_Laudo_cito_vorel::definicao(const print::Letterhead& cabecalho)
{
    const laudo::Modelo modelo{.documento = QStringLiteral("Laudo de Citopatológico do Cólo do Útero"),
                               .titulo = QStringLiteral("Laudo do Exame Citopatológico do Colo do Útero"),
                               .papel = QPageSize::Letter,
                               .altura = kAlturaLaudo,
                               .imprimeVazio = true,
                               .estilo = kEstilo};
    return laudo::relatorio(cabecalho, modelo, [](EscritaLaudo& e) {
        // Tests for a missing value, not for false. It has to come before identificacao starts to
        // draw, or the page would not stay empty.
        if (e.banda().value(QStringLiteral("encontrado")).isNull()) {
            e.banda().suppress(); // no laudo at all: the empty page
            return;
        }
        const double y0 = identificacao(e, false);
        const double limite = kAlturaLaudo - 30;
        Fluxo f(e, y0, limite);
        f.titulo(QStringLiteral("ADEQUABILIDADE DO MATERIAL"), QStringLiteral("tituloAdequacao"));
        f.linha(t(e, "txt.ADEQUACAO"), QStringLiteral("adequacao"));
        f.espaco(2);
        // A flag, not the text to print: it decides on the heading alone, and the line for
        // "txt.NORMAL" appears or not by its own content.
        if (e.marcado(QStringLiteral("txt.CONCLUSAO")))
            f.titulo(QStringLiteral("CONCLUSÃO"), QStringLiteral("conclusao"));
        f.linha(t(e, "txt.NORMAL"), QStringLiteral("normal"));
        // Trimmed in the test so that a text of blanks does not leave a heading with nothing under
        // it.
        if (!t(e, "txt.BENIGNAS").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Alteração  Celulares  Benignas  Reativas ou  Reparativas"), QStringLiteral("tituloBenignas"));
            f.linha(t(e, "txt.BENIGNAS"), QStringLiteral("benignas"), kValorPt, false, 2);
        }
        if (!t(e, "txt.MICRO").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Microbiologia"), QStringLiteral("tituloMicro"));
            f.linha(t(e, "txt.MICRO"), QStringLiteral("micro"), kValorPt, false, 2);
        }
        if (e.marcado(QStringLiteral("txt.EPITELIAL")))
            f.titulo(QStringLiteral("Alteração em células epiteliais : "), QStringLiteral("tituloEpitelial"));
        // Trimmed because linha skips only empty texts. The heading above hangs on its own flag,
        // so either can appear without the other.
        f.linha(t(e, "txt.ATIPIAS").trimmed(), QStringLiteral("atipias"), kValorPt, false, 3);
        if (!t(e, "res.C_NEO_MALI").isEmpty()) {
            f.titulo(QStringLiteral("Outras neoplasias malignas:"), QStringLiteral("tituloNeoplasias"));
            f.linha(t(e, "res.C_NEO_MALI"), QStringLiteral("neoplasias"));
        }
        if (e.marcado(QStringLiteral("txt.ENDOMETRIAIS")))
            f.titulo(QStringLiteral("Células endometriais presentes"), QStringLiteral("endometriais"));
        if (!t(e, "res.C_OBS_OBS").isEmpty()) {
            f.titulo(QStringLiteral("Observações gerais:"), QStringLiteral("tituloObservacoes"));
            f.linha(t(e, "res.C_OBS_OBS"), QStringLiteral("observacoes"), kValorPt, false, 3);
        }
        // Placed from limite and not from the cursor of f, so the signature stands at 196 mm
        // however much text was printed.
        assinatura(e, limite + 4, false);
    });
}

// ------------------------------------------------------------------ histology

std::unique_ptr<print::Report> TFrm_rpt_rel_laud_anat_vorel::definicao(const print::Letterhead& cabecalho)
{
    const laudo::Modelo modelo{.documento = QStringLiteral("Laudo Histopatológico do Cólo do Útero "),
                               .titulo = QStringLiteral("Laudo do Exame Histopatológico do Colo do Útero"),
                               .papel = QPageSize::Letter,
                               .altura = kAlturaLaudo,
                               .estilo = kEstilo};
    return laudo::relatorio(cabecalho, modelo, [](EscritaLaudo& e) {
        const double w = e.w();
        double y = identificacao(e, true);
        const double limite = kAlturaLaudo - 30;
        // procedure and its measures
        e.parTexto(4, y, QStringLiteral("Procedimento cirúrgico:"), t(e, "txt.PROCEDIMENTO"), 82, QStringLiteral("procedimento"));
        // Fragments and measures both start at x 90 on this line, so the layout counts on at most
        // one of the two flags being set.
        if (e.marcado(QStringLiteral("txt.FRAGMENTOS")))
            e.parTexto(90, y, QStringLiteral("Fragmentos :"), t(e, "res.C_RES_FRAG"), 40, QStringLiteral("fragmentos"));
        if (e.marcado(QStringLiteral("txt.MEDIDAS"))) {
            // Sizes "2" and "3" print as "2 x 3 cm". The box ends at 90 + 44 = 134, 2 mm before
            // the distance to the margin.
            e.parTexto(90, y, QStringLiteral("Tamanho:"),
                       t(e, "res.C_RES_TAM1") + QStringLiteral(" x ") + t(e, "res.C_RES_TAM2") + QStringLiteral(" cm"), 44,
                       QStringLiteral("tamanho"));
            e.parTexto(136, y, QStringLiteral("Distância da margem :"), t(e, "res.C_RES_MARG"), w - 136,
                       QStringLiteral("distancia"));
            // Only the measures need a second line. With them the flow starts 2 * kLinha + 1 below
            // the procedure, without them kLinha + 1.
            y += kLinha;
            e.parTexto(90, y, QStringLiteral("Localização:"), t(e, "txt.LOCALIZACAO"), w - 90, QStringLiteral("localizacao"));
        }
        y += kLinha + 1;
        Fluxo f(e, y, limite);
        if (!t(e, "res.C_RES_MACRO").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Macroscopia:"), QStringLiteral("tituloMacroscopia"));
            f.linha(t(e, "res.C_RES_MACRO"), QStringLiteral("macroscopia"), kValorPt, false, 3);
        }
        f.espaco(1.5);
        f.titulo(QStringLiteral("Microscopia"), QStringLiteral("tituloMicroscopia"));
        // The label is joined to the text, so linha would never see an empty string; without this
        // test the label would stand alone.
        if (!t(e, "txt.BENIGNAS").isEmpty())
            f.linha(QStringLiteral("Lesão de caráter benigno: ") + t(e, "txt.BENIGNAS"), QStringLiteral("benignas"),
                    kValorPt, false, 2);
        if (!t(e, "txt.NEOPLASICAS").isEmpty()) {
            f.titulo(QStringLiteral("Lesões de caráter neoplásico ou pré-neoplásico:"), QStringLiteral("tituloNeoplasicas"));
            f.linha(t(e, "txt.NEOPLASICAS"), QStringLiteral("neoplasicas"), kValorPt, false, 2);
        }
        if (!t(e, "txt.GRAU").isEmpty())
            f.linha(QStringLiteral("Grau de diferenciação: ") + t(e, "txt.GRAU"), QStringLiteral("grau"));
        if (e.marcado(QStringLiteral("txt.EXTENSAO"))) {
            f.titulo(QStringLiteral("Dados em relação à extensão do tumor:"), QStringLiteral("tituloExtensao"));
            // The unit is added around the value as well, so blanks have to be ruled out first. A
            // depth of "3" prints as "Profundidade da invasão: 3 mm".
            if (!t(e, "res.C_EXT_PROF").trimmed().isEmpty())
                f.linha(QStringLiteral("Profundidade da invasão: ") + t(e, "res.C_EXT_PROF") + QStringLiteral(" mm"),
                        QStringLiteral("profundidade"));
            f.linha(t(e, "txt.INFILTRACAO"), QStringLiteral("infiltracao"));
        }
        if (!t(e, "txt.MARGENS").isEmpty())
            f.linha(QStringLiteral("Margens cirúrgicas: ") + t(e, "txt.MARGENS"), QStringLiteral("margens"));
        if (!t(e, "res.C_DIAG_DESI").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Diagnóstico descritivo:"), QStringLiteral("tituloDiagnostico"));
            f.linha(t(e, "res.C_DIAG_DESI"), QStringLiteral("diagnostico"), kValorPt, false, 3);
        }
        f.espaco(1.5);
        f.titulo(QStringLiteral("Controle de representação histológico:"), QStringLiteral("tituloControle"));
        // Printed without a test, unlike the optional lines above: the two labels are there even
        // when both counts are blank.
        f.linha(QStringLiteral("Fragmento(s): ") + t(e, "res.C_COM_FRAG") + QStringLiteral("     Bloco(s): ")
                    + t(e, "res.C_COM_BLOC"),
                QStringLiteral("controle"));
        if (!t(e, "res.C_MAT_INSA").trimmed().isEmpty()) {
            f.titulo(QStringLiteral("Material insatisfatório por:"), QStringLiteral("tituloInsatisfatorio"));
            f.linha(t(e, "res.C_MAT_INSA"), QStringLiteral("insatisfatorio"), kValorPt, false, 2);
        }
        assinatura(e, limite + 4, true);
    });
}

// ------------------------------------------------------------------ running

print::Letterhead laudo::cabecalho(TDm_ZENTRA& dm, const QString& titulo)
{
    db::Database& b = dm.DBS_Zentra();
    const QString nome = consultas::nomeEstado(b, dm.estado.Cfg_UF);
    print::Letterhead h = print::Letterhead::forInstallation(dm.estado, nome, titulo);
    // The abbreviation already in the letterhead comes first; the database is asked only when it
    // is empty.
    if (h.ufSigla.isEmpty())
        h.ufSigla = consultas::siglaEstado(b, dm.estado.Cfg_UF);
    h.version = consultas::versaoDaConfiguracao(b);
    return h;
}

// Passes the reader for these laudos to the two-argument overload. The number of arguments picks
// the overload, so this is no recursion.
QList<QVariantMap> laudo::lerConsulta(TDm_ZENTRA& dm) { return lerConsulta(dm, &laudo::ler); }

print::PageModel TFrm_rpt_rel_Laudo_cito_vorel::gerar(TDm_ZENTRA& dm) { return gerar(dm, laudo::lerConsulta(dm)); }

print::PageModel TFrm_rpt_rel_Laudo_cito_vorel::gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos)
{
    // The title is empty because the model supplies it. The report is a temporary that lives to
    // the end of this statement, long enough for montar, and the pages are returned by value.
    return laudo::montar(*definicao(laudo::cabecalho(dm, QString())), laudos);
}

// Gathers with the same laudo::ler as the cytology laudo, so that reader has to supply the keys of
// both; only the definition differs.
print::PageModel TFrm_rpt_rel_laud_anat_vorel::gerar(TDm_ZENTRA& dm) { return gerar(dm, laudo::lerConsulta(dm)); }

print::PageModel TFrm_rpt_rel_laud_anat_vorel::gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos)
{
    return laudo::montar(*definicao(laudo::cabecalho(dm, QString())), laudos);
}

} // namespace zentra
