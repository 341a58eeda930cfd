#pragma once
#include "data/Dataset.h"

#include <QDate>
#include <QString>

// The reads of the follow-up reports: the list of cases of the installation's
// state (QRY_SeguiColo), the movement history of the women whose name begins
// with a text (Qry_rel_hist_segui_colo) and the health units of the cases.
namespace zentra::consultas {

// "Relatório por": how the cases are chosen and which municipality each joins.
enum class SeguimentoPor {
    Nenhum,            // every case, joined on its unit's municipality
    SemMovimento,      // no movement date, or one on or before the cut-off date
    MunicipioPaciente, // the patient's municipality (joined on it)
    MunicipioUnidade,  // the unit's municipality
    Unidade,           // the unit code
};

// "Pacientes": the origin of the case (C_ID_DIGI).
enum class SeguimentoOrigem { Todas, Importadas, Incluidas };

// The follow-up status of the case. Todas sets no condition.
enum class SeguimentoSituacao {
    Todas,
    SemInformacao,
    NaoTratadas,
    Tratadas,
    Colposcopia,
    Biopsia,
    Obito,
    NaoLocalizadas,
};

struct FiltroSeguiColo {
    QString ufSigla;          // the installation's state abbreviation (compared ignoring case)
    SeguimentoPor por = SeguimentoPor::Nenhum;
    QDate dataCorte;          // SemMovimento
    QString municipio;        // MunicipioPaciente, MunicipioUnidade: IBGE code
    QString unidade;          // Unidade: unit code
    SeguimentoOrigem origem = SeguimentoOrigem::Todas;
    SeguimentoSituacao situacao = SeguimentoSituacao::Todas;
};

// Sets the statement and the parameters of the follow-up list (closing it);
// the caller opens it. One row per case of the state whose joined
// municipality is known (the unit's, or the patient's under
// MunicipioPaciente), ordered by that municipality's name (accents and case
// aside) and code, the unit
// code, the patient's name (likewise) and the case key. Columns: C_UF (state of the
// case), C_IBGE and C_NOME (the joined municipality), C_CHAVE, C_CHAVE_UF,
// C_ID_NOME, C_ID_NOMEMAE, C_ID_APEL, D_ID_DTNASC, C_ID_ENDERECO, C_ID_NUMERO,
// C_ID_BAIRRO, C_IBGE_PAC (the patient's municipality code), D_ID_ATUA,
// C_US_UF, C_US_IBGE, C_US_UPS, C_US_NOME, D_EXAME, C_ID_DIGI, C_ID_SEGU,
// D_SEG_MOV, and, blank when the code is empty or unknown, NOME_MUN_PAC (name
// of the patient's municipality), NOME_MUN_US (of the unit's municipality)
// and UF_US (abbreviation of the unit's state).
void prepararSeguiColo(db::Query& q, const FiltroSeguiColo& filtro);

// Sets the statement and the parameter of the movement history (closing it):
// every Colseghis row of the cases whose patient name begins with `nome`,
// case and accents aside, ordered by patient name (likewise), case key and movement
// date. Columns: the history row's C_CHAVE, D_SEG_MOV, D_SEG_DAT, C_ID_NSEG
// and every C_SEG_ column; the case's C_UPS, C_EXAME, C_ID_NOME,
// C_ID_NOMEMAE, D_ID_DTNASC, C_ID_ENDERECO, C_ID_NUMERO, C_ID_BAIRRO, C_IBGE,
// C_ID_UF, C_US_UF, C_US_IBGE, C_US_NOME, D_EXAME, C_ID_DIAG1, C_ID_DIAG2;
// and, blank when unknown, NOME_MUN_US, UF_US (the unit's municipality and
// state abbreviation), NOME_MUN_PAC, UF_PAC (the patient's).
void prepararHistoricoSeguimento(db::Query& q, const QString& nome);

// Sets the statement of the list of the health units of the cases: the
// distinct pairs C_US_UPS, C_US_NOME of PACSEG with a unit code, by code.
void prepararUnidadesSeguimento(db::Query& q);

} // namespace zentra::consultas
