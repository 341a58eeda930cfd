#include "app/Inicializacao.h"
#include "cli/Comandos.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Standard error carries the system's own messages only: the toolkit's notices
// (runtime folder, display, fonts, plugins, logging categories) are dropped. A
// fatal one is still printed, since the program ends on it.
void soMensagensFatais(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (tipo != QtFatalMsg)
        return;
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

int main(int argc, char** argv)
{
    // ZENTRA_AVISOS_QT keeps the toolkit's notices, to look into a problem of the platform
    if (qEnvironmentVariableIsEmpty("ZENTRA_AVISOS_QT"))
        qInstallMessageHandler(soMensagensFatais);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const zentra::cli::Linha linha = zentra::cli::analisar(args);
    if (zentra::cli::ehComando(linha)) {
        if (zentra::cli::precisaDeFontes(linha)) {
            // reports are laid out with the system's fonts, with or without a display
            if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            return zentra::cli::executar(linha);
        }
        QCoreApplication app(argc, argv);
        return zentra::cli::executar(linha);
    }
    QApplication app(argc, argv);
    return zentra::app::executarJanela(linha.home);
}
