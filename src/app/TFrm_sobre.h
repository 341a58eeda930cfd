#pragma once
#include <QDialog>

class QLabel;

namespace zentra {
class TDm_ZENTRA;
}

namespace zentra::app {

// About box: product, version, description and the installation's type,
// state and municipality (the municipality line is hidden for a state
// coordination), the data home and where its database is.
class TFrm_sobre : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_sobre(TDm_ZENTRA& dm, QWidget* parent = nullptr);
    // Reads the installation again (it may have been configured since the box was made).
    void atualizar();

    QLabel* linhaVersao() const { return m_versao; }
    QLabel* linhaTipo() const { return m_tipo; }
    QLabel* linhaUF() const { return m_uf; }
    QLabel* linhaMunicipio() const { return m_municipio; }
    QLabel* linhaPasta() const { return m_pasta; }
    QLabel* linhaBase() const { return m_base; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDm_ZENTRA& m_dm;
    QLabel* m_versao;
    QLabel* m_tipo;
    QLabel* m_uf;
    QLabel* m_municipio;
    QLabel* m_pasta;
    QLabel* m_base;
};

} // namespace zentra::app
