#pragma once
#include "data/Database.h"

#include <QString>

namespace zentra {

// The text a user reads for a failure of the database or of the system: the
// kind of failure in Portuguese with what to do about it, then, on a second
// line ("\r"), the engine's or the system's own detail. A message that is the
// system's own already (an empty or newer database, a refused value) is given
// as it stands. Every place that shows a db::DbError to the user calls this.
QString textoFalha(const db::DbError& e);
// The same for a system text that came without a DbError (a file that could
// not be written, a folder that could not be read).
QString textoFalhaSistema(const QString& detalhe);

} // namespace zentra
