#pragma once
#include "exams/RegrasCitopatologico.h"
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

// "Exame Citopatológico - MAMA": the anamnesis, the clinical exam and the
// material sent, the result of an aspiration or of a discharge or cystic
// content, the responsible doctor and the release of one breast cytology.
// Shown modally by the requisition screen on the exam of Tbl_cimvd.
class TFrm_Citopatologico : public TelaResultado {
    Q_OBJECT
public:
    explicit TFrm_Citopatologico(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    int mostrarExame() override;
    // Prepares the screen on the current exam (everything mostrarExame does
    // before the modal loop); tests show the window themselves after it.
    void prepararExame();

    // Commands.
    void SBTN_confirmarClick();
    void SBTN_cancelarClick();
    void SBTN_AlterarClick();
    void SBTN_sairClick();
    void ImprimirLaudoClick();
    // Editing (true) or browse state.
    void Controla_tela(bool editando);
    bool editando() const { return m_editando; }

    // Header, pages, buttons, status line and pop-up menu.
    QLabel* Lbl_exame = nullptr;
    QLabel* Lbl_laboratorio = nullptr;
    QLabel* Lbl_paciente = nullptr;
    QTabWidget* Pgc_exame = nullptr;
    QLabel* Lbl_status = nullptr;
    QPushButton* SBTN_Novo = nullptr;
    QPushButton* SBTN_Alterar = nullptr;
    QPushButton* SBTN_Excluir = nullptr;
    QPushButton* SBTN_Exame = nullptr;
    QPushButton* SBTN_confirmar = nullptr;
    QPushButton* SBTN_cancelar = nullptr;
    QPushButton* SBTN_sair = nullptr;
    QMenu* Pop_menu = nullptr;
    QAction* Act_limpar = nullptr;
    QAction* Act_imprimir = nullptr;

    // "Dados da Anamnese (Unidade Solicitante)".
    QGroupBox* Gbx_C_ANM_NODU = nullptr;
    QCheckBox* Chk_nodu_direita = nullptr;
    QCheckBox* Chk_nodu_esquerda = nullptr;
    QCheckBox* Chk_nodu_nao = nullptr;
    DBRadioGroup* DBRgp_C_ANM_GRAV = nullptr;
    QGroupBox* Gbx_C_ANM_PCANC = nullptr;
    QCheckBox* Chk_pcanc_mae = nullptr;
    QCheckBox* Chk_pcanc_irma = nullptr;
    QCheckBox* Chk_pcanc_nao = nullptr;
    QCheckBox* Chk_pcanc_naosabe = nullptr;
    // "Exame Clínico das Mamas".
    QGroupBox* Gbx_descricao = nullptr;
    DBRadioGroup* DBRgp_C_CLI_CLIN = nullptr;
    DBRadioGroup* DBRgp_C_CLI_RESID = nullptr;
    DBRadioGroup* DBRgp_C_CLI_SOLID = nullptr;
    DBRadioGroup* DBRgp_C_CLI_DESCA = nullptr;
    DBRadioGroup* DBRgp_C_CLI_NODU = nullptr;
    DBRadioGroup* DBRgp_C_CLI_LOCAL = nullptr;
    DBRadioGroup* DBRgp_C_CLI_MATEN = nullptr;
    DBRadioGroup* DBRgp_C_CLI_MATM = nullptr;
    DBEdit* DBEdt_C_CLI_NLAM = nullptr;
    DBDateEdit* Dtp_exame = nullptr;
    // "Resultado da Punção Aspirativa".
    DBEdit* DBEdt_C_RES_RLAM = nullptr;
    DBRadioGroup* DBRgp_C_RES_MAMA = nullptr;
    DBRadioGroup* DBRgp_C_RES_ADEQ = nullptr;
    DBEdit* DBEdt_C_RES_ADOUT = nullptr;
    QGroupBox* Gbx_benigno = nullptr;
    DBCheckBox* DBChk_C_DES_MAST = nullptr;
    DBCheckBox* DBChk_C_DES_ABSC = nullptr;
    DBCheckBox* DBChk_C_DES_FIBRO = nullptr;
    DBCheckBox* DBChk_C_DES_NECR = nullptr;
    DBCheckBox* DBChk_C_DES_CONF = nullptr;
    DBCheckBox* DBChk_C_DES_LESA = nullptr;
    DBEdit* DBEdt_C_DES_OUTR = nullptr;
    QGroupBox* Gbx_indeterminado = nullptr;
    DBRadioGroup* DBRgp_C_DES_TUMO = nullptr;
    QGroupBox* Gbx_suspeito = nullptr;
    DBCheckBox* DBChk_C_DES_LMAL = nullptr;
    DBEdit* DBEdt_C_DES_LOUT = nullptr;
    QGroupBox* Gbx_positivo = nullptr;
    DBRadioGroup* DBRgp_C_DES_CARCI = nullptr;
    DBEdit* DBEdt_C_DES_COUT = nullptr;
    // "Resultado do Derrame Papilar/Conteúdo Cístico".
    DBRadioGroup* DBRgp_C_DER_AMOS = nullptr;
    DBDateEdit* Edt_liberacao = nullptr;
    QGroupBox* Gbx_responsavel = nullptr;
    DBLookupCombo* DBLUC_patologista = nullptr;
    QLabel* Lbl_nome_pat = nullptr;
    QLabel* Lbl_cons_pat = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void done(int r) override;

private:
    void montaTela();
    QWidget* montaAnamnese();
    QWidget* montaExameClinico();
    QWidget* montaPuncao();
    QWidget* montaDerrame();
    void montaComandos();

    // The rules of the record applied (while it is edited) and the controls
    // enabled as the record says.
    void aplicaRegras();
    // The side and family boxes as the stored codes say.
    void mostraCaixas();
    RegrasCitopatologico::Marcas marcasNodulo() const;
    RegrasCitopatologico::Marcas marcasFamilia() const;
    // Release-date box and doctor. `reinicia`: a new visit, a save or a
    // cancel, so a date typed and not stored is dropped.
    void aoAtivar(bool reinicia);
    bool liberacaoHabilitada() const;
    void mostraPatologista();
    void limpar();
    void focaControle(QWidget* w);
    // Enter on leaving certain controls turns the page; answers whether it did.
    bool teclaEnter(QWidget* atual);
    // Enter or Tab on leaving certain controls; answers whether it moved the focus.
    bool teclaSaida(QWidget* atual);

    TDm_ZENTRA& m_dm;
    RegrasCitopatologico m_regras;
    QWidget* m_sobPopup = nullptr;
    QDate m_liberacaoGravada; // D_LIBERA as stored when the edit began
    bool m_editando = false;
    bool m_aplicando = false;
};

} // namespace zentra
