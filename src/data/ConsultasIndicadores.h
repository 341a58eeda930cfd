#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace zentra::db {
class Database;
}

// The reads of the laboratories' quality indicators: the released cervical
// cytologies counted by provider and release day, and the providers.
namespace zentra::consultas {

// The released cytologies of one provider on one release day.
struct ContagemIndicadores {
    QString ups;               // C_UPS
    QDate libera;              // D_LIBERA
    qint64 liberados = 0;      // every released cytology
    qint64 insatisfatorios = 0; // adequacy 340 to 349
    // Among the satisfactory ones:
    qint64 alterados = 0;      // HPV effect, squamous or glandular atypia, other neoplasm
    qint64 asc = 0;            // squamous atypia of undetermined significance
    qint64 sil = 0;            // HPV effect or NIC I to III
    qint64 hsil = 0;           // NIC II or III
    // The same altered ones in exclusive classes (squamous first, then
    // glandular, then other neoplasms), for the distribution of results:
    qint64 lesaoBaixoGrau = 0; // NIC I, or the HPV effect without a squamous atypia
    qint64 carcinoma = 0;      // invasive squamous carcinoma
    qint64 glandulares = 0;    // glandular atypia without a squamous one
};

// A range of provider codes, `de` included, `ate` excluded; empty ends are open.
struct FaixaPrestadores {
    QString de;
    QString ate;
};

// Counts of the cytologies released from `inicio` to `fimExclusivo`
// (excluded), by provider and release day; only the providers of CNPJ `cnpj`
// when it is not empty, and of the range of codes given. Reads the covering
// index of Citcolo on C_UPS, D_LIBERA and the result codes, never the rows.
QList<ContagemIndicadores> contagensIndicadores(db::Database& b, const QDate& inicio, const QDate& fimExclusivo,
                                                const QString& cnpj, const FaixaPrestadores& faixa = {});
// Its statement (for the query plan of the benchmark): parameters :inicio,
// :fim, :cgc with a CNPJ, :upsde and :upsate for the ends of the range given.
QString sqlContagensIndicadores(bool comCnpj, const FaixaPrestadores& faixa = {});


// One registered provider: C_US_UPS, C_US_CGC, C_US_NOME.
struct PrestadorIndicadores {
    QString ups;
    QString cnpj;
    QString nome;
};
// Every CadLab row, by CNPJ and code.
QList<PrestadorIndicadores> prestadoresIndicadores(db::Database& b);

} // namespace zentra::consultas
