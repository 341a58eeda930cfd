#include "data/ConsultasIndicadores.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace zentra::consultas {

namespace {

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// The result tests, on the stored codes (an unset code is NULL or "0").
const char* const kInsatisfatorio = "coalesce(C_RES_ADEQ, '') BETWEEN '340' AND '349'";
const char* const kHpv = "coalesce(C_ESC_HPV, '') = '3'";
const char* const kEscamosa = "coalesce(C_ESC_ESCA, '') IN ('1', '2', '3', '4', '5')";
const char* const kGlandular = "coalesce(C_GLA_GLAN, '') IN ('1', '2', '3')";
const char* const kNeoplasia = "trim(coalesce(C_NEO_MALI, '')) <> ''";

// SUM of the satisfactory cytologies that meet `condicao`.
QString somaSatisfatorios(const QString& condicao)
{
    return QStringLiteral("SUM(CASE WHEN %1 THEN 0 WHEN %2 THEN 1 ELSE 0 END)")
        .arg(QLatin1String(kInsatisfatorio), condicao);
}

} // namespace

QList<ContagemIndicadores> contagensIndicadores(db::Database& b, const QDate& inicio, const QDate& fimExclusivo,
                                                const QString& cnpj)
{
    const QString hpv = QLatin1String(kHpv);
    const QString esc = QLatin1String(kEscamosa);
    const QString alterado = QStringLiteral("(%1 OR %2 OR %3 OR %4)")
                                 .arg(hpv, esc, QLatin1String(kGlandular), QLatin1String(kNeoplasia));
    const QString asc = QStringLiteral("coalesce(C_ESC_ESCA, '') = '1'");
    const QString sil = QStringLiteral("(%1 OR coalesce(C_ESC_ESCA, '') IN ('2', '3', '4'))").arg(hpv);
    const QString hsil = QStringLiteral("coalesce(C_ESC_ESCA, '') IN ('3', '4')");
    const QString baixo = QStringLiteral("(coalesce(C_ESC_ESCA, '') = '2' OR (%1 AND NOT %2))").arg(hpv, esc);
    const QString carcinoma = QStringLiteral("coalesce(C_ESC_ESCA, '') = '5'");
    const QString glandular = QStringLiteral("(%1 AND NOT %2 AND NOT %3)").arg(QLatin1String(kGlandular), esc, hpv);

    QString sql = QStringLiteral("SELECT C_UPS, D_LIBERA, COUNT(*), SUM(CASE WHEN %1 THEN 1 ELSE 0 END), "
                                 "%2, %3, %4, %5, %6, %7, %8"
                                 " FROM Citcolo"
                                 " WHERE D_LIBERA >= :inicio AND D_LIBERA < :fim")
                      .arg(QLatin1String(kInsatisfatorio), somaSatisfatorios(alterado), somaSatisfatorios(asc),
                           somaSatisfatorios(sil), somaSatisfatorios(hsil), somaSatisfatorios(baixo),
                           somaSatisfatorios(carcinoma), somaSatisfatorios(glandular));
    db::Params p{{QStringLiteral(":inicio"), iso(inicio)}, {QStringLiteral(":fim"), iso(fimExclusivo)}};
    if (!cnpj.isEmpty()) {
        sql += QStringLiteral(" AND C_UPS IN (SELECT C_US_UPS FROM CadLab WHERE C_US_CGC = :cgc)");
        p.append({QStringLiteral(":cgc"), cnpj});
    }
    // in the order of the index: the rows are summed as they are read, never sorted
    sql += QStringLiteral(" GROUP BY C_UPS, D_LIBERA ORDER BY C_UPS, D_LIBERA");

    QList<ContagemIndicadores> r;
    QSqlQuery q = b.select(sql, p);
    while (q.next()) {
        ContagemIndicadores c;
        c.ups = q.value(0).toString();
        c.libera = QDate::fromString(q.value(1).toString().trimmed().left(10), Qt::ISODate);
        c.liberados = q.value(2).toLongLong();
        c.insatisfatorios = q.value(3).toLongLong();
        c.alterados = q.value(4).toLongLong();
        c.asc = q.value(5).toLongLong();
        c.sil = q.value(6).toLongLong();
        c.hsil = q.value(7).toLongLong();
        c.lesaoBaixoGrau = q.value(8).toLongLong();
        c.carcinoma = q.value(9).toLongLong();
        c.glandulares = q.value(10).toLongLong();
        r.append(c);
    }
    return r;
}

QList<PrestadorIndicadores> prestadoresIndicadores(db::Database& b)
{
    QList<PrestadorIndicadores> r;
    QSqlQuery q = b.select(QStringLiteral("SELECT C_US_UPS, coalesce(C_US_CGC, ''), coalesce(C_US_NOME, '')"
                                          " FROM CadLab ORDER BY C_US_CGC, C_US_UPS"));
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    return r;
}

QList<ComparacaoIndicadores> comparacoesDoPeriodo(db::Database& b, const QDate& inicio, const QDate& fim)
{
    QList<ComparacaoIndicadores> r;
    QSqlQuery q = b.select(QStringLiteral("SELECT UPS, CODIGOLAB, CODIGOME FROM DifME"
                                          " WHERE LIBERA IS NOT NULL AND trim(LIBERA) <> ''"
                                          " AND LIBERA >= :inicio AND LIBERA <= :fim"),
                           {{QStringLiteral(":inicio"), iso(inicio)}, {QStringLiteral(":fim"), iso(fim)}});
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return r;
}

} // namespace zentra::consultas
