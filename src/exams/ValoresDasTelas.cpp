/*
 * Keeps the screens' shared values: one set of marks and the exam type, initially 3.
 */
#include "exams/ValoresDasTelas.h"

namespace zentra {

namespace {
MarcasAnteriores g_marcas;
int g_tipoExame = 3;
} // namespace

MarcasAnteriores& Marcas_Anteriores() { return g_marcas; }
int Tipo_Exame() { return g_tipoExame; }
void setTipo_Exame(int tipo) { g_tipoExame = tipo; }

} // namespace zentra
