/*
 * Checks the routines for document check digits, dates, year-month competences and age bands by
 * means of tables. Most pairs of slots work alike: the one ending in _data lists inputs with the
 * expected answer, and the other fetches a row, calls the routine and compares. Routines that
 * depend on today's date read a global clock, which a test fixes first and which is released after
 * every test. Rows tend to come in near pairs, one just inside a rule and one just outside, so a
 * wrong weight or limit fails a named row.
 */
#include "common/Clock.h"
#include "common/Rotinas.h"

#include <QtTest>

using namespace zentra;

// Expected check digits below were worked out by hand from the weights; the sums
// are in the comments so each row can be rechecked without the code.
class TstRotinas : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each data row, even a failed one, so a fixed
    // day cannot reach the next test.
    void cleanup() { Clock::liberar(); }

    void validaCpf_data();
    void validaCpf();
    void validaCnpj_data();
    void validaCnpj();
    void calculaDvUps_data();
    void calculaDvUps();
    void validaUps_data();
    void validaUps();
    void validaCartaoSus_data();
    void validaCartaoSus();

    void dataCompacta_data();
    void dataCompacta();
    void competencias_data();
    void competencias();
    void competenciaMalFormada_data();
    void competenciaMalFormada();
    void competenciasPendentes_data();
    void competenciasPendentes();
    void faixaEtaria_data();
    void faixaEtaria();
    void diaDoAmbiente();
};

// ZENTRA_HOJE gives the day (a malformed value is ignored); a fixed clock wins.
void TstRotinas::diaDoAmbiente()
{
    // The variable is read while the clock is not fixed. The order of the steps matters: variable
    // alone, fixed clock over it, then a variable that cannot be read.
    qputenv("ZENTRA_HOJE", "2004-03-31");
    QCOMPARE(Clock::today(), QDate(2004, 3, 31));
    Clock::fixar(QDateTime(QDate(2010, 1, 2), QTime(8, 0)));
    QCOMPARE(Clock::today(), QDate(2010, 1, 2));
    Clock::liberar();
    // Day first with slashes is not the accepted form, so the real date is used instead of an
    // error.
    qputenv("ZENTRA_HOJE", "31/03/2004");
    QCOMPARE(Clock::today(), QDate::currentDate());
    // cleanup releases the clock but does not touch the environment, so the variable is removed
    // here.
    qunsetenv("ZENTRA_HOJE");
}

void TstRotinas::validaCpf_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valido");
    // 529982247-25: S1 = 10*5+9*2+8*9+7*9+6*8+5*2+4*2+3*4+2*7 = 295, 295 mod 11 = 9, K1 = 2;
    // S2 = 11*5+10*2+9*9+8*9+7*8+6*2+5*2+4*4+3*7+2*2 = 347, 347 mod 11 = 6, K2 = 5.
    QTest::newRow("valido") << "52998224725" << true;
    // Outer blanks are trimmed before the length is checked.
    QTest::newRow("brancos em volta") << "  52998224725 " << true;
    QTest::newRow("segundo digito errado") << "52998224724" << false;
    // K1 must be 2 and the text has 3, so this fails on the first digit.
    QTest::newRow("primeiro digito errado") << "52998224735" << false;
    // The first two digits change places: S1 drops from 295 to 292, 292 mod 11 = 6 and K1 would be
    // 5, not 2. The weights make the order count.
    QTest::newRow("digitos trocados") << "25998224725" << false;
    // 123456789-09: S1 = 210, mod 11 = 1, 11 - 1 = 10 becomes 0; S2 = 255, mod 11 = 2, K2 = 9.
    QTest::newRow("K1 de 10 vira 0") << "12345678909" << true;
    // K1 must be 0 here, so the 1 in tenth place is refused.
    QTest::newRow("K1 10 sem virar 0") << "12345678910" << false;
    // eleven zeros: S = 0, 11 - 0 = 11 becomes 0 for both digits.
    QTest::newRow("onze zeros") << "00000000000" << true;
    // one repeated digit d: S1 = 54d, 54 = -1 (mod 11), so K1 = d; likewise K2.
    QTest::newRow("onze noves") << "99999999999" << true;
    // One digit short and one too many: the length must be exactly 11 after trimming.
    QTest::newRow("dez digitos") << "5299822472" << false;
    QTest::newRow("doze digitos") << "529982247250" << false;
    // Punctuation is not removed, so the caller must pass bare digits.
    QTest::newRow("com pontuacao") << "529.982.247-25" << false;
    QTest::newRow("letra") << "5299822472X" << false;
    // Eleven characters long, so the length passes and the blank itself must be refused. Trimming
    // touches the ends alone.
    QTest::newRow("branco no meio") << "52998 24725" << false;
    QTest::newRow("vazio") << "" << false;
    // Trims down to nothing and is then refused like the empty text.
    QTest::newRow("so brancos") << "           " << false;
}

void TstRotinas::validaCpf()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valido);
    QCOMPARE(Valida_CPF(cpf), valido);
}

void TstRotinas::validaCnpj_data()
{
    // The length picks the rule: 14 digits are checked with K1 and K2, 8 digits as a root of seven
    // with one digit v, and other lengths are refused.
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<bool>("valido");
    // 11.222.333/0001-81: S1 = 5+4+6+4+18+24+21+18+0+0+0+2 = 102, mod 11 = 3, K1 = 8;
    // S2 = 6+5+8+6+4+27+24+21+0+0+0+3+16 = 120, mod 11 = 10, K2 = 1.
    QTest::newRow("14 valido") << "11222333000181" << true;
    // The trimming comes before the length picks the rule; otherwise these 17 characters would fit
    // neither.
    QTest::newRow("14 brancos em volta") << " 11222333000181  " << true;
    QTest::newRow("14 segundo digito errado") << "11222333000182" << false;
    QTest::newRow("14 primeiro digito errado") << "11222333000171" << false;
    // 0000 1 000000 1 0 6: S1 = 9*1 + 2*1 = 11, mod 11 = 0 -> K1 = 0; S2 = 2*1 + 3*1 = 5, K2 = 6.
    QTest::newRow("14 resto zero da 0") << "00001000000106" << true;
    // 000000000001-91: S1 = 2, K1 = 9; S2 = 3 + 18 = 21, mod 11 = 10, K2 = 1.
    QTest::newRow("14 zeros a esquerda") << "00000000000191" << true;
    // The sums are 0 and both digits would come out as 0, so the arithmetic alone would accept it.
    // Zeros need their own refusal, unlike the eleven zeros of the CPF, which pass.
    QTest::newRow("14 zeros") << "00000000000000" << false;
    QTest::newRow("14 com pontuacao") << "11.222.333/0001-81" << false;
    // Still 14 characters, so the letter and not the length is what fails.
    QTest::newRow("14 com letra") << "1122233300018A" << false;

    // Root: odd digits are doubled, whatever their position.
    // 1122233: 2+2+2+2+2+6+6 = 22, v = 10 - 2 = 8.
    QTest::newRow("raiz valida") << "11222338" << true;
    // The same root under the usual doubling of alternate positions would give
    // 1+2+2+4+2+6+3 = 20, v = 0: refused here.
    QTest::newRow("raiz pela posicao") << "11222330" << false;
    // 2468024 (all even, none doubled): 26, v = 4. Alternate-position doubling would give 9.
    QTest::newRow("raiz so pares") << "24680244" << true;
    QTest::newRow("raiz pares dobrados pela posicao") << "24680249" << false;
    // 9753100: 9->18->1+8, 7->14->1+4, 5->10->1+0, 3->6, 1->2: 9+5+1+6+2 = 23, v = 7.
    QTest::newRow("raiz dobro com dois digitos") << "97531007" << true;
    // Adding 18+14+10+6+2 = 50 without splitting would give v = 0.
    QTest::newRow("raiz dobro sem somar digitos") << "97531000" << false;
    // 1900000: 1 -> 2, 9 -> 18 -> 1+8 = 9: S = 11, v = 10 - 1 = 9.
    QTest::newRow("raiz 19") << "19000009" << true;
    // 4600000: 4+6 = 10, S mod 10 = 0, v = 0.
    QTest::newRow("raiz soma multipla de 10") << "46000000" << true;
    QTest::newRow("raiz brancos em volta") << " 11222338 " << true;
    // As with 14 zeros, S = 0 gives v = 0 and the number fits its digit, yet it is refused.
    QTest::newRow("raiz zeros") << "00000000" << false;
    QTest::newRow("raiz com letra") << "1122233A" << false;
    // The root without its check digit is not accepted and is not completed.
    QTest::newRow("sete digitos") << "1122233" << false;
    QTest::newRow("nove digitos") << "112223338" << false;
    // One short of and one past the full form: neither falls back to the rule for roots.
    QTest::newRow("treze digitos") << "1122233300018" << false;
    QTest::newRow("quinze digitos") << "112223330001810" << false;
    QTest::newRow("vazio") << "" << false;
}

void TstRotinas::validaCnpj()
{
    QFETCH(QString, cnpj);
    QFETCH(bool, valido);
    QCOMPARE(Valida_CNPJ(cnpj), valido);
}

void TstRotinas::calculaDvUps_data()
{
    QTest::addColumn<QString>("seis");
    // dv is the general digit and dvSp the one for SP. With r = S mod 11 the digit is 11 - r; for
    // r = 1 the 10 becomes 0 in both. They part at r = 0 alone, where the 11 becomes 0 in general
    // and 1 in SP.
    QTest::addColumn<QString>("dv");
    QTest::addColumn<QString>("dvSp");
    // S = 7*d1 + 6*d2 + 5*d3 + 4*d4 + 3*d5 + 2*d6.
    // 123456: 7+12+15+16+15+12 = 77, r = 0.
    QTest::newRow("resto 0") << "123456" << "0" << "1";
    // 000006: 12, r = 1: "0" in both.
    QTest::newRow("resto 1") << "000006" << "0" << "0";
    // 000005: 10, r = 10, 11 - 10 = 1.
    QTest::newRow("resto 10") << "000005" << "1" << "1";
    // 207748: 14+0+35+28+12+16 = 105, r = 6, 11 - 6 = 5.
    QTest::newRow("resto 6") << "207748" << "5" << "5";
    // Input that is not exactly six digits gives an empty text, which cannot be taken for the
    // digit "0".
    QTest::newRow("cinco digitos") << "20774" << "" << "";
    QTest::newRow("letra") << "20774A" << "" << "";
}

void TstRotinas::calculaDvUps()
{
    QFETCH(QString, seis);
    QFETCH(QString, dv);
    QFETCH(QString, dvSp);
    // Both routines get the same six digits, so each row shows where they agree and where they
    // differ.
    QCOMPARE(Calcula_DV_UPS(seis), dv);
    QCOMPARE(Calcula_DV_UPS_SP(seis), dvSp);
}

void TstRotinas::validaUps_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("valido");
    // Check digits as worked out in calculaDvUps_data.
    QTest::newRow("valido") << "2077485" << "RJ" << true;
    // The sum for 207748 leaves 6 and the digit must be 5, so 4 is refused.
    QTest::newRow("digito errado") << "2077484" << "RJ" << false;
    // SP adds an alternative for remainder 0 and changes nothing else; an ordinary code is valid
    // there with the same digit.
    QTest::newRow("valido em SP") << "2077485" << "SP" << true;
    // Weighted sum a multiple of 11: 0 everywhere, 1 as well in SP only.
    QTest::newRow("multiplo de 11 final 0") << "1234560" << "MG" << true;
    // The 1 that SP accepts for this same code is refused for another state.
    QTest::newRow("multiplo de 11 final 1 fora de SP") << "1234561" << "MG" << false;
    QTest::newRow("multiplo de 11 final 0 em SP") << "1234560" << "SP" << true;
    QTest::newRow("multiplo de 11 final 1 em SP") << "1234561" << "SP" << true;
    // Shows that SP takes exactly 0 and 1 for a multiple of 11 and not just any final digit.
    QTest::newRow("multiplo de 11 final 2 em SP") << "1234562" << "SP" << false;
    // Remainder 1 also gives 0, but SP accepts 1 only for remainder 0.
    QTest::newRow("resto 1 final 1 em SP") << "0000061" << "SP" << false;
    QTest::newRow("resto 1 final 0 em SP") << "0000060" << "SP" << true;
    QTest::newRow("codigo vazio") << "" << "SP" << false;
    // The code is correct, yet without a state the answer is false: the state decides which digits
    // are allowed, so it is required.
    QTest::newRow("UF vazia") << "2077485" << "" << false;
    QTest::newRow("seis caracteres") << "207748" << "RJ" << false;
    QTest::newRow("oito caracteres") << "20774850" << "RJ" << false;
    // Not trimmed, unlike the CPF and CNPJ routines: the blank makes eight characters and the code
    // is refused.
    QTest::newRow("branco a esquerda") << " 2077485" << "RJ" << false;
    QTest::newRow("letra") << "A077485" << "RJ" << false;
    // The letter stands in the place of the check digit, which must be a digit as well.
    QTest::newRow("letra no digito") << "207748X" << "RJ" << false;
}

void TstRotinas::validaUps()
{
    QFETCH(QString, codigo);
    QFETCH(QString, uf);
    QFETCH(bool, valido);
    QCOMPARE(Valida_UPS(codigo, uf), valido);
}

void TstRotinas::validaCartaoSus_data()
{
    QTest::addColumn<QString>("cartao");
    QTest::addColumn<bool>("valido");
    // Weights from the tenth digit leftwards: 2,3,4,5,6,7,8,9, then 2,3 again.
    // 1234567890: 3+4+27+32+35+36+35+32+27+0 = 231, mod 11 = 0 -> 0.
    QTest::newRow("valido resto 0") << "12345678900" << true;
    // The sum of 231 leaves 0 and allows 0 alone. The extra 1 that SP has for its codes does not
    // exist here.
    QTest::newRow("digito errado") << "12345678901" << false;
    // d1 has weight 3 (not 11): S = 3, v = 8.
    QTest::newRow("peso do primeiro digito") << "10000000008" << true;
    // d2 has weight 2 (not 10): S = 2, v = 9.
    QTest::newRow("peso do segundo digito") << "01000000009" << true;
    // d3 has weight 9: S = 9, v = 2.
    QTest::newRow("peso do terceiro digito") << "00100000002" << true;
    // d10 = 5: S = 10, v = 1.
    QTest::newRow("resto 10") << "00000000051" << true;
    // d10 = 6: S = 12, mod 11 = 1 -> 0.
    QTest::newRow("resto 1 da 0") << "00000000060" << true;
    // Remainder 1 gives 11 - 1 = 10, which becomes 0; taking the first figure of the 10 would have
    // let this 1 through.
    QTest::newRow("resto 1 com 10 ou 1") << "00000000061" << false;
    // The blanks at both ends are dropped before the eleven digits are counted.
    QTest::newRow("brancos em volta") << " 10000000008 " << true;
    QTest::newRow("dez digitos") << "1000000000" << false;
    QTest::newRow("doze digitos") << "100000000080" << false;
    // The first eleven digits form a valid card, so this also shows that a longer number is not
    // cut down to fit.
    QTest::newRow("quinze digitos") << "100000000080000" << false;
    QTest::newRow("letra") << "1000000000A" << false;
    QTest::newRow("vazio") << "" << false;
}

void TstRotinas::validaCartaoSus()
{
    QFETCH(QString, cartao);
    QFETCH(bool, valido);
    QCOMPARE(Valida_Cartao_SUS(cartao), valido);
}

void TstRotinas::dataCompacta_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("texto");
    // Day, month and year with two figures each and no separators: 5 July 2003 becomes "050703",
    // with the zeros kept.
    QTest::newRow("dia e mes com zero") << QDate(2003, 7, 5) << "050703";
    QTest::newRow("fim de ano") << QDate(1999, 12, 31) << "311299";
    QTest::newRow("ano 2010") << QDate(2010, 1, 1) << "010110";
}

void TstRotinas::dataCompacta()
{
    QFETCH(QDate, hoje);
    QFETCH(QString, texto);
    // One minute before midnight, so a conversion that shifted the time forward would give the
    // next day.
    Clock::fixar(QDateTime(hoje, QTime(23, 59)));
    QCOMPARE(Data_Compacta(), texto);
}

void TstRotinas::competencias_data()
{
    QTest::addColumn<QString>("comp");
    // Months to go back; a negative number goes forward.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("anterior");
    QTest::addColumn<QString>("formatada");
    QTest::addColumn<QString>("dataTexto");
    QTest::newRow("n zero") << "200307" << 0 << "200307" << "2003-07" << "01/07/2003";
    QTest::newRow("mes anterior") << "200307" << 1 << "200306" << "2003-06" << "01/06/2003";
    // The year must go down with the month: one month before 200301 is 200212, not 200300.
    QTest::newRow("janeiro para dezembro") << "200301" << 1 << "200212" << "2002-12" << "01/12/2002";
    // Counts back from February through January and December to November 2002.
    QTest::newRow("tres antes cruzando o ano") << "200302" << 3 << "200211" << "2002-11" << "01/11/2002";
    QTest::newRow("doze meses") << "200305" << 12 << "200205" << "2002-05" << "01/05/2002";
    // 17 is a year and five months: May 2003 goes to May 2002 and then to December 2001.
    QTest::newRow("dezessete meses") << "200305" << 17 << "200112" << "2001-12" << "01/12/2001";
    QTest::newRow("negativo dezembro para janeiro") << "200212" << -1 << "200301" << "2003-01" << "01/01/2003";
    // Fifteen months forward: October 2003 to October 2004, then three more to January 2005.
    QTest::newRow("negativo varios anos") << "200310" << -15 << "200501" << "2005-01" << "01/01/2005";
}

void TstRotinas::competencias()
{
    QFETCH(QString, comp);
    QFETCH(int, n);
    QFETCH(QString, anterior);
    QFETCH(QString, formatada);
    QFETCH(QString, dataTexto);
    QCOMPARE(Competencia_Anterior(comp, n), anterior);
    QCOMPARE(Competencia_Formatada(comp, n), formatada);
    QCOMPARE(Competencia_Data_Texto(comp, n), dataTexto);
    // The expected date is read from the text column, so the text and the date routine must agree
    // on the first day of the month.
    QCOMPARE(Competencia_Data(comp, n), QDate::fromString(dataTexto, QStringLiteral("dd/MM/yyyy")));
}

void TstRotinas::competenciaMalFormada_data()
{
    QTest::addColumn<QString>("comp");
    // A month of 13 is refused and not carried over into January of the next year.
    QTest::newRow("mes 13") << "200313";
    QTest::newRow("mes 00") << "200300";
    QTest::newRow("cinco digitos") << "20037";
    // This is the form that Competencia_Formatada returns, so its result cannot be fed back in as
    // a competence.
    QTest::newRow("com hifen") << "2003-07";
    QTest::newRow("vazia") << "";
}

void TstRotinas::competenciaMalFormada()
{
    QFETCH(QString, comp);
    // The three text routines answer with an empty text and the date routine with an invalid
    // QDate, so the caller has to test for these.
    QCOMPARE(Competencia_Anterior(comp, 1), QString());
    QCOMPARE(Competencia_Formatada(comp, 0), QString());
    QCOMPARE(Competencia_Data_Texto(comp, 0), QString());
    QVERIFY(!Competencia_Data(comp, 0).isValid());
}

void TstRotinas::competenciasPendentes_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("comp");
    QTest::addColumn<QString>("bpa");
    QTest::addColumn<QString>("exp");
    // Let k be the months from data to the open competence comp. A negative k gives 0. k = 0 gives
    // 2 when exp is "1" and otherwise 0. For k from 1 to 3 it is k + 1, plus one more when bpa is
    // "1". From 4 months on it is 5.
    QTest::addColumn<int>("faixa");
    // Open competence July 2003 unless said otherwise.
    QTest::newRow("mes seguinte") << QDate(2003, 8, 1) << "200307" << "1" << "1" << 0;
    // January 2004 comes after July 2003 although its month number is smaller, so year and month
    // must be compared together.
    QTest::newRow("ano seguinte") << QDate(2004, 1, 15) << "200307" << "1" << "1" << 0;
    QTest::newRow("atual nao exportada") << QDate(2003, 7, 1) << "200307" << "0" << "0" << 0;
    // While the current month has not been exported, bpa makes no difference: the result stays 0.
    QTest::newRow("atual nao exportada com BPA") << QDate(2003, 7, 31) << "200307" << "1" << "0" << 0;
    QTest::newRow("atual exportada") << QDate(2003, 7, 31) << "200307" << "0" << "1" << 2;
    // One month back without BPA: 1 + 1 = 2. The day plays no part, so 30 June and 1 June are
    // equally one month back.
    QTest::newRow("1 antes sem BPA") << QDate(2003, 6, 30) << "200307" << "0" << "1" << 2;
    QTest::newRow("1 antes com BPA") << QDate(2003, 6, 1) << "200307" << "1" << "0" << 3;
    QTest::newRow("2 antes sem BPA") << QDate(2003, 5, 1) << "200307" << "0" << "0" << 3;
    // Two months back with BPA: 2 + 1 + 1 = 4, the same as three months back without it.
    QTest::newRow("2 antes com BPA") << QDate(2003, 5, 31) << "200307" << "1" << "1" << 4;
    QTest::newRow("3 antes sem BPA") << QDate(2003, 4, 15) << "200307" << "0" << "0" << 4;
    QTest::newRow("3 antes com BPA") << QDate(2003, 4, 15) << "200307" << "1" << "0" << 5;
    QTest::newRow("4 antes sem BPA") << QDate(2003, 3, 31) << "200307" << "0" << "0" << 5;
    QTest::newRow("anos antes") << QDate(2001, 7, 10) << "200307" << "0" << "0" << 5;
    // Months counted across the turn of the year.
    QTest::newRow("virada 2 antes") << QDate(2002, 12, 10) << "200302" << "0" << "0" << 3;
    // November 2002 to February 2003 is three months, so 3 + 1 = 4. Subtracting month numbers
    // alone would give -9 and look like the future.
    QTest::newRow("virada 3 antes") << QDate(2002, 11, 30) << "200302" << "0" << "0" << 4;
    QTest::newRow("virada 4 antes") << QDate(2002, 10, 31) << "200302" << "0" << "0" << 5;
    // The date is one month after the open December, so k = -1 and the result is 0 even though exp
    // is "1".
    QTest::newRow("virada mes seguinte") << QDate(2003, 1, 2) << "200212" << "0" << "1" << 0;
    // Same month of the year before is twelve months back, not the open one.
    QTest::newRow("mesmo mes ano anterior") << QDate(2002, 7, 15) << "200307" << "0" << "0" << 5;
    // An empty flag reads as "0" (not yet).
    QTest::newRow("exportacao vazia") << QDate(2003, 7, 10) << "200307" << "0" << "" << 0;
    // One month back with the flag read as "0" gives 1 + 1 = 2; read as "1" it would give 3.
    QTest::newRow("BPA vazio") << QDate(2003, 6, 10) << "200307" << "" << "0" << 2;
    // An invalid date lands in the oldest band instead of causing an error.
    QTest::newRow("data invalida") << QDate() << "200307" << "0" << "0" << 5;
}

void TstRotinas::competenciasPendentes()
{
    QFETCH(QDate, data);
    QFETCH(QString, comp);
    QFETCH(QString, bpa);
    QFETCH(QString, exp);
    QFETCH(int, faixa);
    // The flags go in as text, just as the rows hold them, so the reading of an empty flag is left
    // to the routine.
    QCOMPARE(Competencias_Pendentes(data, comp, bpa, exp), faixa);
}

void TstRotinas::faixaEtaria_data()
{
    // The age goes in as text and is read as a number. Below 12 the code is "0", 12 to 14 give 61
    // and 15 to 19 give 62. From 20 to 64 each five years add one, starting at 63: 54 gives 63 +
    // 34 / 5 = 69. From 65 on it is 72.
    QTest::addColumn<QString>("idade");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("0") << "0" << "0";
    // The rows sit on both edges of a band: 11 is the last age of code "0" and 12 the first of 61.
    QTest::newRow("11") << "11" << "0";
    QTest::newRow("12") << "12" << "61";
    QTest::newRow("14") << "14" << "61";
    QTest::newRow("15") << "15" << "62";
    QTest::newRow("19") << "19" << "62";
    QTest::newRow("20") << "20" << "63";
    QTest::newRow("24") << "24" << "63";
    QTest::newRow("25") << "25" << "64";
    QTest::newRow("29") << "29" << "64";
    QTest::newRow("30") << "30" << "65";
    QTest::newRow("34") << "34" << "65";
    // From here to 50 just the first age of each band is listed, enough to show that the code
    // rises every five years.
    QTest::newRow("35") << "35" << "66";
    QTest::newRow("40") << "40" << "67";
    QTest::newRow("45") << "45" << "68";
    QTest::newRow("50") << "50" << "69";
    QTest::newRow("54") << "54" << "69";
    QTest::newRow("55") << "55" << "70";
    QTest::newRow("59") << "59" << "70";
    QTest::newRow("60") << "60" << "71";
    QTest::newRow("64") << "64" << "71";
    QTest::newRow("65") << "65" << "72";
    QTest::newRow("99") << "99" << "72";
    QTest::newRow("120") << "120" << "72";
    // A negative age is a number, so it gets a code: 72, the same as the oldest, and not the "0"
    // of the children.
    QTest::newRow("-1") << "-1" << "72";
    QTest::newRow("-40") << "-40" << "72";
    // Read as the number 12, so the zero in front does not change the band.
    QTest::newRow("zero a esquerda") << "012" << "61";
    QTest::newRow("brancos em volta") << " 30 " << "65";
    // Text that is not a number gives an empty code, which differs from the valid code "0".
    QTest::newRow("nao numerica") << "abc" << "";
    QTest::newRow("vazia") << "" << "";
}

void TstRotinas::faixaEtaria()
{
    QFETCH(QString, idade);
    QFETCH(QString, codigo);
    QCOMPARE(Faixa_Etaria(idade), codigo);
}

// Runs without an application object, since these routines work on text, numbers and dates and
// need no event loop.
QTEST_APPLESS_MAIN(TstRotinas)
#include "tst_rotinas.moc"
