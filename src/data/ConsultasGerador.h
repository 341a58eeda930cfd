#pragma once
#include "data/Database.h"

#include <QList>
#include <QPair>
#include <QString>

// The reads and writes of the generator of benchmark and demonstration homes.
namespace zentra::consultas {

// The state's municipalities as (IBGE code, name), in code order.
QList<QPair<QString, QString>> municipiosPorCodigo(db::Database& b, const QString& codigoUf);

// Cytologies with an abnormal finding (squamous, glandular or HPV).
qint64 citologiasAlteradas(db::Database& b);
// Satisfactory negative cytologies, the ones that may be made atypias.
qint64 citologiasNegativas(db::Database& b);
// Makes `falta` negative cytologies atypias (C_ESC_ESCA '1'): one every
// `salto` of them in storage order. Answers the rows changed.
qint64 tornarAtipias(db::Database& b, qint64 salto, qint64 falta);
// Opens at most `n` follow-up cases (PACSEG), numbered 1, 2, ... from one
// abnormal cytology every `passo` in storage order, with its requisition.
void abrirCasos(db::Database& b, const QString& ufSigla, qint64 passo, qint64 n);
// The cases as (key, exam date as ISO text), in the order they were opened.
QList<QPair<QString, QString>> casosAbertos(db::Database& b);
void mudarSituacaoDoCaso(db::Database& b, const QString& chave, const QString& situacao);
// The follow-up key counter, set to `ultimaChave`.
void acertarContadorDeCasos(db::Database& b, qint64 ultimaChave);

} // namespace zentra::consultas
