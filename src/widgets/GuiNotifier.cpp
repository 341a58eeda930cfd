#include "widgets/GuiNotifier.h"

#include <QApplication>
#include <QMessageBox>

namespace zentra {

void GuiNotifier::mostrar(Kind kind, const QString& texto)
{
    const QString t = quebrasDeLinha(texto);
    QWidget* pai = QApplication::activeWindow();
    switch (kind) {
    case Kind::Alerta: QMessageBox::warning(pai, QStringLiteral("Alerta"), t); break;
    case Kind::Erro: QMessageBox::critical(pai, QStringLiteral("Erro"), t); break;
    case Kind::Informacao: QMessageBox::information(pai, QStringLiteral("Informação"), t); break;
    case Kind::Pergunta:
    case Kind::Simples: {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), t, QMessageBox::Ok, pai);
        box.exec();
        break;
    }
    }
}

bool GuiNotifier::perguntar(const QString& texto)
{
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Pergunta"), quebrasDeLinha(texto),
                                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void GuiNotifier::status(const QString& texto)
{
    if (texto.isEmpty())
        QApplication::restoreOverrideCursor();
    else if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void GuiNotifier::beep() { QApplication::beep(); }

} // namespace zentra
