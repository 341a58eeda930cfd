#pragma once
#include "data/Database.h"

namespace zentra::referencia {

// Fills Estado (27 states) and Municip (5,570 municipalities with their
// 7-digit codes) from the reference file built into the program. Tables that
// already hold rows are left alone. Answers the rows added.
int preencherEstados(db::Database& db);
int preencherMunicipios(db::Database& db);

// State abbreviation of a state code ("35" → "SP"); empty for an unknown code.
QString siglaDoEstado(const QString& cuf);

} // namespace zentra::referencia
