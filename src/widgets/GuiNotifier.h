#pragma once
#include "common/Notifier.h"

namespace zentra {

// Shows the system's messages as modal message boxes.
class GuiNotifier : public Notifier {
public:
    void mostrar(Kind kind, const QString& texto) override;
    bool perguntar(const QString& texto) override;
    void status(const QString& texto) override;
    void beep() override;
};

} // namespace zentra
