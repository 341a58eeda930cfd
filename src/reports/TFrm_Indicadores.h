#pragma once
#include "reports/IndicadoresQualidade.h"

#include <QDialog>
#include <optional>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zentra {

class TDm_ZENTRA;

// "Indicadores de Qualidade dos Laboratórios": the period (months of release)
// and one laboratory or all of them; the table of the indicators of each
// laboratory over the period, each value on the colour of its band, and two
// charts: the positivity index per month against its bands, and the
// distribution of the results. "Imprimir" opens the printed report.
class TFrm_Indicadores : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Indicadores(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    void BtnCalcularClick();
    void BtnImprimirClick();

    // The controls, for tests.
    QLineEdit* inicio() const { return m_inicio; }
    QLineEdit* fim() const { return m_fim; }
    QComboBox* laboratorio() const { return m_laboratorio; }
    QTableWidget* tabela() const { return m_tabela; }
    QChartView* graficoPositividade() const { return m_positividade; }
    QChartView* graficoDistribuicao() const { return m_distribuicao; }
    QPushButton* imprimir() const { return m_imprimir; }
    const std::optional<indicadores::Resultado>& resultado() const { return m_resultado; }

    // The columns of the table.
    static QStringList titulosColunas();

private:
    void preencherLaboratorios();
    void mostrar(const indicadores::Resultado& r);
    void mostrarTabela(const indicadores::Resultado& r);
    void mostrarPositividade(const indicadores::Resultado& r);
    void mostrarDistribuicao(const indicadores::Contagens& total);
    void limpar();

    TDm_ZENTRA& m_dm;
    QLineEdit* m_inicio;
    QLineEdit* m_fim;
    QComboBox* m_laboratorio;
    QPushButton* m_calcular;
    QPushButton* m_imprimir;
    QLabel* m_situacao;
    QTableWidget* m_tabela;
    QChartView* m_positividade;
    QChartView* m_distribuicao;
    std::optional<indicadores::Resultado> m_resultado;
};

} // namespace zentra
