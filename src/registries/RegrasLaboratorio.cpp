/*
 * Holds the rules of a laboratory record: which professional activities are open for input, which
 * codes they accept and what must be filled in before saving. Activities are numbered, and an
 * Atividades array carries one enabled flag for each. atividadesNaAbertura builds that array from
 * institution and module, regraTipoServico adjusts one in place for the chosen service type, and
 * verificaGravacao requires a value for each activity flagged in the data it gets. The functions
 * keep no state between calls, and only upsExiste opens a database table.
 */
#include "registries/RegrasLaboratorio.h"

#include "common/Rotinas.h"
#include "common/TextoArquivo.h"
#include "data/Dataset.h"
#include "data/Schema.h"

#include <tuple>

namespace zentra {

namespace {

// Indexed by activity number, so the order has to match the At... constants used in the rest of
// the rules.
const char* const kCampos[RegrasLaboratorio::NAtividades] = {
    "C_US_ATMMAMA", "C_US_ATMCIT", "C_US_ATMHIS", "C_US_ATMME", "C_US_ATCCIT", "C_US_ATCHIS", "C_US_ATCME",
};

QString obrigatorio(const QString& nome)
{
    return QStringLiteral("Preenchimento do campo ") + nome + QStringLiteral(" é obrigatório!");
}

} // namespace

// Any number outside 0 to NAtividades - 1 gives a null string instead of reading past the table.
QString RegrasLaboratorio::campoAtividade(int a)
{
    return a >= 0 && a < NAtividades ? QString::fromLatin1(kCampos[a]) : QString();
}

// The codes an activity accepts, in the order dicaAtividade lists them; an unknown activity gives
// an empty list.
QStringList RegrasLaboratorio::codigosAtividade(int a)
{
    switch (a) {
    case AtMMam: return {QStringLiteral("40")};
    case AtMcit: return {QStringLiteral("05"), QStringLiteral("81")};
    case AtMhis: return {QStringLiteral("05")};
    case AtMex: return {QStringLiteral("05"), QStringLiteral("81")};
    case AtCcit: return {QStringLiteral("05"), QStringLiteral("35"), QStringLiteral("66"), QStringLiteral("81")};
    case AtChis: return {QStringLiteral("05"), QStringLiteral("35")};
    case AtCex: return {QStringLiteral("05"), QStringLiteral("35"), QStringLiteral("81")};
    }
    return {};
}

QString RegrasLaboratorio::nomeAtividade(const QString& codigo)
{
    if (codigo == QLatin1String("05"))
        return QStringLiteral("Anatomopatologia");
    if (codigo == QLatin1String("35"))
        return QStringLiteral("Patologia clínica");
    if (codigo == QLatin1String("66"))
        return QStringLiteral("Bioquímico / Biomédico / Químico");
    if (codigo == QLatin1String("81"))
        return QStringLiteral("Citopatologia");
    return {};
}

// Builds one line per accepted code. AtMcit gives "05 - Anatomopatologia" and, below it, "81 -
// Citopatologia".
QString RegrasLaboratorio::dicaAtividade(int a)
{
    QStringList linhas;
    for (const QString& c : codigosAtividade(a))
        linhas << c + QStringLiteral(" - ") + nomeAtividade(c);
    return linhas.join(QLatin1Char('\n'));
}

// Pads with zeros on the left to seven characters: " 1234 " becomes "0001234". Empty input and
// plain zeros both end up as seven zeros and are returned as empty, meaning no code. Longer input
// is not cut.
QString RegrasLaboratorio::normalizaUPS(const QString& texto)
{
    const QString s = texto.trimmed().rightJustified(7, QLatin1Char('0'));
    return s == QLatin1String("0000000") ? QString() : s;
}

// Starts with everything enabled and then takes away, so a combination not named here leaves all
// activities open. For institution 5 and module 1 only AtCex remains.
RegrasLaboratorio::Atividades RegrasLaboratorio::atividadesNaAbertura(const QString& inst, const QString& modulo)
{
    Atividades h{};
    h.fill(true);
    const bool prestador = inst == QLatin1String("1") || inst == QLatin1String("6");
    const bool monitoramento = inst == QLatin1String("5");
    if (prestador) {
        if (modulo == QLatin1String("0")) {
            h[AtMex] = h[AtCex] = false;
        } else if (modulo == QLatin1String("1")) {
            h.fill(false);
            h[AtCcit] = h[AtChis] = true;
        } else if (modulo == QLatin1String("2")) {
            h[AtCcit] = h[AtChis] = h[AtMex] = h[AtCex] = false;
        }
    } else if (monitoramento) {
        if (modulo == QLatin1String("0")) {
            h.fill(false);
            h[AtMex] = h[AtCex] = true;
        } else if (modulo == QLatin1String("1")) {
            h.fill(false);
            h[AtCex] = true;
        } else if (modulo == QLatin1String("2")) {
            h.fill(false);
            h[AtMex] = true;
        }
    }
    return h;
}

// The same combination for which atividadesNaAbertura leaves just AtCcit and AtChis.
bool RegrasLaboratorio::soLaboratorio(const QString& inst, const QString& modulo)
{
    return (inst == QLatin1String("1") || inst == QLatin1String("6")) && modulo == QLatin1String("1");
}

// Changes h in place, and only for modules 0 and 2. AtMex and AtCex are not touched and keep the
// value they came with. Each branch sets the other five flags, so switching back and forth between
// types leaves nothing behind from the earlier choice.
void RegrasLaboratorio::regraTipoServico(const QString& modulo, const QString& tipo, Atividades& h)
{
    const bool mama = modulo == QLatin1String("2");
    if (!mama && modulo != QLatin1String("0"))
        return;
    if (tipo == QLatin1String("2")) { // Clínica Radiológica
        h[AtMMam] = true;
        h[AtMcit] = h[AtMhis] = h[AtCcit] = h[AtChis] = false;
    } else if (tipo == QLatin1String("1")) { // Laboratório
        h[AtMMam] = false;
        h[AtMcit] = h[AtMhis] = true;
        // Module 2 keeps these two closed: type 1 opens all four laboratory activities in module
        // 0, but only AtMcit and AtMhis in module 2.
        h[AtCcit] = h[AtChis] = !mama;
    } else { // Ambas, or no choice
        h[AtMMam] = h[AtMcit] = h[AtMhis] = true;
        h[AtCcit] = h[AtChis] = !mama;
    }
}

// Names the fields to blank for a service type. For type 2 they are the fields of the four
// activities regraTipoServico closes; for type 1 it is the one of AtMMam. Other types and modules
// blank nothing.
QStringList RegrasLaboratorio::camposEsvaziados(const QString& modulo, const QString& tipo)
{
    if (modulo != QLatin1String("0") && modulo != QLatin1String("2"))
        return {};
    if (tipo == QLatin1String("2"))
        return {QStringLiteral("C_US_ATCHIS"), QStringLiteral("C_US_ATCCIT"), QStringLiteral("C_US_ATMHIS"),
                QStringLiteral("C_US_ATMCIT")};
    if (tipo == QLatin1String("1"))
        return {QStringLiteral("C_US_ATMMAMA")};
    return {};
}

// An empty text passes; verificaGravacao tests for that separately.
bool RegrasLaboratorio::siglaValida(const QString& sigla)
{
    return !sigla.contains(QLatin1Char('.')) && !sigla.contains(QLatin1Char(' '));
}

QString RegrasLaboratorio::mensagemSigla()
{
    return QStringLiteral("O Campo Sigla não pode conter \".\" (ponto) e\\ou espaços.");
}

// Stops at the first failure, so the order of the tests decides which message the user sees;
// nullopt means every test passed. The result also names the control concerned, and for an
// activity its number.
std::optional<RegrasLaboratorio::Falha> RegrasLaboratorio::verificaGravacao(const Dados& d)
{
    using K = Notifier::Kind;
    if (!Valida_UPS(d.ups, d.ufSigla))
        return Falha{K::Erro, QStringLiteral("Código UPS Inválido"), Controle::UPS};
    if (!Valida_CNPJ(d.cnpj))
        return Falha{K::Erro, QStringLiteral("CNPJ Inválido"), Controle::CNPJ};

    if (d.nome.trimmed().isEmpty())
        return Falha{K::Informacao, obrigatorio(QStringLiteral("Nome")), Controle::Nome};
    if (d.sigla.trimmed().isEmpty())
        return Falha{K::Informacao, obrigatorio(QStringLiteral("Sigla")), Controle::Sigla};
    // the Sigla rule is checked on leaving the edit; F5 does not leave it
    if (!siglaValida(d.sigla))
        return Falha{K::Informacao, mensagemSigla(), Controle::Sigla};
    if (d.municipio.trimmed().isEmpty())
        return Falha{K::Informacao, obrigatorio(QStringLiteral("Município")), Controle::Municipio};
    if (d.destino.trimmed().isEmpty())
        return Falha{K::Informacao, obrigatorio(QStringLiteral("Destino de BPA")), Controle::Destino};

    // For these three choices "0" counts as unanswered, just like an empty value. Their failures
    // name no control.
    auto semEscolha = [](const QString& v) { return v.isEmpty() || v == QLatin1String("0"); };
    if (semEscolha(d.tipo))
        return Falha{K::Informacao, obrigatorio(QStringLiteral("Tipo de Serviço")), Controle::Nenhum};
    if (semEscolha(d.tipoP))
        return Falha{K::Informacao, obrigatorio(QStringLiteral("Tipo de prestador")), Controle::Nenhum};
    if (semEscolha(d.orgDes))
        return Falha{K::Informacao, obrigatorio(QStringLiteral("Tipo do destino")), Controle::Nenhum};

    // A closed activity may stay empty. The index a is returned as well, since all activities
    // share Controle::Atividade.
    for (int a = 0; a < NAtividades; ++a)
        if (d.habilitadas[a] && d.atividades[a].trimmed().isEmpty())
            return Falha{K::Informacao, obrigatorio(QStringLiteral("Atividade profissional")), Controle::Atividade,
                         a};

    // The tuples refer to the strings in d without copying them, which holds because d outlives
    // this call. Fields such as Razão Social and Bairro appear only here: they may be empty, but
    // their characters are still checked.
    const std::initializer_list<std::tuple<const QString&, const char*, Controle>> textos{
        {d.nome, "Nome", Controle::Nome},
        {d.sigla, "Sigla", Controle::Sigla},
        {d.razao, "Razão Social", Controle::Razao},
        {d.endereco, "Endereço", Controle::Endereco},
        {d.numero, "Número", Controle::Numero},
        {d.complemento, "Complemento", Controle::Complemento},
        {d.bairro, "Bairro", Controle::Bairro},
        {d.telefone, "Telefone", Controle::Telefone},
        {d.destino, "Destino de BPA", Controle::Destino},
    };
    for (const auto& [texto, campo, controle] : textos) {
        // An empty message means the text can be stored. The labels contain accents, hence
        // fromUtf8.
        const QString m = mensagemCaracteresNaoGravaveis(QString::fromUtf8(campo), texto);
        if (!m.isEmpty())
            return Falha{K::Alerta, m, controle};
    }
    return std::nullopt;
}

// Searches through a table object of its own, opened and closed here. The code goes to findKey as
// given; padding such as normalizaUPS does is up to the caller.
bool RegrasLaboratorio::upsExiste(db::Database& base, const QString& ups)
{
    db::Table vista(&base, schema::def(QStringLiteral("CadLab")), QStringLiteral("Tbl_cadlab_verifica"));
    vista.open();
    const bool achou = vista.findKey({ups});
    vista.close();
    return achou;
}

QString RegrasLaboratorio::mensagemUpsExiste(const QString& ups)
{
    return QStringLiteral("O Código UPS ") + ups + QStringLiteral(" já existe!");
}

} // namespace zentra
