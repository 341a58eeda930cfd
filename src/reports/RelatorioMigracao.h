#pragma once
#include "print/PageModel.h"
#include "services/Migracao.h"

#include <memory>

namespace zentra {

class TDm_ZENTRA;

namespace print {
class Report;
struct Letterhead;
} // namespace print

namespace relatorios {

// "Relatório da Migração de Dados": per table the rows read, appended, already
// there and refused, with the reasons and the columns missing on either side;
// at the end the totals, the tables not found and the refused rows' file.
print::PageModel migracao(TDm_ZENTRA& dm, const Migracao::Relatorio& r);

// The definition: detail fields TABELA, ARQUIVO, LIDOS, ACRESCENTADOS,
// PRESENTES, RECUSADOS, NOTAS (lines joined by "\n"); summary fields T_LIDOS,
// T_ACRESCENTADOS, T_PRESENTES, T_RECUSADOS (the totals) and FIM (the closing lines).
std::unique_ptr<print::Report> definicaoMigracao(const print::Letterhead& cabecalho);

} // namespace relatorios

} // namespace zentra
