#pragma once
#include "reports/RelatoriosLista.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace zentra {

class TDm_ZENTRA;

namespace consultas {
struct LeituraColo;
struct LinhaComparacao;
} // namespace consultas
namespace db {
class Database;
}

// The external monitoring reports: the comparison of the monitoring
// laboratory's readings with the laboratory's own (analytic and synthetic),
// and the list of the slides selected for monitoring.
namespace relatorios {

// The agreement categories of the diagnosis summary: codes 1 to 13.
inline constexpr int kCategoriasMonitoramento = 13;

// Rebuilds the comparison DifME (private to this connection): one row per
// monitoring reading whose exam has a laboratory result (same provider,
// number and type), both reduced to their category text (cut to 40
// characters) and code. Answers the rows written. Throws db::DbError when the
// monitoring copy cannot be read.
int Monta_DifME(TDm_ZENTRA& dm);
// The rows of that comparison for the readings given, without the work
// table: each reading whose exam has a laboratory result in `principal` (a
// connection to the main database, of any thread), both classified.
QList<consultas::LinhaComparacao> compararLeituras(db::Database& principal,
                                                  const QList<consultas::LeituraColo>& leituras);

// Counts of the monitored exams by the laboratory's category (row) and the
// monitoring laboratory's (column), both 1 to 13.
struct TabelaConcordancia {
    std::array<std::array<qint64, kCategoriasMonitoramento>, kCategoriasMonitoramento> celulas{};
    // Counts the pair of codes, read as whole numbers; a code outside 1 to 13
    // is not counted (false).
    bool contar(const QString& codigoLab, const QString& codigoMe);
    qint64 totalLinha(int linha) const;   // 1 to 13
    qint64 totalColuna(int coluna) const; // 1 to 13
    qint64 total() const;
};

// The laboratory of the report's rows, as its header prints it.
struct LaboratorioMonitorado {
    QString nome;
    QString cnpj;
    QString municipio;
    QString uf;
};
LaboratorioMonitorado laboratorioMonitorado(TDm_ZENTRA& dm, const QString& ups);

// Page 11: the monitored exams of the CNPJ's laboratories released in the
// period whose two readings fall in different categories.
Resultado monitoramentoAnalitico(TDm_ZENTRA& dm, const QString& cnpj, const QDate& inicio, const QDate& fim);
// Page 12: the agreement table of the same exams, concordant or not.
Resultado monitoramentoSintetico(TDm_ZENTRA& dm, const QString& cnpj, const QDate& inicio, const QDate& fim);
// Page 15: the slides of provider `ups` selected for monitoring among its
// results released in the period.
Resultado laminasSelecionadas(TDm_ZENTRA& dm, const QString& ups, const QDate& inicio, const QDate& fim);

// The row and column captions of the agreement table (index 0 is code 1);
// a column caption of two lines holds "\n".
QStringList rotulosLinhasConcordancia();
QStringList rotulosColunasConcordancia();

inline const QString kInformeLaboratorio = QStringLiteral("É necessário informar o laboratório.");
inline const QString kSemLaminas = QStringLiteral("Não há lâminas selecionadas para o período.");

} // namespace relatorios

// "Relatório de Monitoramento Externo Citopatológico": rows with EXAME,
// NomePac, LAUDOLAB and LAUDOME, one line each.
class TFrm_Rpt_Me_Cito {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho,
                                                    const relatorios::LaboratorioMonitorado& lab);
};

// "Relatório de Monitoramento Externo Sintético": the agreement table, one page.
class TFrm_rpt_Moni_ext_anal_vorel {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho,
                                                    const relatorios::LaboratorioMonitorado& lab,
                                                    const relatorios::TabelaConcordancia& tabela);
};

// "Exames para Monitoramento Externo": rows with C_EXAME, C_ID_NOME,
// C_CIT_PRON and D_ID_DTNASC, under the period and the provider's CNPJ and name.
class TFrm_rpt_laminas {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho, const QDate& inicio,
                                                    const QDate& fim, const QString& cnpj, const QString& nome);
};

} // namespace zentra
