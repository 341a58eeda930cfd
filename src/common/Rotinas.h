#pragma once
#include <QDate>
#include <QString>

namespace zentra {

// ---------------------------------------------------------------------------
// Check digits of Brazilian identifiers. Each takes the identifier as text and
// answers true or false; none raises an error or shows a message. Any text
// that is not made of the expected number of digits is refused.
// ---------------------------------------------------------------------------

// CPF: 11 digits (blanks around it are ignored). Numbers made of one repeated
// digit are accepted when their check digits agree (eleven zeros, for instance).
bool Valida_CPF(const QString& cpf);

// CNPJ: the 14 digits, or the 8-digit root alone (blanks around it are
// ignored). All zeros is refused.
bool Valida_CNPJ(const QString& cnpj);

// Check digit of a provider/unit code from its first six digits, as one
// character ("0" when the remainder is 0 or 1). Empty when the text is not six
// digits.
QString Calcula_DV_UPS(const QString& seisDigitos);
// The variant used in SP: a remainder of 0 gives "1" (1 still gives "0").
QString Calcula_DV_UPS_SP(const QString& seisDigitos);

// Provider or health unit code (7 digits, the last one the check digit) in the
// given state (abbreviation, "SP" ...). An empty code or state is invalid. In SP
// a code whose weighted sum is a multiple of 11 is accepted ending in 0 or 1.
bool Valida_UPS(const QString& codigo, const QString& uf);

// Health card number, 11 digits (blanks around it are ignored).
bool Valida_Cartao_SUS(const QString& cartao);

// ---------------------------------------------------------------------------
// Competences (billing months, text "yyyymm") and dates. n counts calendar
// months backwards; a negative n moves forward. A malformed competence gives an
// empty text (or an invalid date).
// ---------------------------------------------------------------------------

// Today's date (from Clock) as "ddmmyy".
QString Data_Compacta();

// The competence n months before, as "yyyy-mm" (2003-07).
QString Competencia_Formatada(const QString& competencia, int n = 0);
// The competence n months before, as "yyyymm".
QString Competencia_Anterior(const QString& competencia, int n);
// The first day of the competence n months before, as "dd/mm/yyyy".
QString Competencia_Data_Texto(const QString& competencia, int n);
// The first day of the competence n months before.
QDate Competencia_Data(const QString& competencia, int n);

// The refusal of a competence typed as MM/AAAA that is not a month and year.
QString mensagemCompetenciaInvalida(const QString& texto);

// The exam families of a module C_CFG_MODU: "0" both, "1" cervical, "2" breast.
inline bool moduloColo(const QString& modulo) { return modulo == QLatin1String("0") || modulo == QLatin1String("1"); }
inline bool moduloMama(const QString& modulo) { return modulo == QLatin1String("0") || modulo == QLatin1String("2"); }

// Billing slot code (0 to 5) of an exam released on `data`, given the open
// competence (C_CFG_COMP), whether a BPA was generated in it (C_CFG_BPA, "0" =
// not yet) and whether it was exported (C_CFG_EXP, "0" = not yet); an empty
// flag counts as "0".
//   later than the open competence ........ 0
//   the open competence ..................... 0 not exported, 2 exported
//   k = 1..3 months before .................. k+1 before the BPA, k+2 after
//   4 or more months before ................. 5 (outside the billing period)
// An invalid date or competence gives 5.
int Competencias_Pendentes(const QDate& data, const QString& compAtual, const QString& cfgBpa,
                           const QString& cfgExp);

// Age band code of the production bulletin for an age in whole years (text):
// "0" up to 11, "61" for 12-14, then one code per five years up to "71" for
// 60-64, and "72" for 65 and over and for any negative age. Empty when the text
// is not a whole number.
QString Faixa_Etaria(const QString& idade);

// A name as searches compare it: accents dropped and upper case ("ângela"
// and "ANGELA" both give "ANGELA").
QString nomeSemAcentos(const QString& nome);

} // namespace zentra
