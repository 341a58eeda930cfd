#pragma once
#include "followup/RelatoriosSeguimento.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zentra {

class DBLookupCombo;
class TDm_ZENTRA;

namespace db {
class Query;
}

// "Relatório de Seguimento - Colo do Útero": the choices of the follow-up
// list ("Seguimento") and of the worksheet ("Acompanhamento"). Created once
// and shown modally as often as asked, so the choices stay from one opening
// to the next. Messages go through the notifier, reports to presentReport().
class TFrm_avis_rel_segcolo : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_avis_rel_segcolo(TDm_ZENTRA& dm, QWidget* parent = nullptr);
    ~TFrm_avis_rel_segcolo() override;

    // The choices as the controls hold them now.
    EscolhasSeguimento escolhas() const;

    // The pop-up command "limpar": the radio group that holds `sobMouse`
    // (the widget under the pointer) is left with no choice.
    void limpar(QWidget* sobMouse);

    // Controls, named as the screen names them.
    QLabel* Lbl_uf = nullptr;
    QGroupBox* RGP_relatorio = nullptr; // "Relatório por"
    QButtonGroup* Grp_relatorio = nullptr;
    QRadioButton* RB_meses = nullptr;
    QRadioButton* RB_mun_paciente = nullptr;
    QRadioButton* RB_mun_unidade = nullptr;
    QRadioButton* RB_unidade = nullptr;
    QLineEdit* Edt_meses = nullptr;
    DBLookupCombo* DBLUC_mun_paciente = nullptr;
    DBLookupCombo* DBLUC_mun_unidade = nullptr;
    DBLookupCombo* DBLUC_unidade = nullptr;
    QGroupBox* RGP_pacientes = nullptr; // "Pacientes"
    QButtonGroup* Grp_pacientes = nullptr;
    QGroupBox* RGP_situacao = nullptr; // the status, without caption
    QButtonGroup* Grp_situacao = nullptr;
    QPushButton* Btn_seguimento = nullptr;
    QPushButton* Btn_acompanhamento = nullptr;
    QPushButton* Btn_fechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Applies the choice of "Relatório por" to the months box and the drop-downs.
    void Controla_tela();
    void imprimir(bool acompanhamento);

    TDm_ZENTRA& m_dm;
    db::Query* m_unidades = nullptr;
};

} // namespace zentra
