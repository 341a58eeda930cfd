#include "services/ChecagemImportacao.h"

#include "common/Rotinas.h"
#include "exams/RegrasCitocolo.h"
#include "exams/RegrasMamografia.h"

#include <functional>
#include <initializer_list>
#include <vector>

// The names of the error list are read in the stored columns as follows
// ("-": no such check for that file):
//
//   error list   CadPac         CIMVD          MAMVD          Citcolo
//   C_UPS        C_UPS          C_UPS          C_UPS          C_UPS
//   C_EXAME      C_EXAME        C_EXAME        C_EXAME        C_EXAME
//   C_TIPO       C_TIPO         C_TIPO         C_TIPO         C_TIPO
//   C_NOME       C_ID_NOME      C_US_NOME      C_US_NOME      C_US_NOME
//   C_NOMEMAE    C_ID_NOMEMAE
//   D_DTNASC     D_ID_DTNASC
//   C_IDAD       C_ID_IDAD      (C_FXET is set from the requisition's C_ID_IDAD)
//   C_ID_ESCO, C_ID_ENDERECO, C_ID_NUMERO, C_ID_UF, C_ID_ZONA: same names
//   C_IBGE       C_IBGE         C_US_IBGE      C_US_IBGE      C_US_IBGE
//   C_UF                        C_US_UF        C_US_UF        C_US_UF
//   C_US_UPS                    C_US_UPS       C_US_UPS       C_US_UPS
//   C_PRON                      -              C_MAM_PRON     C_CIT_PRON
//   D_EXAME                     D_CIT_EXAME    D_MAM_EXAME    D_CIT_EXAME
//   D_DTREC                     D_CIT_DTREC    D_MAM_DTREC    D_CIT_DTREC
//   D_LIBERA, C_PAT_CIC, C_FXET, C_FCOM, C_NUMFT, C_FAT_TAG and the result
//   fields: same names in the three exam tables.
//
// Columns an import file may carry beyond its base table (C_RES_COUT,
// C_RES_LDOUT, C_RES_ADINS, C_BEM_OUTRO) are judged only when present.
// A value that does not read as a whole number where one is required gets
// the field's code; nothing here throws.

namespace zentra::importacao {

namespace {

QString texto(const Registro& r, const QString& campo)
{
    const QVariant v = r.value(campo);
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString();
    return v.toString().trimmed();
}

bool dado(const Registro& r, const QString& campo) { return !texto(r, campo).isEmpty(); }

bool digitos(const QString& v)
{
    if (v.isEmpty())
        return false;
    for (const QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A whole number written in digits only (codes and counts are never signed).
std::optional<int> numero(const QString& v)
{
    if (!digitos(v) || v.size() > 9)
        return std::nullopt;
    return v.toInt();
}

std::optional<int> numero(const Registro& r, const QString& campo) { return numero(texto(r, campo)); }

// A coded answer: empty stands for "0", unanswered.
std::optional<int> resposta(const Registro& r, const QString& campo)
{
    const QString v = texto(r, campo);
    return v.isEmpty() ? std::optional<int>(0) : numero(v);
}

QDate data(const Registro& r, const QString& campo)
{
    const QVariant v = r.value(campo);
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    return d;
}

bool entre(const std::optional<int>& n, int de, int ate) { return n && *n >= de && *n <= ate; }
using Codigos = std::vector<int>;
bool umDe(const std::optional<int>& n, const Codigos& codigos)
{
    if (!n)
        return false;
    for (int c : codigos)
        if (*n == c)
            return true;
    return false;
}

// The codes of a screen's radio group, with "0" when the screen lets the
// question go unanswered.
Codigos codigosDe(const QList<QPair<QString, QString>>& opcoes, bool semResposta)
{
    Codigos c;
    if (semResposta)
        c.push_back(0);
    for (const auto& o : opcoes)
        if (const auto n = numero(o.second))
            c.push_back(*n);
    return c;
}
Codigos mam(const char* campo, bool semResposta = true)
{
    return codigosDe(RegrasMamografia::opcoes(QLatin1String(campo)), semResposta);
}

// Whole years between the birth date and `hoje`.
int idadeEm(const QDate& nascimento, const QDate& hoje)
{
    int anos = hoje.year() - nascimento.year();
    if (hoje.month() < nascimento.month() || (hoje.month() == nascimento.month() && hoje.day() < nascimento.day()))
        --anos;
    return anos;
}

// One check: the code and whether the record fails it.
struct Checagem {
    QString codigo;
    std::function<bool()> falha;
};

QString primeiraFalha(const std::vector<Checagem>& lista)
{
    for (const Checagem& c : lista)
        if (c.falha())
            return c.codigo;
    return {};
}

QString c(const char* s) { return QString::fromLatin1(s); }

// The codes the entry screens store for answers that are not a radio group:
// check boxes and the side groups of boxes (RegrasMamografia::codigoLados).
const Codigos kCaixa{0, 3};                // check box: "3" ticked
const Codigos kSimNao{0, 1, 3};            // "Sim" 3, "Não" 1, unanswered 0
const Codigos kLados{0, 1, 4, 5, 6};       // right 4, left 5, both 6, "Não" 1
const Codigos kLadosNaoSabe{0, 1, 2, 4, 5, 6};

// ------------------------------------------------------------------ shared exam checks

enum class Familia { CitoMama, Mamografia, CitoColo };

struct Colunas {
    const char* prefixo;
    const char* tipo;
    const char* prontuario; // nullptr: not checked
    const char* exame;
    const char* recebimento;
};

Colunas colunas(Familia f)
{
    switch (f) {
    case Familia::CitoMama:
        return {"C", "1", nullptr, "D_CIT_EXAME", "D_CIT_DTREC"};
    case Familia::Mamografia:
        return {"M", "0", "C_MAM_PRON", "D_MAM_EXAME", "D_MAM_DTREC"};
    case Familia::CitoColo:
        break;
    }
    return {"CC", "3", "C_CIT_PRON", "D_CIT_EXAME", "D_CIT_DTREC"};
}

// The checks every exam file goes through first, C04 to C16 in their order.
// Completes C_FCOM from the release date and, for the breast cytology, C_FXET
// from the requisition's age.
QString checarExame(Familia familia, Registro& r, const Registro* requisicao, const Contexto& ctx)
{
    const Colunas col = colunas(familia);
    const QString p = QString::fromLatin1(col.prefixo);
    // The codes "08" and "09" of the mammography and the cervical cytology are
    // written with the letter O.
    const QString pO = familia == Familia::CitoMama ? p + QLatin1Char('0') : p + QLatin1Char('O');

    const QString ups = texto(r, c("C_UPS"));
    const std::optional<QString> ufLab = ups.isEmpty() || !ctx.ufDoLaboratorio ? std::nullopt : ctx.ufDoLaboratorio(ups);
    const auto sigla = [&](const QString& codigo) {
        return codigo.isEmpty() || !ctx.siglaDoEstado ? QString() : ctx.siglaDoEstado(codigo).trimmed();
    };
    const QString siglaLab = ufLab ? sigla(ufLab->trimmed()) : QString();

    const std::vector<Checagem> lista{
        {p + c("04"),
         [&] {
             const QString uf = texto(r, c("C_US_UF"));
             return !numero(uf) || sigla(uf).isEmpty() || (ufLab && siglaLab.isEmpty());
         }},
        {p + c("01"), [&] { return ups.isEmpty() || !ufLab || !Valida_UPS(ups, siglaLab); }},
        {p + c("02"), [&] { return !dado(r, c("C_EXAME")); }},
        {p + c("03"), [&] { return texto(r, c("C_TIPO")) != QLatin1String(col.tipo); }},
        {p + c("05"), [&] { return !dado(r, c("C_US_IBGE")); }},
        {p + c("06"),
         [&] {
             const QString unidade = texto(r, c("C_US_UPS"));
             return unidade.isEmpty() || !Valida_UPS(unidade, sigla(texto(r, c("C_US_UF"))));
         }},
        {p + c("07"), [&] { return !dado(r, c("C_US_NOME")); }},
        {pO + c("8"), [&] { return col.prontuario && !dado(r, QLatin1String(col.prontuario)); }},
        {pO + c("9"), [&] { return !data(r, QLatin1String(col.exame)).isValid(); }},
        {p + c("10"), [&] { return !data(r, QLatin1String(col.recebimento)).isValid(); }},
        // Imported exams come in released, to be billed here: no release date
        // is as faulty as one in the future or outside the billing windows.
        {c("C11"),
         [&] {
             const QDate liberacao = data(r, c("D_LIBERA"));
             if (!liberacao.isValid() || liberacao > ctx.hoje)
                 return true;
             const int slot = Competencias_Pendentes(liberacao, ctx.competencia, ctx.cfgBpa, ctx.cfgExp);
             if (slot == 5)
                 return true;
             r.insert(c("C_FCOM"), QString::number(slot));
             return false;
         }},
        {p + c("12"),
         [&] {
             const QString cpf = texto(r, c("C_PAT_CIC"));
             return !digitos(cpf) || !Valida_CPF(cpf);
         }},
        {p + c("13"),
         [&] {
             if (familia == Familia::CitoMama) {
                 if (requisicao)
                     r.insert(c("C_FXET"), Faixa_Etaria(texto(*requisicao, c("C_ID_IDAD"))));
                 return false;
             }
             return !entre(numero(r, c("C_FXET")), 61, 72);
         }},
        {p + c("14"), [&] { return !entre(numero(r, c("C_FCOM")), 0, 4); }},
        {p + c("15"), [&] { return numero(r, c("C_NUMFT")) != 0; }},
        {p + c("16"), [&] { return numero(r, c("C_FAT_TAG")) != 0; }},
    };
    return primeiraFalha(lista);
}

// Whether a code field holds one of the codes offered (empty: unanswered).
std::function<bool()> codigoFora(const Registro& r, const char* campo, Codigos codigos)
{
    return [&r, campo, codigos] { return !umDe(resposta(r, QLatin1String(campo)), codigos); };
}
std::function<bool()> faixaFora(const Registro& r, const char* campo, int de, int ate)
{
    return [&r, campo, de, ate] { return !entre(resposta(r, QLatin1String(campo)), de, ate); };
}
// A year: empty or "0" when not informed, else 1900 to 9999.
std::function<bool()> anoFora(const Registro& r, const char* campo)
{
    return [&r, campo] {
        const std::optional<int> ano = resposta(r, QLatin1String(campo));
        return !ano || (*ano != 0 && !entre(ano, 1900, 9999));
    };
}

} // namespace

// ------------------------------------------------------------------ requisitions

QString checarRequisicao(Registro& r, const Contexto& ctx)
{
    const std::vector<Checagem> lista{
        {c("P01"), [&] { return !dado(r, c("C_UPS")); }},
        {c("P02"), [&] { return !dado(r, c("C_EXAME")); }},
        {c("P03"),
         [&] {
             const QString tipo = texto(r, c("C_TIPO"));
             return tipo != QLatin1String("0") && tipo != QLatin1String("1") && tipo != QLatin1String("3");
         }},
        {c("P04"), [&] { return !dado(r, c("C_ID_NOME")); }},
        {c("P05"), [&] { return !dado(r, c("C_ID_NOMEMAE")); }},
        {c("P07"),
         [&] {
             const QDate nascimento = data(r, c("D_ID_DTNASC"));
             if (nascimento.isValid()) {
                 r.insert(c("C_ID_IDAD"), QString::number(idadeEm(nascimento, ctx.hoje)));
                 return false;
             }
             const std::optional<int> idade = numero(r, c("C_ID_IDAD"));
             if (!idade)
                 return true;
             r.insert(c("D_ID_DTNASC"), QDate(ctx.hoje.year() - *idade, 1, 1));
             return false;
         }},
        // The age field holds two digits: a birth date in the future or more
        // than 99 years back leaves no age to store.
        {c("P08"), [&] { return !entre(numero(r, c("C_ID_IDAD")), 0, 99); }},
        {c("P14"), [&] { return !entre(numero(r, c("C_ID_ESCO")), 0, 5); }},
        {c("P15"), [&] { return !dado(r, c("C_ID_ENDERECO")); }},
        {c("P16"), [&] { return !dado(r, c("C_ID_NUMERO")); }},
        {c("P19"), [&] { return !dado(r, c("C_ID_UF")); }},
        {c("P20"), [&] { return !dado(r, c("C_IBGE")); }},
        {c("P23"), [&] { return !entre(numero(r, c("C_ID_ZONA")), 0, 2); }},
    };
    return primeiraFalha(lista);
}

// ------------------------------------------------------------------ breast cytology

QString checarCitoMama(Registro& r, const Registro* requisicao, const Contexto& ctx)
{
    if (const QString e = checarExame(Familia::CitoMama, r, requisicao, ctx); !e.isEmpty())
        return e;
    const auto n = [&](const char* campo) { return numero(r, QLatin1String(campo)); };
    const auto t = [&](const char* campo) { return texto(r, QLatin1String(campo)); };
    const auto zeroOuTres = [&](const char* campo) {
        return [&r, campo] { return !umDe(numero(r, QLatin1String(campo)), kCaixa); };
    };
    const auto tumor = [&](const char* campo) {
        return [&r, campo] { return !umDe(numero(r, QLatin1String(campo)), {0, 4, 5}); };
    };

    const std::vector<Checagem> lista{
        {c("C17"), [&] { return !umDe(n("C_ANM_NODU"), kLados); }},
        {c("C18"), [&] { return !entre(n("C_ANM_GRAV"), 0, 3); }},
        {c("C19"), [&] { return !umDe(n("C_ANM_PCANC"), {1, 2, 4, 5, 6}); }},
        {c("C20"), [&] { return !umDe(n("C_CLI_CLIN"), {4, 5}); }},
        {c("C21"), [&] { return !entre(n("C_CLI_DESCA"), 0, 2); }},
        {c("C22"), [&] { return !entre(n("C_CLI_NODU"), 0, 3); }},
        {c("C23"),
         [&] {
             const auto local = n("C_CLI_LOCAL");
             return !entre(local, 0, 6) || (n("C_CLI_NODU") == 0 && *local != 0);
         }},
        {c("C24"), [&] { return !umDe(n("C_CLI_RESID"), kSimNao); }},
        {c("C25"), [&] { return !umDe(n("C_CLI_SOLID"), kSimNao); }},
        {c("C26"), [&] { return !entre(n("C_CLI_MATEN"), 0, 3); }},
        // The breast of the material goes with the material sent.
        {c("C27"),
         [&] {
             const auto mama = n("C_CLI_MATM");
             return n("C_CLI_MATEN") == 0 ? mama != 0 : !umDe(mama, {4, 5});
         }},
        // Slides are counted only when some material was sent.
        {c("C28"),
         [&] {
             const QString laminas = t("C_CLI_NLAM");
             if (n("C_CLI_MATEN") == 0)
                 return !laminas.isEmpty() && numero(laminas) != 0;
             const auto quantas = numero(laminas);
             return !quantas || *quantas < 1;
         }},
        {c("C29"), [&] { return t("C_RES_RLAM").isEmpty(); }},
        {c("C30"), [&] { return !umDe(n("C_RES_MAMA"), {4, 5}); }},
        {c("C31"), [&] { return !umDe(n("C_RES_ADEQ"), {1, 3}); }},
        // "Insatisfatório por" names its reason; "Satisfatório" has none.
        {c("C32"), [&] { return (t("C_RES_ADEQ") == QLatin1String("1")) == t("C_RES_ADOUT").isEmpty(); }},
        {c("C33"), zeroOuTres("C_DES_MAST")},
        {c("C34"), zeroOuTres("C_DES_ABSC")},
        {c("C35"), zeroOuTres("C_DES_FIBRO")},
        {c("C36"), zeroOuTres("C_DES_NECR")},
        {c("C37"), zeroOuTres("C_DES_CONF")},
        {c("C38"), zeroOuTres("C_DES_LESA")},
        {c("C40"), tumor("C_DES_TUMO")},
        {c("C41"), tumor("C_DES_CARCI")},
        // A positive result is a carcinoma kind or another text, never both.
        {c("C42"),
         [&] { return n("C_DES_CARCI") != 0 && (!t("C_DES_COUT").isEmpty() || !t("C_RES_COUT").isEmpty()); }},
        {c("C43"), [&] { return !umDe(n("C_DES_LMAL"), {0, 4}); }},
        // A suspicious result is the proliferative lesion or another text, never both.
        {c("C44"),
         [&] { return t("C_DES_LMAL") == QLatin1String("4") && (!t("C_DES_LOUT").isEmpty() || !t("C_RES_LDOUT").isEmpty()); }},
        // The sample pattern belongs to nipple discharge (where it is required)
        // and cystic content; otherwise it stays at zero.
        {c("C45"),
         [&] {
             const auto amostra = n("C_DER_AMOS");
             if (!amostra)
                 return true;
             if (*amostra == 0)
                 return n("C_CLI_MATEN") == 1;
             const auto material = n("C_CLI_MATEN");
             return !entre(amostra, 69, 74) || !umDe(material, {1, 3});
         }},
    };
    return primeiraFalha(lista);
}

// ------------------------------------------------------------------ mammography

QString checarMamografia(Registro& r, const Registro* requisicao, const Contexto& ctx)
{
    if (const QString e = checarExame(Familia::Mamografia, r, requisicao, ctx); !e.isEmpty())
        return e;
    std::vector<Checagem> lista{
        {c("M17"), codigoFora(r, "C_ANM_NODU", kLados)},
        {c("M18"), codigoFora(r, "C_ANM_PCANC", {1, 2, 4, 5, 6})}, // required on the screen
        {c("M19"), codigoFora(r, "C_ANM_PREV", mam("C_ANM_PREV", false))}, // required on the screen
        {c("M20"), codigoFora(r, "C_ANM_PALPM", mam("C_ANM_PALPM"))},
        {c("M21"), codigoFora(r, "C_ANM_EXAP", mam("C_ANM_EXAP"))},
        {c("M23"), faixaFora(r, "C_CLI_SOLIC", 0, 3)},
        {c("M24"), codigoFora(r, "C_CLI_DLESP", kCaixa)},
        {c("M25"), faixaFora(r, "C_CLI_DDES", 0, 2)},
        {c("M26"), codigoFora(r, "C_CLI_DNOD", kCaixa)},
        {c("M27"), codigoFora(r, "C_CLI_DLOC", mam("C_CLI_DLOC"))},
        {c("M28"), faixaFora(r, "C_CLI_DLINS", 0, 2)},
        {c("M29"), codigoFora(r, "C_CLI_ELESP", kCaixa)},
        {c("M30"), faixaFora(r, "C_CLI_EDES", 0, 2)},
        {c("M31"), codigoFora(r, "C_CLI_ENOD", kCaixa)},
        {c("M32"), codigoFora(r, "C_CLI_ELOC", mam("C_CLI_ELOC"))},
        {c("M33"), faixaFora(r, "C_CLI_ELINS", 0, 2)},
        {c("M34"), codigoFora(r, "C_RAD_MAM", mam("C_RAD_MAM", false))}, // required on the screen
        {c("M35"), anoFora(r, "C_RAD_MAMA")},
        {c("M36"), faixaFora(r, "C_RAD_MAMM", 0, 12)},
        // Menarche: "01" never, "02" does not know, or the age; required.
        {c("M37"), [&r] { return !entre(numero(r, c("C_RAD_MESTR")), 1, 99); }},
        // Menopause: "00" not informed, "02" does not know, "03" still, or the age.
        {c("M39"), faixaFora(r, "C_RAD_MENOP", 0, 99)},
        {c("M40"), faixaFora(r, "C_RAD_GRAV", 0, 3)},
        {c("M41"), codigoFora(r, "C_RAD_HORM", mam("C_RAD_HORM"))},
        {c("M42"), codigoFora(r, "C_RAD_CIRUR", {0, 1})}, // "Não fez cirurgia" ticked: 1
    };
    int k = 43;
    for (const char* ano : {"C_RAD_BIOD", "C_RAD_BIOE", "C_RAD_CONSD", "C_RAD_CONSE", "C_RAD_DISSD", "C_RAD_DISSE",
                            "C_RAD_MASTD", "C_RAD_MASTE", "C_RAD_PLASD", "C_RAD_PLASE"})
        lista.push_back({QStringLiteral("M%1").arg(k++), anoFora(r, ano)});
    lista.push_back({c("M53"), codigoFora(r, "C_RAD_RAD", kLadosNaoSabe)});
    lista.push_back({c("M54"), anoFora(r, "C_RAD_RADD")});
    lista.push_back({c("M55"), anoFora(r, "C_RAD_RADE")});
    lista.push_back({c("M56"), codigoFora(r, "C_CON_FILM", mam("C_CON_FILM", false))}); // required on the screen
    // The findings of each breast; the left size and contour carry an extra "D".
    k = 57;
    for (const char* campo : {"C_ACH_DPADR", "C_ACH_DNOD", "C_ACH_DTAM", "C_ACH_DCONT", "C_ACH_DMICR", "C_ACH_DFORM",
                              "C_ACH_DDISTR", "C_ACH_DDENS", "C_ACH_DDILA", "C_ACH_DDIST", "C_ACH_DAXIL", "C_ACH_DLDES",
                              "C_ACH_EPADR", "C_ACH_ENOD", "C_ACH_EDTAM", "C_ACH_EDCONT", "C_ACH_EMICR", "C_ACH_EFORM",
                              "C_ACH_EDISTR", "C_ACH_EDENS", "C_ACH_EDILA", "C_ACH_EDIST", "C_ACH_EAXIL", "C_ACH_ELDES"})
        lista.push_back({QStringLiteral("M%1").arg(k++), codigoFora(r, campo, mam(campo))});
    lista.push_back({c("M81"), codigoFora(r, "C_CON_DCATE", mam("C_CON_DCATE", false))}); // required on the screen
    lista.push_back({c("M82"), codigoFora(r, "C_CON_ECATE", mam("C_CON_ECATE", false))});
    return primeiraFalha(lista);
}

// ------------------------------------------------------------------ cervical cytology

namespace {

// The class of an adequacy code the screen offers ("320" satisfactory, a
// reason of a limited or unsatisfactory sample), 0 for any other code.
int classe(const QString& adequacao)
{
    const int k = RegrasCitocolo::classeAdequacao(adequacao);
    if (k == 2)
        return adequacao == QLatin1String("320") ? 2 : 0;
    for (const auto& o : RegrasCitocolo::motivos(k))
        if (o.second == adequacao)
            return k;
    return 0;
}

} // namespace

QString checarCitoColo(Registro& r, const Registro* requisicao, const Contexto& ctx)
{
    if (const QString e = checarExame(Familia::CitoColo, r, requisicao, ctx); !e.isEmpty())
        return e;
    const int cls = classe(texto(r, c("C_RES_ADEQ")));
    const bool insatisfatorio = cls == 4;
    const bool normal = texto(r, c("C_RES_NORM")) == QLatin1String("3");
    // An unsatisfactory sample has no result; within normal limits there are
    // no benign changes, epithelial atypias nor neoplasias (the microbiology
    // and the endometrial cells may still be told).
    const auto caixa = [&](const char* campo, bool semResultado) -> std::function<bool()> {
        return [&r, campo, semResultado] {
            const std::optional<int> v = resposta(r, QLatin1String(campo));
            return !umDe(v, kCaixa) || (semResultado && *v != 0);
        };
    };
    const auto escolha = [&](const char* campo, int ate, bool semResultado) -> std::function<bool()> {
        return [&r, campo, ate, semResultado] {
            const std::optional<int> v = resposta(r, QLatin1String(campo));
            return !entre(v, 0, ate) || (semResultado && *v != 0);
        };
    };
    const auto livre = [&](std::initializer_list<const char*> campos, bool semResultado) -> std::function<bool()> {
        std::vector<QString> nomes;
        for (const char* n : campos)
            nomes.push_back(QLatin1String(n));
        return [&r, nomes, semResultado] {
            if (!semResultado)
                return false;
            for (const QString& n : nomes)
                if (!texto(r, n).isEmpty())
                    return true;
            return false;
        };
    };
    const bool semBenignas = insatisfatorio || normal;

    std::vector<Checagem> lista{
        {c("CC17"), codigoFora(r, "C_ANM_PREV", codigosDe(RegrasCitocolo::opcoes(c("C_ANM_PREV")), true))},
        // With a previous exam the year is told, "0" when she does not know it.
        {c("CC18"),
         [&] {
             if (texto(r, c("C_ANM_PREV")) != QLatin1String("3"))
                 return false;
             const auto ano = numero(r, c("C_ANM_PANO"));
             return !ano || (*ano != 0 && !entre(ano, 1900, 9999));
         }},
        {c("CC19"), faixaFora(r, "C_ANM_PMES", 0, 12)},
        {c("CC44"), [&] { return cls == 0; }},
        // A reason of its own, when the file carries one, belongs to a limited
        // or unsatisfactory sample and is of its class.
        {c("CC45"),
         [&] {
             const QString motivo = texto(r, c("C_RES_ADINS"));
             return !motivo.isEmpty() && (cls < 3 || classe(motivo) != cls);
         }},
        {c("CC46"), caixa("C_RES_NORM", insatisfatorio)},
    };
    int k = 47;
    for (const char* campo : {"C_BEM_INFLA", "C_BEM_METAS", "C_BEM_REPAR", "C_BEM_ATROF", "C_BEM_RADIA"})
        lista.push_back({QStringLiteral("CC%1").arg(k++), caixa(campo, semBenignas)});
    lista.push_back({c("CC52"), livre({"C_BEM_OUTR", "C_BEM_OUTRO"}, semBenignas)});
    k = 53;
    for (const char* campo : {"C_MIC_LACT", "C_MIC_COCO", "C_MIC_BACI", "C_MIC_CHLA", "C_MIC_ACTI", "C_MIC_CAND",
                              "C_MIC_TRICO", "C_MIC_HERP", "C_MIC_GARD"})
        lista.push_back({QStringLiteral("CC%1").arg(k++), caixa(campo, insatisfatorio)});
    lista.push_back({c("CC62"), livre({"C_MIC_OUTR"}, insatisfatorio)});
    lista.push_back({c("CC63"), caixa("C_ESC_HPV", semBenignas)});
    lista.push_back({c("CC64"), escolha("C_ESC_ESCA", 5, semBenignas)});
    lista.push_back({c("CC65"), escolha("C_GLA_GLAN", 3, semBenignas)});
    lista.push_back({c("CC66"), livre({"C_NEO_MALI"}, semBenignas)});
    lista.push_back({c("CC67"), caixa("C_CEL_ENDO", insatisfatorio)});
    lista.push_back({c("CC68"), [&] { return texto(r, c("C_OBS_OBS")).size() > 100; }});
    return primeiraFalha(lista);
}

} // namespace zentra::importacao
