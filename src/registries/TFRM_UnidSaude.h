#pragma once
#include "registries/RegrasUnidSaude.h"
#include "widgets/TelaCadastro.h"

class QGroupBox;
class QToolButton;

namespace zentra {

class DBEdit;
class TDm_ZENTRA;

// "Cadastro de Unidade de Saúde (unidade coletora)": the health units that
// collect samples (UnidSaude), visited one by one in code order. Created once
// and shown on demand; each showing starts in browse mode, and each closing
// leaves the code on screen in Ultima_Unidade.
class TFRM_UnidSaude : public TelaCadastro {
    Q_OBJECT
public:
    explicit TFRM_UnidSaude(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    static constexpr int kContextoAjuda = 3824011;

    QGroupBox* Panel1 = nullptr;
    DBEdit* DBEdit1 = nullptr; // C_US_UPS
    DBEdit* DBEdit2 = nullptr; // C_US_NOME
    // DBNavigator1: first, previous, next, last.
    QWidget* DBNavigator1 = nullptr;
    QToolButton* NavPrimeiro = nullptr;
    QToolButton* NavAnterior = nullptr;
    QToolButton* NavProximo = nullptr;
    QToolButton* NavUltimo = nullptr;

protected:
    void Controla_tela() override;
    bool validar() override;
    QString perguntaExclusao() const override;
    void done(int r) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Leaving the code field: the code in its seven-digit form.
    void normalizaCodigo();
    void navega(void (db::Dataset::*passo)());

    TDm_ZENTRA& m_dm;
};

} // namespace zentra
