/*
 * Checks a set-up request against the database and stores it as the installation's configuration.
 * The static resolver comes first in each path: it turns the state and municipality codes into a
 * Resolvido, or refuses the request. The provider registration writes a CadLab record, and a type
 * "5" configuration then needs that record, so it has to run first. The configuration itself
 * writes the single CFGCAM record and afterwards copies the same values into dm.estado, the state
 * shared in memory.
 */
#include "services/Configuracao.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasConfiguracao.h"
#include "registries/RegrasLaboratorio.h"

#include <QRegularExpression>

namespace zentra {

const QStringList& modulos()
{
    static const QStringList m{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    return m;
}

// Answers true for an unknown type as well, which is why resolver tests the type before asking.
bool tipoEscolheMunicipio(const QString& tipo) { return tipo != QLatin1String("3") && tipo != QLatin1String("4"); }

namespace {

struct Resolvido {
    QString sigla;
    QString ibge;
};

bool resolver(db::Database& b, const PedidoConfiguracao& p, Resolvido* r, bool avisar = true)
{
    // Shadows the notifier's function within resolver, so that with avisar false the same checks
    // refuse silently. The qualified name inside reaches the real one.
    auto Msg_Alerta = [avisar](const QString& t) {
        if (avisar)
            zentra::Msg_Alerta(t);
    };
    static const QStringList tipos{"1", "6", "5", "2", "3", "4"};
    if (!tipos.contains(p.tipo)) {
        Msg_Alerta(QStringLiteral("Escolha um Tipo de instalação !"));
        return false;
    }
    if (!modulos().contains(p.modulo)) {
        Msg_Alerta(QStringLiteral("Escolha um Módulo !"));
        return false;
    }
    // The lookup doubles as the check of the state code: an empty abbreviation means no state was
    // chosen or none was found.
    r->sigla = p.uf.isEmpty() ? QString() : consultas::siglaEstado(b, p.uf);
    if (r->sigla.isEmpty()) {
        Msg_Alerta(QStringLiteral("Escolha uma Unidade da Federação !"));
        return false;
    }
    if (tipoEscolheMunicipio(p.tipo)) {
        // the municipality list offers only the chosen state's municipalities
        if (!p.municipio.isEmpty())
            r->ibge = consultas::municipioDoEstado(b, p.municipio, p.uf);
        // r->ibge is still empty when nothing was chosen, so a missing municipality and one that
        // the query does not find in the state end in the same refusal.
        if (r->ibge.isEmpty()) {
            Msg_Alerta(QStringLiteral("Escolha um Município !"));
            return false;
        }
    } else {
        // a regional or state coordination: the first municipality of the state in code order
        r->ibge = consultas::primeiroMunicipio(b, p.uf);
    }
    return true;
}

} // namespace

bool validarConfiguracao(TDm_ZENTRA& dm, const PedidoConfiguracao& p)
{
    Resolvido r;
    return resolver(dm.DBS_Zentra(), p, &r);
}

EstadoInstalacao estadoDoPedido(TDm_ZENTRA& dm, const PedidoConfiguracao& p)
{
    db::Database& b = dm.DBS_Zentra();
    // Starts from a copy of the current state: fields outside the request, such as Cfg_Comp, keep
    // their values, and a request that does not resolve gives the copy back unchanged. dm.estado
    // itself is not touched.
    EstadoInstalacao e = dm.estado;
    Resolvido r;
    if (!resolver(b, p, &r, false))
        return e;
    e.Cfg_Inst = p.tipo;
    e.Cfg_UF = p.uf;
    e.Cfg_UF_Sigla = r.sigla;
    e.Cfg_IBGE = r.ibge;
    e.Cfg_Municipio = consultas::nomeMunicipio(b, r.ibge);
    e.Cfg_Modu = p.modulo;
    return e;
}

bool registrarPrestadorMonitoramento(TDm_ZENTRA& dm, const PedidoConfiguracao& p, const PrestadorMonitoramento& d)
{
    using R = RegrasLaboratorio;
    db::Database& b = dm.DBS_Zentra();
    Resolvido r;
    if (!resolver(b, p, &r))
        return false;
    const EstadoInstalacao e = estadoDoPedido(dm, p);
    QString cnpj = d.cnpj;
    // For example, "12.345.678/0001-95" becomes "12345678000195".
    cnpj.remove(QRegularExpression(QStringLiteral("[.\\-/ ]")));

    R::Dados x;
    x.ups = R::normalizaUPS(d.ups);
    x.ufSigla = e.Cfg_UF_Sigla;
    x.cnpj = cnpj;
    x.nome = d.nome.toUpper();
    x.sigla = d.sigla.toUpper();
    x.municipio = e.Cfg_Municipio;
    x.destino = d.destino.toUpper();
    x.tipo = QStringLiteral("1"); // "Laboratório", the one kind the registry offers
    x.tipoP = d.tipoPrestador;
    x.orgDes = d.tipoDestino.toUpper();
    x.atividades[R::AtCex] = d.atividadeColo;
    x.atividades[R::AtMex] = d.atividadeMama;
    // These flags come from the requested type and module, not from the installation's current
    // ones, and decide below which activity fields are written.
    x.habilitadas = R::atividadesNaAbertura(p.tipo, p.modulo);
    if (const auto falha = R::verificaGravacao(x)) {
        if (falha->caixa == Notifier::Kind::Erro)
            Msg_Erro(falha->mensagem);
        else
            Msg_Alerta(falha->mensagem); // headless, a missing field is a refusal
        return false;
    }
    // Searches with the normalized code, the same form that is stored, so a duplicate is refused
    // before a record is appended.
    if (R::upsExiste(b, x.ups)) {
        Msg_Erro(R::mensagemUpsExiste(x.ups));
        return false;
    }
    db::Table* lab = dm.Tbl_cadlab;
    if (!lab->active())
        lab->open();
    lab->append();
    auto set = [&](const char* campo, const QString& v) { lab->fieldByName(QLatin1String(campo)).setAsString(v); };
    set("C_US_UPS", x.ups);
    set("C_US_UF", e.Cfg_UF);
    set("C_US_CGC", x.cnpj);
    set("C_US_NOME", x.nome);
    set("C_US_SIGLA", x.sigla);
    set("C_IBGE", e.Cfg_IBGE);
    set("C_US_TIPO", x.tipo);
    set("C_US_TIPOP", x.tipoP);
    set("C_US_ORGDES", x.orgDes);
    set("C_US_DESTINO", x.destino);
    if (x.habilitadas[R::AtCex])
        set("C_US_ATCME", x.atividades[R::AtCex].trimmed());
    if (x.habilitadas[R::AtMex])
        set("C_US_ATMME", x.atividades[R::AtMex].trimmed());
    try {
        lab->post();
    } catch (const db::DbError&) {
        // Drops the half-made record so the shared table does not stay in insertion; the caller
        // still receives the error.
        lab->cancel();
        throw;
    }
    return true;
}

bool configurarInstalacao(TDm_ZENTRA& dm, const PedidoConfiguracao& p)
{
    db::Database& b = dm.DBS_Zentra();
    Resolvido r;
    if (!resolver(b, p, &r))
        return false;
    const QString sigla = r.sigla;
    const QString ibge = r.ibge;
    QString upsME;
    if (p.tipo == QLatin1String("5")) {
        if (!p.upsME.isEmpty())
            upsME = consultas::prestadorCadastrado(b, p.upsME);
        // Covers both an empty code and one not registered in CadLab, before anything is written.
        if (upsME.isEmpty()) {
            Msg_Informacao(QStringLiteral("Informe  os dados do Prestador de Monitoramento Externo."));
            return false;
        }
    }
    const QString municipio = consultas::nomeMunicipio(b, ibge);
    const QString versao = consultas::versaoDosArquivos(b);
    // The year and month of the set-up day: in March 2031 it gives "203103".
    const QString comp = Clock::today().toString(QStringLiteral("yyyyMM"));

    db::Table* cfg = dm.TBL_CFGCAM;
    if (!cfg->active())
        cfg->open();
    cfg->first();
    {
        db::Database::Transaction tx(b);
        cfg->edit(); // editing the empty table creates its one record
        auto set = [&](const char* campo, const QVariant& v) { cfg->fieldByName(QLatin1String(campo)).setValue(v); };
        set("C_CFG_MODU", p.modulo);
        set("C_CFC_INST", p.tipo);
        set("D_CFG_DTINST", Clock::today());
        set("C_CFG_UF", p.uf);
        set("C_IBGE", ibge);
        set("C_CFG_COMP", comp);
        set("D_CFG_DTCOMP", QVariant());
        set("C_CFG_UFOLM", QStringLiteral("650"));
        set("C_CFG_UFOLC", p.tipo == QLatin1String("5") ? QStringLiteral("640") : QStringLiteral("600"));
        set("C_CFG_NUMFAT", QStringLiteral("0"));
        set("C_CFG_BPA", QStringLiteral("0"));
        set("C_CFG_EXP", QStringLiteral("0"));
        set("C_CFG_GESTAO", QStringLiteral("0"));
        if (p.tipo == QLatin1String("5"))
            set("C_CFG_UPSME", upsME);
        set("C_CFG_VER", versao);
        try {
            cfg->post();
            // Commits only once the record is posted; a failed post cancels the edit and leaves by
            // the exception.
            tx.commit();
        } catch (const db::DbError&) {
            cfg->cancel();
            throw;
        }
    }

    // Reached only after the commit, so a failed write leaves the state in memory as it was. The
    // values must match the fields set above.
    EstadoInstalacao& e = dm.estado;
    e.Cfg_Inst = p.tipo;
    e.Cfg_UF = p.uf;
    e.Cfg_UF_Sigla = sigla;
    e.Cfg_IBGE = ibge;
    e.Cfg_Municipio = municipio;
    e.Cfg_Comp = comp;
    e.Cfg_DtComp = QDate();
    e.Cfg_NumFat = e.Cfg_BPA = e.Cfg_Exp = QStringLiteral("0");
    e.Cfg_Modu = p.modulo;
    return true;
}

} // namespace zentra
