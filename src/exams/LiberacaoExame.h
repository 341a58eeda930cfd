#pragma once
#include "common/Notifier.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace zentra {

class TDm_ZENTRA;
namespace db {
class Dataset;
class Table;
} // namespace db

// What the result screens share when an exam is released and saved.
namespace liberacaoExame {

// The release-date box counts as empty when nothing but blanks and slashes is typed.
bool vazia(const QString& texto);
// "dd/mm/yyyy" text to date (invalid when it is not one) and back.
QDate data(const QString& texto);
QString texto(const QDate& d);

struct Falha {
    Notifier::Kind caixa;
    QString mensagem;
    bool limparCaixa = false; // the release box is emptied
};

// How the refusal of a release date later than today ends: "... maior que a
// data do sistema " and the typed date, the typed date right after "sistema",
// or "... sistema " and today's date; each followed by ".".
enum class DataFutura { DigitadaAposEspaco, DigitadaJunta, Hoje };

// Release date of a result record and of its requisition, with the billing
// slot codes (C_FCOM of the result, C_ID_TAG of the requisition) from
// Competencias_Pendentes; on an auxiliary machine both codes are "0" and the
// release must fall in the current month; slot 5 is refused leaving the codes
// as they were. An empty box clears both dates. `exame` is the exam (or
// collection) date, which the release may not precede. Answers the refusal,
// if any; *liberacao receives the release date (invalid when empty).
std::optional<Falha> aplicar(TDm_ZENTRA& dm, db::Dataset& resultado, db::Dataset& requisicao, const QString& caixa,
                             const QDate& exame, const QDate& hoje, QDate* liberacao,
                             DataFutura futura = DataFutura::DigitadaAposEspaco);

// Posts the requisition and the result (and whatever `junto` writes) in one
// transaction. On a failure everything is undone, the requisition is read
// again as stored, the result stays in edit state with the values typed,
// `aoDesfazer` runs, and the error goes on to the caller. On success both
// tables stand on the exam.
void gravarComRequisicao(TDm_ZENTRA& dm, db::Table& resultado, db::Table& requisicao,
                         const std::function<void()>& junto = {}, const std::function<void()>& aoDesfazer = {});

// An exam's full key. The same number is used by other laboratories and by
// other exam types, so an exam is never found by less than the three.
struct ChaveExame {
    QString ups;   // C_UPS
    QString exame; // C_EXAME
    QString tipo;  // C_TIPO
};
// The key of the record a dataset stands on.
ChaveExame chaveDe(db::Dataset& registro);

// "Imprimir Laudo" of a result screen: "Salve o exame antes de imprimir o
// laudo" while editing; else Qry_laudo is loaded with the exam of `tabela`
// (its SQL name) by its full key, `semRegistro` shown when it is not there
// and "Data de liberação não está preenchida." when its stored release date
// is empty: a date typed in the release box and not saved does not count.
// Answers true when Qry_laudo holds the exam.
bool preparaLaudo(TDm_ZENTRA& dm, const QString& tabela, bool editando, const ChaveExame& chave,
                  const QString& semRegistro);

} // namespace liberacaoExame
} // namespace zentra
