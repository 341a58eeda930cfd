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
class TFrm_anatomopatologia : public TelaResultadoComum {
    Q_OBJECT
public:
    explicit TFrm_anatomopatologia(TDm_ZENTRA& dm, QWidget* parent = nullptr);
    ~TFrm_anatomopatologia() override;

    void prepararExame() override;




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
    QGroupBox* Gbx_responsavel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool confereDatas() override;
    Gravacao gravar() override;
    void reexibir() override;
    void aposAlterar() override;
    void aposAtivar(bool reinicia) override;
    bool paginaSempreAtiva(int pagina) const override;
    void limparOpcao(QRadioButton* botao) override;
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave) override;
    print::PageModel laudo() override;
    void abrirAjuda() override;
    bool teclaEnter(QWidget* atual) override;

private:
    // the application-wide focus watch, undone before this screen goes
    QMetaObject::Connection m_vigiaFoco;
    void montaTela();
    QWidget* montaClinicos();
    QWidget* montaMacroscopico();
    QWidget* montaMicroscopico();
    QWidget* montaContinuacaoI();
    QWidget* montaContinuacaoII();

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
    // The exam and received date boxes from the record (today when empty).
    void mostraDatas();
    RegrasAnatomopatologia::Familia familia() const;
    RegrasAnatomopatologia::Linfonodos linfonodos() const;

    // Enter (and Tab, where it turns pages too) on leaving certain controls
    // turns the page; answers whether it did.
    bool segueTecla(QWidget* atual, bool tab);

    RegrasAnatomopatologia m_regras;
};

} // namespace zentra
