#pragma once
#include "data/ConsultasBpa.h"
#include "reports/RelatoriosLista.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace zentra {

class TDm_ZENTRA;

// The billing verification: how many of a provider's released exams a BPA
// would bill, per exam type and release month, before it is made.
namespace relatorios {

// "Tipo de BPA": none chosen, the open competence, or the next one.
enum class TipoBpa { Nenhum = -1, Atual = 0, Nova = 1 };

// The four release windows of the check, month K (the BPA's competence) and
// the three before it, with the slot codes "0", "2", "3" and "4".
QList<db::bpa::Janela> janelasVerificacao(const QString& competenciaBpa);
// The competence (yyyymm) of the BPA: the configured one, or the month after it.
QString competenciaDoBpa(const QString& competenciaConfigurada, TipoBpa tipo);
// The month as the reports write it: "JUL/2003".
QString mesAbreviado(const QDate& dia);

// The counts of one provider, ready for its report.
struct ContagemFaturamento {
    struct Linha {
        QString legenda;             // empty: the row prints empty
        std::array<qint64, 4> celulas{};
        qint64 total() const { return celulas[0] + celulas[1] + celulas[2] + celulas[3]; }
    };
    QString uf;
    QString competencia;     // "JUL/2003"
    QStringList meses;       // the column heads, one per window
    QString cnpj;            // formatted 99.999.999/9999-99
    QString nome;
    QList<Linha> linhas;     // five rows on page 8, two on page 13
    qint64 totalGeral = 0;
};

// Page 8: the provider's exams a BPA of the chosen competence would bill
// (`cnpj` the 14 digits). Reads the configuration record afresh.
Resultado faturamento(TDm_ZENTRA& dm, const QString& cnpj, TipoBpa tipo);
ContagemFaturamento Conta_Faturamento(TDm_ZENTRA& dm, TipoBpa tipo, const QString& cnpj);

// Page 13: the provider's cytologies (breast and cervical) released in the
// competence typed MM/AAAA, whatever their slot codes.
Resultado faturamentoMonitoramento(TDm_ZENTRA& dm, const QString& cnpj, const QString& competencia);
ContagemFaturamento Conta_Faturamento_ME(TDm_ZENTRA& dm, const QString& competencia, const QString& cnpj);

inline const QString kSelecioneTipoFaturamento = QStringLiteral("Selecione o tipo de faturamento !");

} // namespace relatorios

// "Relatório de Verificação de Faturamento": four month columns and five exam rows.
class TFrm_rpt_BPA {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho,
                                                    const relatorios::ContagemFaturamento& c);
};
// The same for the monitoring BPA: one month, the two cytology rows.
class TFrm_rpt_BPAME {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho,
                                                    const relatorios::ContagemFaturamento& c);
};

} // namespace zentra
