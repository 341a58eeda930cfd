#include "data/ConsultasIndicadores.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace zentra::consultas {

namespace {

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// The result tests, on the stored codes, cheap enough for millions of rows:
// one-character codes compared as text, no IN list. An unset code (NULL)
// fails every test, and a CASE falls through to the next branch on it.
const char* const kInsatisfatorio = "C_RES_ADEQ BETWEEN '340' AND '349'";
const char* const kHpv = "C_ESC_HPV = '3'";
const char* const kEscamosa = "C_ESC_ESCA BETWEEN '1' AND '5'";
const char* const kGlandular = "C_GLA_GLAN BETWEEN '1' AND '3'";
const char* const kNeoplasia = "trim(C_NEO_MALI) <> ''";

QString se(const QString& condicao, int valor = 1)
{
    return QStringLiteral("WHEN %1 THEN %2").arg(condicao).arg(valor);
}

// SUM over the satisfactory cytologies of the CASE branches given, the first
// that holds deciding.
QString somaSatisfatorios(const QStringList& ramos)
{
    return QStringLiteral("SUM(CASE WHEN %1 THEN 0 %2 ELSE 0 END)")
        .arg(QLatin1String(kInsatisfatorio), ramos.join(QLatin1Char(' ')));
}

} // namespace

QString sqlContagensIndicadores(bool comCnpj, const FaixaPrestadores& faixa)
{
    const QString hpv = QLatin1String(kHpv);
    const QString esc = QLatin1String(kEscamosa);
    const QString gla = QLatin1String(kGlandular);
    const QStringList somas{
        somaSatisfatorios({se(QStringLiteral("%1 OR %2 OR %3 OR %4").arg(esc, hpv, gla, QLatin1String(kNeoplasia)))}),
        somaSatisfatorios({se(QStringLiteral("C_ESC_ESCA = '1'"))}),
        somaSatisfatorios({se(QStringLiteral("C_ESC_ESCA BETWEEN '2' AND '4' OR %1").arg(hpv))}),
        somaSatisfatorios({se(QStringLiteral("C_ESC_ESCA BETWEEN '3' AND '4'"))}),
        // the exclusive classes: squamous first (the HPV effect alone is of
        // low grade), then glandular
        somaSatisfatorios({se(QStringLiteral("C_ESC_ESCA = '2'")), se(esc, 0), se(hpv)}),
        somaSatisfatorios({se(QStringLiteral("C_ESC_ESCA = '5'"))}),
        somaSatisfatorios({se(QStringLiteral("%1 OR %2").arg(esc, hpv), 0), se(gla)}),
    };
    QString sql = QStringLiteral("SELECT C_UPS, D_LIBERA, COUNT(*), SUM(CASE WHEN %1 THEN 1 ELSE 0 END), %2"
                                 " FROM Citcolo"
                                 " WHERE D_LIBERA >= :inicio AND D_LIBERA < :fim")
                      .arg(QLatin1String(kInsatisfatorio), somas.join(QStringLiteral(", ")));
    if (comCnpj)
        sql += QStringLiteral(" AND C_UPS IN (SELECT C_US_UPS FROM CadLab WHERE C_US_CGC = :cgc)");
    if (!faixa.de.isEmpty())
        sql += QStringLiteral(" AND C_UPS >= :upsde");
    if (!faixa.ate.isEmpty())
        sql += QStringLiteral(" AND C_UPS < :upsate");
    // in the order of the index: the rows are summed as they are read, never sorted
    return sql + QStringLiteral(" GROUP BY C_UPS, D_LIBERA ORDER BY C_UPS, D_LIBERA");
}

QList<ContagemIndicadores> contagensIndicadores(db::Database& b, const QDate& inicio, const QDate& fimExclusivo,
                                                const QString& cnpj, const FaixaPrestadores& faixa)
{
    const QString sql = sqlContagensIndicadores(!cnpj.isEmpty(), faixa);
    db::Params p{{QStringLiteral(":inicio"), iso(inicio)}, {QStringLiteral(":fim"), iso(fimExclusivo)}};
    if (!cnpj.isEmpty())
        p.append({QStringLiteral(":cgc"), cnpj});
    if (!faixa.de.isEmpty())
        p.append({QStringLiteral(":upsde"), faixa.de});
    if (!faixa.ate.isEmpty())
        p.append({QStringLiteral(":upsate"), faixa.ate});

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

} // namespace zentra::consultas
