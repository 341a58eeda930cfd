/*
 * Fetches single records as hashes from field name to text. Each lookup only supplies a statement
 * and its key parameters; linha checks the keys, runs the query and copies the first row. An empty
 * hash can therefore mean either that no record exists or that a key was empty.
 */
#include "data/ConsultasLaudos.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace zentra::consultas {

Linha linha(db::Database& base, const QString& sql, const db::Params& params, bool brancas)
{
    Linha h;
    // Every parameter counts as a key, and one empty value ends the call before the database is
    // asked. A key of two blanks is refused with `brancas` and looked up as it stands without it.
    for (const auto& p : params) {
        const QString chave = p.second.toString();
        if ((brancas ? chave.trimmed() : chave).isEmpty())
            return h;
    }
    QSqlQuery q = base.select(sql, params);
    if (!q.next())
        return h;
    const QSqlRecord rec = q.record();
    // Upper-casing lets callers use one spelling whatever case the engine reports. A NULL field
    // still gets an entry, so a missing entry means the statement did not return that field.
    for (int i = 0; i < rec.count(); ++i)
        h.insert(rec.fieldName(i).toUpper(), q.value(i).isNull() ? QString() : q.value(i).toString());
    return h;
}

Linha linhaDoExame(db::Database& base, const QString& tabela, const QString& ups, const QString& exame,
                   const QString& tipo, bool brancas)
{
    return linha(base,
                 QStringLiteral("SELECT * FROM %1 WHERE C_UPS = :u AND C_EXAME = :e AND C_TIPO = :t")
                     .arg(db::quoteIdent(tabela)),
                 {{QStringLiteral(":u"), ups}, {QStringLiteral(":e"), exame}, {QStringLiteral(":t"), tipo}}, brancas);
}

Linha linhaDoLaboratorio(db::Database& base, const QString& ups, bool brancas)
{
    return linha(base, QStringLiteral("SELECT * FROM CadLab WHERE C_US_UPS = :u"), {{QStringLiteral(":u"), ups}},
                 brancas);
}

Linha linhaDoPatologista(db::Database& base, const QString& cic, bool brancas)
{
    return linha(base, QStringLiteral("SELECT * FROM CadPat WHERE C_PAT_CIC = :c"), {{QStringLiteral(":c"), cic}},
                 brancas);
}

Linha linhaDoMunicipio(db::Database& base, const QString& ibge, bool brancas)
{
    return linha(base, QStringLiteral("SELECT C_NOME FROM Municip WHERE C_IBGE = :i"), {{QStringLiteral(":i"), ibge}},
                 brancas);
}

Linha linhaDoEstado(db::Database& base, const QString& cuf, bool brancas)
{
    return linha(base, QStringLiteral("SELECT C_UF FROM Estado WHERE C_CUF = :c"), {{QStringLiteral(":c"), cuf}},
                 brancas);
}

} // namespace zentra::consultas
