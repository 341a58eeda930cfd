/*
 * Looks up states, municipalities, providers and version values, and carries the CFGCAM rows from
 * one database to another. The lookups go through two helpers, one for code and name lists and one
 * for single values. For the transfer, registrosDeInstalacao reads the rows into maps, which
 * either gravarRegistrosDeInstalacao writes through a connection or sqlRegistrosDeInstalacao turns
 * into script text. Both replace the whole table, and both take their columns from the schema
 * definition, not from the maps.
 */
#include "data/ConsultasConfiguracao.h"

#include "data/Schema.h"

#include <QSqlQuery>
#include <QDate>
#include <QSqlRecord>

namespace zentra::consultas {

namespace {

// Column 0 becomes the code and column 1 the name, so a statement passed here must select them in
// that order. When no row matches, the list is empty.
QList<ItemCodigo> itens(db::Database& b, const QString& sql, const db::Params& params = {})
{
    QList<ItemCodigo> l;
    QSqlQuery q = b.select(sql, params);
    while (q.next())
        l.append({q.value(0).toString(), q.value(1).toString()});
    return l;
}

// A NULL value comes out as an empty string, so callers can't tell a stored NULL from stored empty
// text.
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

// Reads back the code it was given, with both conditions on the same row, so a known municipality
// of another state gives an empty result.
QString municipioDoEstado(db::Database& b, const QString& ibge, const QString& cuf)
{
    return texto(b, QStringLiteral("SELECT C_IBGE FROM Municip WHERE C_IBGE = :m AND C_CUF = :u"),
                 {{QStringLiteral(":m"), ibge}, {QStringLiteral(":u"), cuf}});
}

// min() answers one row even when no municipality matches; its NULL then becomes the empty string.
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

// Walks the schema's fields and looks each one up in the map, so a key that names no field of the
// table is ignored.
void inserirRegistro(db::Database& b, const QString& tabela, const QVariantMap& valores)
{
    // Keys are folded to upper case to match the folded field names. Should two keys differ only
    // in case, the later one in map order wins.
    QVariantMap porNome;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        porNome.insert(it.key().toUpper(), it.value());
    const db::TableDef& def = schema::def(tabela);
    QStringList colunas, marcas;
    db::Params params;
    for (const db::FieldDef& f : def.fields) {
        const QVariant v = porNome.value(f.name.toUpper());
        if (v.isNull())
            continue;
        // Column, placeholder and parameter are added together, which keeps the three lists in
        // step.
        colunas << f.name;
        marcas << QLatin1Char(':') + f.name;
        params.append({f.name, db::Database::toStorage(v, &f)});
    }
    b.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(def.name, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
           params);
}

QList<QVariantMap> registrosDeInstalacao(db::Database& b)
{
    QList<QVariantMap> r;
    QSqlQuery q = b.select(QStringLiteral("SELECT * FROM CFGCAM"));
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord rec = q.record();
        // Upper-case keys make the maps independent of the case in which the engine reports column
        // names; sqlRegistrosDeInstalacao relies on this.
        for (int i = 0; i < rec.count(); ++i)
            m.insert(rec.fieldName(i).toUpper(), q.value(i));
        r.append(m);
    }
    return r;
}

// The delete and the inserts share one transaction, and the commit is reached only after the last
// row. An empty list leaves the table empty.
void gravarRegistrosDeInstalacao(db::Database& b, const QList<QVariantMap>& registros)
{
    db::Database::Transaction tx(b);
    b.exec(QStringLiteral("DELETE FROM CFGCAM"));
    for (const QVariantMap& m : registros)
        inserirRegistro(b, QStringLiteral("CFGCAM"), m);
    tx.commit();
}

// Expects upper-case keys, as registrosDeInstalacao makes them, because the maps are not folded
// again here.
QString sqlRegistrosDeInstalacao(const QList<QVariantMap>& registros)
{
    // a standard string: a quote doubled
    const auto literal = [](const QVariant& v) {
        if (v.isNull())
            return QStringLiteral("NULL");
        // Every value that isn't NULL is quoted, numbers included: 7 becomes '7', and a date takes
        // the form '2024-03-05'.
        QString t = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    };
    const db::TableDef& def = schema::def(QStringLiteral("CFGCAM"));
    QString sql = QStringLiteral("\nDELETE FROM public.cfgcam;\n");
    for (const QVariantMap& m : registros) {
        QStringList colunas, valores;
        for (const db::FieldDef& f : def.fields) {
            // Only an absent field is skipped; one that is present but NULL is written as NULL,
            // whereas inserirRegistro leaves it out.
            if (!m.contains(f.name.toUpper()))
                continue;
            colunas << f.name.toLower();
            valores << literal(m.value(f.name.toUpper()));
        }
        // Both texts go in through a single arg() call, so a "%1" inside a stored value is not
        // taken for a place marker.
        sql += QStringLiteral("INSERT INTO public.cfgcam (%1) VALUES (%2);\n")
                   .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    }
    return sql;
}

} // namespace zentra::consultas
