#include "data/ConsultasConfiguracao.h"

#include <QSqlQuery>

namespace zentra::consultas {

namespace {

QList<ItemCodigo> itens(db::Database& b, const QString& sql, const db::Params& params = {})
{
    QList<ItemCodigo> l;
    QSqlQuery q = b.select(sql, params);
    while (q.next())
        l.append({q.value(0).toString(), q.value(1).toString()});
    return l;
}

QString texto(db::Database& b, const QString& sql, const db::Params& params = {})
{
    return b.scalar(sql, params).toString();
}

} // namespace

QList<ItemCodigo> estados(db::Database& b)
{
    return itens(b, QStringLiteral("SELECT C_CUF, C_UFDesc FROM Estado"));
}

QList<ItemCodigo> municipiosDoEstado(db::Database& b, const QString& cuf)
{
    return itens(b, QStringLiteral("SELECT C_IBGE, C_NOME FROM Municip WHERE C_CUF = :u"), {{QStringLiteral(":u"), cuf}});
}

QString siglaEstado(db::Database& b, const QString& cuf)
{
    return texto(b, QStringLiteral("SELECT C_UF FROM Estado WHERE C_CUF = :c"), {{QStringLiteral(":c"), cuf}});
}

QString nomeEstado(db::Database& b, const QString& cuf)
{
    return texto(b, QStringLiteral("SELECT C_UFDesc FROM Estado WHERE C_CUF = :c"), {{QStringLiteral(":c"), cuf}});
}

QString municipioDoEstado(db::Database& b, const QString& ibge, const QString& cuf)
{
    return texto(b, QStringLiteral("SELECT C_IBGE FROM Municip WHERE C_IBGE = :m AND C_CUF = :u"),
                 {{QStringLiteral(":m"), ibge}, {QStringLiteral(":u"), cuf}});
}

QString primeiroMunicipio(db::Database& b, const QString& cuf)
{
    return texto(b, QStringLiteral("SELECT min(C_IBGE) FROM Municip WHERE C_CUF = :u"), {{QStringLiteral(":u"), cuf}});
}

QString nomeMunicipio(db::Database& b, const QString& ibge)
{
    return texto(b, QStringLiteral("SELECT C_NOME FROM Municip WHERE C_IBGE = :m"), {{QStringLiteral(":m"), ibge}});
}

QString prestadorCadastrado(db::Database& b, const QString& ups)
{
    return texto(b, QStringLiteral("SELECT C_US_UPS FROM CadLab WHERE C_US_UPS = :u"), {{QStringLiteral(":u"), ups}});
}

QString versaoDosArquivos(db::Database& b) { return texto(b, QStringLiteral("SELECT Versao FROM Arqver")); }

QString versaoDaConfiguracao(db::Database& b) { return texto(b, QStringLiteral("SELECT C_CFG_VER FROM CFGCAM")); }

} // namespace zentra::consultas
