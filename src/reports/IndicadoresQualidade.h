#pragma once
#include "reports/RelatorioMonitoramento.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zentra {

class TDm_ZENTRA;

// The quality indicators of the laboratories' cervical cytology, computed from
// the cytologies released in a period of months (by release month), with the
// agreement of the external monitoring beside them.
namespace indicadores {

// Counts of released cytologies.
struct Contagens {
    qint64 liberados = 0;
    qint64 insatisfatorios = 0;
    qint64 alterados = 0;
    qint64 asc = 0;
    qint64 sil = 0;
    qint64 hsil = 0;
    qint64 lesaoBaixoGrau = 0; // exclusive classes of the altered ones
    qint64 carcinoma = 0;
    qint64 glandulares = 0;

    qint64 satisfatorios() const { return liberados - insatisfatorios; }
    // Altered ones that are neither squamous nor glandular: other neoplasms.
    qint64 outrasNeoplasias() const { return alterados - asc - lesaoBaixoGrau - hsil - carcinoma - glandulares; }
    Contagens& operator+=(const Contagens& o);
    bool operator==(const Contagens&) const = default;
};

enum class Indicador {
    TaxaInsatisfatorios, // unsatisfactory / released, %
    Positividade,        // altered / satisfactory, %
    AscSatisfatorios,    // ASC / satisfactory, %
    AscAlterados,        // ASC / altered, %
    RazaoAscSil,         // ASC / SIL
    HsilSatisfatorios,   // HSIL / satisfactory, %
};
inline constexpr Indicador kIndicadores[] = {Indicador::TaxaInsatisfatorios, Indicador::Positividade,
                                             Indicador::AscSatisfatorios,    Indicador::AscAlterados,
                                             Indicador::RazaoAscSil,         Indicador::HsilSatisfatorios};

// The value, or nothing when its denominator is zero (absent).
std::optional<double> valor(const Contagens& c, Indicador i);

// The band a value falls in. The positivity index has the programme's four
// bands; the ASC and HSIL indicators are within or outside their reference;
// the unsatisfactory rate and the monitoring agreement have none.
enum class Faixa {
    Ausente,       // no value
    SemReferencia, // a value with no band
    Inaceitavel,   // positivity below 2.0%
    AMelhorar,     // positivity 2.0% to 2.9%
    Aceitavel,     // positivity 3.0% to 10%
    AAvaliar,      // positivity above 10%: profile to assess
    DentroDaReferencia,
    ForaDaReferencia,
};
Faixa faixa(Indicador i, std::optional<double> v);
QString nomeFaixa(Faixa f);
// The colour a value of the band is shown on (window and print); invalid
// for no colour.
QColor corFaixa(Faixa f);

QString nomeIndicador(Indicador i);   // column caption
QString referencia(Indicador i);      // the reference value, as printed under the table
// The value with two decimals and "." (CSV); empty when absent.
QString textoCsv(std::optional<double> v);
// The value as the window and the print show it: "4,25" (decimal comma),
// "—" when absent.
QString textoTela(std::optional<double> v);
inline const QString kAusente = QStringLiteral("—");

// The agreement of the monitoring readings with the laboratory's own.
struct Concordancia {
    qint64 exames = 0;
    std::optional<double> proporcao; // observed agreement, %
    std::optional<double> kappa;     // Cohen's kappa
};
// From the agreement table of the synthetic monitoring report: the observed
// proportion (the diagonal over the total) and Cohen's kappa,
// (po - pe) / (1 - pe), pe from the row and column totals. Absent with no
// exam; kappa is absent when pe is 1 (every reading in one category on both
// sides).
Concordancia concordancia(const relatorios::TabelaConcordancia& t);

// One month of a laboratory.
struct Mes {
    QString competencia; // AAAAMM
    Contagens contagens;
};

// One laboratory: the providers of one CNPJ.
struct Laboratorio {
    QString cnpj;
    QString nome;
    QStringList ups;
    QList<Mes> meses; // months with released cytologies, in order
    Contagens total;
    relatorios::TabelaConcordancia tabela;
    Concordancia monitoramento;
};

struct Resultado {
    QDate inicio;        // first day of the first month
    QDate fimExclusivo;  // first day of the month after the last
    QString cnpj;        // the one asked for; empty: every laboratory
    QList<Laboratorio> laboratorios; // with released cytologies in the period, by CNPJ
    QStringList competencias;        // every month of the period, AAAAMM
    Contagens total;                 // of every laboratory listed
    QString periodoTexto() const;    // "MM/AAAA a MM/AAAA"
};

// The period as the window and the command give it (MM/AAAA each, blanks
// around them ignored). nullopt with the message in `erro`.
struct Periodo {
    QDate inicio;
    QDate fimExclusivo;
};
std::optional<Periodo> periodo(const QString& inicio, const QString& fim, QString* erro);
inline const QString kPeriodoInvertido = QStringLiteral("A competência inicial não pode ser posterior à final.");

// Computes the indicators of the period; `cnpj` empty for every laboratory.
// Rebuilds the monitoring comparison (DifME) for the agreement. The counts
// are read in `partes` ranges of providers at the same time, each on a
// connection of its own (0: as many as the machine's cores, at most 4, when
// every laboratory of a state is counted); the monitoring readings are
// paired with the laboratories' results in as many parts (0: one per 20,000
// readings, at most 4). Throws db::DbError.
Resultado calcular(TDm_ZENTRA& dm, const Periodo& p, const QString& cnpj, int partes = 0);

// The positivity chart: one line per laboratory when they are at most
// kLinhasPorGrafico, else one line for all of them together; a value per
// month of the period (absent: no satisfactory cytology that month).
inline constexpr int kLinhasPorGrafico = 8;
struct Serie {
    QString nome;
    QList<std::optional<double>> valores; // one per Resultado::competencias
};
QList<Serie> seriesPositividade(const Resultado& r);
// The top of the chart's scale, in %: at least 12 (every band shows), above
// the highest value, even, at most 100.
double topoPositividade(const QList<Serie>& series);
// The step between the scale's marks.
double passoPositividade(double topo);
// The bands of the chart from 0 to `topo`.
struct IntervaloFaixa {
    double de, ate;
    Faixa faixa;
};
QList<IntervaloFaixa> faixasPositividade(double topo);

// The distribution of the results released: exclusive classes (squamous
// first, then glandular, then other neoplasms), with their counts.
struct Classe {
    QString nome;
    qint64 exames = 0;
};
QList<Classe> distribuicao(const Contagens& c);
// The share of a class in the released, "35,29%"; "—" with nothing released.
QString textoParte(qint64 exames, qint64 liberados);

// The CSV: a header line, then one line per laboratory and month with
// released cytologies, by CNPJ and month; ";" between fields, "." as the
// decimal mark, two decimals, an absent indicator as an empty field; lines
// end with "\n".
QByteArray csv(const Resultado& r);

} // namespace indicadores
} // namespace zentra
