/*
 * Shows messages, questions and prompts as modal boxes, and work in progress as a wait pointer.
 * The two static functions build a box without showing it; mostrar, perguntar and aguardar run it,
 * the last two turning the button pressed into a bool. The application's stack of override cursors
 * is shared by status and aguardar, so each pointer pushed must be matched by one restore.
 */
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
    // Otherwise Qt guesses the format, and a message that looks like HTML would be rendered
    // instead of shown as written.
    box->setTextFormat(Qt::PlainText);
    if (kind == Kind::Pergunta) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // The buttons exist only once setStandardButtons has run, so their texts are set after it.
        box->button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        box->button(QMessageBox::No)->setText(QStringLiteral("Não"));
        // Enter answers "Não": a question (a deletion above all) is confirmed on purpose
        box->setDefaultButton(QMessageBox::No);
        // Esc and closing the window count as "Não" too, which makes perguntar return false.
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    }
    return box;
}

void GuiNotifier::mostrar(Kind kind, const QString& texto)
{
    // The answer is dropped on this path; a caller that needs it must use perguntar.
    if (kind == Kind::Pergunta) {
        perguntar(texto);
        return;
    }
    // The box has a parent, but is deleted here as soon as it closes; left to the parent, closed
    // boxes would pile up until that window is destroyed.
    std::unique_ptr<QMessageBox> box(criarCaixa(kind, texto, QApplication::activeWindow()));
    box->exec();
}

bool GuiNotifier::perguntar(const QString& texto)
{
    std::unique_ptr<QMessageBox> box(criarCaixa(Kind::Pergunta, texto, QApplication::activeWindow()));
    return box->exec() == QMessageBox::Yes;
}

QMessageBox* GuiNotifier::criarCaixaAguardar(const QString& texto, QWidget* pai)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), quebrasDeLinha(texto),
                                QMessageBox::Ok | QMessageBox::Cancel, pai);
    box->setTextFormat(Qt::PlainText);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("Ok"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    // Enter accepts here, unlike in a question, where it answers "Não".
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

bool GuiNotifier::aguardar(const QString& texto)
{
    // The user acts while the box is up: the normal pointer, whatever the work set.
    const bool ampulheta = QApplication::overrideCursor() != nullptr;
    // Pushed on top of the pointer already set, not in place of it, so the single restore after
    // the box closes brings the earlier one back. Nothing is pushed, and nothing restored, when no
    // override was active.
    if (ampulheta)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    std::unique_ptr<QMessageBox> box(criarCaixaAguardar(texto, QApplication::activeWindow()));
    const bool ok = box->exec() == QMessageBox::Ok;
    if (ampulheta)
        QApplication::restoreOverrideCursor();
    return ok;
}

void GuiNotifier::status(const QString& texto)
{
    // An empty text ends the work. Only the first text pushes a pointer: "a", then "b", then an
    // empty text make one push and one restore, so the calls need not be paired.
    if (texto.isEmpty())
        QApplication::restoreOverrideCursor();
    else if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void GuiNotifier::beep() { QApplication::beep(); }

} // namespace zentra
