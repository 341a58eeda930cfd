#pragma once
#include "exams/RegrasCitocolo.h"
#include "exams/TelaResultado.h"

#include <QList>

class QAction;
class QButtonGroup;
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

// "Exame Citopatológico - Colo do Útero": questionnaire, clinical examination
// and result of one cervical smear, its release and the monitoring selection.
// Shown modally by the requisition screen on the exam of TBL_citocolo.
class TFrm_Citocolo : public TelaResultadoComum {
    Q_OBJECT
public:
    explicit TFrm_Citocolo(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    void prepararExame() override;

    // The opening snapshot as the controls show the record now; the requisition
    // screen writes it to Marcas_Anteriores() just before showing this screen.
    MarcasAnteriores marcasDosControles() const;


    // Header.

    // "Dados Anamnese".
    DBRadioGroup* DBRgp_C_ANM_PREV = nullptr;
    DBEdit* DBEdt_C_ANM_PANO = nullptr;
    DBRadioGroup* DBRgp_C_ANM_DIU = nullptr;
    DBRadioGroup* DBRgp_C_ANM_GRAV = nullptr;
    DBRadioGroup* DBRgp_C_ANM_CONC = nullptr;
    DBRadioGroup* DBRgp_C_ANM_HORM = nullptr;
    DBRadioGroup* DBRgp_C_ANM_RADIO = nullptr;
    DBDateEdit* Edt_dum = nullptr;
    QCheckBox* Chk_dum_naosabe = nullptr;
    DBRadioGroup* DBRgp_C_ANM_RSEX = nullptr;
    DBRadioGroup* DBRgp_C_ANM_MENO = nullptr;
    // "Exame Clínico".
    DBDateEdit* Dtp_coleta = nullptr;
    DBRadioGroup* DBRgp_C_CLI_INSP = nullptr;
    DBRadioGroup* DBRgp_C_CLI_SINA = nullptr;
    // "Resultado do Exame Citopatológico - Colo do Útero".
    QGroupBox* Rgp_adequacao = nullptr;
    QRadioButton* Rb_satisfatorio = nullptr;
    QRadioButton* Rb_limitado = nullptr;
    QRadioButton* Rb_insatisfatorio = nullptr;
    QGroupBox* Rgp_motivo = nullptr;
    DBCheckBox* DBChk_C_RES_NORM = nullptr;
    QGroupBox* Gbx_benignas = nullptr;
    QList<DBCheckBox*> benignas;
    DBEdit* DBEdt_C_BEM_OUTR = nullptr;
    QGroupBox* Gbx_micro = nullptr;
    QList<DBCheckBox*> micro;
    DBEdit* DBEdt_C_MIC_OUTR = nullptr;
    // "Resultado - Cont.".
    QGroupBox* Gbx_epiteliais = nullptr;
    DBCheckBox* DBChk_C_ESC_HPV = nullptr;
    DBRadioGroup* DBRgp_C_ESC_ESCA = nullptr;
    DBRadioGroup* DBRgp_C_GLA_GLAN = nullptr;
    QLabel* Lbl_neoplasias = nullptr;
    DBEdit* DBEdt_C_NEO_MALI = nullptr;
    DBCheckBox* DBChk_C_CEL_ENDO = nullptr;
    DBEdit* DBEdt_C_OBS_OBS = nullptr;
    QGroupBox* Gbx_responsavel = nullptr;

    // The class chosen in the adequacy selector (0 none, 2, 3, 4) and the reason.
    int classeEscolhida() const;
    QString motivoEscolhido() const;
    bool questionarioHabilitado() const;

protected:
    Gravacao gravar() override;
    void reexibir() override;
    void aposAlterar() override;
    void aposAtivar(bool reinicia) override;
    bool bloqueado() const override { return m_bloqueado; }
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave) override;
    print::PageModel laudo() override;
    void abrirAjuda() override;
    // Enter on leaving certain controls turns the page; answers whether it did.
    bool teclaEnter(QWidget* atual) override;

private:
    void montaTela();
    void aoEscolherClasse(int classe);
    void montaMotivos(int classe);
    void mostraAdequacao();
    void aplicaAdequacao();
    void aplicaNormal();
    void aplicaQ1();
    void aplicaDum();
    void habilitaQuestionario(bool sim);
    // The collection date box from the record (today when it has none).
    void mostraColeta();
    // Enter on leaving certain controls turns the page; answers whether it did.
    void limpaCheck(DBCheckBox* c, bool limpar);
    void limpaTexto(DBEdit* e, bool limpar);
    void limpaEscolha(DBRadioGroup* g, bool limpar);

    RegrasCitocolo m_regras;
    QButtonGroup* m_motivos = nullptr;
    QList<QLabel*> m_rotulosResultado;
    bool m_bloqueado = false;
};

} // namespace zentra
