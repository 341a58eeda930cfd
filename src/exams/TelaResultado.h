#pragma once
#include <QDialog>

namespace zentra {

class TDm_ZENTRA;

// What the requisition screen knows of a result screen: it is created beside
// the requisition screen (one per exam type) and shown, modally, for the exam
// on which the type's result table stands.
class TelaResultado : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Shows the result of the current exam of the type's result table (the
    // requisition screen has positioned it by key); answers the dialog result.
    virtual int mostrarExame() = 0;
};

// The opening snapshot of the cervical cytology screen, written by the
// requisition screen from the result screen's controls just before it shows
// it, and read only by that screen's save.
struct MarcasAnteriores {
    bool normal = false;       // "Dentro dos limites da normalidade" was ticked
    bool benignas = false;     // any of the five benign-change boxes was ticked
    bool microOutros = false;  // the microbiology "Outros" text was not blank
    bool micro = false;        // any of the nine microbiology boxes was ticked
    bool benignaOutros = false; // the benign "Outros" text was not blank
};
MarcasAnteriores& Marcas_Anteriores();

// The exam type chosen by the main menu (0 mammography ... 4 cervical histopathology).
int Tipo_Exame();
void setTipo_Exame(int tipo);

} // namespace zentra
