#pragma once
#include "exams/RegrasHiscolo.h"
#include "exams/TelaResultado.h"

#include <QDate>
#include <QList>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

namespace zentra {

class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBLookupCombo;
class DBRadioGroup;
class TDm_ZENTRA;

// "Exame Histopatológico - Colo do Útero": the referral cytology, the
// colposcopy, the histopathology result of one cervical biopsy and its release.
// Shown modally by the requisition screen on the exam of TBL_histocolo.
class TFrm_hiscolo : public TelaResultadoComum {
    Q_OBJECT
public:
    explicit TFrm_hiscolo(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    void prepararExame() override;




    // "Resultado do exame".
    QGroupBox* Gbx_encaminhamento = nullptr;
    DBCheckBox* DBChk_C_CIT_HPV = nullptr;
    DBRadioGroup* DBRgp_C_CIT_CIT = nullptr;
    DBRadioGroup* DBRgp_C_CIT_GLA = nullptr;
    DBEdit* DBEdt_C_CIT_OUTR = nullptr;
    DBRadioGroup* DBRgp_C_COL_COLP = nullptr;
    DBCheckBox* DBChk_C_COL_PNIC = nullptr;
    DBCheckBox* DBChk_C_COL_PINV = nullptr;
    DBCheckBox* DBChk_C_COL_FRIO = nullptr;
    DBCheckBox* DBChk_C_COL_CURE = nullptr;
    QCheckBox* Chk_caf = nullptr;
    DBCheckBox* DBChk_C_COL_EXER = nullptr;
    DBCheckBox* DBChk_C_COL_RCAN = nullptr;
    DBCheckBox* DBChk_C_COL_BIOP = nullptr;
    DBEdit* DBEdt_C_COL_ADIC = nullptr;
    DBDateEdit* Dtp_exame = nullptr;
    // "Resultado do exame Histopatológico- colo do útero".
    DBRadioGroup* DBRgp_C_RES_TIPO = nullptr;
    QCheckBox* Chk_biopsia = nullptr;
    DBEdit* DBEdt_C_RES_FRAG = nullptr;
    QCheckBox* Chk_peca = nullptr;
    DBEdit* DBEdt_C_RES_TAM1 = nullptr;
    DBEdit* DBEdt_C_RES_TAM2 = nullptr;
    QLabel* Lbl_margem = nullptr;
    DBEdit* DBEdt_C_RES_MARG = nullptr;
    DBRadioGroup* DBRgp_C_RES_LOCA = nullptr;
    DBEdit* DBEdt_C_RES_MACRO = nullptr;
    QGroupBox* Gbx_benignas = nullptr;
    QList<DBCheckBox*> benignas;
    // "Continuação I".
    DBRadioGroup* DBRgp_C_NEO_NICAR = nullptr;
    DBRadioGroup* DBRgp_C_NEO_ADEN = nullptr;
    DBEdit* DBEdt_C_NEO_OUTR = nullptr;
    DBRadioGroup* DBRgp_C_DIF_GRAU = nullptr;
    DBRadioGroup* DBRgp_C_EXT_VASC = nullptr;
    DBRadioGroup* DBRgp_C_EXT_PERI = nullptr;
    DBRadioGroup* DBRgp_C_EXT_PARA = nullptr;
    DBRadioGroup* DBRgp_C_EXT_CORP = nullptr;
    DBRadioGroup* DBRgp_C_EXT_VAGI = nullptr;
    DBEdit* DBEdt_C_EXT_PROF = nullptr;
    DBEdit* DBEdt_C_EXT_LEXA = nullptr;
    DBEdit* DBEdt_C_EXT_LCOMP = nullptr;
    // "Continuação II".
    DBEdit* DBEdt_C_DIAG_DESI = nullptr;
    DBEdit* DBEdt_C_COM_FRAG = nullptr;
    DBEdit* DBEdt_C_COM_BLOC = nullptr;
    QCheckBox* Chk_material = nullptr;
    DBEdit* DBEdt_C_MAT_INSA = nullptr;
    DBRadioGroup* DBRgp_C_MAR_MARG = nullptr;
    QGroupBox* Gbx_responsavel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool confereDatas() override;
    Gravacao gravar() override;
    void reexibir() override;
    void aposAlterar() override;
    void limparOpcao(QRadioButton* botao) override;
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave) override;
    print::PageModel laudo() override;
    void abrirAjuda() override;
    // Enter on leaving certain controls turns the page; answers whether it did.
    bool teclaEnter(QWidget* atual) override;

private:
    void montaTela();
    // The exam date box from the record (today when it has none).
    void mostraDataExame();
    QWidget* montaResultado();
    QWidget* montaHistopatologico();
    QWidget* montaContinuacaoI();
    QWidget* montaContinuacaoII();

    // The rules of the controls; each also stores through RegrasHiscolo while
    // the record is being edited.
    void aplicaProcedimento();
    void aplicaFragmentos();
    void aplicaPeca();
    void aplicaLinfonodos();
    void aplicaColposcopia();
    void aplicaCaf();
    void aplicaMaterial();
    void aoMudarPagina();
    // The unstored boxes as the record shows them.
    void mostraCaixasLivres();
    // Release-date box and pathologist. `reinicia`: a new visit, a save or a
    // cancel, so a date typed and not stored is dropped.
    void relePatologista();
    // Enter on leaving certain controls turns the page; answers whether it did.

    RegrasHiscolo m_regras;
    QList<QLabel*> m_rotulosPeca; // "x", "cm" and the margin distance's label
};

} // namespace zentra
