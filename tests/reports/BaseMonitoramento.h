#pragma once
// The external monitoring of July 2003: two laboratories that number their
// exams alike, their own cervical cytologies and the monitoring laboratory's
// readings of them.

#include "data/Database.h"
#include "support/TestSupportCore.h"

#include <QString>
#include <QVariantMap>

namespace zentra::test {

inline const QString kCnpjSaoJose = QStringLiteral("11222333000181");
inline const QString kCnpjJoinville = QStringLiteral("44555666000172");
inline const QString kCnpjSemDados = QStringLiteral("77888999000155");

// A cervical cytology reading: the result fields the summary reads, all "0"
// and empty texts unless given.
inline QVariantMap leituraColo(const QString& ups, const QString& exame, const QVariantMap& resultado)
{
    QVariantMap r{{"C_UPS", ups},          {"C_EXAME", exame},      {"C_TIPO", "3"},         {"C_RES_ADEQ", "320"},
                  {"C_ESC_HPV", "0"},      {"C_ESC_ESCA", "0"},     {"C_GLA_GLAN", "0"},     {"C_BEM_INFLA", "0"},
                  {"C_BEM_METAS", "0"},    {"C_BEM_REPAR", "0"},    {"C_BEM_ATROF", "0"},    {"C_BEM_RADIA", "0"},
                  {"C_NUMFT", "0"},        {"C_FLG_EXT", "0"}};
    for (auto it = resultado.cbegin(); it != resultado.cend(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// São José (1111111, Florianópolis/SC) and Joinville (2222222, Joinville/SC)
// both number an exam 000100; a third laboratory (3333333) has codes of
// state and municipality that are not in the tables.
//
// São José, in the main database / in the monitoring copy:
//   000100 ÂNGELA    NIC II, released 15/07             / NIC II
//   000101 BEATRIZ   normal, 16/07                      / NIC I
//   000102 CÉLIA     squamous atypia, 17/07, flag "0"   / glandular atypia
//   000103 DÉBORA    normal, 01/08                      / NIC III
//   000104 ELZA      requisition only, no result        / normal
//   000105 FÁTIMA    normal, 31/07                      / normal
//   000106 GIOVANA   HPV, 20/07                         / HPV
// Joinville: 000100 HELENA normal, 18/07 / invasive carcinoma.
// Selected for monitoring (C_FLG_EXT "1" or "2"): every São José result but
// 000102, and Joinville's 000100.
inline void preencherMonitoramento(db::Database& b, db::Database& me)
{
    const QList<QStringList> labs{{"1111111", "LABORATÓRIO SÃO JOSÉ", kCnpjSaoJose, "42", "4205407"},
                                  {"2222222", "CITOLAB JOINVILLE", kCnpjJoinville, "42", "4209102"},
                                  {"3333333", "LABORATÓRIO SEM CADASTRO", kCnpjSemDados, "99", "9999999"}};
    for (const QStringList& l : labs)
        insere(b, "CadLab", {{"C_US_UPS", l[0]}, {"C_US_TIPO", "1"}, {"C_US_NOME", l[1]}, {"C_US_CGC", l[2]},
                             {"C_US_UF", l[3]}, {"C_IBGE", l[4]}});
    struct Caso {
        QString ups, exame, nome, libera, flag;
        QVariantMap lab, monitoramento;
    };
    const QVariantMap normal;
    const QList<Caso> casos{
        {"1111111", "000100", "ÂNGELA MARIA", "2003-07-15", "1", {{"C_ESC_ESCA", "3"}}, {{"C_ESC_ESCA", "3"}}},
        {"1111111", "000101", "BEATRIZ CONCEIÇÃO", "2003-07-16", "2", normal, {{"C_ESC_ESCA", "2"}}},
        {"1111111", "000102", "CÉLIA ATÍPICA", "2003-07-17", "0", {{"C_ESC_ESCA", "1"}}, {{"C_GLA_GLAN", "1"}}},
        {"1111111", "000103", "DÉBORA AGOSTO", "2003-08-01", "1", normal, {{"C_ESC_ESCA", "4"}}},
        {"1111111", "000104", "ELZA SEM LAUDO", QString(), QString(), normal, normal},
        {"1111111", "000105", "FÁTIMA DO FIM", "2003-07-31", "1", normal, normal},
        {"1111111", "000106", "GIOVANA PAPILOMA", "2003-07-20", "2", {{"C_ESC_HPV", "3"}}, {{"C_ESC_HPV", "3"}}},
        {"2222222", "000100", "HELENA JOINVILLE", "2003-07-18", "1", normal, {{"C_ESC_ESCA", "5"}}},
    };
    for (const Caso& c : casos) {
        insere(b, "CadPac", {{"C_UPS", c.ups}, {"C_EXAME", c.exame}, {"C_TIPO", "3"}, {"C_ID_NOME", c.nome},
                             {"D_ID_DTNASC", "1970-03-25"}});
        if (!c.libera.isEmpty()) {
            QVariantMap lab = c.lab;
            lab.insert("D_LIBERA", c.libera);
            lab.insert("C_FLG_EXT", c.flag);
            lab.insert("C_CIT_PRON", "PR-" + c.exame);
            insere(b, "Citcolo", leituraColo(c.ups, c.exame, lab));
        }
        // the monitoring laboratory's own release date counts for nothing
        QVariantMap leitura = c.monitoramento;
        leitura.insert("D_LIBERA", "2003-09-10");
        insere(me, "Citcolo", leituraColo(c.ups, c.exame, leitura));
    }
}

} // namespace zentra::test
