#pragma once
#include "exams/RegrasAnatomopatologia.h"
#include "exams/TelaResultado.h"

#include <QDate>
#include <QList>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zentra {

class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBLookupCombo;
class DBRadioGroup;
class TDm_ZENTRA;

// " Exame Histopatológico - MAMA": the clinical data of the tumour, the
// procedure and macroscopy, the microscopy, the histological aspects and
// extension, lymph nodes, receptors, margins, the release and the doctor of
// one breast histopathology exam. Shown modally by the requisition screen on
// the exam of Tbl_anmvd.
class TFrm_anatomopatologia : public TelaResultado {
    Q_OBJECT
public:
    explicit TFrm_anatomopatologia(TDm_ZENTRA& dm, QWidget* parent = nullptr);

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
    QPushButton* SBTN_confirmar = nullptr;
    QPushButton* SBTN_cancelar = nullptr;
    QPushButton* SBTN_sair = nullptr;
    QPushButton* SBTN_exame = nullptr;
    QMenu* Pop_menu = nullptr;
    QAction* Act_limpar = nullptr;
    QAction* Act_imprimir = nullptr;

    // "Dados Clínicos".
    DBRadioGroup* DBRgp_C_CLI_TIPO = nullptr;
    DBRadioGroup* DBRgp_C_CLI_PARI = nullptr;
    QGroupBox* Gbx_familia = nullptr;
    QCheckBox* Chk_mae = nullptr;
    QCheckBox* Chk_irma = nullptr;
    QCheckBox* Chk_nao = nullptr;
    QCheckBox* Chk_naoSabe = nullptr;
    DBRadioGroup* DBRgp_C_CLI_GRAV = nullptr;
    DBEdit* DBEdt_C_CLI_EVOL = nullptr;
    DBRadioGroup* DBRgp_C_CLI_TANT = nullptr;
    DBRadioGroup* DBRgp_C_CLI_NODU = nullptr;
    DBRadioGroup* DBRgp_C_CLI_LOCA = nullptr;
    DBRadioGroup* DBRgp_C_CLI_TAMA = nullptr;
    DBRadioGroup* DBRgp_C_CLI_DELI = nullptr;
    DBRadioGroup* DBRgp_C_CLI_CONS = nullptr;
    DBRadioGroup* DBRgp_C_CLI_ULCE = nullptr;
    DBRadioGroup* DBRgp_C_CLI_EDEM = nullptr;
    DBRadioGroup* DBRgp_C_CLI_PALP = nullptr;
    DBDateEdit* Dtp_exame = nullptr;
    // "Resultado do Exame Histopatológico/Macroscópico".
    DBDateEdit* Dtp_recebido = nullptr;
    DBEdit* DBEdt_C_RES_IDEN = nullptr;
    DBRadioGroup* DBRgp_C_RES_PROC = nullptr;
    DBRadioGroup* DBRgp_C_MAC_ADEQ = nullptr;
    DBEdit* DBEdt_C_MAC_DADE = nullptr;
    DBRadioGroup* DBRgp_C_MAC_DOMI = nullptr;
    DBRadioGroup* DBRgp_C_MAC_SECU = nullptr;
    // "Microscópico".
    QGroupBox* Gbx_benigno = nullptr;
    QList<DBCheckBox*> benignas;
    DBEdit* DBEdt_C_BEM_OUTR = nullptr;
    DBRadioGroup* DBRgp_C_BEM_MICRO = nullptr;
    DBRadioGroup* DBRgp_C_MAL_CARA = nullptr;
    QGroupBox* Rgp_secundario = nullptr;
    QRadioButton* Rbt_secundarioSim = nullptr;
    QRadioButton* Rbt_secundarioNao = nullptr;
    DBEdit* DBEdt_C_MAL_SECU = nullptr;
    // first "Microscópico - Cont.".
    DBRadioGroup* DBRgp_C_HIS_CENT = nullptr;
    DBRadioGroup* DBRgp_C_HIS_FOCA = nullptr;
    DBRadioGroup* DBRgp_C_HIS_GRAU = nullptr;
    DBRadioGroup* DBRgp_C_HIS_VASC = nullptr;
    DBRadioGroup* DBRgp_C_HIS_NERV = nullptr;
    DBRadioGroup* DBRgp_C_HIS_EMBO = nullptr;
    DBRadioGroup* DBRgp_C_HIS_MAM = nullptr;
    DBRadioGroup* DBRgp_C_HIS_PELE = nullptr;
    DBRadioGroup* DBRgp_C_HIS_MUSC = nullptr;
    DBRadioGroup* DBRgp_C_HIS_FASC = nullptr;
    DBRadioGroup* DBRgp_C_HIS_GRAD = nullptr;
    // second "Microscópico - Cont.".
    DBRadioGroup* DBRgp_C_HIS_MARG = nullptr;
    QGroupBox* Gbx_linfonodos = nullptr;
    QCheckBox* Chk_axilares = nullptr;
    QCheckBox* Chk_supraclaviculares = nullptr;
    DBEdit* DBEdt_C_HIS_LINF = nullptr;
    DBRadioGroup* DBRgp_C_HIS_NLINF = nullptr;
    DBRadioGroup* DBRgp_C_HIS_COAL = nullptr;
    DBRadioGroup* DBRgp_C_HIS_EXTR = nullptr;
    DBRadioGroup* DBRgp_C_HIS_RECES = nullptr;
    DBRadioGroup* DBRgp_C_HIS_RECPR = nullptr;
    QGroupBox* Rgp_imuno = nullptr;
    QRadioButton* Rbt_imunoSim = nullptr;
    QRadioButton* Rbt_imunoNao = nullptr;
    DBEdit* DBEdt_C_HIS_OUTHIS = nullptr;
    DBEdit* DBEdt_C_HIS_OBS = nullptr;
    DBDateEdit* Edt_liberacao = nullptr;
    QGroupBox* Gbx_responsavel = nullptr;
    DBLookupCombo* DBLUC_patologista = nullptr;
    QLabel* Lbl_nome_pat = nullptr;
    QLabel* Lbl_cons_pat = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void montaTela();
    QWidget* montaClinicos();
    QWidget* montaMacroscopico();
    QWidget* montaMicroscopico();
    QWidget* montaContinuacaoI();
    QWidget* montaContinuacaoII();
    void montaComandos();

    // The rules of the controls; each also stores through the rules class
    // while the record is being edited.
    void aplicaMalignidade();
    void aplicaLinfonodos();
    void aplicaAdequacao();
    void aplicaChave(QGroupBox* chave, QRadioButton* nao, DBEdit* texto, const char* campo);
    void clicaFamilia(int indice);
    // The unstored boxes and switches as the record shows them.
    void mostraFamilia();
    void mostraCaixasLivres();
    RegrasAnatomopatologia::Familia familia() const;
    RegrasAnatomopatologia::Linfonodos linfonodos() const;

    void aoAtivar(bool reinicia);
    bool liberacaoHabilitada() const;
    void mostraPatologista();
    void limpar();
    void focaControle(QWidget* w);
    // Enter (and Tab, where it turns pages too) on leaving certain controls
    // turns the page; answers whether it did.
    bool teclaEnter(QWidget* atual, bool tab);

    TDm_ZENTRA& m_dm;
    RegrasAnatomopatologia m_regras;
    QWidget* m_sobPopup = nullptr;
    QDate m_liberacaoGravada; // D_LIBERA as stored when the edit began
    bool m_editando = false;
};

} // namespace zentra
