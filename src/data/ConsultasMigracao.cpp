/*
 * Reads tables through their definitions: finds the first one holding rows, reads one in full,
 * tests whether a key is stored and lists the non-unique indexes. Table and field names are
 * quoted, and key values are bound.
 */
#include "data/ConsultasMigracao.h"

namespace zentra::consultas::migracao {

QString primeiraComLinhas(db::Database& b, const QStringList& tabelas)
{
    // The inner LIMIT 1 ends the count at the first row, so large tables are not scanned.
    for (const QString& t : tabelas)
        if (b.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT 1) x").arg(db::quoteIdent(t))).toInt() > 0)
            return t;
    return {};
}

QSqlQuery linhas(db::Database& b, const db::TableDef& def)
{
    // Columns are named in definition order, so result column i is def.fields[i].
    QStringList cols;
    for (const db::FieldDef& f : def.fields)
        cols << db::quoteIdent(f.name);
    return b.select(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1String(", ")), db::quoteIdent(def.name)));
}

bool chavePresente(db::Database& b, const db::TableDef& def, const QVector<QVariant>& chave)
{
    const db::IndexDef* pk = def.primaryIndex();
    if (!pk)
        return false;
    QStringList condicoes;
    db::Params p;
    // A key shorter than the index is filled up with NULL. In SQL "= NULL" is never true, so key
    // (7, NULL) becomes "first = :k0 AND second IS NULL".
    for (int i = 0; i < pk->fields.size(); ++i) {
        const QVariant v = i < chave.size() ? chave.at(i) : QVariant();
        // "=" where there is a value, so that the key's index answers
        if (v.isNull()) {
            condicoes << QStringLiteral("%1 IS NULL").arg(db::quoteIdent(pk->fields.at(i)));
            continue;
        }
        const QString marca = QStringLiteral(":k%1").arg(i);
        condicoes << QStringLiteral("%1 = %2").arg(db::quoteIdent(pk->fields.at(i)), marca);
        p.append({marca, v});
    }
    return b.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                        .arg(db::quoteIdent(def.name), condicoes.join(QLatin1String(" AND "))),
                    p)
               .toInt()
        > 0;
}

QList<db::IndexDef> indicesSecundarios(const db::TableDef& def)
{
    QList<db::IndexDef> l;
    for (const db::IndexDef& ix : def.indexes)
        if (!ix.primary && !ix.unique)
            l << ix;
    return l;
}

} // namespace zentra::consultas::migracao
