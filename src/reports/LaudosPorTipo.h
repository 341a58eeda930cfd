#pragma once
#include "print/PageModel.h"

#include <QDate>
#include <QString>

namespace zentra {

class TDm_ZENTRA;

// The laudos of the rows of the data module's Qry_laudo, by their exam type
// (C_TIPO): 0 mammography, 1 breast cytology, 2 breast histology, 3 cervical
// cytology, 4 (and any other) cervical histology. One laudo per row. The
// breast laudos print `periodo` ("01/07/2003 a 31/07/2003") under their
// heading when it is given; the cervical ones have no period line.
print::PageModel laudosDoTipo(TDm_ZENTRA& dm, int tipo, const QString& periodo = {});

// The period of an interval print as the breast laudos show it: the start
// date, " a " and the end date (dd/mm/aaaa).
QString textoPeriodoLaudos(const QDate& inicio, const QDate& fim);

} // namespace zentra
