/*
 * Selects released exams for the laudo pages, where released means that D_LIBERA is neither NULL
 * nor empty. Each prepararLaudos function, like prepararLaudoExame, follows one path: preparar
 * resets the query and binds the type, the mode binds its own values, comeco supplies the SELECT
 * and abrir adds the order and opens it. The exam kind picks both the table and the C_TIPO value.
 * The remaining functions read lists straight from the database.
 */
#include "data/ConsultasSelecaoLaudos.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace zentra::consultas {

QString tabelaDoLaudo(ExameLaudo exame)
{
    // HistoColo leaves the switch for the final return, so the function has a result on every
    // path.
    switch (exame) {
    case ExameLaudo::Mamografia:
        return QStringLiteral("MAMVD");
    case ExameLaudo::CitoMama:
        return QStringLiteral("CIMVD");
    case ExameLaudo::HistoMama:
        return QStringLiteral("ANMVD");
    case ExameLaudo::CitoColo:
        return QStringLiteral("Citcolo");
    case ExameLaudo::HistoColo:
        break;
    }
    return QStringLiteral("Hiscolo");
}

QString tipoDoLaudo(ExameLaudo exame)
{
    // The enumerator's position is the stored code: Mamografia is "0" and HistoColo is "4".
    // Reordering the enum or inserting into it would change which rows match.
    return QString::number(static_cast<int>(exame));
}

bool laudoDoColo(ExameLaudo exame)
{
    return exame == ExameLaudo::CitoColo || exame == ExameLaudo::HistoColo;
}

namespace {

// the table name comes from the fixed list above, never from the user
QString comeco(ExameLaudo exame, bool comNome)
{
    // The join with CadLab drops an exam whose C_UPS has no provider row. Later conditions are
    // appended with AND, so this text must end inside the WHERE clause.
    return QStringLiteral("SELECT a.C_UPS, a.C_EXAME, a.C_TIPO%1 FROM CadLab l, %2 a"
                          " WHERE l.C_US_UPS = a.C_UPS AND a.D_LIBERA IS NOT NULL AND a.D_LIBERA <> ''"
                          " AND a.C_TIPO = :tipo")
        .arg(comNome ? QStringLiteral(", l.C_US_NOME") : QString(), tabelaDoLaudo(exame));
}

void abrir(db::Query& q, const QString& sql)
{
    q.setSql(sql + QStringLiteral(" ORDER BY a.C_UPS, a.C_EXAME"));
    q.open();
}

void preparar(db::Query& q, ExameLaudo exame)
{
    // Has to run before a mode binds its values, since clearParams would discard them.
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("tipo"), tipoDoLaudo(exame));
}

} // namespace

void prepararLaudosPeriodo(db::Query& q, ExameLaudo exame, const QString& cnpj, const QDate& inicio,
                           const QDate& fim)
{
    preparar(q, exame);
    q.setParam(QStringLiteral("cnpj"), cnpj);
    // Dates are bound as yyyy-MM-dd text, whose alphabetical order is also the date order.
    q.setParam(QStringLiteral("ini"), inicio.toString(Qt::ISODate));
    q.setParam(QStringLiteral("fim"), fim.toString(Qt::ISODate));
    abrir(q, comeco(exame, laudoDoColo(exame))
                 + QStringLiteral(" AND l.C_US_CGC = :cnpj AND a.D_LIBERA >= :ini AND a.D_LIBERA <= :fim"));
}

void prepararLaudosAPartir(db::Query& q, ExameLaudo exame, const QString& cnpj, const QString& numero)
{
    preparar(q, exame);
    q.setParam(QStringLiteral("cnpj"), cnpj);
    q.setParam(QStringLiteral("exa"), numero);
    // Text order equals number order only between numbers of equal length: '9' would come after
    // '10'.
    abrir(q, comeco(exame, false) + QStringLiteral(" AND l.C_US_CGC = :cnpj AND a.C_EXAME >= :exa"));
}

void prepararLaudoExame(db::Query& q, ExameLaudo exame, const QStringList& upss, const QString& numero)
{
    preparar(q, exame);
    q.setParam(QStringLiteral("exa"), numero);
    // Each provider code gets its own placeholder, so two codes give IN (:u0,:u1) and the values
    // stay out of the SQL text.
    QStringList marcas;
    for (int i = 0; i < upss.size(); ++i) {
        marcas << QStringLiteral(":u%1").arg(i);
        q.setParam(QStringLiteral("u%1").arg(i), upss.at(i));
    }
    // An empty IN () is not standard SQL, whereas IN (NULL) is never true, so the query still
    // opens, without rows.
    if (marcas.isEmpty())
        marcas << QStringLiteral("NULL"); // no provider: no row
    abrir(q, comeco(exame, false)
                 + QStringLiteral(" AND a.C_UPS IN (%1) AND a.C_EXAME = :exa").arg(marcas.join(QLatin1Char(','))));
}

QStringList upsDoCnpj(db::Database& b, const QString& cnpj)
{
    QStringList l;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_US_UPS FROM CadLab WHERE C_US_CGC = :c ORDER BY C_US_UPS"),
                           {{QStringLiteral(":c"), cnpj}});
    while (q.next())
        l << q.value(0).toString();
    return l;
}

} // namespace zentra::consultas

namespace zentra::consultas {

QList<QPair<QString, QString>> prestadoresDosLaudos(db::Database& b)
{
    QList<QPair<QString, QString>> l;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_US_UPS, C_US_CGC FROM CadLab ORDER BY C_US_UPS"));
    while (q.next())
        l.append({q.value(0).toString(), q.value(1).toString()});
    return l;
}

QStringList examesLiberados(db::Database& b, ExameLaudo exame, const QString& ups)
{
    QStringList l;
    // Applies the same release test as comeco, but reads the result table alone, with no condition
    // on C_TIPO or CadLab.
    QSqlQuery q = b.select(QStringLiteral("SELECT C_EXAME FROM %1 WHERE C_UPS = :u AND D_LIBERA IS NOT NULL"
                                          " AND D_LIBERA <> '' ORDER BY C_EXAME")
                               .arg(tabelaDoLaudo(exame)),
                           {{QStringLiteral(":u"), ups}});
    while (q.next())
        l << q.value(0).toString();
    return l;
}

} // namespace zentra::consultas
