#pragma once
#include "data/ConsultasMonitoramento.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace zentra {

// The dispatch list of the slides sent to the external-monitoring laboratory:
// the text file "M" + laboratory code + ".TXT" of the monitoring folder.

// The destination laboratory (LabME).
using DestinoMonitoramento = consultas::monitoramento::Destino;

// One slide sent.
struct LaminaEnviada {
    QString exame;
    QString nome;
    QString prontuario;
    QDate nascimento;
};

// The competence (yyyymm) as the list names it: "JULHO/2003"; empty when it
// is not a month.
QString competenciaPorExtenso(const QString& competencia);

// The exam number as the list writes it: a whole number with at least seven
// digits (leading zeros), a longer one in full; any other text as it stands.
QString numeroDoExameNaRemessa(const QString& exame);

// The file's bytes (one byte per character, CR LF line ends). `laboratorio`:
// the laboratory responsible for the information; `cnpj`: its CNPJ as chosen.
QByteArray textoRemessaMonitoramento(const DestinoMonitoramento& destino, const QString& competencia,
                                     const QString& laboratorio, const QString& cnpj,
                                     const QList<LaminaEnviada>& laminas);

// Writes the list under a temporary name and gives it its name at the end:
// a file is either whole or as it was. Throws std::runtime_error with the
// user's message, naming the file, when it cannot be written.
void gravarRemessaMonitoramento(const QString& caminho, const QByteArray& bytes);

} // namespace zentra
