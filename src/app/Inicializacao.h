#pragma once
#include <QString>

namespace zentra::app {

// The program with its windows: upgrade (with its wait window), splash, data
// module and main window; answers the exit code.
int executarJanela(const QString& homeArg);

// Step 5 of the start: the program's name and its date format "dd/mm/yyyy".
void aplicarTituloEFormatos();

} // namespace zentra::app
