#pragma once
#include "data/Dataset.h"

#include <QString>
#include <optional>

// The reads of the requisition and result screens and of their rules.
namespace zentra::consultas {

// ---- the requisition list: the exams of one result table not yet billed,
// with the woman's and her mother's names and the provider's name.

enum class OrdemRequisicoes { LaboratorioEExame, Exame };
// The statement of the list over result table `tabela` (its stored name).
QString sqlListaRequisicoes(const QString& tabela, OrdemRequisicoes ordem);
// The search by the name's beginning, in exam order: the upper-case name
// LIKE the parameter :nome (escape "\"). With `pelosNomes` the rows are read
// from the patients' name index, the names taken in [:de, :ate) under the
// index's case folding; that reading runs on the SQLite engine only (see
// leituraPelosNomes). Both give the same rows in the same order.
QString sqlPesquisaRequisicoes(const QString& tabela, bool pelosNomes);
// Whether the search may read from the name index: on the SQLite engine,
// when no more than `limite` names lie in [de, ate).
bool leituraPelosNomes(db::Database& b, const QString& de, const QString& ate, int limite);

// Opens `lista` (read in windows when its fetch size says so) on the list
// over `tabela` in the order asked.
void abrirListaRequisicoes(db::Query& lista, const QString& tabela, OrdemRequisicoes ordem);
// Opens `lista` on the search: `nome` is the LIKE pattern of the upper-case
// name; [de, ate) the range of the names under the index's case folding
// (empty `ate`: no range), read from the name index when few names lie in it.
void abrirPesquisaRequisicoes(db::Query& lista, const QString& tabela, const QString& nome, const QString& de,
                              const QString& ate, int limiteNomes);

// ---- the result screens

struct Patologista {
    QString nome;
    QString conselho;
};
// The name and the council number of a professional; none when unknown.
std::optional<Patologista> patologista(db::Database& b, const QString& cpf);
// The professional stored for the cervical histopathology exam, by its full key.
QString patologistaDoHiscolo(db::Database& b, const QString& ups, const QString& exame, const QString& tipo);

} // namespace zentra::consultas
