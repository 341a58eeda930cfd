#include "app/Inicializacao.h"
#include "cli/Comandos.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const zentra::cli::Linha linha = zentra::cli::analisar(args);
    if (zentra::cli::ehComando(linha)) {
        QCoreApplication app(argc, argv);
        return zentra::cli::executar(linha);
    }
    QApplication app(argc, argv);
    return zentra::app::executarJanela(linha.home);
}
