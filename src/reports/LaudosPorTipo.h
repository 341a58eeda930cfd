#pragma once
#include "print/PageModel.h"

namespace zentra {

class TDm_ZENTRA;

// The laudos of the rows of the data module's Qry_laudo, by their exam type
// (C_TIPO): 0 mammography, 1 breast cytology, 2 breast histology, 3 cervical
// cytology, 4 (and any other) cervical histology. One laudo per row.
print::PageModel laudosDoTipo(TDm_ZENTRA& dm, int tipo);

} // namespace zentra
