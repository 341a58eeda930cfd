#pragma once
#include "exams/RegrasMamografia.h"
#include "exams/TelaResultado.h"

#include <QDate>
#include <QList>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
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

// "Mamografia": the anamnesis, clinical indication, radiological findings and
// diagnostic conclusion of one mammography, its release and its laudo.
// Shown modally by the requisition screen on the exam of Tbl_mamvd.
class TFrm_Mamografia : public TelaResultadoComum {
    Q_OBJECT
public:
    explicit TFrm_Mamografia(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    void prepararExame() override;

    // A group of side or family check boxes: "Sim" (right / mother), "Sim"
    // (left / sister), "Não", "Não sabe" (none for the nodule).
    struct GrupoLados {
        QGroupBox* grupo = nullptr;
        QCheckBox* primeiro = nullptr;
        QCheckBox* segundo = nullptr;
        QCheckBox* nao = nullptr;
        QCheckBox* naoSabe = nullptr;
    };

    // "Dados da Anamnese (Unidade Solicitante)".
    GrupoLados nodulo;
    GrupoLados parentes;
    DBRadioGroup* DBRgp_C_ANM_PREV = nullptr;
    DBRadioGroup* DBRgp_C_ANM_PALPM = nullptr;
    DBRadioGroup* DBRgp_C_ANM_EXAP = nullptr;
    QGroupBox* Gbx_filhos = nullptr;
    DBEdit* DBEdt_C_ANM_FILH = nullptr;
    QCheckBox* Chk_sem_filhos = nullptr;
    // "Indicação Clínica".
    DBRadioGroup* DBRgp_C_CLI_SOLIC = nullptr;
    DBCheckBox* DBChk_C_CLI_DLESP = nullptr;
    DBCheckBox* DBChk_C_CLI_ELESP = nullptr;
    DBRadioGroup* DBRgp_C_CLI_DDES = nullptr;
    DBRadioGroup* DBRgp_C_CLI_EDES = nullptr;
    DBCheckBox* DBChk_C_CLI_DNOD = nullptr;
    DBCheckBox* DBChk_C_CLI_ENOD = nullptr;
    DBRadioGroup* DBRgp_C_CLI_DLOC = nullptr;
    DBRadioGroup* DBRgp_C_CLI_ELOC = nullptr;
    DBRadioGroup* DBRgp_C_CLI_DLINS = nullptr;
    DBRadioGroup* DBRgp_C_CLI_ELINS = nullptr;
    DBDateEdit* Dtp_exame = nullptr;
    // "Dados Anamnese (Unidade Radiológico)".
    DBRadioGroup* DBRgp_C_RAD_MAM = nullptr;
    DBEdit* DBEdt_C_RAD_MAMA = nullptr;
    DBEdit* DBEdt_C_RAD_MAMM = nullptr;
    QLineEdit* Edt_menarca = nullptr;
    DBRadioGroup* DBRgp_C_RAD_MESTR = nullptr;
    DBDateEdit* Dtp_dum = nullptr;
    QCheckBox* Chk_dum = nullptr;
    QLineEdit* Edt_menopausa = nullptr;
    DBRadioGroup* DBRgp_C_RAD_MENOP = nullptr;
    DBRadioGroup* DBRgp_C_RAD_GRAV = nullptr;
    DBRadioGroup* DBRgp_C_RAD_HORM = nullptr;
    DBCheckBox* DBChk_C_RAD_CIRUR = nullptr;
    QList<DBEdit*> anosCirurgia; // BIOD, BIOE, CONSD, CONSE, DISSD, DISSE, MASTD, MASTE, PLASD, PLASE
    GrupoLados radioterapia;
    QLineEdit* Edt_rad_dir = nullptr;
    QLineEdit* Edt_rad_esq = nullptr;
    // "Achado Radiológico" and "(cont)".
    DBRadioGroup* DBRgp_C_CON_FILM = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DPADR = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EPADR = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DNOD = nullptr;
    DBRadioGroup* DBRgp_C_ACH_ENOD = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DTAM = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EDTAM = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DCONT = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EDCONT = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DMICR = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EMICR = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DFORM = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EFORM = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DDISTR = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EDISTR = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DDENS = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EDENS = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DDILA = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EDILA = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DDIST = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EDIST = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DAXIL = nullptr;
    DBRadioGroup* DBRgp_C_ACH_EAXIL = nullptr;
    DBRadioGroup* DBRgp_C_ACH_DLDES = nullptr;
    DBRadioGroup* DBRgp_C_ACH_ELDES = nullptr;
    // "Conclusão Diagnóstica".
    DBRadioGroup* DBRgp_C_CON_DCATE = nullptr;
    DBRadioGroup* DBRgp_C_CON_ECATE = nullptr;
    QGroupBox* Gbx_medico = nullptr;
    DBLookupCombo* DBLUC_medico = nullptr;
    QLabel* Lbl_nome_med = nullptr;
    QLabel* Lbl_crm = nullptr;

protected:
    bool confereDatas() override;
    Gravacao gravar() override;
    void reexibir() override;
    void aposAlterar() override;
    bool paginaSempreAtiva(int pagina) const override;
    void limparOpcao(QRadioButton* botao) override;
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave) override;
    print::PageModel laudo() override;
    void abrirAjuda() override;
    // Enter on leaving certain controls turns the page; answers whether it did.
    bool teclaEnter(QWidget* atual) override;
    void done(int r) override;

private:
    void montaTela();
    // Keyboard entry into the option lists and the gray of the findings' lists.
    void montaFoco();
    // The exam date box from the record (today when it has none).
    void mostraDataExame();
    QWidget* montaSolicitante();
    QWidget* montaIndicacao();
    QWidget* montaRadiologico();
    QWidget* montaAchado();
    QWidget* montaAchadoCont();
    QWidget* montaConclusao();
    GrupoLados montaLados(const QString& nome, const QString& titulo, const QString& primeiro,
                          const QString& segundo, bool comNaoSabe);

    // The rules of the controls; each also stores through RegrasMamografia
    // while the record is being edited.
    void aplicaSolicitacao();
    void aplicaNodulosClinicos();
    void aplicaMamografiaAnterior();
    void aplicaIdades();
    void aplicaDum();
    void aplicaCirurgia();
    void aplicaAnosRadioterapia();
    void aplicaAchados();
    void aoMudarPagina();
    // The side and family boxes and the radiotherapy years as the record holds them.
    void mostraLados();
    void mostraIdades();

    RegrasMamografia m_regras;
};

} // namespace zentra
