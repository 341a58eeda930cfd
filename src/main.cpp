#include "app/Inicializacao.h"
#include "cli/Comandos.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

int main(int argc, char** argv)
{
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
