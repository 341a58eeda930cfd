#pragma once
#include "reports/RelatoriosLista.h"
#include "services/RemessaMonitoramento.h"

#include <QList>
#include <QString>
#include <memory>

namespace zentra {

class TDm_ZENTRA;

// The dispatch list of the slides sent to the monitoring laboratory: what
// the list and its text file say, for one recorded export.
struct RemessaME {
    DestinoMonitoramento destino;
    QString competencia; // yyyymm
    QString ups;
    QString laboratorio; // the laboratory responsible for the information
    QString cnpj;        // as chosen on the export page
    QList<LaminaEnviada> laminas;
};

namespace relatorios {

// The slides of laboratory `ups` exported for competence yyyymm, with the
// destination as stored; `cnpj` is the text the page shows.
RemessaME remessaME(TDm_ZENTRA& dm, const QString& competencia, const QString& ups, const QString& cnpj);
// The text file "M" + laboratory code + ".TXT" of the monitoring folder:
// written whole or not at all. Answers its path; throws std::runtime_error
// with the user's message when it cannot be written.
QString gravarArquivoRemessa(TDm_ZENTRA& dm, const RemessaME& r);
// The printed list.
Resultado relatorioRemessa(TDm_ZENTRA& dm, const RemessaME& r);

} // namespace relatorios

// "Exames para Monitoramento Externo": A4 portrait, one line per slide.
class TFrm_rpt_DadosMonExt {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho, const RemessaME& r);
};

} // namespace zentra
