#pragma once

namespace zentra {

// Values passed between the exam screens, program-wide.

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
