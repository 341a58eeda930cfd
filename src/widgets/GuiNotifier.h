#pragma once
#include "common/Notifier.h"

class QMessageBox;
class QWidget;

namespace zentra {

// Shows the system's messages as modal message boxes:
//   Msg_Alerta      "Alerta"      warning icon      OK
//   Msg_Erro        "Erro"        error icon        OK
//   Msg_Pergunta    "Pergunta"    question icon     "Sim", "Não" (the default)
//   Msg_Informacao  "Informação"  information icon  OK
//   Msg_Simples     the program's title, no icon    OK
//   aguardar        the program's title, no icon    "Ok" (the default), "Cancelar" (Esc)
// A "\r" in a text is a line break. Texts are shown whole, however long.
// The title is exactly the kind's: the program sets no application display
// name, which some platforms would append to every window title.
class GuiNotifier : public Notifier {
public:
    void mostrar(Kind kind, const QString& texto) override;
    bool perguntar(const QString& texto) override;
    void status(const QString& texto) override;
    void beep() override;
    bool aguardar(const QString& texto) override;

    // The box of a kind of message, ready to be shown (its caller owns it).
    static QMessageBox* criarCaixa(Kind kind, const QString& texto, QWidget* pai = nullptr);
    // The box of a prompt (aguardar), ready to be shown.
    static QMessageBox* criarCaixaAguardar(const QString& texto, QWidget* pai = nullptr);
};

} // namespace zentra
