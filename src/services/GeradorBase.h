/*
 * Builds a fictitious home from a seed: small helpers draw values, compute check digits and
 * convert months, and GeradorBase turns them into table rows. Its constructor fixes the period and
 * the row templates. prepararCadastros fills the providers, professionals and units in memory and
 * has to come before gravarCadastros, which stores them, and gerarExames, which points exams at
 * them. gerarExames hands finished rows to the caller's function in chunks and tallies what was
 * billed. gravarHistorico turns that tally into rows, so it comes after the last exam type.
 */
#pragma once
// Fictitious but plausible data for benchmark and demonstration homes:
// providers, professionals, collecting units and exams of the five types with
// their requisitions, spread over the months before an open competence the way
// a laboratory accumulates them (open, released, pending, billed, too late).
// The benchmarks (bench/) and the demonstration home share it.

#include "common/Rotinas.h"
#include "data/ConsultasConfiguracao.h"
#include "data/ConsultasGerador.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace zentra::gerador {

using Linha = QVector<QVariant>;
using Linhas = QVector<Linha>;

// Deterministic draws (splitmix64): the same seed gives the same home on any
// machine and with any standard library.
class Sorteio {
public:
    explicit Sorteio(quint64 semente) : m_s(semente) {}
    // Advances the state by a fixed odd step, then scrambles a copy of it with shifts and
    // multiplications. Unsigned 64-bit arithmetic wraps by definition, so the overflow is part of
    // the method. The other methods draw through here, which makes the number and order of calls
    // part of what a seed produces: one extra draw changes everything that follows from the same
    // object.
    quint64 proximo()
    {
        quint64 z = (m_s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Drops 11 of the 64 bits to keep the 53 that a double holds exactly, then scales by 2^-53.
    // The largest result is (2^53 - 1) / 2^53, so 1.0 never comes out: chance(1.0) always holds
    // and chance(0) never does.
    double real() { return double(proximo() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    // For n of 1 or less the answer is 0 and no draw is spent, so choosing from a single element
    // leaves the sequence where it was.
    int ate(int n) { return n <= 1 ? 0 : int((proximo() >> 11) % quint64(n)); }   // [0, n)
    // Both ends can come out: entre(1, 4) is 1 + ate(4), that is 1 to 4. With b below a the answer
    // is a.
    int entre(int a, int b) { return a + ate(b - a + 1); }                         // [a, b]
    bool chance(double p) { return real() < p; }
    // The list must have an element: for an empty one ate gives 0 and l[0] would be out of range.
    // The answer is a reference into the list, so it lasts only as long as the list; the callers
    // below pass static ones.
    template <class T>
    const T& um(const QList<T>& l) { return l[ate(int(l.size()))]; }
    // Works on text, not on a number, so leading zeros survive: digitos(4) may well give "0042".
    QString digitos(int n)
    {
        QString s(n, QLatin1Char('0'));
        for (int i = 0; i < n; ++i)
            s[i] = QLatin1Char(char('0' + ate(10)));
        return s;
    }
    // A code drawn by weight: {{"1", 80}, {"3", 20}}. The codes are literals:
    // each one is made a QString once and shared by every row that takes it.
    const QString& pesado(std::initializer_list<std::pair<const char*, int>> tabela)
    {
        // x falls in [0, total) and is walked down the table, losing each weight it passes. With
        // {{"1", 80}, {"3", 20}} an x of 79 is below 80 and takes "1"; an x of 80 becomes 0, which
        // is below 20 and takes "3". The weights need not add up to 100.
        int total = 0;
        for (const auto& t : tabela)
            total += t.second;
        int x = ate(total);
        // The last code stands in when no weight catches x, as when all weights are 0. The table
        // must not be empty, since there would be no last entry to step back to.
        const char* escolhido = std::prev(tabela.end())->first;
        for (const auto& t : tabela) {
            if (x < t.second) {
                escolhido = t.first;
                break;
            }
            x -= t.second;
        }
        // The key is the address of the literal, not its characters, so a lookup compares one
        // pointer. That is why the codes have to be literals: a buffer filled again with other
        // text would get the old QString back. The map keeps its elements in place as it grows, so
        // the returned reference stays valid, and each thread has a map of its own.
        thread_local std::unordered_map<const char*, QString> textos;
        auto it = textos.find(escolhido);
        if (it == textos.end())
            it = textos.emplace(escolhido, QString::fromUtf8(escolhido)).first;
        return it->second;
    }
    // The position drawn by weight: {50, 20, 30} gives 0, 1 or 2.
    int pesadoIndice(std::initializer_list<int> pesos)
    {
        // The same walk as in pesado, answering the position. With {50, 20, 30} an x of 69 passes
        // 50, becomes 19, which is below 20, and gives 1. If all weights are 0 the last position
        // comes out; an empty list would give -1.
        int total = 0;
        for (int p : pesos)
            total += p;
        int x = ate(total), i = 0;
        for (int p : pesos) {
            if (x < p)
                return i;
            x -= p;
            ++i;
        }
        return i - 1;
    }

private:
    // The whole state of the generator. A copy would repeat the same draws, which is why the
    // functions below take a Sorteio by reference.
    quint64 m_s;
};

// Makes the seed of a separate stream from the home's seed and a stream number. The multiplication
// spreads a small b over all 64 bits before the two are combined, so neighbouring numbers do not
// give neighbouring seeds. The registers use streams 1 and 2, the exams 100 plus the type, the
// follow-up cases 900, and each patient has one too; an extra draw in one stream leaves the others
// as they were.
inline quint64 misturar(quint64 a, quint64 b)
{
    Sorteio s(a ^ (b * 0xD1B54A32D192ED03ull));
    return s.proximo();
}

// ---------------------------------------------------------------------------
// Check digits, the same rules the validation routines test.

inline QString comDvCpf(const QString& nove)
{
    // The weights fall by one from pesoInicial down to 2, and remainders 0 and 1 give the digit 0.
    // For "123456789" the first sum is 210, the remainder 1 and the digit 0. The second pass runs
    // over the ten digits from weight 11: the sum is 255, the remainder 2 and the digit 9, so the
    // number ends in 09. The text must hold digits only, as each character is taken as its
    // distance from '0'.
    auto dv = [](const QString& s, int pesoInicial) {
        int soma = 0;
        for (int i = 0; i < s.size(); ++i)
            soma += (pesoInicial - i) * (s[i].unicode() - '0');
        const int k = 11 - soma % 11;
        return k >= 10 ? 0 : k;
    };
    QString c = nove + QString::number(dv(nove, 10));
    return c + QString::number(dv(c, 11));
}

// Two passes with fixed weights, the second over the thirteen digits that include the first check
// digit. For "123456780001" the first sum is 222, the remainder 2 and the digit 9. The second sum
// is 237, the remainder 6 and the digit 5, so the number ends in 95. The input must have exactly
// twelve digits to match the weight tables.
inline QString comDvCnpj(const QString& doze)
{
    static const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    auto dv = [](const QString& s, const int* pesos) {
        int soma = 0;
        for (int i = 0; i < s.size(); ++i)
            soma += pesos[i] * (s[i].unicode() - '0');
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    QString c = doze + QString::number(dv(doze, p1));
    return c + QString::number(dv(c, p2));
}

// Weights run from the right, 2 up to 9 and then from 2 again, so the ten digits take 3, 2, 9, 8,
// 7, 6, 5, 4, 3, 2 from left to right. For "1000000000" the sum is 3 and the digit 11 - 3 = 8;
// remainders 0 and 1 give 0. Fewer than ten digits would be read out of range.
inline QString comDvCartaoSus(const QString& dez)
{
    int soma = 0, peso = 2;
    for (int i = 9; i >= 0; --i) {
        soma += (dez[i].unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return dez + QString::number(r > 1 ? 11 - r : 0);
}

// ---------------------------------------------------------------------------
// Competences as month indexes (year * 12 + month - 1).

inline int indiceMes(const QDate& d) { return d.year() * 12 + d.month() - 1; }
// The inverse of indiceMes. December 2024 is 2024 * 12 + 11 = 24299; dividing by 12 gives 2024
// with 11 left over, hence "202412".
inline QString competenciaDoIndice(int i)
{
    return QStringLiteral("%1%2").arg(i / 12, 4, 10, QLatin1Char('0')).arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
}
// Indexes make month arithmetic plain: one less than January 2024 (24288) is 24287, December 2023.
// Callers find the last day of a month as the first day of index i + 1 less one day.
inline QDate primeiroDiaDoIndice(int i) { return QDate(i / 12, i % 12 + 1, 1); }
// Answers -1 for a text that is not a number, is not six characters long, or has a month outside 1
// to 12, such as "202413". No check is made on the year.
inline int indiceCompetencia(const QString& c)
{
    bool ok = false;
    const int n = c.toInt(&ok);
    if (!ok || c.size() != 6 || n % 100 < 1 || n % 100 > 12)
        return -1;
    return (n / 100) * 12 + n % 100 - 1;
}

// Whole years completed on d: someone born on 2000-05-10 is 23 on 2024-05-09 and 24 the day after.
// A birth on 29 February counts from 1 March in ordinary years. The answer is negative when d is
// before the birth, so a caller that uses it as an index has to limit it.
inline int idadeEm(const QDate& nascimento, const QDate& d)
{
    int anos = d.year() - nascimento.year();
    if (d.month() < nascimento.month() || (d.month() == nascimento.month() && d.day() < nascimento.day()))
        --anos;
    return anos;
}

// Text that fits its field, cut after the last whole word that fits and never
// ending on a connecting word ("UBS JARDIM DO", "... DE").
inline QString cabe(const QString& s, int largura)
{
    if (s.size() <= largura)
        return s;
    // One character more than the width is taken, to tell a whole last word from a cut one. With
    // "UBS JARDIM DO SOL" and width 13 the character at position 13 is a space, so "DO" is whole
    // and stays at this step; the connective loop then removes it and leaves "UBS JARDIM". At
    // least one word is kept throughout.
    QStringList palavras = s.left(largura + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (s.size() > largura && s[largura] != QLatin1Char(' ') && palavras.size() > 1)
        palavras.removeLast(); // the word cut in the middle
    static const QStringList conectivos{"DE", "DA", "DO", "DAS", "DOS", "E"};
    while (palavras.size() > 1 && conectivos.contains(palavras.last()))
        palavras.removeLast();
    const QString r = palavras.join(QLatin1Char(' '));
    // A single word longer than the field is cut by characters, as is a text whose first part is
    // only spaces.
    return r.isEmpty() ? s.left(largura) : r.left(largura);
}

// ---------------------------------------------------------------------------
// A stored row under construction: field positions looked up once per name.

class Molde {
public:
    // Every value of a new template starts unset, one per field of the table. The definition is
    // held by reference, so it must outlive the template.
    explicit Molde(const db::TableDef& d) : def(d), inicial(int(d.fields.size())) {}
    // Like the texts in pesado, the cache is keyed by the address of the name, so callers pass
    // literals. The same name written in two places may be looked up twice, which costs time but
    // gives the same position.
    int operator[](const char* campo) const
    {
        const auto it = m_cache.find(campo);
        if (it != m_cache.end())
            return it->second;
        const int i = def.fieldIndex(QLatin1String(campo));
        // A misspelled or missing field stops the run here; without this check -1 would be used as
        // a row index.
        if (i < 0)
            throw std::logic_error(std::string("campo inexistente: ") + campo + " em " + def.name.toStdString());
        m_cache.emplace(campo, i);
        return i;
    }
    void zeros(std::initializer_list<const char*> campos)
    {
        for (const char* c : campos)
            inicial[(*this)[c]] = QStringLiteral("0");
    }

    const db::TableDef& def;
    // Copied to start each row, so whatever a caller does not set afterwards keeps this value.
    // Changing it affects only the rows copied later.
    Linha inicial; // the values a new record starts with

private:
    // Mutable because rows are filled through const templates, yet a first lookup still has to
    // store its position. Even const use therefore writes, and one template must not be used from
    // two threads at once.
    mutable std::unordered_map<const char*, int> m_cache;
};

// The sixteen control fields every result table starts with, in this order.
enum CampoControle {
    // These values index result rows directly, without a lookup by name. They hold for the five
    // exam tables only and depend on the fields' order there, which the constructor tests through
    // conferirControle before any row is built.
    kUps, kExame, kTipo, kUsUf, kUsIbge, kUsUps, kUsNome, kPron, kDtExame, kDtRec, kLibera, kPatCic, kFxet, kFcom,
    kNumft, kFatTag
};

inline void conferirControle(const db::TableDef& d)
{
    // Only the ends of the names are compared, as "_PRON", "_EXAME" and "_DTREC" come after a
    // beginning that is left open. The order has to match CampoControle: a field moved in the
    // schema would otherwise put values in the wrong columns without any error.
    static const char* nomes[16] = {"C_UPS", "C_EXAME", "C_TIPO", "C_US_UF", "C_US_IBGE", "C_US_UPS", "C_US_NOME", "_PRON",
                                    "_EXAME", "_DTREC", "D_LIBERA", "C_PAT_CIC", "C_FXET", "C_FCOM", "C_NUMFT", "C_FAT_TAG"};
    for (int i = 0; i < 16; ++i)
        if (d.fields.size() <= i || !d.fields[i].name.endsWith(QLatin1String(nomes[i])))
            throw std::logic_error("campos de controle fora de ordem em " + d.name.toStdString());
}

// ---------------------------------------------------------------------------

struct Opcoes {
    // Must be six digits with a month from 01 to 12, or the constructor throws.
    QString competencia;            // open competence, yyyymm
    // When not set, the constructor takes the last day of the open month.
    QDate referencia;               // "today" of the home: last day written
    quint64 semente = 1;
    // With one or two providers each of them does every type of exam; from three on, only the
    // first does.
    int laboratorios = 5;
    // Used by the constructor just to size the pools of patients. The number of exams made is the
    // n given to gerarExames, so the two should agree if the rate of returning patients is to
    // hold.
    std::array<qint64, 5> exames{}; // by C_TIPO
    QString uf = QStringLiteral("35");
    QString municipio;              // empty: the state's capital
    int meses = 6;                  // months of history before the competence
    int municipios = 20;            // municipalities of the state that send exams (the installation's first)
    // Every exam released and not yet billed, inside the release windows of
    // the first BPA of the open competence (its month and the three before,
    // C_FCOM from the release date): a home waiting for its billing run.
    bool aFaturar = false;
    // Also the space reserved for the chunks, so it bounds the rows held in memory at a time.
    int lote = 5000;                // rows handed over at a time
};

// What became of the exams written, counted while writing.
struct Contagem {
    // Each exam counts in total and in exactly one of abertos, faturados or an entry of pendentes,
    // so those add up to total. menores12 is counted apart and overlaps them: it takes any exam
    // whose age range is "0", released or not.
    qint64 total = 0, abertos = 0, faturados = 0, menores12 = 0;
    std::array<qint64, 6> pendentes{}; // released and not billed, by C_FCOM 0..5
};

// Keeps the registers in lists that refer to each other by position: a provider or a unit holds
// the index of its municipality, and a provider those of its professionals. The lists only grow
// and are not reordered, which keeps these indexes good. Municipality 0 is the installation's own.
class GeradorBase {
public:
    struct Municipio {
        QString ibge, nome;
    };
    struct Profissional {
        QString cpf, nome, conselho;
    };
    struct Laboratorio {
        QString ups, tipo, nome, sigla, cnpj;
        int municipio = 0;
        // Share of the exams relative to the other providers that do the type; repartir divides by
        // the sum of these, so it has to stay above 0.
        int peso = 1;
        // Positions in m_profs. It must not be empty, since gerarExame picks one of them to sign
        // each released exam.
        QList<int> profissionais;
    };
    struct Unidade {
        QString ups, nome;
        int municipio = 0;
    };
    // A chunk of exams: requisitions (empty when not asked for) and result records.
    using Gravar = std::function<void(const Linhas& cadpac, const Linhas& resultados)>;

    // Takes 0 to 4 without a check. The order is that of C_TIPO, and the templates, the history
    // prefixes and the switch in gerarExame all follow it, so a change here has to be made in
    // each.
    static const db::TableDef& tabelaDoTipo(int tipo)
    {
        static const char* nomes[5] = {"MAMVD", "CIMVD", "ANMVD", "Citcolo", "Hiscolo"};
        return schema::def(QLatin1String(nomes[tipo]));
    }
    static QString nomeDoTipo(int tipo)
    {
        static const char* nomes[5] = {"mamografia", "citologia de mama", "histologia de mama", "citologia de colo",
                                       "histologia de colo"};
        return QString::fromUtf8(nomes[tipo]);
    }

    GeradorBase(db::Database& base, const Opcoes& o) : m_db(base), m_o(o)
    {
        // Comes first because the dates, the templates' period and the competence texts below are
        // all counted from this index.
        m_k = indiceCompetencia(o.competencia);
        if (m_k < 0)
            throw std::invalid_argument("competência inválida: " + o.competencia.toStdString());
        // Without a reference date the home ends on the last day of the open month, taken as the
        // first day of the next month less one.
        m_ref = o.referencia.isValid() ? o.referencia : primeiroDiaDoIndice(m_k + 1).addDays(-1);
        // With competence 202407 and six months of history the movement starts on 2024-01-01.
        m_inicio = primeiroDiaDoIndice(m_k - o.meses);
        for (int t = 0; t < 5; ++t) {
            m_moldes[t] = std::make_unique<Molde>(tabelaDoTipo(t));
            conferirControle(m_moldes[t]->def);
        }
        m_cadpac = std::make_unique<Molde>(schema::def(QStringLiteral("CadPac")));
        montarMoldes();
        // Group 0 is cervical, types 3 and 4; group 1 is breast, types 0 to 2. Types of a group
        // share their patients, so a woman with a cytology can also have a histology.
        for (int g = 0; g < 2; ++g) {
            const qint64 n = g == 0 ? o.exames[3] + o.exames[4] : o.exames[0] + o.exames[1] + o.exames[2];
            // drawn with replacement from three times as many women: about one
            // exam in seven is of a woman who already had one in the period
            m_pacientes[g] = std::max<qint64>(1, n * 3);
        }
        // texts that millions of rows share: made once
        for (int i = 0; i < 100; ++i) {
            // The position in each of the three lists is the number itself. Ages are padded to two
            // characters, so 7 is stored as " 7". A hundred entries is also why gerarExame limits
            // ages to 0 to 99.
            m_numeros << QString::number(i);
            m_idades << QString::number(i).rightJustified(2, QLatin1Char(' '));
            m_faixas << Faixa_Etaria(QString::number(i));
        }
        // Starts 90 days early because a sample is collected up to ten days before it is received,
        // and a home waiting for billing may start before m_inicio. The list runs to 60 days past
        // the reference; data still answers for dates outside it.
        m_primeiraData = m_inicio.addDays(-90);
        for (QDate d = m_primeiraData; d <= m_ref.addDays(60); d = d.addDays(1))
            m_datas << d.toString(Qt::ISODate);
        // Covers the months a release can be billed in, from one before the first month up to the
        // open one. A month outside the range would be looked up as an empty text.
        for (int i = m_k - o.meses - 1; i <= m_k; ++i)
            m_competencias.insert(i, competenciaDoIndice(i));
    }
    GeradorBase(const GeradorBase&) = delete;
    GeradorBase& operator=(const GeradorBase&) = delete;

    QDate referencia() const { return m_ref; }
    // A date as stored (ISO text); shared text for the dates of the movement.
    QVariant data(const QDate& d) const
    {
        // The list has one entry per day, so the distance from the first date is the position.
        // Outside it the date itself is returned, not ISO text, so the variant may hold either
        // kind.
        const qint64 i = m_primeiraData.daysTo(d);
        return i >= 0 && i < m_datas.size() ? QVariant(m_datas[i]) : QVariant(d);
    }
    QDate inicio() const { return m_inicio; }
    const QList<Laboratorio>& laboratorios() const { return m_labs; }
    const QList<Profissional>& profissionais() const { return m_profs; }
    const QList<Unidade>& unidades() const { return m_unidades; }
    const QList<Municipio>& municipios() const { return m_municipios; }
    const QString& sigla() const { return m_sigla; }
    // Grows while gerarExames runs and is complete for a type only when that call returns. tipo
    // must be 0 to 4.
    const Contagem& contagem(int tipo) const { return m_contagem[tipo]; }

    // Providers, professionals and units, in memory. Reads the state's municipalities.
    void prepararCadastros()
    {
        // Fills the lists in order of need: municipalities first, since providers and units point
        // into them, and the state's abbreviation before any code is drawn, since Valida_UPS takes
        // it. A second call would append a second set to the same lists.
        Sorteio s(misturar(m_o.semente, 1));
        lerMunicipios(s);
        m_sigla = consultas::siglaEstado(m_db, m_o.uf);
        QSet<QString> codigos;
        // Draws six digits, adds what Calcula_DV_UPS gives, and repeats until the code is new and
        // valid for the state. Providers and units share the set of used codes, so no unit carries
        // a provider's code.
        auto novoUps = [&] {
            for (;;) {
                const QString seis = QString::number(s.entre(200000, 999999));
                const QString c = seis + Calcula_DV_UPS(seis);
                if (!codigos.contains(c) && Valida_UPS(c, m_sigla)) {
                    codigos.insert(c);
                    return c;
                }
            }
        };
        QSet<QString> cpfs;
        // Numbers made of one repeated digit are refused by the last test because they do pass the
        // check digits: nine times 1 gives 11 as its ending. cpfs keeps two professionals from
        // sharing a number.
        auto novoCpf = [&] {
            for (;;) {
                const QString c = comDvCpf(s.digitos(9));
                if (!cpfs.contains(c) && Valida_CPF(c) && c.count(c[0]) != c.size()) {
                    cpfs.insert(c);
                    return c;
                }
            }
        };
        QSet<QString> nomesLab;
        for (int i = 0; i < m_o.laboratorios; ++i) {
            Laboratorio l;
            l.ups = novoUps();
            // "0" does all types, "1" everything but mammography and "2" mammography only, as
            // gerarExames reads them. Five providers get "0", "1", "1", "2", "1". The first is
            // always "0", so every type has at least one provider.
            l.tipo = i == 0 || m_o.laboratorios <= 2 ? QStringLiteral("0") : (i % 4 == 3 ? QStringLiteral("2") : QStringLiteral("1"));
            l.municipio = i % int(m_municipios.size()); // every municipality has one at least
            // Four plain draws are tried; from the fifth on the provider's number is appended
            // after the name is cut to 36 characters, which leaves room for a space and three
            // digits in 40. The number differs for each provider, so the loop ends even when the
            // names run out.
            for (int tent = 0;; ++tent) {
                l.nome = nomeLaboratorio(s, l.tipo);
                if (tent > 3)
                    l.nome = cabe(l.nome, 36) + QStringLiteral(" %1").arg(i + 1);
                if (!nomesLab.contains(l.nome))
                    break;
            }
            nomesLab.insert(l.nome);
            l.sigla = siglaDe(l.nome, i);
            for (;;) {
                l.cnpj = comDvCnpj(s.digitos(8) + QStringLiteral("0001"));
                if (Valida_CNPJ(l.cnpj))
                    break;
            }
            // The first provider weighs 3 to 6 and the others 1 to 4, so it tends to receive the
            // largest share.
            l.peso = 1 + s.ate(4) + (i == 0 ? 2 : 0);
            const int nProf = 2 + s.ate(3);
            for (int p = 0; p < nProf; ++p) {
                Profissional pr;
                pr.cpf = novoCpf();
                pr.nome = nomeProfissional(s);
                pr.conselho = (s.chance(0.7) ? QStringLiteral("CRM ") : QStringLiteral("CRBM ")) + QString::number(s.entre(10000, 199999));
                // The size before the append is the position the new professional is about to
                // take, so this line has to stay above the next one.
                l.profissionais << int(m_profs.size());
                m_profs << pr;
            }
            m_labs << l;
        }
        // Twelve units per provider, so five providers have 60, and never fewer than ten.
        const int nUnid = std::max(10, m_o.laboratorios * 12);
        QSet<QString> nomesUnid;
        for (int i = 0; i < nUnid; ++i) {
            Unidade u;
            u.ups = novoUps();
            // half of the units in the installation's municipality
            u.municipio = s.chance(0.5) ? 0 : s.ate(int(m_municipios.size()));
            // The same scheme as for providers: the number is appended from the fifth try on,
            // after a cut to 35 characters that leaves room for four digits in 40.
            for (int tent = 0;; ++tent) {
                u.nome = nomeUnidade(s, m_municipios[u.municipio].nome);
                if (tent > 3)
                    u.nome = cabe(u.nome, 35) + QStringLiteral(" %1").arg(i + 1);
                if (!nomesUnid.contains(u.nome))
                    break;
            }
            nomesUnid.insert(u.nome);
            m_unidades << u;
        }
    }

    // CadLab, CadPat and UnidSaude.
    void gravarCadastros()
    {
        // Draws from its own stream, so a change to the addresses leaves the codes and names from
        // prepararCadastros as they were.
        Sorteio s(misturar(m_o.semente, 2));
        Molde lab(schema::def(QStringLiteral("CadLab")));
        Molde pat(schema::def(QStringLiteral("CadPat")));
        Molde uni(schema::def(QStringLiteral("UnidSaude")));
        Linhas labs, pats, unis;
        for (const auto& l : m_labs) {
            Linha r(lab.inicial);
            const Municipio& m = m_municipios[l.municipio];
            // Resolves the field by name and throws on an unknown one. A field not set here stays
            // null, as happens to the complement in six rows of ten.
            auto set = [&](const char* c, const QVariant& v) { r[lab[c]] = v; };
            set("C_US_UPS", l.ups);
            set("C_US_TIPO", l.tipo);
            set("C_US_NOME", l.nome);
            set("C_US_UF", m_o.uf);
            set("C_IBGE", m.ibge);
            set("C_US_CGC", l.cnpj);
            set("C_US_SIGLA", l.sigla);
            set("C_US_SOCIAL", cabe(l.nome + QStringLiteral(" LTDA"), 40));
            set("C_US_ENDERECO", logradouro(s));
            set("C_US_NUMERO", QString::number(s.entre(10, 3500)));
            if (s.chance(0.4))
                set("C_US_COMPLEM", QStringLiteral("SALA %1").arg(s.entre(1, 30)));
            set("C_US_BAIRRO", s.um(bairros()));
            set("C_US_CIDADE", m.nome.toUpper());
            set("C_US_CEP", cep(s));
            set("C_US_TELEFONE", ddd() + QLatin1Char('3') + s.digitos(7));
            set("C_US_TIPOP", s.chance(0.3) ? QStringLiteral("1") : QStringLiteral("2"));
            // Drawn once and used for both fields below, so the kind of management and the
            // destination agree.
            const bool estadual = s.chance(0.3);
            set("C_US_ORGDES", estadual ? QStringLiteral("E") : QStringLiteral("M"));
            set("C_US_DESTINO", estadual ? QStringLiteral("SECRETARIA ESTADUAL SAUDE")
                                         : cabe(QStringLiteral("SMS ") + m.nome.toUpper(), 25));
            set("C_US_ATCCIT", QStringLiteral("81"));
            set("C_US_ATCHIS", QStringLiteral("05"));
            set("C_US_ATCME", QStringLiteral("81"));
            set("C_US_ATMMAMA", QStringLiteral("40"));
            set("C_US_ATMCIT", QStringLiteral("05"));
            set("C_US_ATMHIS", QStringLiteral("05"));
            set("C_US_ATMME", QStringLiteral("05"));
            labs << r;
            // Each professional was created for a single provider, so walking the providers writes
            // each one exactly once.
            for (int p : l.profissionais) {
                Linha q(pat.inicial);
                q[pat["C_PAT_CIC"]] = m_profs[p].cpf;
                q[pat["C_PAT_NOME"]] = m_profs[p].nome;
                q[pat["C_PAT_CONS"]] = m_profs[p].conselho;
                q[pat["C_PAT_UF"]] = m_o.uf;
                pats << q;
            }
        }
        for (const auto& u : m_unidades) {
            Linha r(uni.inicial);
            r[uni["C_US_UPS"]] = u.ups;
            r[uni["C_US_NOME"]] = u.nome;
            unis << r;
        }
        // All three tables go in under one commit, so providers are not stored without their
        // professionals and units.
        db::Database::Transaction tx(m_db);
        int violacoes = 0;
        m_db.batchAppend(lab.def, labs, &violacoes);
        m_db.batchAppend(pat.def, pats, &violacoes);
        m_db.batchAppend(uni.def, unis, &violacoes);
        tx.commit();
    }

    // n exams of one type, spread over the providers that do it, handed over in
    // chunks of `lote` rows. Without requisitions, only the result records are made.
    void gerarExames(int tipo, qint64 n, const Gravar& gravar, bool comRequisicao = true)
    {
        // Positions of the providers that do this type: mammography goes to "0" and "2", the other
        // types to "0" and "1". With none of them, or with n of 0 or less, the function returns
        // without calling gravar.
        QList<int> aptos;
        for (int i = 0; i < m_labs.size(); ++i) {
            const QString& k = m_labs[i].tipo;
            if (k == QLatin1String("0") || (tipo == 0 ? k == QLatin1String("2") : k == QLatin1String("1")))
                aptos << i;
        }
        if (aptos.isEmpty() || n <= 0)
            return;
        // providers in code order: every chunk goes in at the end of the key
        std::sort(aptos.begin(), aptos.end(), [&](int a, int b) { return m_labs[a].ups < m_labs[b].ups; });
        // Parallel to aptos, so it has to be computed after the sort: porLab[a] belongs to
        // aptos[a].
        const QList<qint64> porLab = repartir(n, aptos);

        Linhas cadpac, res;
        cadpac.reserve(comRequisicao ? m_o.lote : 0);
        res.reserve(m_o.lote);
        // waiting for the first BPA: received from the first window on
        const QDate inicio = m_o.aFaturar ? primeiroDiaDoIndice(m_k - 3) : m_inicio;
        // Plus one because both the first and the last day receive exams.
        const qint64 dias = inicio.daysTo(m_ref) + 1;
        // One stream per type, and patients have streams of their own, so the types can be made in
        // any order with the same rows. Calling twice for one type would repeat the same draws and
        // the same exam numbers.
        Sorteio s(misturar(m_o.semente, 100 + quint64(tipo)));
        for (int a = 0; a < aptos.size(); ++a) {
            const Laboratorio& lab = m_labs[aptos[a]];
            const qint64 nl = porLab[a];
            // Numbering restarts for each provider, and it is not shared between types. The same
            // exam number therefore occurs in several providers, and only the provider and the
            // type together tell the exams apart.
            int ano = 0, seq = 0;
            for (qint64 i = 0; i < nl; ++i) {
                // receipts in date order, so numbers grow with the date
                const QDate rec = inicio.addDays(qint64(double(i) * double(dias) / double(nl)));
                // Receipts are spread evenly: with 4 exams over 8 days they fall on days 0, 2, 4
                // and 6. As i stays below nl, no receipt passes the reference date. Numbers start
                // over each year, so the first exam of 2024 is "20240000001".
                if (rec.year() != ano) {
                    ano = rec.year();
                    seq = 0;
                }
                const QString exame = QStringLiteral("%1%2").arg(ano).arg(++seq, 7, 10, QLatin1Char('0'));
                gerarExame(s, tipo, lab, exame, rec, comRequisicao ? &cadpac : nullptr, res);
                // The chunk is counted in result rows and may span two providers. Requisitions,
                // when asked for, are added one per result, so both lists leave together. The
                // lists are emptied as soon as gravar returns.
                if (res.size() >= m_o.lote) {
                    gravar(cadpac, res);
                    cadpac.clear();
                    res.clear();
                }
            }
        }
        // The last chunk, usually smaller than the others. A run that ends exactly on a full chunk
        // makes no extra call.
        if (!res.isEmpty())
            gravar(cadpac, res);
    }

    // One history row per BPA run of the past competences that billed anything.
    void gravarHistorico()
    {
        // Reads the tally that gerarExame left, so exams made after this call would be absent from
        // the history. It opens no transaction of its own; that is left to the caller.
        const Molde h(schema::def(QStringLiteral("HISTFAT")));
        static const char* prefixos[5] = {"C_CFG_MAM", "C_CFG_CITM", "C_CFG_HISTM", "C_CFG_CITC", "C_CFG_HISTC"};
        const QString ibge = m_municipios.isEmpty() ? QString() : m_municipios[0].ibge;
        Linhas linhas;
        // The map is sorted by key, so the rows come out by competence and then by run within it.
        for (const auto& [chave, cont] : m_historico) {
            // Undoes kr * 4 + run from gerarExame. July 2024 has index 24294, so its second run
            // has key 97178; dividing by 4 gives 24294 with 2 left over.
            const int comp = chave / 4, run = chave % 4;
            Linha r(h.inicial);
            r[h["C_CFG_UF"]] = m_o.uf;
            r[h["C_IBGE"]] = ibge;
            r[h["C_CFG_COMP"]] = competenciaDoIndice(comp);
            const QDate fim = primeiroDiaDoIndice(comp + 1).addDays(-1);
            // Runs 1, 2 and 3 fall on days 26, 28 and 30, held to the end of the month: the third
            // run of a February with 28 days falls on the 28th.
            r[h["D_CFG_DTCOMP"]] = QDate(fim.year(), fim.month(), std::min(fim.day(), 24 + 2 * run));
            // One sheet for every 20 lines, starting at 601 and stopping at 999. With 45 lines it
            // is 600 + 1 + 2 = 603.
            const QString folha = QString::number(600 + std::min<qint64>(399, 1 + cont.linhas / 20));
            r[h["C_CFG_UFOLM"]] = folha;
            r[h["C_CFG_UFOLC"]] = folha;
            r[h["C_CFG_NUMFAT"]] = QString::number(run);
            for (int t = 0; t < 5; ++t)
                for (int o = 0; o < 4; ++o) {
                    // The field's ending is the number of months between release and billing: "C"
                    // for the same month, then 1 to 3. For mammography these are C_CFG_MAMC,
                    // C_CFG_MAM1, C_CFG_MAM2 and C_CFG_MAM3. The names are built while running, so
                    // they go straight to fieldIndex and not through the template's cache, which
                    // is keyed by the address of a literal.
                    const QString campo = QLatin1String(prefixos[t]) + (o == 0 ? QStringLiteral("C") : QString::number(o));
                    r[h.def.fieldIndex(campo)] = QString::number(cont.n[t][o]);
                }
            linhas << r;
        }
        m_db.batchAppend(h.def, linhas);
    }

private:
    struct Historico {
        // By type, then by months from release to billing. The second index holds 0 to 3 only and
        // is not tested where it is written: gerarExame relies on a code of 4 or less to mean at
        // most three months.
        qint64 n[5][4] = {};
        qint64 linhas = 0;
    };
    // Never stored: paciente rebuilds it from its number each time it is drawn. Texts that were
    // not drawn stay null, and so mark what was not informed.
    struct Paciente {
        QString nome, mae, apelido, cpf, ident, endereco, numero, complem, bairro, cep, refe, fone, sus;
        QString raca, esco, zona;
        QDate nascimento;
        int unidade = 0;
    };

    // ------------------------------------------------------------ reference
    void lerMunicipios(Sorteio& s)
    {
        // Finds the installation's municipality among those of the state, by code, and puts it
        // first in m_municipios. The key here is the state's two-digit code, the same form as
        // Opcoes::uf.
        static const QHash<QString, QString> capitais{
            {"11", "1100205"}, {"12", "1200401"}, {"13", "1302603"}, {"14", "1400100"}, {"15", "1501402"},
            {"16", "1600303"}, {"17", "1721000"}, {"21", "2111300"}, {"22", "2211001"}, {"23", "2304400"},
            {"24", "2408102"}, {"25", "2507507"}, {"26", "2611606"}, {"27", "2704302"}, {"28", "2800308"},
            {"29", "2927408"}, {"31", "3106200"}, {"32", "3205309"}, {"33", "3304557"}, {"35", "3550308"},
            {"41", "4106902"}, {"42", "4205407"}, {"43", "4314902"}, {"50", "5002704"}, {"51", "5103403"},
            {"52", "5208707"}, {"53", "5300108"}};
        QList<Municipio> todos;
        for (const auto& [ibge, nome] : consultas::municipiosPorCodigo(m_db, m_o.uf))
            todos << Municipio{ibge, nome};
        if (todos.isEmpty())
            throw std::invalid_argument("estado sem municípios: " + m_o.uf.toStdString());
        QString sede = m_o.municipio.isEmpty() ? capitais.value(m_o.uf) : m_o.municipio;
        int iSede = -1;
        for (int i = 0; i < todos.size(); ++i)
            if (todos[i].ibge == sede)
                iSede = i;
        // A municipality asked for by the caller has to exist in the state, or the run stops. The
        // default capital is treated more gently: if the table lacks it, the first municipality
        // read takes its place.
        if (iSede < 0) {
            if (!m_o.municipio.isEmpty())
                throw std::invalid_argument("município fora do estado: " + m_o.municipio.toStdString());
            iSede = 0;
        }
        // the installation's municipality first, then other municipalities of the state that send exams
        m_municipios << todos.takeAt(iSede);
        // Limited to what is left after the installation's own was taken out. With municipios = 20
        // there are 19 others, and a state with fewer gives all it has. takeAt removes each one
        // drawn, so none comes twice.
        const int vizinhos = std::min<int>(std::max(0, m_o.municipios - 1), int(todos.size()));
        for (int i = 0; i < vizinhos; ++i)
            m_municipios << todos.takeAt(s.ate(int(todos.size())));
    }

    // Splits n by weight, rounding down, then gives what is left one by one from the first
    // provider. With n = 10 and weights 3, 2, 2 the parts are 4, 2, 2, and the two left over make
    // them 5, 3, 2. The parts always add up to n. aptos must not be empty.
    QList<qint64> repartir(qint64 n, const QList<int>& aptos) const
    {
        qint64 soma = 0;
        for (int i : aptos)
            soma += m_labs[i].peso;
        QList<qint64> partes;
        qint64 dado = 0;
        for (int i : aptos) {
            partes << n * m_labs[i].peso / soma;
            dado += partes.back();
        }
        for (int i = 0; dado < n; i = (i + 1) % int(partes.size()), ++dado)
            ++partes[i];
        return partes;
    }

    // ------------------------------------------------------------ names
    static const QList<QString>& prenomes()
    {
        // The length and order of the list are part of what a seed produces: adding or moving a
        // name changes the people of homes made with an existing seed. The same holds for the
        // other lists below.
        static const QList<QString> l{
            "MARIA", "ANA", "FRANCISCA", "ANTÔNIA", "ADRIANA", "JULIANA", "MÁRCIA", "FERNANDA", "PATRÍCIA", "ALINE",
            "SANDRA", "CAMILA", "AMANDA", "BRUNA", "JÉSSICA", "LETÍCIA", "JÚLIA", "LUCIANA", "VANESSA", "MARIANA",
            "GABRIELA", "VERA", "KELLY", "CRISTIANE", "RAIMUNDA", "SIMONE", "DANIELA", "TEREZINHA", "ROSÂNGELA",
            "LÚCIA", "CLÁUDIA", "ELIANE", "RAFAELA", "TATIANE", "ROSA", "BEATRIZ", "LARISSA", "CARLA", "JOSEFA",
            "SEBASTIANA", "EDNA", "SÔNIA", "REGINA", "DÉBORA", "IVONE", "NEUSA", "CÉLIA", "SUELI", "ELISÂNGELA",
            "GERALDA", "IRACEMA", "JOANA", "LUANA", "MIRIAM", "NATÁLIA", "PRISCILA", "RENATA", "SILVANA", "THAÍS",
            "VALÉRIA", "ZILDA", "HELENA", "ISABEL", "CONCEIÇÃO", "GLÓRIA", "FÁTIMA", "LURDES", "EDILEUZA", "JOSIANE",
            "KÁTIA", "LÍDIA", "MARLENE", "NAIARA", "ODETE", "PAULA", "QUITÉRIA", "ROSELI", "SABRINA", "TÂNIA"};
        return l;
    }
    static const QList<QString>& segundosNomes()
    {
        static const QList<QString> l{"APARECIDA", "DE FÁTIMA", "DAS GRAÇAS", "JOSÉ", "DA CONCEIÇÃO", "CRISTINA",
                                      "HELENA", "LUÍZA", "EDUARDA", "CLARA", "DE LOURDES", "DO CARMO", "DA PENHA",
                                      "ROSA", "ALICE", "DE JESUS", "VITÓRIA", "FERNANDA", "PAULA", "SOCORRO"};
        return l;
    }
    static const QList<QString>& prenomesMasculinos()
    {
        static const QList<QString> l{"CARLOS", "JOSÉ", "PAULO", "RICARDO", "MARCOS", "FERNANDO", "LUIZ", "ROBERTO",
                                      "EDUARDO", "ANDRÉ", "SÉRGIO", "RODRIGO", "GUSTAVO", "HENRIQUE", "MÁRIO"};
        return l;
    }
    static const QList<QString>& sobrenomes()
    {
        static const QList<QString> l{
            "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA", "GOMES",
            "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES", "SOARES", "FERNANDES", "VIEIRA", "BARBOSA",
            "ROCHA", "DIAS", "NASCIMENTO", "ANDRADE", "MOREIRA", "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS",
            "CARDOSO", "RAMOS", "GONÇALVES", "SANTANA", "TEIXEIRA", "ARAÚJO", "PINTO", "MOURA", "CAVALCANTI",
            "MONTEIRO", "BATISTA", "CORREIA", "BARROS", "REIS", "FONSECA", "AZEVEDO", "CAMPOS", "CUNHA", "BEZERRA",
            "MIRANDA", "XAVIER", "PIRES", "CASTRO", "FARIAS", "MEDEIROS", "SALES", "BRITO", "PAIVA", "QUEIROZ",
            "TAVARES", "JESUS", "CONCEIÇÃO", "AGUIAR", "BORGES", "PRADO", "SIQUEIRA", "VASCONCELOS", "LEITE", "MOTA"};
        return l;
    }
    static const QList<QString>& apelidos()
    {
        static const QList<QString> l{"NEGA", "PRETA", "LOURA", "BEL", "DINHA", "NENÊ", "TUCA", "LIA", "CRIS", "DANI"};
        return l;
    }
    static const QList<QString>& complementos()
    {
        static const QList<QString> l{"CASA 2", "APTO 101", "FUNDOS", "BLOCO B AP 23", "CASA A", "LOTE 12 QD 4"};
        return l;
    }
    static const QList<QString>& referencias()
    {
        static const QList<QString> l{"PRÓXIMO À IGREJA", "EM FRENTE À ESCOLA", "PERTO DO POSTO DE SAÚDE",
                                      "ESQUINA COM A PADARIA", "AO LADO DO MERCADO"};
        return l;
    }
    static QString comParticula(Sorteio& s, const QString& sobrenome)
    {
        // One draw is spent whatever the surname, so the particle does not shift the draws that
        // follow. Surnames outside the groups below come back unchanged even when the draw
        // succeeds.
        if (!s.chance(0.45))
            return sobrenome;
        if (sobrenome == QLatin1String("SANTOS"))
            return QStringLiteral("DOS SANTOS");
        // Names with accents go through fromUtf8 because QLatin1String would read each two-byte
        // letter as two characters and never match.
        if (sobrenome == QLatin1String("SILVA") || sobrenome == QLatin1String("COSTA") || sobrenome == QLatin1String("ROCHA")
            || sobrenome == QLatin1String("CUNHA") || sobrenome == QString::fromUtf8("CONCEIÇÃO"))
            return QStringLiteral("DA ") + sobrenome;
        if (sobrenome == QLatin1String("JESUS") || sobrenome == QLatin1String("OLIVEIRA") || sobrenome == QLatin1String("SOUZA")
            || sobrenome == QLatin1String("ALMEIDA") || sobrenome == QString::fromUtf8("ARAÚJO")
            || sobrenome == QLatin1String("ANDRADE") || sobrenome == QLatin1String("CASTRO") || sobrenome == QLatin1String("MORAES")
            || sobrenome == QLatin1String("FREITAS") || sobrenome == QLatin1String("BARROS") || sobrenome == QLatin1String("PAIVA"))
            return QStringLiteral("DE ") + sobrenome;
        return sobrenome;
    }
    // Builds given name, perhaps a second name, then the mother's surname and the father's, which
    // always closes the name. The mother's is left out in a quarter of the cases, and whenever it
    // is empty or equal to the father's. With SILVA and LIMA a result can be "ANA CLARA DA SILVA
    // LIMA".
    static QString nomeFeminino(Sorteio& s, const QString& daMae, const QString& doPai)
    {
        QString n = s.um(prenomes());
        if (s.chance(0.4))
            n += QLatin1Char(' ') + s.um(segundosNomes());
        if (!daMae.isEmpty() && daMae != doPai && s.chance(0.75))
            n += QLatin1Char(' ') + comParticula(s, daMae);
        n += QLatin1Char(' ') + comParticula(s, doPai);
        return n;
    }
    // Cut to the 45 characters of its field by cabe, so a long name may lose its last surname but
    // does not end in the middle of a word.
    static QString nomeProfissional(Sorteio& s)
    {
        QString n = s.chance(0.6) ? s.um(prenomes()) : s.um(prenomesMasculinos());
        if (s.chance(0.3))
            n += QLatin1Char(' ') + s.um(segundosNomes());
        return cabe(n + QLatin1Char(' ') + comParticula(s, s.um(sobrenomes())) + QLatin1Char(' ') + s.um(sobrenomes()), 45);
    }
    static QString nomeLaboratorio(Sorteio& s, const QString& tipo)
    {
        static const QList<QString> lab{"LABORATÓRIO DE CITOPATOLOGIA", "LAB. DE ANATOMIA PATOLÓGICA", "LABORATÓRIO DE PATOLOGIA",
                                        "CENTRO DE CITOPATOLOGIA", "INSTITUTO DE PATOLOGIA"};
        static const QList<QString> rad{"CLÍNICA RADIOLÓGICA", "CENTRO DE DIAGNÓSTICO POR IMAGEM", "CLÍNICA DE IMAGEM",
                                        "RADIOLOGIA E MAMOGRAFIA"};
        static const QList<QString> ambos{"INSTITUTO DE PATOLOGIA E IMAGEM", "CENTRO DIAGNÓSTICO", "HOSPITAL REGIONAL"};
        static const QList<QString> sufixo{"SANTA CLARA", "SÃO LUCAS", "BOM JESUS", "VIDA", "ALIANÇA", "PRIMAVERA",
                                           "HORIZONTE", "DA SERRA", "DO VALE", "CENTRAL", "ESPERANÇA", "SÃO RAFAEL",
                                           "SANTA MARTA", "SÃO BENTO", "IPÊ", "AURORA", "BELA VISTA", "NOVA ERA"};
        const QString& base = s.um(tipo == QLatin1String("1") ? lab : tipo == QLatin1String("2") ? rad : ambos);
        // A name over 40 characters is drawn again: "INSTITUTO DE PATOLOGIA E IMAGEM SANTA CLARA"
        // has 43 and is refused, while the same base with "VIDA" has 36. After twenty refusals the
        // base alone is used. The name need not be unique, since prepararCadastros checks that.
        for (int tentativa = 0; tentativa < 20; ++tentativa) {
            const QString nome = base + QLatin1Char(' ') + s.um(sufixo);
            if (nome.size() <= 40)
                return nome;
        }
        return base;
    }
    static QString siglaDe(const QString& nome, int i)
    {
        // Takes the first letter of up to four words longer than two letters, so "DE" and "E" are
        // skipped, and adds the provider's number. "CLÍNICA DE IMAGEM VIDA" as the third provider
        // gives "CIV3". The letters are cut when needed to keep six characters in all.
        QString sig;
        for (const QString& p : nome.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (p.size() > 2 && sig.size() < 4)
                sig += p[0];
        const QString n = QString::number(i + 1);
        return sig.left(6 - n.size()) + n; // the number whole: one acronym per provider
    }
    static QString nomeUnidade(Sorteio& s, const QString& municipio)
    {
        static const QList<QString> tipos{"UBS", "USF", "CENTRO DE SAÚDE", "POSTO DE SAÚDE", "UNID. SAÚDE DA FAMÍLIA",
                                          "POLICLÍNICA"};
        // Seven units in ten are named after a neighbourhood and the rest after their
        // municipality. Names repeat easily this way, which the numbering in prepararCadastros
        // resolves.
        const int t = s.ate(int(tipos.size()));
        QString n = tipos[t] + QLatin1Char(' ');
        n += s.chance(0.7) ? s.um(bairros()) : municipio.toUpper();
        return cabe(n, 40);
    }
    static const QList<QString>& bairros()
    {
        static const QList<QString> l{"CENTRO", "VILA NOVA", "JARDIM AMÉRICA", "SÃO JOSÉ", "BELA VISTA", "SANTA CRUZ",
                                      "BOA VISTA", "PLANALTO", "VILA REAL", "NOVA ESPERANÇA", "JD. DAS FLORES", "COHAB",
                                      "SÃO FRANCISCO", "CIDADE NOVA", "ALTO DA SERRA", "INDUSTRIAL", "LIBERDADE",
                                      "PROGRESSO", "AEROPORTO", "SANTO ANTÔNIO", "SÃO CRISTÓVÃO", "PARQUE DO SOL",
                                      "VILA ESPERANÇA", "JARDIM ELDORADO", "MORADA NOVA", "ALVORADA"};
        return l;
    }
    static QString logradouro(Sorteio& s)
    {
        // "RUA" is listed three times to weigh it: three streets in seven are a "RUA".
        static const QList<QString> tipo{"RUA", "RUA", "RUA", "AVENIDA", "TRAVESSA", "ALAMEDA", "ESTRADA"};
        static const QList<QString> nome{"SETE DE SETEMBRO", "TIRADENTES", "DAS FLORES", "SÃO JOSÉ", "QUINZE DE NOVEMBRO",
                                         "DOM PEDRO II", "SANTA LUZIA", "DOS IPÊS", "DAS ACÁCIAS", "BOA VISTA",
                                         "JOSÉ BONIFÁCIO", "MARECHAL DEODORO", "BARÃO DO RIO BRANCO", "GETÚLIO VARGAS",
                                         "DUQUE DE CAXIAS", "PRINCESA ISABEL", "DAS PALMEIRAS", "DOS GIRASSÓIS",
                                         "CASTRO ALVES", "RUI BARBOSA", "SANTOS DUMONT", "PROJETADA 4", "DAS MANGUEIRAS",
                                         "DO COMÉRCIO", "CORONEL FRANCO", "PADRE ANCHIETA", "DOS PESCADORES"};
        // One address in four is named after a person, made from a male first name and a surname.
        // Both forms are cut to 35 characters.
        if (s.chance(0.25))
            return cabe(s.um(tipo) + QLatin1Char(' ') + s.um(prenomesMasculinos()) + QLatin1Char(' ') + s.um(sobrenomes()), 35);
        return cabe(s.um(tipo) + QLatin1Char(' ') + s.um(nome), 35);
    }

    // Postal codes and area codes of the state.
    QString cep(Sorteio& s) const
    {
        // Ranges for the first five digits of the postal code. For "35" the draw runs from 1000 to
        // 19999 and is padded to five, so it can start with "01"; three more digits complete the
        // eight. A state outside the table takes any value from 10000 to 99999.
        static const QHash<QString, QPair<int, int>> faixas{
            {"35", {1000, 19999}}, {"33", {20000, 28999}}, {"32", {29000, 29999}}, {"31", {30000, 39999}},
            {"29", {40000, 48999}}, {"28", {49000, 49999}}, {"26", {50000, 56999}}, {"27", {57000, 57999}},
            {"25", {58000, 58999}}, {"24", {59000, 59999}}, {"23", {60000, 63999}}, {"22", {64000, 64999}},
            {"21", {65000, 65999}}, {"15", {66000, 68899}}, {"16", {68900, 68999}}, {"13", {69000, 69299}},
            {"14", {69300, 69399}}, {"12", {69900, 69999}}, {"53", {70000, 72799}}, {"52", {72800, 76799}},
            {"17", {77000, 77999}}, {"51", {78000, 78899}}, {"11", {76800, 76999}}, {"50", {79000, 79999}},
            {"41", {80000, 87999}}, {"42", {88000, 89999}}, {"43", {90000, 99999}}};
        const auto f = faixas.value(m_o.uf, {10000, 99999});
        return QStringLiteral("%1%2").arg(s.entre(f.first, f.second), 5, 10, QLatin1Char('0')).arg(s.entre(0, 999), 3, 10, QLatin1Char('0'));
    }
    QString ddd() const
    {
        // One area code per state, whatever the municipality, and "11" for a state outside the
        // table.
        static const QHash<QString, QString> d{
            {"35", "11"}, {"33", "21"}, {"32", "27"}, {"31", "31"}, {"29", "71"}, {"28", "79"}, {"26", "81"},
            {"27", "82"}, {"25", "83"}, {"24", "84"}, {"23", "85"}, {"22", "86"}, {"21", "98"}, {"15", "91"},
            {"16", "96"}, {"13", "92"}, {"14", "95"}, {"12", "68"}, {"53", "61"}, {"52", "62"}, {"17", "63"},
            {"51", "65"}, {"11", "69"}, {"50", "67"}, {"41", "41"}, {"42", "48"}, {"43", "51"}};
        return d.value(m_o.uf, QStringLiteral("11"));
    }

    // ------------------------------------------------------------ patients
    // Age at the reference date for the women of each group: cervical
    // screening mostly 25-64, mammography mostly 40-69, a few children in both.
    static int idadeSorteada(Sorteio& s, int grupo)
    {
        // A single draw chooses the bracket. The limits are cumulative, so the tests must stay in
        // rising order: in group 0, 0.89 - 0.13 gives 76% of the women from 25 to 64, and in group
        // 1, 0.88 - 0.13 gives 75% from 40 to 69. The first bracket of each group supplies the few
        // under twelve.
        const double x = s.real();
        if (grupo == 0) {
            if (x < 0.004) return s.entre(9, 11);
            if (x < 0.014) return s.entre(12, 14);
            if (x < 0.13) return s.entre(15, 24);
            if (x < 0.89) return s.entre(25, 64);
            return s.entre(65, 88);
        }
        if (x < 0.002) return s.entre(9, 11);
        if (x < 0.04) return s.entre(20, 34);
        if (x < 0.13) return s.entre(35, 39);
        if (x < 0.88) return s.entre(40, 69);
        return s.entre(70, 90);
    }

    // The same woman every time her number is drawn.
    Paciente paciente(int grupo, qint64 p) const
    {
        // The patient's number is her seed, so nothing has to be kept in memory to give the same
        // woman again. The group sits from bit 40 up, which keeps the two groups apart while
        // numbers stay below 2^40, and both apart from the small stream numbers of the registers
        // and exams. An extra draw in this function changes every field after it.
        Sorteio s(misturar(m_o.semente, (quint64(grupo + 1) << 40) + quint64(p)));
        Paciente r;
        const QString paterno = s.um(sobrenomes());
        QString materno;
        // Redrawn until it differs from the father's surname, so both can appear in the name
        // without a repetition.
        do
            materno = s.um(sobrenomes());
        while (materno == paterno);
        // The mother's name ends with the surname she passes on as materno, and her own mother's
        // is drawn at random. The daughter's name is then redrawn until it differs from hers.
        r.mae = nomeFeminino(s, s.um(sobrenomes()), materno);
        do
            r.nome = nomeFeminino(s, materno, paterno);
        while (r.nome == r.mae);
        if (s.chance(0.08))
            r.apelido = s.um(apelidos());
        const int idade = idadeSorteada(s, grupo);
        // Between 0 and 364 days are taken beyond the whole years, so on the reference date she is
        // exactly idade years old. At an earlier exam she may be younger, which is why gerarExame
        // works the age out again from the receipt date.
        r.nascimento = m_ref.addYears(-idade).addDays(-s.ate(365));
        // Three women in four have no number, and the text stays null. The test for repeated
        // digits is the one used for professionals, but uniqueness between patients is not
        // checked.
        if (s.chance(0.25)) {
            for (;;) {
                r.cpf = comDvCpf(s.digitos(9));
                if (Valida_CPF(r.cpf) && r.cpf.count(r.cpf[0]) != r.cpf.size())
                    break;
            }
        }
        if (s.chance(0.5))
            r.ident = QString::number(s.entre(1000000, 99999999));
        r.raca = s.pesado({{"0", 20}, {"1", 35}, {"4", 30}, {"5", 12}, {"2", 2}, {"3", 1}});
        r.esco = s.pesado({{"0", 25}, {"1", 5}, {"2", 25}, {"3", 15}, {"4", 20}, {"5", 10}});
        r.zona = s.pesado({{"1", 80}, {"2", 12}, {"0", 8}});
        r.endereco = logradouro(s);
        r.numero = s.chance(0.05) ? QStringLiteral("S/N") : QString::number(s.entre(1, 2999));
        // Numbers are stored right-aligned in six characters, so 12 becomes four spaces and "12";
        // "S/N" is padded the same way.
        r.numero = r.numero.rightJustified(6, QLatin1Char(' '));
        if (s.chance(0.3))
            r.complem = s.um(complementos());
        r.bairro = s.um(bairros());
        r.cep = cep(s);
        if (s.chance(0.3))
            r.refe = s.um(referencias());
        if (s.chance(0.7))
            r.fone = ddd() + (s.chance(0.7) ? QStringLiteral("9") + s.digitos(8) : QStringLiteral("3") + s.digitos(7));
        if (s.chance(0.35)) {
            for (;;) {
                // The first of the ten digits is never 0, and comDvCartaoSus adds the eleventh.
                // The result is still put to Valida_Cartao_SUS, so the generator and the
                // validation cannot drift apart unnoticed.
                r.sus = comDvCartaoSus(QString::number(s.entre(1, 9)) + s.digitos(9));
                if (Valida_Cartao_SUS(r.sus))
                    break;
            }
        }
        // Her usual unit, which also gives the municipality of her address. The units must already
        // be there, since the index is used without a check.
        r.unidade = s.ate(int(m_unidades.size()));
        return r;
    }

    // ------------------------------------------------------------ exams
    void montarMoldes()
    {
        // Sets what every record of a type starts with. The result functions overwrite only what
        // they find, so a field listed here reads "0" until then, and one not listed stays null.
        // Open exams keep these values as they are.
        for (int t = 0; t < 5; ++t) {
            Molde& m = *m_moldes[t];
            m.inicial[kTipo] = QString::number(t);
            m.inicial[kNumft] = QStringLiteral("0");
            m.inicial[kFatTag] = QStringLiteral("0");
        }
        // These lists are looked up while the constructor runs, so a name the schema lacks throws
        // at once and not in the middle of a run. C_RAD_MENOP below has two characters and starts
        // at "00".
        m_moldes[0]->zeros({"C_ANM_NODU", "C_ANM_PALPM", "C_CLI_SOLIC", "C_CLI_DLESP", "C_CLI_DDES", "C_CLI_DNOD",
                            "C_CLI_DLOC", "C_CLI_DLINS", "C_CLI_ELESP", "C_CLI_EDES", "C_CLI_ENOD", "C_CLI_ELOC",
                            "C_CLI_ELINS", "C_RAD_MAM", "C_RAD_GRAV", "C_RAD_HORM", "C_RAD_CIRUR", "C_RAD_RADD",
                            "C_RAD_RADE", "C_CON_FILM", "C_ACH_DPADR", "C_ACH_DNOD", "C_ACH_DTAM", "C_ACH_DCONT",
                            "C_ACH_DMICR", "C_ACH_DFORM", "C_ACH_DDISTR", "C_ACH_DDENS", "C_ACH_DDILA", "C_ACH_DDIST",
                            "C_ACH_DAXIL", "C_ACH_DLDES", "C_ACH_EPADR", "C_ACH_ENOD", "C_ACH_EDTAM", "C_ACH_EDCONT",
                            "C_ACH_EMICR", "C_ACH_EFORM", "C_ACH_EDISTR", "C_ACH_EDENS", "C_ACH_EDILA", "C_ACH_EDIST",
                            "C_ACH_EAXIL", "C_ACH_ELDES", "C_CON_DCATE", "C_CON_ECATE"});
        m_moldes[0]->inicial[(*m_moldes[0])["C_RAD_MENOP"]] = QStringLiteral("00");
        m_moldes[1]->zeros({"C_ANM_NODU", "C_ANM_GRAV", "C_CLI_CLIN", "C_CLI_DESCA", "C_CLI_NODU", "C_CLI_LOCAL",
                            "C_CLI_RESID", "C_CLI_SOLID", "C_CLI_MATEN", "C_CLI_MATM", "C_RES_ADEQ", "C_DES_MAST",
                            "C_DES_ABSC", "C_DES_FIBRO", "C_DES_NECR", "C_DES_CONF", "C_DES_LESA", "C_DES_TUMO",
                            "C_DES_CARCI", "C_DES_LMAL"});
        m_moldes[1]->inicial[(*m_moldes[1])["C_DER_AMOS"]] = QStringLiteral("00");
        m_moldes[2]->zeros({"C_CLI_TIPO", "C_CLI_PARI", "C_CLI_GRAV", "C_CLI_TANT", "C_CLI_LOCA", "C_CLI_TAMA",
                            "C_CLI_DELI", "C_CLI_CONS", "C_CLI_ULCE", "C_CLI_EDEM", "C_CLI_PALP", "C_MAC_DOMI",
                            "C_MAC_SECU", "C_BEM_MICRO", "C_BEM_SATIP", "C_BEM_DUCT", "C_BEM_LOBU", "C_BEM_ADEN",
                            "C_BEM_LESA", "C_BEM_CIST", "C_BEM_FIBRO", "C_BEM_SOLI", "C_BEM_MULT", "C_BEM_PAPI",
                            "C_BEM_MAST", "C_MAL_CARA", "C_HIS_FOCA", "C_HIS_CENT", "C_HIS_GRAU", "C_HIS_VASC",
                            "C_HIS_NERV", "C_HIS_EMBO", "C_HIS_PELE", "C_HIS_MAM", "C_HIS_MUSC", "C_HIS_FASC",
                            "C_HIS_GRAD", "C_HIS_MARG", "C_HIS_LINFO", "C_HIS_NLINF", "C_HIS_COAL", "C_HIS_EXTR",
                            "C_HIS_RECES", "C_HIS_RECPR"});
        m_moldes[2]->inicial[(*m_moldes[2])["C_RES_PROC"]] = QStringLiteral("00");
        m_moldes[3]->zeros({"C_ANM_PREV", "C_ANM_DIU", "C_ANM_GRAV", "C_ANM_CONC", "C_ANM_HORM", "C_ANM_RADIO",
                            "C_ANM_RSEX", "C_ANM_MENO", "C_CLI_INSP", "C_CLI_SINA", "C_RES_NORM", "C_BEM_INFLA",
                            "C_BEM_METAS", "C_BEM_REPAR", "C_BEM_ATROF", "C_BEM_RADIA", "C_MIC_LACT", "C_MIC_COCO",
                            "C_MIC_BACI", "C_MIC_CHLA", "C_MIC_ACTI", "C_MIC_CAND", "C_MIC_TRICO", "C_MIC_HERP",
                            "C_MIC_GARD", "C_ESC_HPV", "C_ESC_ESCA", "C_GLA_GLAN", "C_CEL_ENDO", "C_FLG_EXT"});
        m_moldes[4]->zeros({"C_CIT_CIT", "C_COL_COLP", "C_COL_PNIC", "C_COL_PINV", "C_COL_FRIO", "C_COL_CURE",
                            "C_COL_EXER", "C_COL_RCAN", "C_COL_BIOP", "C_RES_TIPO", "C_RES_LOCA", "C_BEN_META",
                            "C_BEN_POLI", "C_BEN_CERVI", "C_BEN_ALTER", "C_NEO_NICAR", "C_NEO_ADEN", "C_EXT_VASC",
                            "C_EXT_PERI", "C_EXT_PARA", "C_EXT_CORP", "C_EXT_VAGI", "C_MAR_MARG"});
        // Unlike its neighbours this field starts at "1". resultadoHistologiaColo does not touch
        // it, so every record of the type carries that value.
        m_moldes[4]->inicial[(*m_moldes[4])["C_CIT_HPV"]] = QStringLiteral("1");
        Molde& c = *m_cadpac;
        c.zeros({"C_ID_RACA", "C_ID_ESCO", "C_ID_ZONA"});
    }

    // Days from receipt to release, by type.
    static int prazo(Sorteio& s, int tipo)
    {
        // Types 2 and 4, the histologies, share the default of 7 to 40 days.
        switch (tipo) {
        case 0: return s.entre(1, 10);
        case 1: return s.entre(3, 20);
        case 3: return s.entre(4, 35);
        default: return s.entre(7, 40);
        }
    }

    void gerarExame(Sorteio& s, int tipo, const Laboratorio& lab, const QString& exame, const QDate& rec, Linhas* cadpac,
                    Linhas& res)
    {
        // Makes one exam in three steps: who and where, then release and billing, then the rows.
        // The steps share the variables lib, fcom, numft and tag, so the requisition and the
        // result tell the same story about the same exam.
        const int grupo = tipo >= 3 ? 0 : 1;
        // The number is drawn from a pool three times as large as the group's exams, so a woman
        // can come back, with the same data each time.
        const Paciente pac = paciente(grupo, qint64(s.proximo() % quint64(m_pacientes[grupo])));
        // Her age on the day of receipt, limited to 0 to 99 because it indexes lists of a hundred
        // texts.
        const int idade = std::clamp(idadeEm(pac.nascimento, rec), 0, 99);
        const QString& fxet = m_faixas[idade];
        // Nine exams in ten come from her usual unit and the rest from one drawn among all of
        // them, which may turn out to be the same.
        const Unidade& uni = m_unidades[s.chance(0.9) ? pac.unidade : s.ate(int(m_unidades.size()))];
        const QString& tipoTxt = m_numeros[tipo];

        // release and billing
        QDate lib = rec.addDays(prazo(s, tipo));
        // When everything is to be billed, a release past the reference date is brought back to
        // it: received two days before the end with a term of ten, the exam is released on the
        // last day. Otherwise such an exam stays open, and an invalid lib marks that from here on.
        if (m_o.aFaturar)
            lib = std::min(lib, m_ref); // released by the last day written
        else if (lib > m_ref || s.chance(0.01))
            lib = QDate(); // still open (a few never released)
        QString fcom, tag, numft = QStringLiteral("0"), compFat;
        Contagem& cont = m_contagem[tipo];
        ++cont.total;
        if (fxet == QLatin1String("0"))
            ++cont.menores12;
        if (!lib.isValid()) {
            ++cont.abertos;
        } else {
            const int mLib = indiceMes(lib);
            // the competence that was open when the result was released
            const int atraso = m_o.aFaturar ? m_k : s.pesado({{"0", 86}, {"1", 9}, {"2", 3}, {"3", 1}, {"4", 1}}).toInt();
            // The cap keeps the competence from passing the open one. With aFaturar, atraso is m_k
            // itself, so the sum goes far beyond and the cap always leaves the open competence.
            // Otherwise 86 exams in 100 stay in the month of their release.
            const int kr = std::min(mLib + atraso, m_k);
            int codigo = Competencias_Pendentes(lib, m_competencias.value(kr), QStringLiteral("0"), QStringLiteral("0"));
            const bool faturavel = fxet != QLatin1String("0");
            if (kr < m_k && codigo == 0 && !faturavel)
                codigo = 2; // left at "0" when its competence was exported
            // Billed only when the competence is before the open one, the code is at most 4 and
            // the woman is not in age range "0". Anything else stays pending, counted by its code.
            if (kr < m_k && codigo <= 4 && faturavel) {
                // An exam billed on time falls in run 1, 2 or 3; a late one goes in run 1. The run
                // is therefore 1 to 3, which is what lets the history key multiply the competence
                // by four.
                const int run = codigo == 0 ? s.pesado({{"1", 85}, {"2", 12}, {"3", 3}}).toInt() : 1;
                numft = m_numeros[run];
                // A billed exam does not keep the code 0: it is written as "1", while the late
                // codes stay as they are. The requisition's tag takes the same text.
                fcom = codigo == 0 ? m_numeros[1] : m_numeros[codigo];
                tag = fcom;
                compFat = m_competencias.value(kr);
                ++cont.faturados;
                // The first exam of a competence and run creates the entry with zeros. Lines are
                // counted across all types, since one run covers them all.
                Historico& h = m_historico[kr * 4 + run];
                ++h.n[tipo][kr - mLib];
                ++h.linhas;
            } else {
                fcom = tag = m_numeros[codigo];
                ++cont.pendentes[codigo];
            }
        }

        // Nothing in this block draws from s, so the result records come out the same with or
        // without requisitions. Keep it that way when adding fields: a draw here would make the
        // two cases differ.
        if (cadpac) {
            const Molde& m = *m_cadpac;
            Linha r(m.inicial);
            auto set = [&](const char* c, const QVariant& v) { r[m[c]] = v; };
            set("C_UPS", lab.ups);
            set("C_EXAME", exame);
            set("C_TIPO", tipoTxt);
            set("C_ID_NOME", pac.nome);
            set("C_ID_NOMEMAE", pac.mae);
            set("C_ID_APEL", pac.apelido);
            set("D_ID_DTNASC", pac.nascimento);
            set("C_ID_IDAD", m_idades[idade]);
            // The issuer and the state go with the identity number; without one, all three stay
            // unset.
            if (!pac.ident.isEmpty()) {
                set("C_ID_IDENT", pac.ident);
                set("C_ID_EMIS", QStringLiteral("SSP"));
                set("C_ID_UFIDE", m_o.uf);
            }
            set("C_ID_CIC", pac.cpf);
            set("C_ID_RACA", pac.raca);
            set("C_ID_ESCO", pac.esco);
            set("C_ID_ENDERECO", pac.endereco);
            set("C_ID_NUMERO", pac.numero);
            set("C_ID_COMPLEM", pac.complem);
            set("C_ID_BAIRRO", pac.bairro);
            set("C_ID_UF", m_o.uf);
            set("C_IBGE", m_municipios[m_unidades[pac.unidade].municipio].ibge);
            set("C_ID_CEP", pac.cep);
            set("C_ID_REFE", pac.refe);
            set("C_ID_ZONA", pac.zona);
            set("C_ID_FONE", pac.fone);
            set("C_ID_SUS", pac.sus);
            // An open exam has neither update date nor tag, and only a billed one names the
            // competence that took it.
            if (lib.isValid()) {
                set("D_ID_ATUA", data(lib));
                set("C_ID_TAG", tag);
                if (!compFat.isEmpty())
                    set("C_ID_COMP", compFat);
            }
            cadpac->append(std::move(r));
        }

        const Molde& m = *m_moldes[tipo];
        Linha r(m.inicial);
        r[kUps] = lab.ups;
        r[kExame] = exame;
        r[kUsUf] = m_o.uf;
        // This is the municipality of the unit that collected the sample. The requisition takes
        // that of her usual unit, so the two can differ when the exam came from elsewhere.
        r[kUsIbge] = m_municipios[uni.municipio].ibge;
        r[kUsUps] = uni.ups;
        r[kUsNome] = uni.nome;
        if (s.chance(0.6))
            r[kPron] = QString::number(s.entre(1000, 99999999));
        r[kDtRec] = data(rec);
        r[kFxet] = fxet;
        // An open exam ends here with its receipt data alone: no collection date, no professional
        // and no result beyond the template's values.
        if (lib.isValid()) {
            // Collected 0 to 2 days before receipt for a mammography and 0 to 10 days before for
            // the other types.
            const QDate coleta = rec.addDays(tipo == 0 ? -s.ate(3) : -s.ate(11));
            r[kDtExame] = data(coleta);
            r[kLibera] = data(lib);
            // Taken from the professionals of this provider only, so the signature always belongs
            // to the place that did the exam.
            r[kPatCic] = m_profs[lab.profissionais[s.ate(int(lab.profissionais.size()))]].cpf;
            r[kFcom] = fcom;
            r[kNumft] = numft;
            switch (tipo) {
            case 0: resultadoMamografia(s, m, r, idade, rec); break;
            case 1: resultadoCitologiaMama(s, m, r); break;
            case 2: resultadoHistologiaMama(s, m, r); break;
            case 3: resultadoCitologiaColo(s, m, r, idade, coleta); break;
            case 4: resultadoHistologiaColo(s, m, r); break;
            }
        }
        res.append(std::move(r));
    }

    static void resultadoCitologiaColo(Sorteio& s, const Molde& m, Linha& r, int idade, const QDate& coleta)
    {
        auto set = [&](const char* c, const QString& v) { r[m[c]] = v; };
        // Writes "3" with probability p and otherwise leaves the template's value. The draw is
        // spent either way, so the result of one mark does not shift the next.
        auto marca = [&](const char* c, double p) {
            if (s.chance(p))
                set(c, QStringLiteral("3"));
        };
        const QString prev = s.pesado({{"3", 75}, {"1", 18}, {"2", 7}});
        set("C_ANM_PREV", prev);
        // The year of the previous exam is written only when there was one. One in ten is "0"; the
        // others are 0 to 4 years before the collection.
        if (prev == QLatin1String("3"))
            set("C_ANM_PANO", s.chance(0.1) ? QStringLiteral("0") : QString::number(coleta.year() - s.entre(0, 4)));

        // One draw split at cumulative limits: 92% are "320", 6% run from "331" to "337" and 2%
        // from "341" to "348".
        const double a = s.real();
        const QString adeq = a < 0.92   ? QStringLiteral("320")
                             : a < 0.98 ? QStringLiteral("33%1").arg(s.entre(1, 7))
                                        : QStringLiteral("34%1").arg(s.entre(1, 8));
        set("C_RES_ADEQ", adeq);
        // Samples whose code starts with "34" skip the whole block of findings. They do not count
        // as negative, so they get the flag "1" for monitoring further down.
        bool negativo = !adeq.startsWith(QLatin1String("34"));
        if (negativo) {
            // The limits are cumulative again: "1" takes 2%, "2" 1.2%, "3" 0.5%, "4" 0.3% and "5"
            // 0.05%, which leaves about 96% at "0". A value of 0.034 passes 0.032, is below 0.037
            // and gives "3".
            const double e = s.real();
            const QString esca = e < 0.020 ? QStringLiteral("1") : e < 0.032 ? QStringLiteral("2") : e < 0.037 ? QStringLiteral("3")
                               : e < 0.040 ? QStringLiteral("4") : e < 0.0405 ? QStringLiteral("5") : QStringLiteral("0");
            const double g = s.real();
            const QString glan = g < 0.0035 ? QStringLiteral("1") : g < 0.004 ? QStringLiteral("2") : g < 0.0042 ? QStringLiteral("3")
                                                                                                           : QStringLiteral("0");
            set("C_ESC_ESCA", esca);
            set("C_GLA_GLAN", glan);
            // Tied to the finding above: 40% when it is "2" and 1% otherwise.
            const bool hpv = s.chance(esca == QLatin1String("2") ? 0.4 : 0.01);
            if (hpv)
                set("C_ESC_HPV", QStringLiteral("3"));
            if (s.chance(0.0002))
                set("C_NEO_MALI", QStringLiteral("LINFOMA"));
            // Decided again now that the findings are known. C_NEO_MALI is not in the template's
            // zero list, so it is null unless the text was written just above; putting it there
            // would make every sample count as abnormal.
            negativo = esca == QLatin1String("0") && glan == QLatin1String("0") && !hpv && r[m["C_NEO_MALI"]].isNull();
            // Only a negative sample can be marked normal, and one marked normal gets none of the
            // benign changes below. Abnormal samples go through the other branch and can carry
            // them too. The organisms are drawn for both.
            const bool normal = negativo && s.chance(0.55);
            if (normal) {
                set("C_RES_NORM", QStringLiteral("3"));
            } else {
                marca("C_BEM_INFLA", 0.7);
                marca("C_BEM_METAS", 0.2);
                marca("C_BEM_REPAR", 0.1);
                marca("C_BEM_ATROF", idade >= 50 ? 0.25 : 0.02);
                marca("C_BEM_RADIA", 0.003);
            }
            marca("C_MIC_LACT", 0.45);
            marca("C_MIC_COCO", 0.30);
            marca("C_MIC_BACI", 0.15);
            marca("C_MIC_GARD", 0.10);
            marca("C_MIC_CAND", 0.07);
            marca("C_MIC_TRICO", 0.015);
            marca("C_MIC_ACTI", 0.005);
            marca("C_MIC_CHLA", 0.003);
            marca("C_MIC_HERP", 0.001);
            marca("C_CEL_ENDO", 0.02);
        }
        // every result that is not negative goes to external monitoring; a
        // sample of one negative in twenty does too, and only those keep the questionnaire
        const QString flg = !negativo ? QStringLiteral("1") : s.chance(0.05) ? QStringLiteral("2") : QStringLiteral("0");
        set("C_FLG_EXT", flg);
        // When the flag is "0" the questionnaire fields keep the template's "0".
        if (flg != QLatin1String("0")) {
            set("C_ANM_DIU", s.pesado({{"1", 85}, {"3", 10}, {"2", 5}}));
            set("C_ANM_GRAV", s.pesado({{"1", 95}, {"3", 3}, {"2", 2}}));
            set("C_ANM_CONC", s.pesado({{"1", 75}, {"3", 22}, {"2", 3}}));
            set("C_ANM_HORM", s.pesado({{"1", 92}, {"3", 6}, {"2", 2}}));
            set("C_ANM_RADIO", s.pesado({{"1", 98}, {"3", 1}, {"2", 1}}));
            // Only for women under 50, 5 to 40 days before the collection. It is stored as ISO
            // text, the same form that data gives.
            if (idade < 50 && s.chance(0.7))
                r[m["C_ANM_DMEST"]] = coleta.addDays(-s.entre(5, 40)).toString(Qt::ISODate);
            set("C_ANM_RSEX", s.pesado({{"1", 95}, {"3", 5}}));
            set("C_ANM_MENO", s.pesado({{"1", 96}, {"3", 4}}));
            set("C_CLI_INSP", s.pesado({{"1", 85}, {"2", 10}, {"4", 3}, {"3", 2}}));
            set("C_CLI_SINA", s.pesado({{"1", 94}, {"3", 6}}));
        }
        if (s.chance(0.01))
            set("C_OBS_OBS", QStringLiteral("AMOSTRA COM ARTEFATOS DE DESSECAMENTO"));
    }

    static void resultadoHistologiaColo(Sorteio& s, const Molde& m, Linha& r)
    {
        auto set = [&](const char* c, const QString& v) { r[m[c]] = v; };
        set("C_CIT_CIT", s.pesado({{"3", 30}, {"4", 20}, {"5", 20}, {"1", 15}, {"6", 5}, {"0", 10}}));
        set("C_COL_COLP", s.pesado({{"2", 70}, {"3", 20}, {"1", 10}}));
        if (s.chance(0.6))
            set("C_COL_PNIC", QStringLiteral("3"));
        set(s.chance(0.8) ? "C_COL_FRIO" : "C_COL_BIOP", QStringLiteral("3"));
        if (s.chance(0.2))
            set("C_COL_CURE", QStringLiteral("3"));
        set("C_RES_TIPO", QStringLiteral("1"));
        // The same count goes to three places, the field, the description and the comment field
        // near the end, so that the record agrees with itself.
        const int frag = s.entre(1, 6);
        set("C_RES_FRAG", QString::number(frag));
        set("C_RES_MACRO", QStringLiteral("%1 FRAGMENTO(S) DE TECIDO PARDO-ELÁSTICO MEDINDO 0,%2 CM").arg(frag).arg(s.entre(2, 9)));
        set("C_RES_LOCA", s.pesado({{"1", 40}, {"2", 20}, {"3", 40}}));
        // One sample in a hundred is insufficient: the text is written and the diagnosis fields
        // keep what the template gave them.
        if (s.chance(0.01)) {
            set("C_MAT_INSA", QStringLiteral("MATERIAL ESCASSO"));
        } else {
            const QString nic = s.pesado({{"0", 28}, {"1", 30}, {"2", 18}, {"3", 20}, {"4", 1}, {"5", 3}});
            set("C_NEO_NICAR", nic);
            // Without a lesion one of two benign findings is always marked, and two more may be
            // added. Other grades leave these fields at "0".
            if (nic == QLatin1String("0")) {
                set(s.chance(0.5) ? "C_BEN_CERVI" : "C_BEN_META", QStringLiteral("3"));
                if (s.chance(0.3))
                    set("C_BEN_ALTER", QStringLiteral("3"));
                if (s.chance(0.1))
                    set("C_BEN_POLI", QStringLiteral("3"));
            }
            if (s.chance(0.01))
                set("C_NEO_ADEN", s.pesado({{"1", 70}, {"2", 20}, {"3", 10}}));
            // Only codes "4" and "5", 4 in 100, get a grade from 1 to 3 with depth and extension.
            // The others have the grade written as "0", and their depth stays unset.
            const bool invasor = nic == QLatin1String("4") || nic == QLatin1String("5");
            set("C_DIF_GRAU", invasor ? QString::number(s.entre(1, 3)) : QStringLiteral("0"));
            if (invasor) {
                set("C_EXT_PROF", QString::number(s.entre(1, 9)));
                set("C_EXT_VASC", s.pesado({{"1", 70}, {"3", 30}}));
                set("C_EXT_PERI", s.pesado({{"1", 80}, {"3", 20}}));
            }
        }
        set("C_COM_FRAG", QString::number(frag));
        set("C_COM_BLOC", QString::number(s.entre(1, 2)));
    }

    static void resultadoMamografia(Sorteio& s, const Molde& m, Linha& r, int idade, const QDate& rec)
    {
        // The age enters in two of the values below: a woman from 50 to 69 gets "2" as the kind of
        // request in 7 cases of 10, and from 52 on the menopause field usually holds an age.
        // Outside those cases the codes are drawn by weight alone.
        auto set = [&](const char* c, const QString& v) { r[m[c]] = v; };
        set("C_ANM_NODU", s.pesado({{"1", 85}, {"4", 6}, {"5", 6}, {"6", 1}, {"0", 2}}));
        set("C_ANM_PCANC", s.pesado({{"1", 80}, {"2", 10}, {"4", 6}, {"5", 4}}));
        set("C_ANM_PREV", s.pesado({{"3", 70}, {"1", 20}, {"2", 10}}));
        set("C_ANM_PALPM", s.pesado({{"3", 50}, {"1", 50}}));
        set("C_ANM_EXAP", s.pesado({{"3", 60}, {"1", 40}}));
        set("C_ANM_FILH", s.chance(0.1) ? QStringLiteral("0") : QString::number(s.entre(16, 34)));
        set("C_CLI_SOLIC", idade >= 50 && idade <= 69 && s.chance(0.7) ? QStringLiteral("2") : s.pesado({{"1", 50}, {"3", 50}}));
        // "3" means there was an earlier mammography, and only then are its year and month
        // written. The year is at least one before the receipt, so the earlier exam always
        // precedes this one whatever month is drawn.
        const QString mam = s.pesado({{"3", 60}, {"1", 35}, {"2", 5}});
        set("C_RAD_MAM", mam);
        if (mam == QLatin1String("3")) {
            set("C_RAD_MAMA", QString::number(rec.year() - s.entre(1, 4)));
            set("C_RAD_MAMM", QStringLiteral("%1").arg(s.entre(1, 12), 2, 10, QLatin1Char('0')));
        }
        set("C_RAD_MENOP", s.chance(0.05) ? QStringLiteral("02")
                           : idade >= 52  ? QString::number(s.entre(44, 55))
                                          : QStringLiteral("03"));
        set("C_RAD_GRAV", s.pesado({{"1", 97}, {"3", 3}}));
        set("C_RAD_HORM", s.pesado({{"1", 88}, {"3", 10}, {"2", 2}}));
        set("C_RAD_CIRUR", s.pesado({{"1", 92}, {"3", 8}}));
        set("C_CON_FILM", s.pesado({{"4", 85}, {"6", 10}, {"2", 5}}));
        set("C_CON_DCATE", s.pesado({{"1", 45}, {"2", 40}, {"3", 8}, {"4", 5}, {"5", 2}}));
        set("C_CON_ECATE", s.pesado({{"1", 45}, {"2", 40}, {"3", 8}, {"4", 5}, {"5", 2}}));
    }

    static void resultadoCitologiaMama(Sorteio& s, const Molde& m, Linha& r)
    {
        auto set = [&](const char* c, const QString& v) { r[m[c]] = v; };
        // Drawn once and written to three fields, so the history, the material and the result all
        // speak of the same side.
        const QString lado = s.pesado({{"4", 50}, {"5", 50}});
        set("C_ANM_NODU", lado);
        set("C_ANM_GRAV", s.pesado({{"1", 95}, {"3", 5}}));
        set("C_ANM_PCANC", s.pesado({{"1", 80}, {"2", 10}, {"4", 6}, {"5", 4}}));
        set("C_CLI_MATM", lado);
        set("C_RES_MAMA", lado);
        set("C_RES_RLAM", QString::number(s.entre(1, 4)));
        // Inadequate material ends the record here: adequacy "1", its reason and the code "69",
        // with the description fields left at the template's "0".
        if (s.chance(0.08)) {
            set("C_RES_ADEQ", QStringLiteral("1"));
            set("C_RES_ADOUT", QStringLiteral("material escasso"));
            set("C_DER_AMOS", QStringLiteral("69"));
            return;
        }
        set("C_RES_ADEQ", QStringLiteral("3"));
        // The code chooses which description field is filled, and only one is: "70" and "74" pick
        // one of two and mark it "3", "71" and "73" have one field each marked "4", and "72" falls
        // to the last branch with "4" or "5". A new code added to the table would fall there too.
        const QString der = s.pesado({{"70", 62}, {"74", 10}, {"71", 11}, {"73", 7}, {"72", 10}});
        set("C_DER_AMOS", der);
        if (der == QLatin1String("70"))
            set(s.chance(0.5) ? "C_DES_FIBRO" : "C_DES_CONF", QStringLiteral("3"));
        else if (der == QLatin1String("74"))
            set(s.chance(0.7) ? "C_DES_MAST" : "C_DES_ABSC", QStringLiteral("3"));
        else if (der == QLatin1String("71"))
            set("C_DES_LMAL", QStringLiteral("4"));
        else if (der == QLatin1String("73"))
            set("C_DES_TUMO", QStringLiteral("4"));
        else
            set("C_DES_CARCI", s.pesado({{"4", 80}, {"5", 20}}));
    }

    static void resultadoHistologiaMama(Sorteio& s, const Molde& m, Linha& r)
    {
        auto set = [&](const char* c, const QString& v) { r[m[c]] = v; };
        set("C_CLI_TIPO", s.pesado({{"3", 90}, {"1", 7}, {"2", 3}}));
        set("C_CLI_PARI", s.pesado({{"1", 20}, {"2", 30}, {"3", 50}}));
        // Used three times: it is stored, it chooses the text that identifies the material, and
        // further down it decides whether lymph nodes are reported.
        const QString proc = s.pesado({{"40", 50}, {"39", 20}, {"42", 15}, {"43", 10}, {"47", 5}});
        set("C_RES_PROC", proc);
        set("C_RES_IDEN", proc == QLatin1String("40") ? QStringLiteral("FRAGMENTOS DE BIÓPSIA POR AGULHA GROSSA")
                                                       : QStringLiteral("PEÇA CIRÚRGICA"));
        set("C_MAC_ADEQ", QStringLiteral("3"));
        set("C_MAC_DOMI", s.pesado({{"1", 50}, {"2", 35}, {"3", 10}, {"4", 5}}));
        // Six in ten are benign. One finding is marked and the function returns, so the malignant
        // fields below keep the template's values and no record has both kinds.
        if (s.chance(0.6)) {
            // The positions go with the weights on the next line: the first name is drawn in half
            // of the cases. A name added here needs its weight there.
            static const char* benignos[4] = {"C_BEM_FIBRO", "C_BEM_MAST", "C_BEM_CIST", "C_BEM_DUCT"};
            set(benignos[s.pesadoIndice({50, 20, 20, 10})], QStringLiteral("3"));
            return;
        }
        set("C_MAL_CARA", s.pesado({{"74", 60}, {"76", 10}, {"70", 8}, {"71", 7}, {"72", 3}, {"75", 4}, {"77", 3}, {"78", 3}, {"80", 2}}));
        set("C_HIS_GRAU", s.pesado({{"1", 25}, {"2", 45}, {"3", 25}, {"4", 5}}));
        set("C_HIS_RECES", s.pesado({{"3", 70}, {"1", 25}, {"2", 5}}));
        set("C_HIS_RECPR", s.pesado({{"3", 60}, {"1", 35}, {"2", 5}}));
        // Only these two procedures come with lymph nodes, between 8 and 25 of them. For the
        // others C_HIS_LINFO stays "0" and the count is not set.
        if (proc == QLatin1String("43") || proc == QLatin1String("47")) {
            set("C_HIS_LINFO", QStringLiteral("1"));
            set("C_HIS_LINF", QString::number(s.entre(8, 25)));
        }
    }

    // Held by reference, so the database must stay open for as long as the generator is used.
    db::Database& m_db;
    // A copy: changing the caller's options after construction has no effect.
    Opcoes m_o;
    // Month index of the open competence; releases billed in an earlier one went through a past
    // run.
    int m_k = 0;
    QDate m_ref, m_inicio;
    QString m_sigla;
    // In the order of C_TIPO. They are built once and copied for every row.
    std::array<std::unique_ptr<Molde>, 5> m_moldes;
    std::unique_ptr<Molde> m_cadpac;
    // Size of the pool of patients per group, at least 1, since gerarExame takes a remainder by
    // it.
    std::array<qint64, 2> m_pacientes{};
    QList<Municipio> m_municipios;
    QList<Laboratorio> m_labs;
    QList<Profissional> m_profs;
    QList<Unidade> m_unidades;
    // By type, filled by gerarExame and read through contagem.
    std::array<Contagem, 5> m_contagem{};
    QList<QString> m_numeros, m_idades, m_faixas; // by value 0..99
    QDate m_primeiraData;
    QList<QString> m_datas;                       // ISO text from m_primeiraData on
    QHash<int, QString> m_competencias;           // month index -> yyyymm
    // Filled only for billed exams, so a run that billed nothing has no entry and gets no history
    // row.
    std::map<int, Historico> m_historico; // competence * 4 + BPA run
};

// N cervical follow-up cases, each from one abnormal cytology with its
// requisition (taken at even steps over the period), numbered from 1 as the
// screen numbers them, with up to four movements a month or more apart: the
// last one in Colseg, the earlier ones in Colseghis. The case's state follows
// its last movement as the screen sets it. Answers the cases made.
qint64 gerarSeguimentos(db::Database& b, qint64 n, const QString& ufSigla, quint64 semente, const QDate& referencia);

} // namespace zentra::gerador

// the benchmarks' name for it
namespace zentra {
namespace bench = gerador;
}
