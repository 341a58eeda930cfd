/*
 * Checks registration numbers by their check digits and does month arithmetic on competences
 * written "yyyymm". The number checks turn the text into digits, form a weighted sum and compare
 * the digit derived from it with the one given. The competence functions count months in a single
 * integer, so that stepping over a year's end is plain subtraction, and primeiroDia turns the
 * count back into a date. No state is kept between calls, and only Data_Compacta reads the clock.
 */
#include "common/Rotinas.h"

#include "common/Clock.h"

#include <QList>

namespace zentra {

namespace {

// Takes only ASCII digits, which the subtraction of '0' in digitos needs. An empty text passes, so
// the callers check the length first.
bool soDigitos(const QString& s)
{
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The digits of `s` when it is exactly `tamanho` decimal digits; empty otherwise.
QList<int> digitos(const QString& s, int tamanho)
{
    if (s.size() != tamanho || !soDigitos(s))
        return {};
    QList<int> d;
    d.reserve(tamanho);
    for (const QChar c : s)
        d.append(c.unicode() - '0');
    return d;
}

bool todosZeros(const QList<int>& d)
{
    for (int v : d) {
        if (v != 0)
            return false;
    }
    return true;
}

// Modulus-11 digit of the CPF: 11 - (S mod 11), with 10 and 11 becoming 0.
int dvCpf(int soma)
{
    // A sum of 24 leaves 2 and gives 9; a sum of 23 leaves 1, which would give 10, and becomes 0.
    const int k = 11 - soma % 11;
    return k >= 10 ? 0 : k;
}

// Modulus-11 digit of the CNPJ: 0 when S mod 11 < 2, else 11 - (S mod 11).
int dvCnpj(int soma)
{
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// Remainder of the weighted sum 7..2 over the six digits of a provider code; -1
// when the text is not six digits.
int restoUps(const QString& seis)
{
    // For "123456" the sum is 7 + 12 + 15 + 16 + 15 + 12 = 77 and the remainder 0. A true
    // remainder can be 0, which is why failure is -1.
    const QList<int> d = digitos(seis, 6);
    if (d.isEmpty())
        return -1;
    int soma = 0;
    for (int i = 0; i < 6; ++i)
        soma += (7 - i) * d[i];
    return soma % 11;
}

// Months counted from year 0 (year * 12 + month - 1), or -1 when the text is
// not a competence "yyyymm" with a month 01 to 12.
int indiceCompetencia(const QString& competencia)
{
    if (competencia.size() != 6 || !soDigitos(competencia))
        return -1;
    const int ano = competencia.left(4).toInt();
    const int mes = competencia.mid(4, 2).toInt();
    if (mes < 1 || mes > 12)
        return -1;
    // "200307" gives 2003 * 12 + 6 = 24042. The month counts from 0, so division and remainder by
    // 12 recover year and month.
    return ano * 12 + mes - 1;
}

int indiceData(const QDate& d) { return d.year() * 12 + d.month() - 1; }

// First day of the competence n months before; invalid for a malformed competence.
QDate primeiroDia(const QString& competencia, int n)
{
    const int idx = indiceCompetencia(competencia);
    // Keeps the division below from working on a negative count. A negative n moves forward in
    // time.
    if (idx < 0 || idx - n < 0)
        return {};
    const int alvo = idx - n;
    // One month before "200301" is 24036 - 1 = 24035, that is year 2002 and remainder 11, so
    // December 2002. A count that falls in year 0 gives an invalid date, because QDate has no such
    // year.
    return QDate(alvo / 12, alvo % 12 + 1, 1);
}

// Any text except blank and "0" counts as set, even "N".
bool marcado(const QString& flag)
{
    const QString f = flag.trimmed();
    return !f.isEmpty() && f != QLatin1String("0");
}

} // namespace

bool Valida_CPF(const QString& cpf)
{
    const QList<int> d = digitos(cpf.trimmed(), 11);
    if (d.isEmpty())
        return false;
    // Weights 10 down to 2 over the first nine digits. The second sum runs from 11 down to 2 and
    // takes in the first check digit, so that one is verified before it is used.
    int s1 = 0;
    for (int i = 0; i < 9; ++i)
        s1 += (10 - i) * d[i];
    if (dvCpf(s1) != d[9])
        return false;
    int s2 = 0;
    for (int i = 0; i < 10; ++i)
        s2 += (11 - i) * d[i];
    return dvCpf(s2) == d[10];
}

bool Valida_CNPJ(const QString& cnpj)
{
    const QString t = cnpj.trimmed();
    if (t.size() == 8) {
        const QList<int> d = digitos(t, 8);
        if (d.isEmpty() || todosZeros(d))
            return false;
        // The root's digit: odd digits are doubled (by value, not by position)
        // and a two-digit product adds its two digits.
        int soma = 0;
        for (int i = 0; i < 7; ++i) {
            int c = d[i];
            if (c % 2 == 1)
                c *= 2;
            soma += c < 10 ? c : c / 10 + c % 10;
        }
        // The digit that brings the sum up to the next ten. For 1234567 the terms are 2, 2, 6, 4,
        // 1, 6 and 5, which add up to 26, so the digit is 4.
        const int v = soma % 10 == 0 ? 0 : 10 - soma % 10;
        return v == d[7];
    }
    if (t.size() == 14) {
        const QList<int> d = digitos(t, 14);
        if (d.isEmpty() || todosZeros(d))
            return false;
        // Both rows run down to 2 and start again at 9; the second has one more weight because it
        // includes the first check digit. A first sum of 102 leaves 3 and gives 8; a second sum of
        // 120 leaves 10 and gives 1.
        static const int pesos1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        static const int pesos2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        int s1 = 0;
        for (int i = 0; i < 12; ++i)
            s1 += pesos1[i] * d[i];
        if (dvCnpj(s1) != d[12])
            return false;
        int s2 = 0;
        for (int i = 0; i < 13; ++i)
            s2 += pesos2[i] * d[i];
        return dvCnpj(s2) == d[13];
    }
    return false;
}

QString Calcula_DV_UPS(const QString& seisDigitos)
{
    const int r = restoUps(seisDigitos);
    if (r < 0)
        return {};
    return QString::number(r >= 2 ? 11 - r : 0);
}

QString Calcula_DV_UPS_SP(const QString& seisDigitos)
{
    const int r = restoUps(seisDigitos);
    if (r < 0)
        return {};
    // The one difference from Calcula_DV_UPS: remainder 0 gives "1" here, while remainder 1 still
    // gives "0". For "123456" the two functions answer "1" and "0".
    if (r == 0)
        return QStringLiteral("1");
    return QString::number(r >= 2 ? 11 - r : 0);
}

bool Valida_UPS(const QString& codigo, const QString& uf)
{
    if (codigo.isEmpty() || uf.trimmed().isEmpty())
        return false;
    // Only the first six characters enter the calculation, but the whole code is compared
    // afterwards, so a code with extra characters fails.
    const QString seis = codigo.left(6);
    const QString dv = Calcula_DV_UPS(seis);
    if (dv.isEmpty())
        return false;
    const QString esperado = seis + dv;
    if (esperado.compare(codigo, Qt::CaseInsensitive) == 0)
        return true;
    // SP gets a second try only where the usual digit is 0 and the code ends in 1: "1234561" is
    // accepted for SP, "1234560" for any state. When the 0 came from remainder 1, the SP digit is
    // 0 as well and the code is still refused.
    if (uf.trimmed().compare(QLatin1String("SP"), Qt::CaseInsensitive) == 0 && esperado.endsWith(QLatin1Char('0'))
        && codigo.endsWith(QLatin1Char('1'))) {
        return (seis + Calcula_DV_UPS_SP(seis)).compare(codigo, Qt::CaseInsensitive) == 0;
    }
    return false;
}

bool Valida_Cartao_SUS(const QString& cartao)
{
    const QList<int> d = digitos(cartao.trimmed(), 11);
    if (d.isEmpty())
        return false;
    // Weights 2..9 from the tenth digit leftwards, starting again at 2 after 9.
    int soma = 0;
    int peso = 2;
    // From the first digit to the tenth the weights come out as 3, 2, 9, 8, 7, 6, 5, 4, 3, 2.
    for (int i = 9; i >= 0; --i) {
        soma += d[i] * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    const int v = r > 1 ? 11 - r : 0;
    return v == d[10];
}

QString Data_Compacta() { return Clock::today().toString(QStringLiteral("ddMMyy")); }

QString Competencia_Formatada(const QString& competencia, int n)
{
    // With n = 0 this is the competence itself; "200301" with n = 1 gives "2002-12".
    const QDate d = primeiroDia(competencia, n);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM")) : QString();
}

QString Competencia_Anterior(const QString& competencia, int n)
{
    const QDate d = primeiroDia(competencia, n);
    return d.isValid() ? d.toString(QStringLiteral("yyyyMM")) : QString();
}

QString Competencia_Data_Texto(const QString& competencia, int n)
{
    const QDate d = primeiroDia(competencia, n);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate Competencia_Data(const QString& competencia, int n) { return primeiroDia(competencia, n); }

QString mensagemCompetenciaInvalida(const QString& texto)
{
    return QStringLiteral("A competência \"%1\" não é válida. Informe o mês (01 a 12) e o ano no formato MM/AAAA, "
                          "por exemplo 07/2003.")
        .arg(texto.trimmed());
}

int Competencias_Pendentes(const QDate& data, const QString& compAtual, const QString& cfgBpa,
                           const QString& cfgExp)
{
    // A bad date or competence gets 5, the same answer as a date four or more months back.
    const int atual = indiceCompetencia(compAtual.trimmed());
    if (!data.isValid() || atual < 0)
        return 5;
    const int k = atual - indiceData(data); // months before the open competence
    if (k < 0)
        return 0;
    if (k == 0)
        return marcado(cfgExp) ? 2 : 0;
    // One to three months back give 2 to 4, or 3 to 5 when cfgBpa is set. With "200307" open, a
    // date in May 2003 has k = 2 and gives 3 or 4.
    if (k <= 3)
        return marcado(cfgBpa) ? k + 2 : k + 1;
    return 5;
}

QString Faixa_Etaria(const QString& idade)
{
    bool ok = false;
    const int anos = idade.trimmed().toInt(&ok);
    if (!ok)
        return {};
    // Negative ages share the code of 65 and over. With both ends taken out here, the formula at
    // the end stays within "62" to "71".
    if (anos < 0 || anos >= 65)
        return QStringLiteral("72");
    if (anos <= 11)
        return QStringLiteral("0");
    if (anos <= 14)
        return QStringLiteral("61");
    // 15-19 is "62", 20-24 "63", ... 60-64 "71".
    return QString::number(62 + (anos - 15) / 5);
}

QString nomeSemAcentos(const QString& nome)
{
    // The decomposed form splits an accented letter into its base letter and a combining mark, and
    // the loop drops the marks: "São João" becomes "SAO JOAO". The cedilla goes the same way,
    // while a letter with no decomposition stays as it is.
    const QString d = nome.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toUpper();
}

} // namespace zentra
