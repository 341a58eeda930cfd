#pragma once
#include "data/Database.h"

#include <QDate>
#include <QStringList>

// The writes of the demonstration home beyond its generated rows.
namespace zentra::consultas {

// The installation's date (D_CFG_DTINST) of the configuration record.
void datarInstalacao(db::Database& b, const QDate& data);

// Stores an empty text, as a screen stores a field the user cleared, in the
// unset `campos` of the table's rows whose exam number ends in `digito`.
// Table and fields are the schema's (others are ignored).
void esvaziarTextos(db::Database& b, const db::TableDef& tabela, const QStringList& campos, int digito);

} // namespace zentra::consultas
