#pragma once
#include "services/Bpa.h"

#include <QString>

namespace zentra {

// The BPA of the external-monitoring laboratory: every cytology of the
// database released in one month with a valid age band, billed under the
// monitoring laboratory's code. It changes nothing stored (CFGCAM, HISTFAT,
// C_FCOM, C_NUMFT), so a month can be billed again at will; a new run
// replaces the files of the same month ("PA" / "RE" + acronym + "." + month).

// The control values of the monitoring BPA. After each line S is the running
// total of procedure + quantity; A adds (S × 5 for an odd S, S × 3 for an
// even one) modulo 999 and is never reduced: the header's "*S" + A keeps the
// first three digits of an A of four. B is S modulo 1111, plus 1111.
class ControleBpaMonitoramento {
public:
    void acrescentar(qint64 procedimento, qint64 quantidade);
    QString campoA() const; // three characters
    QString campoB() const; // four digits
private:
    qint64 m_soma = 0;
    qint64 m_a = 0;
};

// "Gerar BPA" of the monitoring page: the competence typed MM/AAAA, refused
// when it is not a month or when it lies after today's month; then
// Gera_BPA_ME over the modules of the installation.
ResultadoBpa BtnGeraBPAME(TDm_ZENTRA& dm, const QString& competencia);

// The run for competence `competencia` (yyyymm).
ResultadoBpa Gera_BPA_ME(TDm_ZENTRA& dm, const QString& competencia, bool colo, bool mama);

} // namespace zentra
