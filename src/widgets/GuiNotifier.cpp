#include "widgets/GuiNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace zentra {

QMessageBox* GuiNotifier::criarCaixa(Kind kind, const QString& texto, QWidget* pai)
{
    QString titulo;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    switch (kind) {
    case Kind::Alerta:
        titulo = QStringLiteral("Alerta");
        icone = QMessageBox::Warning;
        break;
    case Kind::Erro:
        titulo = QStringLiteral("Erro");
        icone = QMessageBox::Critical;
        break;
    case Kind::Pergunta:
        titulo = QStringLiteral("Pergunta");
        icone = QMessageBox::Question;
        break;
    case Kind::Informacao:
        titulo = QStringLiteral("Informação");
        icone = QMessageBox::Information;
        break;
    case Kind::Simples:
        titulo = QApplication::applicationDisplayName();
        break;
    }
    auto* box = new QMessageBox(icone, titulo, quebrasDeLinha(texto), QMessageBox::NoButton, pai);
    box->setTextFormat(Qt::PlainText);
    if (kind == Kind::Pergunta) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        box->button(QMessageBox::No)->setText(QStringLiteral("Não"));
        // Enter answers "Não": a question (a deletion above all) is confirmed on purpose
        box->setDefaultButton(QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    }
    return box;
}

void GuiNotifier::mostrar(Kind kind, const QString& texto)
{
    if (kind == Kind::Pergunta) {
        perguntar(texto);
        return;
    }
    std::unique_ptr<QMessageBox> box(criarCaixa(kind, texto, QApplication::activeWindow()));
    box->exec();
}

bool GuiNotifier::perguntar(const QString& texto)
{
    std::unique_ptr<QMessageBox> box(criarCaixa(Kind::Pergunta, texto, QApplication::activeWindow()));
    return box->exec() == QMessageBox::Yes;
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
