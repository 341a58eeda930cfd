/*
 * Builds the statements behind the searchable lists of providers and professionals. Each preparing
 * function starts from a fixed join, adds at most one condition for the chosen search and leaves
 * the query set but not opened. The searched text travels as a parameter, not as part of the SQL.
 */
#include "data/ConsultasCadastros.h"

namespace zentra::consultas {

namespace {

// Providers joined to their municipality and its state.
const char* const kLaboratorios =
    "SELECT * FROM CadLab l, Municip m, Estado e WHERE l.C_IBGE = m.C_IBGE AND m.C_CUF = e.C_CUF";

// The inner join leaves out a professional whose C_PAT_UF matches no state.
const char* const kPatologistas = "SELECT * FROM CadPat p, Estado e WHERE p.C_PAT_UF = e.C_CUF";

} // namespace

// Compares the first :tamanho characters for equality, so the text needs no escaping: a search by
// name for "ab" binds 2 and "AB".
void prepararListaLaboratorios(db::Query& lista, ListaLaboratorios pesquisa, const QString& texto)
{
    QString sql = QString::fromLatin1(kLaboratorios);
    QString valor = texto;
    switch (pesquisa) {
    case ListaLaboratorios::Todos:
        break;
    case ListaLaboratorios::PorCnpj:
        sql += QStringLiteral(" AND substr(l.C_US_CGC, 1, :tamanho) = :texto");
        break;
    case ListaLaboratorios::PorNome:
        sql += QStringLiteral(" AND substr(upper(l.C_US_NOME), 1, :tamanho) = :texto");
        valor = texto.toUpper();
        break;
    }
    lista.close();
    lista.clearParams();
    lista.setSql(sql);
    if (pesquisa != ListaLaboratorios::Todos) {
        // The length comes from valor because upper-casing can lengthen a text ("ß" becomes "SS").
        lista.setParam(QStringLiteral("tamanho"), int(valor.size()));
        lista.setParam(QStringLiteral("texto"), valor);
    }
}

void prepararListaPatologistas(db::Query& lista, ListaPatologistas pesquisa, const QString& texto)
{
    QString sql = QString::fromLatin1(kPatologistas);
    QString valor = texto;
    switch (pesquisa) {
    case ListaPatologistas::Todos:
        break;
    case ListaPatologistas::PorCpf:
        sql += QStringLiteral(" AND p.C_PAT_CIC LIKE :var ESCAPE '\\'");
        break;
    case ListaPatologistas::PorNome:
        sql += QStringLiteral(" AND upper(p.C_PAT_NOME) LIKE :var ESCAPE '\\'");
        valor = texto.toUpper();
        break;
    }
    lista.setSql(sql);
    lista.clearParams();
    if (pesquisa != ListaPatologistas::Todos)
        lista.setParam(QStringLiteral("var"), padraoDoPrefixo(valor));
}

// The backslash is escaped as well, since the statements name it in ESCAPE: "a_b%" gives
// "a\_b\%%".
QString padraoDoPrefixo(const QString& texto)
{
    QString p;
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            p += QLatin1Char('\\');
        p += c;
    }
    return p + QLatin1Char('%');
}

} // namespace zentra::consultas
