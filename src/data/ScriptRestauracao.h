#pragma once
#include "data/Atualizacao.h"
#include "data/Database.h"

#include <QString>

namespace zentra::db {

// A server column as this program reads it: `tipo` is the column's type as
// the server names it ("character varying", "integer", ...), `largura` its
// declared length (0 when none).
ColumnInfo colunaDoServidor(const QString& nome, const QString& tipo, int largura);

// The structure held by the plain script of a server dump (the text that
// pg_restore writes): each table it creates with its fields, and the version
// texts of its rows of Arqver and CFGCAM. The script is read line by line, the
// rows of the other tables skipped, so a state's dump costs one pass over the
// file. Throws DbError when the file cannot be read.
EstruturaBase estruturaDoScript(const QString& arquivo);

} // namespace zentra::db
