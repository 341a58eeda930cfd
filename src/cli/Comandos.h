#pragma once
#include <QString>
#include <QStringList>

namespace zentra::cli {

// Splits the arguments: --home DIR (anywhere), the command and its arguments.
struct Linha {
    QString home;
    QString comando;
    QStringList args;
    bool ajuda = false;
    QString erro;
};
Linha analisar(const QStringList& argumentos); // without the program name

// Whether these arguments ask for a headless command (no main window).
bool ehComando(const Linha& l);

// Whether the command lays out reports, which needs the system's fonts.
bool precisaDeFontes(const Linha& l);

// Runs a headless command; answers the exit code. Messages go to standard error
// (the bpa command: information on standard output, warnings and errors on
// standard error; it exits 0 only when the BPA was generated).
int executar(const Linha& l);

QString textoAjuda();

} // namespace zentra::cli
