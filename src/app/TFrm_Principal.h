#pragma once
#include "data/DataModule.h"
#include "widgets/ListaPortugues.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QGroupBox;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QPushButton;

namespace zentra {
class TFRM_segmento;
class TFrm_avis_rel_segcolo;
class TFrm_pesq_paciente;
}

namespace zentra::app {

class TFrm_sobre;

// The main window: menu with its gating, status bar, first-run configuration
// panel, and the close sequence.
class TFrm_Principal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_Principal(TDm_ZENTRA& dm, QWidget* parent = nullptr);
    ~TFrm_Principal() override;

    // The menu item (or submenu) of a component name.
    QAction* item(const QString& nome) const { return m_itens.value(nome); }
    // Later screens wire their menu commands here.
    void registrarComando(const QString& item, std::function<void()> comando);
    void executarComando(const QString& item);

    // Menu gating for the installation state; only hides.
    void aplicarRestricoes();
    void preencherBarraDeStatus();

    QLabel* painelStatus(int i) const { return m_status.value(i); }
    QWidget* Pnl_Config() const { return m_pnlConfig; }
    TFrm_sobre* sobre() const { return m_sobre; }
    void setSobre(TFrm_sobre* s) { m_sobre = s; }
    // The collecting-unit registry, created once at start and shown on demand.
    QDialog* unidadeSaude() const { return m_unidSaude; }
    void setUnidadeSaude(QDialog* d) { m_unidSaude = d; }

    // Controls of the configuration panel (for the screens' tests).
    QCheckBox* opcaoPrestador() const { return m_prestador; }
    QRadioButton* opcaoTipo(const QString& codigo) const { return m_tipos.value(codigo); }
    QComboBox* listaEstado() const { return m_uf; }
    QComboBox* listaMunicipio() const { return m_municipio; }
    QLabel* rotuloMunicipio() const { return m_rotMunicipio; }
    QPushButton* botaoOK() const { return m_ok; }
    QPushButton* botaoCancelar() const { return m_cancelar; }
    QLabel* rotuloPasta() const { return m_rotPasta; }
    QLabel* rotuloBase() const { return m_rotBase; }
    QString tipoEscolhido() const;
    QRadioButton* opcaoModulo(const QString& codigo) const { return m_modulos.value(codigo); }
    QString moduloEscolhido() const;

    // What opens the provider registry during an external-monitoring set-up;
    // answers when it closes.
    std::function<void()> abrirCadastroPrestador;

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarMenu();
    void montarStatus();
    void montarPainel();
    void mostrarPainel();
    void escolherTipo(const QString& codigo);
    void estadoMudou();
    void Btn_OKClick();
    void reorganizar();
    void abrirRequisicao(int tipo);
    // The transfer window showing only one of its pages, with its help context.
    void abrirTransferencia(int pagina, int contextoAjuda, const QString& legenda = QString());

    TDm_ZENTRA& m_dm;
    QHash<QString, QAction*> m_itens;
    QHash<QString, std::function<void()>> m_comandos;
    QList<QLabel*> m_status;
    QWidget* m_pnlConfig = nullptr;
    QCheckBox* m_prestador = nullptr;
    QHash<QString, QRadioButton*> m_tipos;
    QHash<QString, QRadioButton*> m_modulos;
    ListaPortugues* m_uf = nullptr;
    ListaPortugues* m_municipio = nullptr;
    QLabel* m_rotMunicipio = nullptr;
    QLabel* m_rotPasta = nullptr;
    QLabel* m_rotBase = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancelar = nullptr;
    TFrm_sobre* m_sobre = nullptr;
    QDialog* m_unidSaude = nullptr;
    TFRM_segmento* m_segmento = nullptr;
    TFrm_avis_rel_segcolo* m_relSeguimento = nullptr;
    TFrm_pesq_paciente* m_pesqPaciente = nullptr;
    bool m_fechado = false;
};

} // namespace zentra::app
