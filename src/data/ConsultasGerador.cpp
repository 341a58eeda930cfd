/*
 * Picks cytologies by their result codes, turns some negative ones into atypias and opens
 * follow-up cases from the altered ones. Two shared SQL conditions serve the counts and the writes
 * alike, so what is counted is what can be changed. Rows made atypias move from the negative set
 * to the altered one, so cases opened afterwards can draw on them. Later steps address a case by
 * the key given when it was opened.
 */
#include "data/ConsultasGerador.h"

#include "data/Schema.h"

#include <QSqlQuery>
#include <QStringList>

namespace zentra::consultas {

namespace {

// NULL, empty and '0' all mean no finding, and one finding is enough. The outer parentheses hold
// the ORs together when other conditions are joined. Both conditions need Citcolo under the alias
// c.
const QString& alterada()
{
    static const QString s = QStringLiteral("((c.C_ESC_ESCA IS NOT NULL AND c.C_ESC_ESCA NOT IN ('', '0')) OR "
                                            "(c.C_GLA_GLAN IS NOT NULL AND c.C_GLA_GLAN NOT IN ('', '0')) OR "
                                            "(c.C_ESC_HPV IS NOT NULL AND c.C_ESC_HPV NOT IN ('', '0')))");
    return s;
}

// Stricter than the reverse of the altered test: C_ESC_ESCA must be exactly '0', and a NULL
// C_RES_ADEQ fails the NOT LIKE. A row with every code unset is therefore in neither set.
const QString& negativa()
{
    static const QString s = QStringLiteral("c.C_ESC_ESCA = '0' AND (c.C_GLA_GLAN IS NULL OR c.C_GLA_GLAN IN ('', '0')) "
                                            "AND (c.C_ESC_HPV IS NULL OR c.C_ESC_HPV IN ('', '0')) "
                                            "AND c.C_RES_ADEQ NOT LIKE '34%'");
    return s;
}

} // namespace

QList<QPair<QString, QString>> municipiosPorCodigo(db::Database& b, const QString& codigoUf)
{
    QList<QPair<QString, QString>> r;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_IBGE, C_NOME FROM Municip WHERE C_CUF = :u ORDER BY C_IBGE"),
                           {{QStringLiteral(":u"), codigoUf}});
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString()});
    return r;
}

qint64 citologiasAlteradas(db::Database& b)
{
    return b.scalar(QStringLiteral("SELECT count(*) FROM Citcolo c WHERE ") + alterada()).toLongLong();
}

qint64 citologiasNegativas(db::Database& b)
{
    return b.scalar(QStringLiteral("SELECT count(*) FROM Citcolo c WHERE ") + negativa()).toLongLong();
}

qint64 tornarAtipias(db::Database& b, qint64 salto, qint64 falta)
{
    // Negatives are numbered from 1 in rowid order before any changes. With `salto` 3 and `falta`
    // 2, rows 1 and 4 are taken; if there are only three negatives, just row 1 is, so the answer
    // can be below `falta`. `salto` must be at least 1.
    return b.exec(QStringLiteral("UPDATE Citcolo SET C_ESC_ESCA = '1', C_RES_NORM = NULL WHERE rowid IN "
                                 "(SELECT id FROM (SELECT c.rowid AS id, row_number() OVER (ORDER BY c.rowid) AS r "
                                 "FROM Citcolo c WHERE %1) t WHERE (r - 1) % :salto = 0 LIMIT :falta)")
                      .arg(negativa()),
                  {{QStringLiteral(":salto"), salto}, {QStringLiteral(":falta"), falta}});
}

void abrirCasos(db::Database& b, const QString& ufSigla, qint64 passo, qint64 n)
{
    const db::TableDef& defPac = schema::def(QStringLiteral("CadPac"));
    QStringList deCadPac, destino;
    // The column list comes from the schema, so PACSEG must have every CadPac field under the same
    // name. Both lists grow in step, which keeps each value under its own column.
    for (const db::FieldDef& f : defPac.fields) {
        deCadPac << QStringLiteral("p.") + f.name;
        destino << f.name;
    }
    // Integer division gives the key: with `passo` 10, rows 1, 11 and 21 get keys 1, 2 and 3. Both
    // step parameters must hold the same value, or keys would repeat or leave gaps. A squamous
    // code outranks HPV in C_ID_DIAG1: C_ESC_ESCA '3' gives '13', HPV alone '01', neither '0'. A
    // glandular code '2' gives '22' in C_ID_DIAG2.
    b.exec(QStringLiteral("INSERT INTO PACSEG (C_CHAVE, C_CHAVE_UF, %1, C_US_UF, C_US_IBGE, C_US_UPS, C_US_NOME, D_EXAME, "
                          "C_ID_DIAG1, C_ID_DIAG2, C_ID_SEGU, C_ID_DIGI) "
                          "SELECT CAST(k AS TEXT), :uf, %2, C_US_UF, C_US_IBGE, C_US_UPS2, C_US_NOME, D_CIT_EXAME, "
                          "CASE WHEN C_ESC_ESCA IS NOT NULL AND C_ESC_ESCA NOT IN ('', '0') THEN '1' || C_ESC_ESCA "
                          "WHEN C_ESC_HPV IS NOT NULL AND C_ESC_HPV NOT IN ('', '0') THEN '01' ELSE '0' END, "
                          "CASE WHEN C_GLA_GLAN IS NOT NULL AND C_GLA_GLAN NOT IN ('', '0') THEN '2' || C_GLA_GLAN ELSE '0' END, "
                          "'1', '1' FROM (SELECT p.*, c.C_US_UF, c.C_US_IBGE, c.C_US_UPS AS C_US_UPS2, c.C_US_NOME, c.D_CIT_EXAME, "
                          "c.C_ESC_ESCA, c.C_ESC_HPV, c.C_GLA_GLAN, row_number() OVER (ORDER BY c.rowid) AS r, "
                          "(row_number() OVER (ORDER BY c.rowid) - 1) / :passo + 1 AS k "
                          "FROM Citcolo c JOIN CadPac p ON p.C_UPS = c.C_UPS AND p.C_EXAME = c.C_EXAME AND p.C_TIPO = c.C_TIPO "
                          "WHERE %3) p WHERE (r - 1) % :passo2 = 0 AND k <= :n")
               .arg(destino.join(QLatin1String(", ")), deCadPac.join(QLatin1String(", ")), alterada()),
           {{QStringLiteral(":uf"), ufSigla}, {QStringLiteral(":passo"), passo}, {QStringLiteral(":passo2"), passo},
            {QStringLiteral(":n"), n}});
}

QList<QPair<QString, QString>> casosAbertos(db::Database& b)
{
    QList<QPair<QString, QString>> r;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_CHAVE, D_EXAME FROM PACSEG ORDER BY rowid"));
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString()});
    return r;
}

void mudarSituacaoDoCaso(db::Database& b, const QString& chave, const QString& situacao)
{
    // Keys are stored as plain decimal text, so `chave` must be written the same way, "12" for
    // case 12.
    b.exec(QStringLiteral("UPDATE PACSEG SET C_ID_SEGU = :s WHERE C_CHAVE = :k"),
           {{QStringLiteral(":s"), situacao}, {QStringLiteral(":k"), chave}});
}

void acertarContadorDeCasos(db::Database& b, qint64 ultimaChave)
{
    // Clearing first leaves exactly one counter row, whatever the table held before.
    b.exec(QStringLiteral("DELETE FROM Contchave"));
    b.exec(QStringLiteral("INSERT INTO Contchave (Cont) VALUES (:c)"), {{QStringLiteral(":c"), QString::number(ultimaChave)}});
}

} // namespace zentra::consultas
