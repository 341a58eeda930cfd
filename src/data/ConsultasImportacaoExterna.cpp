/*
 * Runs the work-table operations of the import over one fixed list of base tables. A run empties
 * the work tables first and leaves its faulty rows in them; basesComErros then finds which tables
 * hold rows, and errosDaTabela reads one of those. Table names are spliced in through quoteIdent
 * because SQL cannot bind a name, while keys are bound.
 */
#include "data/ConsultasImportacaoExterna.h"

#include "data/Schema.h"

namespace zentra::consultas::importacaoExterna {

namespace {

// Gives basesComErros its order, and a base left out of this list is neither emptied nor reported.
const QStringList kOrdem{QStringLiteral("CadPac"), QStringLiteral("CIMVD"), QStringLiteral("Citcolo"),
                         QStringLiteral("MAMVD")};

} // namespace

QString tabelaDeTrabalho(const QString& base) { return base.toUpper() + QStringLiteral("_IE"); }

db::TableDef definicaoDeTrabalho(const QString& base) { return schema::def(tabelaDeTrabalho(base)); }

void esvaziarTabelasDeTrabalho(db::Database& b)
{
    // Committed only after the last table, so the four are emptied as one unit.
    db::Database::Transaction tx(b);
    for (const QString& base : kOrdem)
        b.emptyTable(tabelaDeTrabalho(base));
    tx.commit();
}

QStringList basesComErros(db::Database& b)
{
    QStringList l;
    for (const QString& base : kOrdem)
        if (b.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(tabelaDeTrabalho(base)))).toLongLong() > 0)
            l << base;
    return l;
}

QList<LinhaErro> errosDaTabela(db::Database& b, const QString& base)
{
    QList<LinhaErro> l;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_UPS, C_EXAME, C_ERRO FROM %1 ORDER BY C_UPS, C_EXAME")
                               .arg(db::quoteIdent(tabelaDeTrabalho(base))));
    while (q.next())
        l.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    return l;
}

std::optional<QString> ufDoLaboratorio(db::Database& b, const QString& ups)
{
    QSqlQuery q = b.select(QStringLiteral("SELECT C_US_UF FROM CadLab WHERE C_US_UPS = :u"), {{QStringLiteral(":u"), ups}});
    // No row gives nullopt, while a laboratory stored with a blank state code gives an empty text.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

QString siglaDoEstado(db::Database& b, const QString& codigo)
{
    return b.scalar(QStringLiteral("SELECT C_UF FROM Estado WHERE C_CUF = :c"), {{QStringLiteral(":c"), codigo}})
        .toString()
        .trimmed();
}

} // namespace zentra::consultas::importacaoExterna
