#pragma once
#include "common/Rotinas.h"
#include "data/ConsultasRelatorios.h"
#include "print/PageModel.h"
#include "print/Report.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zentra {

class TDm_ZENTRA;

namespace print {
struct Letterhead;
}

// The management lists of the report options dialog: what each page checks,
// selects and prints. The dialog and the "relatorio" command both call these.
namespace relatorios {

enum class TipoExame { Nenhum, Citopatologico, Histopatologico };
enum class TipoPacientes { Nenhum, Diagnostico, Insatisfatorios };

// What a "Relatório" button gives: the pages, or why nothing prints and in
// which box the message goes.
struct Resultado {
    enum class Recusa {
        Nenhuma,
        Alerta,     // Msg_Alerta: a choice is missing
        Informacao, // Msg_Informacao: nothing selected
        Simples,    // a plain box with the program's title
    };
    Recusa recusa = Recusa::Nenhuma;
    QString mensagem;
    print::PageModel paginas;
    bool ok() const { return recusa == Recusa::Nenhuma; }
    static Resultado recusado(Recusa r, const QString& mensagem)
    {
        Resultado x;
        x.recusa = r;
        x.mensagem = mensagem;
        return x;
    }
};

// The provider boxes: the bare 14 digits, or written 99.999.999/9999-99
// (page 14), and back.
QString cnpjComMascara(const QString& cnpj);
QString cnpjSemMascara(const QString& texto);

// Page 0: "Laboratórios" chosen or not.
Resultado prestadores(TDm_ZENTRA& dm, bool laboratorios);
// Page 1: counts of the provider's requisitions, released in the period and open.
Resultado contagem(TDm_ZENTRA& dm, const QString& cnpj, TipoExame exame, const QDate& inicio, const QDate& fim);
// Page 2: the provider's open requisitions.
Resultado abertas(TDm_ZENTRA& dm, const QString& cnpj, TipoExame exame);
// Pages 3 (one provider) and 4 (todos: every provider, `cnpj` not read):
// the positive cases released and not billed in the period.
Resultado positivos(TDm_ZENTRA& dm, bool todos, const QString& cnpj, TipoExame exame, const QDate& inicio,
                    const QDate& fim);
// Page 14: the provider's cytologies of a competence typed MM/AAAA.
Resultado pacientes(TDm_ZENTRA& dm, const QString& cnpj, const QString& competencia, TipoPacientes tipo);

// The competence box of page 14: the open competence and the three before
// it, as MM/AAAA.
QStringList competenciasRecentes(const QString& competenciaAberta);
// The release window of a competence typed MM/AAAA (blanks around it
// ignored): its first day, inclusive, to the first day of the next month,
// exclusive. nullopt, with the message in `erro`, when the text is not a month
// and year.
struct Janela {
    QDate inicio;
    QDate fimExclusivo;
};
std::optional<Janela> janelaCompetencia(const QString& texto, QString* erro = nullptr);
using zentra::mensagemCompetenciaInvalida;

// What a positive case prints under its results; all empty: not a positive
// case, the block is left out.
QStringList resultadosCitoPositivo(const QString& hpv, const QString& escamosas, const QString& glandulares,
                                   const QString& outrasNeoplasias);
QStringList resultadosHistoPositivo(const QString& escamosas, const QString& glandulares,
                                    const QString& outrasNeoplasias);

inline const QString kEscolhaPrestador = QStringLiteral("Escolha o Tipo de Prestador!");
inline const QString kNenhumRegistro = QStringLiteral("Não existe nenhum Registro");
inline const QString kSelecioneCnpj = QStringLiteral("Selecione o CNPJ !");
inline const QString kSelecioneCnpjAbertas = QStringLiteral("Selecione CNPJ !");
inline const QString kEscolhaExame = QStringLiteral("Escolha o Tipo de Exame !");
inline const QString kEscolhaExameAbertas = QStringLiteral("Escolha O Tipo do Exame!");
inline const QString kSemAbertos = QStringLiteral("Não existe exame em aberto para esse código de UPS");
inline const QString kSemPeriodo = QStringLiteral("Não existe nenhum registro para este período");
inline const QString kSemCompetencia = QStringLiteral("É necessário informar a competência");
inline const QString kEscolhaRelatorio = QStringLiteral("Escolha o Tipo do relatório !");
inline const QString kSemPacientes = QStringLiteral("Não existe exame para esta Unidade de Saúde");

} // namespace relatorios

// The report forms, each a definition over its rows.
class TFrm_rpt_lab {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
};
// Counts: rows with C_US_CGC, C_US_NOME, FECHADAS, ABERTAS.
class TFrm_rpt_cont_req_cito_vorel {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
};
// Open requisitions: rows with C_US_CGC, C_EXAME, C_ID_NOME.
class TFrm_rpt_Cit_exa_Aber_vorel {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
};
// Positive cases of the positive-case selection; the block of a negative
// exam is left out.
class TFrm_rpt_cas_pos_cito_vorel {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
};
class TFrm_rpt_list_pos_ana_vorel {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
};
// Patient report over `tabpac`, the provider's data and the labels given.
class TFrm_rpt_Pac_DadosMoniext {
public:
    struct Rotulos {
        QString competencia;
        QString tipo; // "Diagnóstico" or "Insatisfatório por:"
        QString municipio;
        QString ups;
        QString cnpj;
        QString laboratorio;
        QString uf;
    };
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho, const Rotulos& r);
};

} // namespace zentra
