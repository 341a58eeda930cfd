#pragma once
#include "data/Dataset.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The reads and writes of the cervical follow-up register: the case list of
// the follow-up screen, the case keys and their counter, the history rows, and
// the cases made from imported cytologies.
namespace zentra::consultas {

// ---- the case list (QRY_segui_colo): the cases that have a movement, in
// patient-name order, with the key (C_CHAVE), the columns the screen's grid
// shows and the typed or imported mark (C_ID_DIGI); the case itself is read
// by its key.

enum class VisualizarSeguimento { SemSeguimento, ComSeguimento, Todos };
// Sets the statement and parameters of `lista` (closing it); the caller opens
// it. `nome`: the cases whose patient name begins with it, case and accents
// folded (blank: every name); `ibge`: the cases of that patient municipality
// (blank: every municipality).
void prepararListaSeguimento(db::Query& lista, const QString& nome, VisualizarSeguimento v, const QString& ibge);

// On the server, the cases by their name without accents (as the list is
// sorted) come from an index of that expression: the list's first window is
// read from it instead of sorting every case first. The engine's file
// database sorts them (an index of the program's own fold would bind every
// tool that opens the file to the program). Made with the table and by the
// version upgrade; nothing on the file database.
void criarOrdemDosCasos(db::Database& b);
// Whether the server's database lacks that index.
bool faltaOrdemDosCasos(db::Database& b);

// The municipalities of one state (its IBGE code `cuf`), for the screen's
// drop-downs: C_IBGE and C_NOME. Sets and opens `lista`.
void abrirMunicipiosDoEstado(db::Query& lista, const QString& cuf);

// Every municipality's name, in name order (the breast follow-up screen).
QStringList nomesDeMunicipios(db::Database& b);

// ---- keys

// The counter's value (Cont of the first counter row): nullopt when the table
// has no row, 0 when Cont is empty or no number.
std::optional<qint64> contadorSeguimento(db::Database& b);
// Writes Cont of the first counter row, adding the row when there is none.
void gravarContadorSeguimento(db::Database& b, qint64 valor);
// Whether a key is taken by a case, a movement or a history row.
bool chaveSeguimentoUsada(db::Database& b, const QString& chave);
// Every numeric key taken by a case, a movement or a history row.
QSet<qint64> chavesSeguimentoUsadas(db::Database& b);

// ---- writes

// Appends a history row (column → value; the absent columns stay unset).
void inserirHistoricoSeguimento(db::Database& b, const QVariantMap& valores);
// Adds the counter's row, empty, when the table has none.
void garantirContadorSeguimento(db::Database& b);
// Deletes a case and its movement (the history rows stay); answers the case
// rows deleted.
int excluirCasoSeguimento(db::Database& b, const QString& chave);

// ---- cases from imported cytologies

// The requisition columns of the cases made from imported cytologies: every
// requisition column, the unit's columns and the collection date of the
// cytology (as D_EXAME), its epithelial and glandular codes, for each cytology
// of `tabelaCitologias` (Citcolo's structure) with a requisition in
// `tabelaRequisicoes` (CadPac's structure) that shows the HPV effect, a
// squamous or glandular atypia or another neoplasm (a blank text counts as
// none), and whose exam has no case yet. In the order of the exams' keys.
// Opens `q` (a query of the caller).
void abrirCitologiasParaSeguimento(db::Query& q, const QString& tabelaRequisicoes, const QString& tabelaCitologias);

} // namespace zentra::consultas
