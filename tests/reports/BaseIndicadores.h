#pragma once
// A year of cervical cytologies (2003) of three laboratories, over the
// external monitoring of July 2003 (BaseMonitoramento.h), with known counts
// for the quality indicators.

#include "reports/BaseMonitoramento.h"

namespace zentra::test {

inline const QString kCnpjAgape = QStringLiteral("33444555000166");

// Besides the July of BaseMonitoramento.h:
// São José has a second provider, 1111112, under the same CNPJ, which numbers
// its exams like Joinville (000200); Ágape (4444444) released only one
// unsatisfactory cytology; 9999999 is not a registered provider.
//
// The counts by CNPJ and release month (released; satisfactory; altered; ASC;
// SIL; HSIL):
//   São José  01/2003 4;3;2;0;1;0   07/2003 5;5;3;1;2;1
//             08/2003 1;1;0;0;0;0   12/2003 2;2;1;1;0;0
//   Ágape     05/2003 1;0;0;0;0;0
//   Joinville 03/2003 3;0;0;0;0;0   07/2003 2;2;1;0;0;0
// Left out: an open exam, one released in 12/2002, the unregistered provider.
inline void preencherIndicadores(db::Database& b, db::Database& me)
{
    preencherMonitoramento(b, me);
    insere(b, "CadLab", {{"C_US_UPS", "1111112"}, {"C_US_TIPO", "1"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ - POSTO CENTRO"},
                         {"C_US_CGC", kCnpjSaoJose}, {"C_US_UF", "42"}, {"C_IBGE", "4205407"}});
    insere(b, "CadLab", {{"C_US_UPS", "4444444"}, {"C_US_TIPO", "1"}, {"C_US_NOME", "LABORATÓRIO ÁGAPE"},
                         {"C_US_CGC", kCnpjAgape}, {"C_US_UF", "42"}, {"C_IBGE", "4205407"}});
    struct Caso {
        QString ups, exame, libera;
        QVariantMap resultado;
    };
    const QList<Caso> casos{
        {"1111112", "000200", "2003-01-10", {{"C_RES_ADEQ", "343"}}},
        {"1111112", "000201", "2003-01-11", {}},
        {"1111112", "000202", "2003-01-12", {{"C_ESC_ESCA", "2"}, {"C_ESC_HPV", "3"}}},
        {"1111112", "000203", "2003-01-31", {{"C_RES_ADEQ", "331"}, {"C_NEO_MALI", "LINFOMA"}}},
        {"1111112", "000204", QString(), {{"C_ESC_ESCA", "3"}}},           // open
        {"1111112", "000205", "2002-12-31", {{"C_ESC_ESCA", "1"}}},        // before the period
        {"1111111", "000206", "2003-12-31", {{"C_ESC_ESCA", "1"}}},
        {"1111111", "000207", "2003-12-01", {{"C_NEO_MALI", "   "}, {"C_ESC_HPV", QVariant()}}}, // blank, unset
        {"4444444", "000100", "2003-05-05", {{"C_RES_ADEQ", "344"}}},
        {"2222222", "000200", "2003-03-03", {{"C_RES_ADEQ", "342"}}},
        {"2222222", "000300", "2003-03-04", {{"C_RES_ADEQ", "345"}}},
        {"2222222", "000301", "2003-03-31", {{"C_RES_ADEQ", "348"}}},
        {"2222222", "000302", "2003-07-21", {{"C_GLA_GLAN", "1"}, {"C_ESC_ESCA", QVariant()}}}, // squamous unset
        {"9999999", "000100", "2003-01-15", {{"C_ESC_ESCA", "3"}}},        // not registered
    };
    for (const Caso& c : casos) {
        insere(b, "CadPac", {{"C_UPS", c.ups}, {"C_EXAME", c.exame}, {"C_TIPO", "3"}, {"C_ID_NOME", "JOANA D'ÁVILA"}});
        QVariantMap r = c.resultado;
        if (!c.libera.isEmpty())
            r.insert("D_LIBERA", c.libera);
        insere(b, "Citcolo", leituraColo(c.ups, c.exame, r));
    }
}

// The CSV of 01/2003 to 12/2003, every laboratory.
inline QStringList csvDoAno()
{
    return {"CNPJ;COMPETENCIA;LIBERADOS;SATISFATORIOS;ALTERADOS;ASC;SIL;HSIL;POSITIVIDADE;ASC_SATISFATORIOS;"
            "ASC_ALTERADOS;RAZAO_ASC_SIL;HSIL_SATISFATORIOS",
            "11222333000181;200301;4;3;2;0;1;0;66.67;0.00;0.00;0.00;0.00",
            "11222333000181;200307;5;5;3;1;2;1;60.00;20.00;33.33;0.50;20.00",
            "11222333000181;200308;1;1;0;0;0;0;0.00;0.00;;;0.00",
            "11222333000181;200312;2;2;1;1;0;0;50.00;50.00;100.00;;0.00",
            "33444555000166;200305;1;0;0;0;0;0;;;;;",
            "44555666000172;200303;3;0;0;0;0;0;;;;;",
            "44555666000172;200307;2;2;1;0;0;0;50.00;0.00;0.00;;0.00"};
}

} // namespace zentra::test
