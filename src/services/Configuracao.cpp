#include "services/Configuracao.h"

#include "common/Clock.h"
#include "common/Notifier.h"

namespace zentra {

bool tipoEscolheMunicipio(const QString& tipo) { return tipo != QLatin1String("3") && tipo != QLatin1String("4"); }

namespace {

struct Resolvido {
    QString sigla;
    QString ibge;
};

bool resolver(db::Database& b, const PedidoConfiguracao& p, Resolvido* r)
{
    static const QStringList tipos{"1", "6", "5", "2", "3", "4"};
    if (!tipos.contains(p.tipo)) {
        Msg_Alerta(QStringLiteral("Escolha um Tipo de instalação !"));
        return false;
    }
    r->sigla = p.uf.isEmpty() ? QString()
                              : b.scalar(QStringLiteral("SELECT C_UF FROM Estado WHERE C_CUF = :c"), {{QStringLiteral(":c"), p.uf}})
                                    .toString();
    if (r->sigla.isEmpty()) {
        Msg_Alerta(QStringLiteral("Escolha uma Unidade da Federação !"));
        return false;
    }
    if (tipoEscolheMunicipio(p.tipo)) {
        // the municipality list offers only the chosen state's municipalities
        if (!p.municipio.isEmpty())
            r->ibge = b.scalar(QStringLiteral("SELECT C_IBGE FROM Municip WHERE C_IBGE = :m AND C_CUF = :u"),
                               {{QStringLiteral(":m"), p.municipio}, {QStringLiteral(":u"), p.uf}})
                          .toString();
        if (r->ibge.isEmpty()) {
            Msg_Alerta(QStringLiteral("Escolha um Município !"));
            return false;
        }
    } else {
        // a regional or state coordination: the first municipality of the state in code order
        r->ibge = b.scalar(QStringLiteral("SELECT min(C_IBGE) FROM Municip WHERE C_CUF = :u"), {{QStringLiteral(":u"), p.uf}})
                      .toString();
    }
    return true;
}

} // namespace

bool validarConfiguracao(TDm_ZENTRA& dm, const PedidoConfiguracao& p)
{
    Resolvido r;
    return resolver(dm.DBS_Zentra(), p, &r);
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
            upsME = b.scalar(QStringLiteral("SELECT C_US_UPS FROM CadLab WHERE C_US_UPS = :u"), {{QStringLiteral(":u"), p.upsME}})
                        .toString();
        if (upsME.isEmpty()) {
            Msg_Informacao(QStringLiteral("Informe  os dados do Prestador de Monitoramento Externo."));
            return false;
        }
    }
    const QString municipio =
        b.scalar(QStringLiteral("SELECT C_NOME FROM Municip WHERE C_IBGE = :m"), {{QStringLiteral(":m"), ibge}}).toString();
    const QString versao = b.scalar(QStringLiteral("SELECT Versao FROM Arqver")).toString();
    const QString comp = Clock::today().toString(QStringLiteral("yyyyMM"));

    db::Table* cfg = dm.TBL_CFGCAM;
    if (!cfg->active())
        cfg->open();
    cfg->first();
    {
        db::Database::Transaction tx(b);
        cfg->edit(); // editing the empty table creates its one record
        auto set = [&](const char* campo, const QVariant& v) { cfg->fieldByName(QLatin1String(campo)).setValue(v); };
        set("C_CFG_MODU", QStringLiteral("1"));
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
            tx.commit();
        } catch (const db::DbError&) {
            cfg->cancel();
            throw;
        }
    }

    EstadoInstalacao& e = dm.estado;
    e.Cfg_Inst = p.tipo;
    e.Cfg_UF = p.uf;
    e.Cfg_UF_Sigla = sigla;
    e.Cfg_IBGE = ibge;
    e.Cfg_Municipio = municipio;
    e.Cfg_Comp = comp;
    e.Cfg_DtComp = QDate();
    e.Cfg_NumFat = e.Cfg_BPA = e.Cfg_Exp = QStringLiteral("0");
    e.Cfg_Modu = QStringLiteral("1");
    return true;
}

} // namespace zentra
