/*
 * Computes the quality indicators of each CNPJ's cytologies and turns them into bands, texts,
 * chart series and CSV. calcular maps provider codes to CNPJs, then has one thread read the counts
 * while the calling thread pairs the monitoring readings; the two results are joined by provider
 * code once that thread has ended. Ratios are not stored: counts are added up first, and valor
 * divides them when a table, chart or CSV asks. Rounding to two decimals is shared by the texts
 * and the bands, so a colour agrees with the number beside it. Work done on threads reports
 * failure through a stored exception, rethrown after the threads involved have been waited for.
 */
#include "reports/IndicadoresQualidade.h"

#include "data/ConsultasIndicadores.h"
#include "data/ConsultasRelMonitoramento.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "reports/RelatoriosLista.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <functional>

namespace zentra::indicadores {

namespace {

std::optional<double> razao(qint64 num, qint64 den, double escala)
{
    // The denominator may be a difference, as satisfatorios() is, so one below zero counts as
    // absent just like zero.
    if (den <= 0)
        return std::nullopt;
    return double(num) / double(den) * escala;
}

// What is shown has two decimals; the band is the one of the value shown.
double arredondado(double v) { return std::round(v * 100.0) / 100.0; }

// Keeps only the counters of a query row; its provider code and release date serve calcular as
// keys. A counter added to Contagens has to be copied here and summed in operator+=, or it stays
// zero in the results.
Contagens contagens(const consultas::ContagemIndicadores& c)
{
    Contagens r;
    r.liberados = c.liberados;
    r.insatisfatorios = c.insatisfatorios;
    r.alterados = c.alterados;
    r.asc = c.asc;
    r.sil = c.sil;
    r.hsil = c.hsil;
    r.lesaoBaixoGrau = c.lesaoBaixoGrau;
    r.carcinoma = c.carcinoma;
    r.glandulares = c.glandulares;
    return r;
}

// Year before month, so that the text order of a QMap is also the order in time: "202312" comes
// before "202401".
QString competencia(const QDate& d) { return d.toString(QStringLiteral("yyyyMM")); }

// The counts of a whole state are read in parts, by ranges of provider codes,
// each on a thread with a connection of its own; the parts come back in code
// order. One CNPJ, or a handful of providers, is read in one part. Runs on
// any thread: `b` only lends its connection settings.
constexpr int kPartesMaximas = 4;

QList<consultas::ContagemIndicadores> contagensEmPartes(const db::Database& b, const Periodo& p, const QString& cnpj,
                                                        QStringList ups, int partes)
{
    // Only an automatic choice (0 or less) weighs the number of providers; a number asked for is
    // merely clamped below.
    if (partes <= 0) {
        partes = cnpj.isEmpty() ? std::clamp(QThread::idealThreadCount(), 1, kPartesMaximas) : 1;
        // Under eight providers a part, splitting is dropped: with four parts possible, 31
        // providers are read in one and 32 in four.
        if (ups.size() < 8 * partes)
            partes = 1;
    }
    // Each part gets at least one provider. With no provider at all the inner max keeps the
    // clamp's bounds in order, and one part remains.
    partes = int(std::clamp<qsizetype>(partes, 1, std::max<qsizetype>(1, ups.size())));
    // The cuts are taken by position, so the codes must be in order for a range to start before it
    // ends; the caller's list comes from a hash, in no order.
    std::sort(ups.begin(), ups.end());
    QList<consultas::FaixaPrestadores> faixas;
    QString de;
    for (int i = 1; i < partes; ++i) {
        // Ten providers in four parts are cut at positions 2, 5 and 7, giving 2, 3, 2 and 3
        // providers. The code at a cut ends one range and starts the next, so the query has to
        // count it in just one of them, or its exams are doubled or lost.
        const QString ate = ups[qsizetype(i) * ups.size() / partes];
        faixas.append({de, ate});
        de = ate;
    }
    faixas.append({de, QString()});

    // Both vectors get their full size before any thread starts and are not resized afterwards;
    // each part writes only its own slot, which is why no lock is needed.
    std::vector<QList<consultas::ContagemIndicadores>> lidas(size_t(faixas.size()));
    std::vector<std::exception_ptr> falhas(size_t(faixas.size()));
    // An exception must not leave a thread's function, as that would end the program, so it is
    // kept in the part's slot. The connection is opened inside the part's own thread and closed
    // when the part ends.
    auto ler = [&](qsizetype i) {
        try {
            const std::unique_ptr<db::Database> c = b.abrirOutraConexao(db::Database::Mode::ReadOnly);
            lidas[size_t(i)] = consultas::contagensIndicadores(*c, p.inicio, p.fimExclusivo, cnpj, faixas[i]);
        } catch (...) {
            falhas[size_t(i)] = std::current_exception();
        }
    };
    std::vector<std::unique_ptr<QThread>> threads;
    for (qsizetype i = 1; i < faixas.size(); ++i) {
        threads.emplace_back(QThread::create(ler, i));
        threads.back()->start();
    }
    // The first part runs on the current thread. ler lets no exception out, so the waits below are
    // reached even when this part fails.
    ler(0);
    for (auto& t : threads)
        t->wait();
    // Rethrown only after every wait, since the threads use this function's locals by reference.
    // When several parts fail, the lowest part's error is the one reported, whichever failed
    // first.
    for (const std::exception_ptr& f : falhas)
        if (f)
            std::rethrow_exception(f);
    QList<consultas::ContagemIndicadores> todas;
    for (auto& l : lidas)
        todas += std::move(l);
    return todas;
}

// The monitoring readings of the providers wanted, paired with the
// laboratories' results and classified, in parts of the readings on threads
// with connections of their own (the readings of a state run to hundreds of
// thousands); the parts come back in the order of the readings.
QList<consultas::LinhaComparacao> compararEmPartes(TDm_ZENTRA& dm, const std::function<bool(const QString&)>& quer,
                                                   int pedidas)
{
    QList<consultas::LeituraColo> leituras = consultas::leiturasMonitoramento(dm.Database1());
    // Filtered before the split, so that the parts are even and unwanted providers cost no
    // pairing.
    leituras.removeIf([&](const consultas::LeituraColo& l) { return !quer(l.ups); });
    constexpr qsizetype kPorParte = 20000;
    // Without a number asked for, 70,000 readings make 3 parts and 19,999 make 0, raised to 1. A
    // number asked for is limited to one part per reading.
    const qsizetype partes =
        pedidas > 0 ? std::clamp<qsizetype>(pedidas, 1, std::max<qsizetype>(1, leituras.size()))
                    : std::clamp<qsizetype>(leituras.size() / kPorParte, 1, kPartesMaximas);
    std::vector<QList<consultas::LeituraColo>> pedacos(static_cast<size_t>(partes));
    // mid takes a length, hence end minus start. Computing both ends by the same formula leaves no
    // gap or overlap: ten readings in three parts are cut at 0, 3, 6 and 10.
    for (qsizetype i = 0; i < partes; ++i)
        pedacos[size_t(i)] = leituras.mid(i * leituras.size() / partes,
                                          (i + 1) * leituras.size() / partes - i * leituras.size() / partes);
    std::vector<QList<consultas::LinhaComparacao>> linhas(static_cast<size_t>(partes));
    std::vector<std::exception_ptr> falhas(static_cast<size_t>(partes));
    std::vector<std::unique_ptr<QThread>> threads;
    db::Database& b = dm.DBS_Zentra();
    for (qsizetype i = 1; i < partes; ++i) {
        // `i` is captured by value because the loop goes on changing it; the rest is by reference
        // and lives until the waits below.
        threads.emplace_back(QThread::create([&, i] {
            try {
                const std::unique_ptr<db::Database> c = b.abrirOutraConexao(db::Database::Mode::ReadOnly);
                linhas[size_t(i)] = relatorios::compararLeituras(*c, pedacos[size_t(i)]);
            } catch (...) {
                falhas[size_t(i)] = std::current_exception();
            }
        }));
        threads.back()->start();
    }
    // The first part uses the caller's own connection. Its failure is held back like the others,
    // because leaving here would destroy vectors the threads are still writing to.
    try {
        linhas[0] = relatorios::compararLeituras(b, pedacos[0]);
    } catch (...) {
        falhas[0] = std::current_exception();
    }
    for (auto& t : threads)
        t->wait();
    for (const std::exception_ptr& f : falhas)
        if (f)
            std::rethrow_exception(f);
    QList<consultas::LinhaComparacao> todas;
    for (auto& l : linhas)
        todas += std::move(l);
    return todas;
}

} // namespace

// Adding counts, not percentages, weighs each month by its exams: 1 altered of 10 and 1 of 90 give
// 2 of 100, 2%, where the mean of the two rates would be 5.56%.
Contagens& Contagens::operator+=(const Contagens& o)
{
    liberados += o.liberados;
    insatisfatorios += o.insatisfatorios;
    alterados += o.alterados;
    asc += o.asc;
    sil += o.sil;
    hsil += o.hsil;
    lesaoBaixoGrau += o.lesaoBaixoGrau;
    carcinoma += o.carcinoma;
    glandulares += o.glandulares;
    return *this;
}

std::optional<double> valor(const Contagens& c, Indicador i)
{
    switch (i) {
    case Indicador::TaxaInsatisfatorios:
        return razao(c.insatisfatorios, c.liberados, 100);
    case Indicador::Positividade:
        return razao(c.alterados, c.satisfatorios(), 100);
    case Indicador::AscSatisfatorios:
        return razao(c.asc, c.satisfatorios(), 100);
    case Indicador::AscAlterados:
        return razao(c.asc, c.alterados, 100);
    // The one indicator that is a plain ratio, so its scale is 1 and its text carries no percent
    // meaning.
    case Indicador::RazaoAscSil:
        return razao(c.asc, c.sil, 1);
    case Indicador::HsilSatisfatorios:
        return razao(c.hsil, c.satisfatorios(), 100);
    }
    return std::nullopt;
}

Faixa faixa(Indicador i, std::optional<double> v)
{
    // Tested before the indicator, so a missing unsatisfactory rate is Ausente and not
    // SemReferencia.
    if (!v)
        return Faixa::Ausente;
    // Judged as shown: 2.996 prints as 3.00 and is Aceitavel, while 2.994 prints as 2.99 and is
    // AMelhorar.
    const double x = arredondado(*v);
    auto referencia = [](bool dentro) { return dentro ? Faixa::DentroDaReferencia : Faixa::ForaDaReferencia; };
    switch (i) {
    case Indicador::TaxaInsatisfatorios:
        return Faixa::SemReferencia;
    case Indicador::Positividade:
        // Each test relies on the ones before it having failed, so their order matters. The upper
        // limit is inclusive: 10.00 is still Aceitavel and 10.01 is AAvaliar.
        if (x < 2.0)
            return Faixa::Inaceitavel;
        if (x < 3.0)
            return Faixa::AMelhorar;
        if (x <= 10.0)
            return Faixa::Aceitavel;
        return Faixa::AAvaliar;
    case Indicador::AscSatisfatorios:
        return referencia(x <= 5.0);
    case Indicador::AscAlterados:
        // Strict, unlike the other references: 60.00 is already outside, whereas 5.00, 3.00 and
        // 0.40 are within theirs.
        return referencia(x < 60.0);
    case Indicador::RazaoAscSil:
        return referencia(x <= 3.0);
    case Indicador::HsilSatisfatorios:
        return referencia(x >= 0.4);
    }
    return Faixa::SemReferencia;
}

QString nomeFaixa(Faixa f)
{
    switch (f) {
    case Faixa::Ausente:
        return QStringLiteral("Ausente");
    case Faixa::SemReferencia:
        return QString();
    case Faixa::Inaceitavel:
        return QStringLiteral("Inaceitável");
    case Faixa::AMelhorar:
        return QStringLiteral("Necessita melhorar");
    case Faixa::Aceitavel:
        return QStringLiteral("Aceitável");
    case Faixa::AAvaliar:
        return QStringLiteral("Perfil a avaliar");
    case Faixa::DentroDaReferencia:
        return QStringLiteral("Dentro da referência");
    case Faixa::ForaDaReferencia:
        return QStringLiteral("Fora da referência");
    }
    return QString();
}

// Callers must check isValid() before painting. Bands of the same meaning share a colour, so the
// positivity bands and the references read alike.
QColor corFaixa(Faixa f)
{
    switch (f) {
    case Faixa::Ausente:
        return QColor(0xdd, 0xdd, 0xdd);
    case Faixa::SemReferencia:
        return QColor();
    case Faixa::Inaceitavel:
    case Faixa::ForaDaReferencia:
        return QColor(0xf2, 0x9e, 0x9e);
    case Faixa::AMelhorar:
        return QColor(0xf7, 0xd3, 0x7a);
    case Faixa::Aceitavel:
    case Faixa::DentroDaReferencia:
        return QColor(0xaf, 0xdc, 0x9b);
    case Faixa::AAvaliar:
        return QColor(0xa7, 0xc4, 0xec);
    }
    return QColor();
}

QString nomeIndicador(Indicador i)
{
    switch (i) {
    case Indicador::TaxaInsatisfatorios:
        return QStringLiteral("Insatisf. (%)");
    case Indicador::Positividade:
        return QStringLiteral("Positividade (%)");
    case Indicador::AscSatisfatorios:
        return QStringLiteral("ASC/Satisf. (%)");
    case Indicador::AscAlterados:
        return QStringLiteral("ASC/Alterados (%)");
    case Indicador::RazaoAscSil:
        return QStringLiteral("Razão ASC/SIL");
    case Indicador::HsilSatisfatorios:
        return QStringLiteral("HSIL/Satisf. (%)");
    }
    return QString();
}

// These sentences repeat the limits tested in faixa; a limit changed there must change here too,
// and in faixasPositividade when it is one of positivity's.
QString referencia(Indicador i)
{
    switch (i) {
    case Indicador::TaxaInsatisfatorios:
        return QStringLiteral("Taxa de insatisfatórios: insatisfatórios / liberados");
    case Indicador::Positividade:
        return QStringLiteral("Índice de positividade: alterados / satisfatórios; abaixo de 2,0% inaceitável, "
                              "2,0 a 2,9% necessita melhorar, 3,0 a 10,0% aceitável, acima de 10,0% perfil a avaliar");
    case Indicador::AscSatisfatorios:
        return QStringLiteral("ASC entre os satisfatórios: referência até 5,0%");
    case Indicador::AscAlterados:
        return QStringLiteral("ASC entre os alterados: referência abaixo de 60,0%");
    case Indicador::RazaoAscSil:
        return QStringLiteral("Razão ASC/SIL: referência até 3,0");
    case Indicador::HsilSatisfatorios:
        return QStringLiteral("HSIL entre os satisfatórios: referência a partir de 0,4%");
    }
    return QString();
}

QString textoCsv(std::optional<double> v)
{
    // QString::number ignores the locale, so the decimal mark is "." on any machine.
    return v ? QString::number(arredondado(*v), 'f', 2) : QString();
}

QString textoTela(std::optional<double> v)
{
    if (!v)
        return kAusente;
    // A fixed locale, so the comma does not depend on the system's settings.
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(arredondado(*v), 'f', 2);
}

// With 100 exams in two categories, 40 and 40 on the diagonal and 10 in each other cell, po is
// 0.8, pe is (50·50 + 50·50) / 10,000 = 0.5 and kappa is 0.3 / 0.5 = 0.6.
Concordancia concordancia(const relatorios::TabelaConcordancia& t)
{
    Concordancia c;
    c.exames = t.total();
    if (c.exames == 0)
        return c;
    const double n = double(c.exames);
    double diagonal = 0, esperado = 0;
    // Categories are numbered from 1, as the row and column totals take them, while the cells are
    // indexed from 0.
    for (int k = 1; k <= relatorios::kCategoriasMonitoramento; ++k) {
        diagonal += double(t.celulas[size_t(k - 1)][size_t(k - 1)]);
        esperado += double(t.totalLinha(k)) * double(t.totalColuna(k));
    }
    const double po = diagonal / n;
    const double pe = esperado / (n * n);
    c.proporcao = po * 100.0;
    // A tolerance instead of a comparison with zero, as pe is a floating-point quotient and 1 - pe
    // may miss zero by a rounding error.
    if (1.0 - pe > 1e-12)
        c.kappa = (po - pe) / (1.0 - pe);
    return c;
}

QString Resultado::periodoTexto() const
{
    // The end is exclusive, so one day is taken off to name the last month: 01/04/2024 becomes
    // 31/03/2024, shown as "03/2024".
    return QStringLiteral("%1 a %2").arg(inicio.toString(QStringLiteral("MM/yyyy")),
                                         fimExclusivo.addDays(-1).toString(QStringLiteral("MM/yyyy")));
}

std::optional<Periodo> periodo(const QString& inicio, const QString& fim, QString* erro)
{
    const auto a = relatorios::janelaCompetencia(inicio, erro);
    if (!a)
        return std::nullopt;
    const auto b = relatorios::janelaCompetencia(fim, erro);
    if (!b)
        return std::nullopt;
    // The same month at both ends is accepted and gives a period of one month. The start is parsed
    // first, so its message is the one given when both are wrong.
    if (a->inicio > b->inicio) {
        if (erro)
            *erro = kPeriodoInvertido;
        return std::nullopt;
    }
    return Periodo{a->inicio, b->fimExclusivo};
}

Resultado calcular(TDm_ZENTRA& dm, const Periodo& p, const QString& cnpj, int partes)
{
    db::Database& b = dm.DBS_Zentra();
    Resultado r;
    r.inicio = p.inicio;
    r.fimExclusivo = p.fimExclusivo;
    r.cnpj = cnpj;
    // Counts on the period starting on the first of a month; from a 31st, addMonths would shift
    // the day in shorter months.
    for (QDate d = p.inicio; d < p.fimExclusivo; d = d.addMonths(1))
        r.competencias << competencia(d);

    // the providers of each CNPJ; a provider not registered is left out, as in every report by laboratory
    QHash<QString, QString> cnpjDoUps;
    // The map's order becomes the order of the laboratories in the result, the chart and the CSV.
    QMap<QString, Laboratorio> porCnpj; // by CNPJ
    for (const consultas::PrestadorIndicadores& pr : consultas::prestadoresIndicadores(b)) {
        if (!cnpj.isEmpty() && pr.cnpj != cnpj)
            continue;
        cnpjDoUps.insert(pr.ups, pr.cnpj);
        Laboratorio& l = porCnpj[pr.cnpj];
        l.cnpj = pr.cnpj;
        // The first name that is not empty stands for all the providers of the CNPJ.
        if (l.nome.isEmpty())
            l.nome = pr.nome;
        l.ups << pr.ups;
    }

    // the counts are read on other connections while this one pairs the
    // monitoring readings with the laboratories' results
    QList<consultas::ContagemIndicadores> lidas;
    std::exception_ptr falhaContagem;
    const QStringList ups = cnpjDoUps.keys();
    // The thread writes `lidas` and `falhaContagem` and reads `ups` by reference, so every way out
    // of this function from here on must wait for it first. Neither variable may be read before
    // that wait.
    const std::unique_ptr<QThread> contagem(QThread::create([&] {
        try {
            lidas = contagensEmPartes(b, p, cnpj, ups, partes);
        } catch (...) {
            falhaContagem = std::current_exception();
        }
    }));
    contagem->start();

    // the agreement of the monitoring readings whose laboratory result was
    // released in the period, as the synthetic monitoring report counts them
    QList<consultas::LinhaComparacao> comparacoes;
    try {
        comparacoes = compararEmPartes(dm, [&](const QString& u) { return cnpjDoUps.contains(u); }, partes);
    } catch (...) {
        // Waited for even on failure, as the thread still uses the locals that unwinding would
        // destroy. An error in the counts is then dropped in favour of this one.
        contagem->wait();
        throw;
    }
    contagem->wait();
    if (falhaContagem)
        std::rethrow_exception(falhaContagem);

    const QDate ultimo = p.fimExclusivo.addDays(-1);
    for (const consultas::LinhaComparacao& c : comparacoes) {
        // The comparison is not limited to the period, so the release date is checked here;
        // readings without a valid one are left out.
        if (!c.libera.isValid() || c.libera < p.inicio || c.libera > ultimo)
            continue;
        porCnpj[cnpjDoUps.value(c.ups)].tabela.contar(c.codigoLab, c.codigoMe);
    }

    QHash<QString, QMap<QString, Contagens>> meses; // CNPJ -> AAAAMM -> counts
    for (const consultas::ContagemIndicadores& c : lidas) {
        const auto it = cnpjDoUps.constFind(c.ups);
        if (it == cnpjDoUps.cend() || !c.libera.isValid())
            continue;
        // Rows of several providers of one CNPJ, or of several dates in one month, add up in the
        // same entry, which starts at zero.
        meses[*it][competencia(c.libera)] += contagens(c);
    }

    for (auto it = porCnpj.begin(); it != porCnpj.end(); ++it) {
        Laboratorio& l = it.value();
        const auto m = meses.constFind(l.cnpj);
        // Such a laboratory is left out of the result even when its table holds monitoring
        // readings.
        if (m == meses.cend())
            continue; // no cytology released in the period
        for (auto k = m->cbegin(); k != m->cend(); ++k) {
            l.meses.append({k.key(), k.value()});
            l.total += k.value();
        }
        // Worked out only now, when the table has received all its readings.
        l.monitoramento = concordancia(l.tabela);
        r.total += l.total;
        r.laboratorios.append(l);
    }
    return r;
}

QList<Serie> seriesPositividade(const Resultado& r)
{
    // Spreads the months over the whole period. A month without an entry yields zeroed counts,
    // hence an absent value and not 0%, and all series keep the same length. Months that repeat,
    // as when laboratories are joined, are summed before the division.
    auto serie = [&r](const QString& nome, const QList<Mes>& meses) {
        QMap<QString, Contagens> porMes;
        for (const Mes& m : meses)
            porMes[m.competencia] += m.contagens;
        Serie s{nome, {}};
        for (const QString& c : r.competencias)
            s.valores << valor(porMes.value(c), Indicador::Positividade);
        return s;
    };
    QList<Serie> l;
    if (r.laboratorios.size() <= kLinhasPorGrafico) {
        for (const Laboratorio& lab : r.laboratorios)
            l << serie(lab.nome.isEmpty() ? relatorios::cnpjComMascara(lab.cnpj) : lab.nome, lab.meses);
        return l;
    }
    QList<Mes> todos;
    for (const Laboratorio& lab : r.laboratorios)
        todos += lab.meses;
    l << serie(QStringLiteral("Todos os %1 laboratórios").arg(r.laboratorios.size()), todos);
    return l;
}

// Takes the highest value, at least 10, adds a tenth and rounds up to an even number: 23.4 gives
// 25.74 and then 26; 95 would give 106 and is held at 100.
double topoPositividade(const QList<Serie>& series)
{
    double maior = 10;
    for (const Serie& s : series)
        for (const auto& v : s.valores)
            if (v)
                maior = std::max(maior, *v);
    return std::min(100.0, std::max(12.0, std::ceil(maior * 1.1 / 2.0) * 2.0));
}

// Keeps the scale to ten steps or fewer: 20 by 2, 50 by 5, 100 by 10.
double passoPositividade(double topo) { return topo <= 20 ? 2 : topo <= 50 ? 5 : 10; }

QString textoParte(qint64 exames, qint64 liberados)
{
    const std::optional<double> v = razao(exames, liberados, 100);
    return v ? textoTela(v) + QLatin1Char('%') : kAusente;
}

// `topo` must be above 10 for the last band to have any height; topoPositividade gives at least
// 12.
QList<IntervaloFaixa> faixasPositividade(double topo)
{
    return {{0, 2, Faixa::Inaceitavel}, {2, 3, Faixa::AMelhorar}, {3, 10, Faixa::Aceitavel}, {10, topo, Faixa::AAvaliar}};
}

// The classes add up to the released: with 100 released, 4 unsatisfactory and 6 altered, 90 are
// negative and the remaining classes share the 6. `sil` is not among them, being no exclusive
// class.
QList<Classe> distribuicao(const Contagens& c)
{
    return {{QStringLiteral("Insatisfatórios"), c.insatisfatorios},
            {QStringLiteral("Negativos"), c.satisfatorios() - c.alterados},
            {QStringLiteral("ASC"), c.asc},
            {QStringLiteral("LSIL (HPV, NIC I)"), c.lesaoBaixoGrau},
            {QStringLiteral("HSIL (NIC II, NIC III)"), c.hsil},
            {QStringLiteral("Carcinoma escamoso"), c.carcinoma},
            {QStringLiteral("Atipias glandulares"), c.glandulares},
            {QStringLiteral("Outras neoplasias"), c.outrasNeoplasias()}};
}

QByteArray csv(const Resultado& r)
{
    QByteArray s = "CNPJ;COMPETENCIA;LIBERADOS;SATISFATORIOS;ALTERADOS;ASC;SIL;HSIL;"
                   "POSITIVIDADE;ASC_SATISFATORIOS;ASC_ALTERADOS;RAZAO_ASC_SIL;HSIL_SATISFATORIOS\n";
    for (const Laboratorio& l : r.laboratorios)
        for (const Mes& m : l.meses) {
            const Contagens& c = m.contagens;
            // The fields follow the header's order, and the indicators after them do too; a column
            // added to one must be added to the other at the same place. Values are joined without
            // quoting, so none may contain ";".
            QStringList campos{l.cnpj,
                               m.competencia,
                               QString::number(c.liberados),
                               QString::number(c.satisfatorios()),
                               QString::number(c.alterados),
                               QString::number(c.asc),
                               QString::number(c.sil),
                               QString::number(c.hsil)};
            for (Indicador i : {Indicador::Positividade, Indicador::AscSatisfatorios, Indicador::AscAlterados,
                                Indicador::RazaoAscSil, Indicador::HsilSatisfatorios})
                campos << textoCsv(valor(c, i));
            s += campos.join(QLatin1Char(';')).toUtf8() + '\n';
        }
    return s;
}

} // namespace zentra::indicadores
