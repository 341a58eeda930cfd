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
class TFrm_Citopatologico : public TelaResultadoComum {
    Q_OBJECT
public:
    explicit TFrm_Citopatologico(TDm_ZENTRA& dm, QWidget* parent = nullptr);

    void prepararExame() override;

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
    QGroupBox* Gbx_responsavel = nullptr;

protected:
    bool confereDatas() override;
    Gravacao gravar() override;
    void reexibir() override;
    void aposAlterar() override;
    void aposAtivar(bool reinicia) override;
    void limparOpcao(QRadioButton* botao) override;
    bool preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave) override;
    print::PageModel laudo() override;
    void abrirAjuda() override;
    // Enter on leaving certain controls turns the page; answers whether it did.
    bool teclaEnter(QWidget* atual) override;
    // Enter or Tab on leaving certain controls; answers whether it moved the focus.
    bool teclaSaida(QWidget* atual) override;

private:
    void montaTela();
    QWidget* montaAnamnese();
    QWidget* montaExameClinico();
    QWidget* montaPuncao();
    QWidget* montaDerrame();

    // The rules of the record applied (while it is edited) and the controls
    // enabled as the record says.
    void aplicaRegras();
    // The side and family boxes as the stored codes say.
    void mostraCaixas();
    // The exam date box from the record (today when it has none).
    void mostraDataExame();
    RegrasCitopatologico::Marcas marcasNodulo() const;
    RegrasCitopatologico::Marcas marcasFamilia() const;

    RegrasCitopatologico m_regras;
    bool m_aplicando = false;
};

} // namespace zentra
