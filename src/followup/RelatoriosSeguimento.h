#pragma once
#include "data/ConsultasRelSeguimento.h"
#include "print/PageModel.h"
#include "print/Report.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace zentra {

class TDm_ZENTRA;

namespace print {
struct Letterhead;
class PageSink;
}

// The choices of the follow-up report dialog ("Relatório de Seguimento -
// Colo do Útero"): what the follow-up list and the worksheet print.
struct EscolhasSeguimento {
    consultas::SeguimentoPor por = consultas::SeguimentoPor::Nenhum; // "Relatório por"
    QString meses;     // the months box, as typed (SemMovimento)
    QString municipio; // IBGE code chosen in the drop-down of the choice (MunicipioPaciente, MunicipioUnidade)
    QString unidade;   // unit code chosen (Unidade)
    consultas::SeguimentoOrigem pacientes = consultas::SeguimentoOrigem::Todas; // "Pacientes"
    // The status group; "Todos os registros" is Todas, as no choice: every status.
    consultas::SeguimentoSituacao situacao = consultas::SeguimentoSituacao::Todas;
};

namespace seguimento {

// The dialog's checks, in order: the text of the first that fails, empty when
// none fails. "O mês tem que ser informado.", "O município tem que ser
// informado.", "A unidade de saúde tem que ser informado.".
QString verificar(const EscolhasSeguimento& e);

// The months box read as a whole number (blanks around it ignored); nullopt
// with the conversion message ("'abc' não é um valor inteiro válido.") in
// `erro` when it is not one.
std::optional<int> lerMeses(const QString& texto, QString* erro = nullptr);
QString mensagemInteiroInvalido(const QString& texto);

// Today moved back `meses` calendar months, the day cut to the last day of a
// shorter month (1 month before 31 March is the last day of February).
QDate dataDeCorte(const QDate& hoje, int meses);

// "Relatório de seguimento" followed by the texts of "Relatório por",
// "Pacientes" and the status, in that order.
QString titulo(const EscolhasSeguimento& e);

// The query's conditions for the choices, under the installation's state
// and today's date (Clock). Fails as lerMeses does.
std::optional<consultas::FiltroSeguiColo> filtro(const TDm_ZENTRA& dm, const EscolhasSeguimento& e,
                                                 QString* erro = nullptr);

// What a print button gives: the pages, or why nothing prints.
struct Resultado {
    enum class Recusa {
        Nenhuma,
        Verificacao, // one of the dialog's checks (Msg_Informacao)
        Conversao,   // the months are not a whole number (Msg_Erro)
        SemCasos,    // "Não existe seguimento para esta combinação" (a plain box)
    };
    Recusa recusa = Recusa::Nenhuma;
    QString mensagem;
    print::PageModel paginas;
    bool ok() const { return recusa == Recusa::Nenhuma; }
};

inline const QString kSemCasos = QStringLiteral("Não existe seguimento para esta combinação");
inline const QString kSemHistorico = QStringLiteral("Esta paciente não tem nenhum histórico.");

// "Seguimento": the follow-up list of the cases chosen. With `destino`, the
// pages go there as they are made (a state's list straight to a PDF) and
// the result's own pages stay empty.
Resultado lista(TDm_ZENTRA& dm, const EscolhasSeguimento& e, print::PageSink* destino = nullptr);
// "Acompanhamento": the worksheet of the same cases.
Resultado acompanhamento(TDm_ZENTRA& dm, const EscolhasSeguimento& e, print::PageSink* destino = nullptr);

// The history report's text of a code of `campo` (C_ID_DIAG1, C_ID_DIAG2,
// C_SEG_...): codes are read as whole numbers ("01" is 1); any other value,
// empty included, gives "".
QString textoHistorico(const QString& campo, const QString& codigo);

} // namespace seguimento

// Follow-up list: A4 landscape, grouped by municipality and health unit, one
// line per case of QRY_SeguiColo.
class TFrm_rpt_Seguimento_Colo {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
    // Lays out the rows of QRY_SeguiColo, prepared by the caller.
    static print::PageModel gerar(TDm_ZENTRA& dm, const QString& titulo);
    static void gerar(TDm_ZENTRA& dm, const QString& titulo, print::PageSink& destino);
};

// Follow-up worksheet "Relatório de Acompanhamento": A4 landscape, one page
// group per municipality, one block of empty cells per case.
class TFrm_Relat_Seguimento_2 {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
    static print::PageModel gerar(TDm_ZENTRA& dm);
    static void gerar(TDm_ZENTRA& dm, print::PageSink& destino);
};

// Movement history "Relatório do Histórico do Seguimento ": Letter portrait,
// the page header shows the case of the page's first row.
class TFrm_Rel_Hist_Colo {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
    // Lays out the rows of Qry_rel_hist_segui_colo, prepared by the caller.
    static print::PageModel gerar(TDm_ZENTRA& dm);
};

// The history of the women whose name begins with `nome` (case and accents
// aside); nullopt when there is no history row.
std::optional<print::PageModel> relatorioHistoricoSeguimento(TDm_ZENTRA& dm, const QString& nome);

} // namespace zentra
