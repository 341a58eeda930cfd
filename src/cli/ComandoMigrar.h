#pragma once
#include "cli/Comandos.h"

namespace zentra::cli {

// "migrar": the tables of an older installation's database folder brought
// into a data home without data. Exit 0 when migrated, 1 when refused or
// stopped, 2 for bad arguments.
int cmdMigrar(const Linha& l);

} // namespace zentra::cli
